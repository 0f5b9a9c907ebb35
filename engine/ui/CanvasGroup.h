#pragma once

#include "engine/core/Component.h"

namespace engine {

class GameObject;

// Fades and gates a whole UI subtree: its alpha multiplies the colours of every graphic below it
// (nested groups multiply), interactable = false makes every selectable below it ignore the pointer,
// and blocksRaycasts = false lets the pointer pass through the subtree. Only active and enabled
// groups count. Set from anything on the main thread (a tween fades the alpha).
class CanvasGroup final : public Component {
public:
    float alpha() const { return m_alpha; }
    void SetAlpha(float alpha);
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_blocksRaycasts = blocks; }
    // The groups above stop counting at a group that ignores its parents.
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { m_ignoreParentGroups = ignore; }

    // The product of the alphas of the groups on the object and its ancestors.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);
    static bool BlocksRaycastsAt(const GameObject& object);

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace engine
