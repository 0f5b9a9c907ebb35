#include "engine/ui/TextMarkup.h"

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
        return OpenTag{std::string(rest.substr(1, end - 1)), kOpen.size() + end + 2};
    }
    const size_t end = rest.find_first_of("> <\"'");
    if (end == std::string_view::npos || rest[end] != '>' || end == 0) return std::nullopt;
    return OpenTag{std::string(rest.substr(0, end)), kOpen.size() + end + 1};
}

size_t CodePointCount(std::string_view utf8) {
    return DecodeUtf8(utf8).size();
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

    for (const ByteLink& link : links) {
        if (link.end <= link.begin) continue;
        const std::string_view display(parsed.display);
        const size_t first = CodePointCount(display.substr(0, link.begin));
        const size_t last = first + CodePointCount(display.substr(link.begin, link.end - link.begin));
        parsed.links.push_back({link.id, first, last});
    }
    return parsed;
}

}  // namespace engine
