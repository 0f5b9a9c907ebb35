/*
 * Turns text with link tags into the string to show and the link regions over it. ParseLinkMarkup
 * walks the bytes once and lets ParseOpenTag try each '<'; whatever is not a tag goes to the
 * display string. Links are held as byte offsets into that string until it is complete, and only
 * then become code point indexes.
 */
#include "engine/ui/TextMarkup.h"

#include <algorithm>
#include <optional>

#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

constexpr std::string_view kOpen = "<link=";
constexpr std::string_view kClose = "</link>";

struct OpenTag {
    std::string id;
    size_t length;  // bytes of the whole tag
};

// Parses an opening tag at the start of text.
std::optional<OpenTag> ParseOpenTag(std::string_view text) {
    if (!text.starts_with(kOpen)) return std::nullopt;
    std::string_view rest = text.substr(kOpen.size());
    if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
        const char quote = rest.front();
        const size_t end = rest.find(quote, 1);
        if (end == std::string_view::npos || end + 1 >= rest.size() || rest[end + 1] != '>')
            return std::nullopt;
        // In <link="a"> the rest is "a"> with the closing quote at 2, so the length is 6 + 2 + 2 =
        // 10: the extra 2 are that quote and the '>'. An empty quoted id is accepted.
        return OpenTag{std::string(rest.substr(1, end - 1)), kOpen.size() + end + 2};
    }
    const size_t end = rest.find_first_of("> <\"'");
    // Without quotes the id must be non-empty and run straight to '>'; a space, a quote or another
    // '<' first means no tag.
    if (end == std::string_view::npos || rest[end] != '>' || end == 0) return std::nullopt;
    return OpenTag{std::string(rest.substr(0, end)), kOpen.size() + end + 1};
}

// The number of code points of the displayed text that start before the byte offset. Decoding
// the whole text matters: a multi-byte sequence split by a tag joins up once the tag is gone.
size_t CodePointIndex(const std::vector<size_t>& starts, size_t byteOffset) {
    // The binary search needs ascending starts. With starts 0, 2, 3, offset 2 gives 1, and offset
    // 1, inside the first character, also gives 1.
    return static_cast<size_t>(std::lower_bound(starts.begin(), starts.end(), byteOffset) - starts.begin());
}

}  // namespace

ParsedText ParseLinkMarkup(std::string_view text) {
    ParsedText parsed;
    struct ByteLink {
        std::string id;
        size_t begin;
        size_t end;
    };
    std::vector<ByteLink> links;
    std::optional<ByteLink> open;
    auto closeOpen = [&] {
        if (!open) return;
        open->end = parsed.display.size();
        links.push_back(*open);
        open.reset();
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (auto tag = ParseOpenTag(text.substr(i))) {
                // Must come before open is overwritten, or the link still open would be lost.
                closeOpen();
                open = ByteLink{std::move(tag->id), parsed.display.size(), 0};
                i += tag->length;
                continue;
            }
            if (open && text.substr(i).starts_with(kClose)) {
                closeOpen();
                i += kClose.size();
                continue;
            }
        }
        parsed.display.push_back(text[i]);
        ++i;
    }
    closeOpen();

    const std::vector<size_t> starts = Utf8CodePointStarts(parsed.display);
    for (const ByteLink& link : links) {
        const size_t first = CodePointIndex(starts, link.begin);
        const size_t last = CodePointIndex(starts, link.end);
        if (last <= first) continue;
        parsed.links.push_back({link.id, first, last});
    }
    return parsed;
}

}  // namespace engine
