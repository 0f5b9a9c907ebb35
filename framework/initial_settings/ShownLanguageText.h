#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace Tollvane {

// A text made from the shown language by a function (a language's or a country's name, a number
// in a label): written now and again on every change of the shown language. Main thread only.
class ShownLanguageText : public engine::Component {
public:
    struct Settings {
        std::function<std::string()> text;
    };

    explicit ShownLanguageText(Settings settings);

    // Writes the function's text into the text on the same object.
    void Set();

private:
    std::function<std::string()> m_text;
};

}  // namespace Tollvane
