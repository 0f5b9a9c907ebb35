/*
 * Provides the canvas, widget and pointer helpers that the UI tests share. Builders create objects
 * in the fixture's scene and return references to components on them, each new element going under
 * the component passed as its parent. Tests give positions in reference units from the canvas
 * centre, Screen turns them into pixels, and Tap and Drag feed those pixels to the input and run
 * frames so that the events are handled. The probe can be attached to an object to record which
 * events arrive there and in what order.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "tests/kit/SceneFixture.h"

namespace uitest {

// Writes "label:Event(x,y)" for every pointer event it receives, with the event's delta.
class PointerProbe : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    // The journal is held by reference and must outlive the probe. Several probes can share one
    // journal, which then shows the order of events across objects.
    PointerProbe(std::vector<std::string>& journal, std::string label)
        : m_journal(journal), m_label(std::move(label)) {}

    void OnPointerDown(engine::PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Note("Click", e); }
    void OnBeginDrag(engine::PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(engine::PointerEventData& e) override { Note("Drag", e); }
    void OnEndDrag(engine::PointerEventData& e) override { Note("EndDrag", e); }

    std::vector<engine::Vec2> dragDeltas;

private:
    void Note(const std::string& event, const engine::PointerEventData& e) {
        // The entry is the label, a colon and the event name, so a probe labelled "box" writes
        // "box:Down". The delta goes to dragDeltas, and for Drag alone.
        m_journal.push_back(m_label + ":" + event);
        if (event == "Drag") dragDeltas.push_back(e.delta);
    }

    std::vector<std::string>& m_journal;
    std::string m_label;
};

// A 540 x 960 screen (scale 0.5 of the 1080 x 1920 reference) with an overlay canvas.
class UIFixture : public testkit::SceneFixture {
protected:
    engine::Input& input() { return engine().Get<engine::Input>(); }
    engine::EventSystem& events() { return engine().Get<engine::EventSystem>(); }

    engine::Canvas& MakeCanvas(const std::string& name = "Canvas") {
        engine::RectTransform& rect = engine::CreateUIObject(scene(), name);
        return rect.gameObject().AddComponent<engine::Canvas>();
    }

    engine::Camera& MakeCamera(engine::Vec3 position, engine::Vec3 euler,
                               const std::string& tag = "Untagged") {
        engine::GameObject& eye = Spawn("camera");
        eye.SetTag(tag);
        eye.transform().SetPosition(position);
        eye.transform().SetEulerAngles(euler);
        return eye.AddComponent<engine::Camera>();
    }

    // An element centred at a reference position relative to its parent's centre.
    engine::RectTransform& MakeRect(engine::Component& parent, const std::string& name, engine::Vec2 position,
                                    engine::Vec2 size) {
        engine::RectTransform& rect = engine::CreateUIObject(scene(), name, &parent.transform());
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return rect;
    }

    engine::Image& MakeImage(engine::Component& parent, const std::string& name, engine::Vec2 position,
                             engine::Vec2 size) {
        return MakeRect(parent, name, position, size).gameObject().AddComponent<engine::Image>();
    }

    // The counter is written through the pointer on each click, so it must not be null and must
    // outlive the button.
    engine::Button& MakeButton(engine::Component& parent, const std::string& name, engine::Vec2 position,
                               engine::Vec2 size, int* clicks) {
        engine::Image& image = MakeImage(parent, name, position, size);
        auto& button = image.gameObject().AddComponent<engine::Button>();
        button.onClick().AddListener([clicks] { ++*clicks; });
        return button;
    }

    // The screen pixel of a reference point of the overlay canvas (its centre is the origin).
    static engine::Vec2 Screen(engine::Vec2 reference) {
        // The reference point (0, 400) becomes pixel (270, 680). The mapping assumes an overlay
        // that fills the screen at scale 0.5.
        return engine::Vec2(270.0f, 480.0f) + reference * 0.5f;
    }

    void Tap(engine::Vec2 screen) {
        // Press and release are both entered before the one Step, so a tap takes a single frame.
        input().PointerDown(screen);
        input().PointerUp(screen);
        Step();
    }

    // Press at from, move in equal steps (one frame each) to to, release there.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps) {
        input().PointerDown(from);
        Step();
        for (int i = 1; i <= steps; ++i) {
            // Each point is worked out from the start, so rounding does not add up. With 4 steps
            // the fractions are 0.25, 0.5, 0.75 and 1, and the last move already reaches the
            // release point. With 0 steps the loop is skipped, so nothing is divided by zero and
            // the release comes straight after the press.
            input().PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Step();
        }
        input().PointerUp(to);
        Step();
    }
};

}  // namespace uitest
