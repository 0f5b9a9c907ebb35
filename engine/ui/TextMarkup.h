#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A link region of a text: its id and the displayed code points [first, last) it covers.
struct TextLink {
    std::string id;
    size_t first = 0;
    size_t last = 0;

    friend bool operator==(const TextLink&, const TextLink&) = default;
};

struct ParsedText {
    std::string display;  // the text without link tags (UTF-8)
    std::vector<TextLink> links;
};

// Strips link markup <link="id">shown text</link> (the quotes may be double, single or absent).
// Outside text may be malformed and never fails: a tag that does not parse stays as written, a
// </link> without an open link stays as written, a link left open runs to the end, and a new link
// closes the open one. Links covering no text are dropped. Pure; callable anywhere.
ParsedText ParseLinkMarkup(std::string_view text);

}  // namespace engine
