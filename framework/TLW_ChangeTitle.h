#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace Tollvane {

// Writes the game's title (TollvaneDefine's title) into the text on its object in place of every
// "[[Title]]" whenever the object becomes active: an object activated during a frame (by a delayed
// call, after that frame's Update) is drawn in that frame, before its Start could run. A text
// without the placeholder is written back unchanged.
class TLW_ChangeTitle : public engine::Component {
public:
    static constexpr std::string_view kPlaceholder = "[[Title]]";

    // Every placeholder in text replaced by title (a title that holds the placeholder stays as it is).
    static std::string ReplaceTitle(std::string_view text, std::string_view title);

protected:
    void OnEnable() override;
};

}  // namespace Tollvane
