/*
 * Replaces the title placeholder in the object's text on each enabling, building the result in one
 * pass from left to right.
 */
#include "framework/TLW_ChangeTitle.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/TollvaneDefine.h"

namespace Tollvane {

std::string TLW_ChangeTitle::ReplaceTitle(std::string_view text, std::string_view title) {
    std::string result;
    result.reserve(text.size());
    size_t from = 0;
    for (size_t at = text.find(kPlaceholder); at != std::string_view::npos;
         at = text.find(kPlaceholder, from)) {
        result.append(text.substr(from, at - from));
        result.append(title);
        // The search resumes in the source text, never in the inserted title, so a title
        // containing the placeholder cannot loop forever.
        from = at + kPlaceholder.size();
    }
    result.append(text.substr(from));
    return result;
}

void TLW_ChangeTitle::OnEnable() {
    engine::Text* text = GetComponent<engine::Text>();
    if (!text) return;
    text->SetText(ReplaceTitle(text->text(), TollvaneDefine::instance().title()));
}

}  // namespace Tollvane
