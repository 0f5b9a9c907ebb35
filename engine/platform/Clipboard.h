#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Where clipboard text goes: the system clipboard (the window layer's backend) or memory.
class ClipboardBackend {
public:
    virtual ~ClipboardBackend() = default;
    virtual void SetText(std::string_view text) = 0;
    virtual std::string GetText() const = 0;
};

// Keeps the text in the process; the backend until a window provides the system's.
class MemoryClipboardBackend : public ClipboardBackend {
public:
    void SetText(std::string_view text) override { m_text = text; }
    std::string GetText() const override { return m_text; }

private:
    std::string m_text;
};

// The clipboard as an engine service: engine.Get<engine::Clipboard>(). Starts on the memory
// backend; the window layer installs the system's with SetBackend at start-up. Main thread only.
class Clipboard {
public:
    Clipboard() : m_backend(std::make_unique<MemoryClipboardBackend>()) {}

    // Replaces the backend (start-up, or a test's own); a null backend is ignored.
    void SetBackend(std::unique_ptr<ClipboardBackend> backend) {
        if (backend) m_backend = std::move(backend);
    }

    void SetText(std::string_view text) { m_backend->SetText(text); }
    std::string GetText() const { return m_backend->GetText(); }

private:
    std::unique_ptr<ClipboardBackend> m_backend;
};

}  // namespace engine
