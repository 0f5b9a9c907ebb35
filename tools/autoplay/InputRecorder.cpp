/*
 * Logs the input fed to the engine as text, one line per event after "# " header lines. Open
 * creates the file and passes it to a recorder, whose constructor registers the feed listener;
 * each fed event then goes through Record, which filters it, has EventOf convert it and writes the
 * line. The recorder owns the file and uses the engine's Input again in its destructor, so the
 * engine must outlive it.
 */
#include "tools/autoplay/InputRecorder.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "tools/autoplay/InputScript.h"

namespace autoplay {
namespace {

InputEvent EventOf(const engine::FedInput& fed, double time, int screenHeight) {
    using Fed = engine::FedInput::Kind;
    using Kind = InputEvent::Kind;
    InputEvent event;
    event.time = time;
    event.key = fed.key;
    // Pointer lines hold window pixels from the top-left corner, as the window reports them.
    event.position = engine::Input::FromTopLeft(fed.position, screenHeight);
    switch (fed.kind) {
        case Fed::PointerDown:
            event.kind = Kind::Down;
            break;
        case Fed::PointerMove:
            event.kind = Kind::Move;
            break;
        case Fed::PointerUp:
            event.kind = Kind::Up;
            break;
        case Fed::KeyDown:
            event.kind = Kind::KeyDown;
            break;
        case Fed::KeyUp:
            event.kind = Kind::KeyUp;
            break;
        case Fed::Stick:
            event.kind = Kind::Stick;
            // A stick's value is no window point, so it goes in as fed, replacing the converted
            // position set above.
            event.position = fed.position;
            break;
        case Fed::FocusOut:
            event.kind = Kind::FocusOut;
            break;
        case Fed::FocusIn:
            event.kind = Kind::FocusIn;
            break;
    }
    return event;
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::Open(engine::Engine& engine, const std::string& path,
                                                   const std::vector<std::string>& header,
                                                   std::string* error) {
    // Mode "w" empties a file that already exists at this path.
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        if (error) *error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    for (const std::string& line : header) std::fprintf(file, "# %s\n", line.c_str());
    std::fflush(file);
    return std::unique_ptr<InputRecorder>(new InputRecorder(engine, file));
}

InputRecorder::InputRecorder(engine::Engine& engine, std::FILE* file) : m_engine(engine), m_file(file) {
    m_engine.Get<engine::Input>().SetFeedListener([this](const engine::FedInput& fed) { Record(fed); });
}

InputRecorder::~InputRecorder() {
    // The listener captures this, so it is removed before the file closes; an event fed later
    // would otherwise write to a closed file.
    m_engine.Get<engine::Input>().SetFeedListener(nullptr);
    std::fclose(m_file);
}

void InputRecorder::Record(const engine::FedInput& fed) {
    // Only the left button is the finger; the others do nothing in the game.
    const bool pointer =
        fed.kind == engine::FedInput::Kind::PointerDown || fed.kind == engine::FedInput::Kind::PointerUp;
    // EventOf drops the button, so a right-button release would be logged as the finger lifting.
    // Moves skip this test and are always logged.
    if (pointer && fed.button != engine::PointerButton::Left) return;
    const InputEvent event = EventOf(fed, m_engine.time().unscaledTime, m_engine.screen().height);
    std::fprintf(m_file, "%s\n", FormatInputEvent(event).c_str());
    // Flushing after each event keeps the lines written so far if the program crashes.
    std::fflush(m_file);
}

}  // namespace autoplay
