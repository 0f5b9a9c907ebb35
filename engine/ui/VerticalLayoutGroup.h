#pragma once

#include "engine/core/Component.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class GameObject;

// Stacks the active child elements from the top down, each below the previous one at a fixed
// spacing, in sibling order. Children inactive or being destroyed take no place. Horizontally a row
// sits at the left, centre or right (childAlignment's column), or spans the width between the
// paddings when controlChildWidth is set. With fitHeight the group's own height follows its rows
// (the content of a scroll view). Rebuild runs before raycasts, before a scroll view measures its
// content, and before drawing; it moves rows but never creates or destroys anything.
class VerticalLayoutGroup : public Component {
public:
    VerticalLayoutGroup() = default;
    ~VerticalLayoutGroup() override;
    VerticalLayoutGroup(const VerticalLayoutGroup&) = delete;
    VerticalLayoutGroup& operator=(const VerticalLayoutGroup&) = delete;

    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    float spacing() const { return m_spacing; }
    void SetSpacing(float spacing) { m_spacing = spacing; }
    const Padding& padding() const { return m_padding; }
    void SetPadding(const Padding& padding) { m_padding = padding; }
    TextAnchor childAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { m_childAlignment = alignment; }
    bool controlChildWidth() const { return m_controlChildWidth; }
    void SetControlChildWidth(bool control) { m_controlChildWidth = control; }
    bool fitHeight() const { return m_fitHeight; }
    void SetFitHeight(bool fit) { m_fitHeight = fit; }

    // Places the rows now.
    void Rebuild();
    // Rebuilds every active layout group in the subtree, the innermost first. Runs over the groups
    // that exist (few) rather than over every object of the subtree, since it runs every frame.
    static void RebuildAll(GameObject& root);

protected:
    void OnEnable() override;

private:
    float m_spacing = 0.0f;
    Padding m_padding;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    bool m_controlChildWidth = false;
    bool m_fitHeight = false;
};

}  // namespace engine
