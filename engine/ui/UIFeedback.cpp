/*
 * Passes a feedback kind to the listener registered with the engine's UIFeedback service, if any.
 */
#include "engine/ui/UIFeedback.h"

#include "engine/core/Engine.h"

namespace engine {

void UIFeedback::Notify(Engine& engine, UIFeedbackKind kind) {
    UIFeedback* feedback = engine.Find<UIFeedback>();
    if (feedback && feedback->m_listener) feedback->m_listener(kind);
}

}  // namespace engine
