/*
 * Loads the legal documents and cuts their text into paragraphs marked as heading or body. Loading
 * never throws an AssetException to the caller: a failed read is logged and replaced by a readable
 * notice. Splitting gathers lines into blocks separated by blank lines, and the caller's heading
 * rule then decides which blocks are headings.
 */
#include "content/LegalText.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/TextLayout.h"

namespace content {
namespace {

// Far above the longest text (the licences, about 34 KB); laying out more would stall the page.
constexpr uintmax_t kMaxLegalTextBytes = 1u << 20;

constexpr LegalDocument kDocuments[] = {LegalDocument::TermsOfUse, LegalDocument::CaliforniaAddendum,
                                        LegalDocument::Licenses};

// A heading of the short-line kind is at most this many code points long.
constexpr size_t kShortLine = 60;

std::string TrimRight(std::string_view line) {
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t' || line[end - 1] == '\r')) --end;
    return std::string(line.substr(0, end));
}

// The two marks take six characters, so a length above six guarantees a title between them: "== A
// ==" has seven, and MakeParagraph cuts out the one at index 3.
bool IsSectionMark(std::string_view block) {
    return block.size() > 6 && block.find('\n') == std::string_view::npos && block.substr(0, 3) == "== " &&
           block.substr(block.size() - 3) == " ==";
}

bool IsShortLine(std::string_view block) {
    if (block.empty() || block.find('\n') != std::string_view::npos) return false;
    // Counts code points, not bytes, so text in multi-byte scripts gets the same limit as ASCII.
    if (engine::DecodeUtf8(block).size() > kShortLine) return false;
    const char last = block.back();
    if (last == '.' || last == ',' || last == ':' || last == ';') return false;
    // List items and "term: explanation" lines are short too, but they are body text.
    return block.substr(0, 2) != "- " && block.find(": ") == std::string_view::npos;
}

LegalParagraph MakeParagraph(std::string block, HeadingRule rule, bool first) {
    if (rule == HeadingRule::SectionMarks && IsSectionMark(block))
        return {block.substr(3, block.size() - 6), true};
    // The first block is a heading under either rule, whatever its length or ending.
    const bool heading = first || (rule == HeadingRule::ShortLines && IsShortLine(block));
    return {std::move(block), heading};
}

}  // namespace

std::string_view LegalFileName(LegalDocument document) {
    switch (document) {
        case LegalDocument::TermsOfUse:
            return "Legal/TermsOfUse.txt";
        case LegalDocument::CaliforniaAddendum:
            return "Legal/CaliforniaAddendum.txt";
        case LegalDocument::Licenses:
            return "Legal/Licenses.txt";
    }
    // Reached only by a value outside the enumerators, which falls back to the terms.
    return "Legal/TermsOfUse.txt";
}

std::string ReadLegalText(const engine::Resources& resources, LegalDocument document) {
    std::string text;
    try {
        text = resources.ReadTextFile(LegalFileName(document), kMaxLegalTextBytes);
    } catch (const engine::AssetException& failure) {
        engine::Log::Error("assets: {}", failure.error().Message());
    }
    // Covers both a failed read, which leaves text empty, and a file with nothing in it.
    if (text.empty()) return "This text could not be loaded. Please reinstall the game to read it.";
    return text;
}

void RequireLegalTexts(engine::Resources& resources) {
    for (LegalDocument document : kDocuments)
        resources.RequireText(std::string(LegalFileName(document)), kMaxLegalTextBytes);
}

std::vector<LegalParagraph> SplitLegalText(std::string_view text, HeadingRule rule) {
    std::vector<LegalParagraph> paragraphs;
    std::string block;
    auto flush = [&] {
        if (block.empty()) return;
        // paragraphs is still empty only for the first block, which is how MakeParagraph learns
        // that it is first.
        paragraphs.push_back(MakeParagraph(std::move(block), rule, paragraphs.empty()));
        block.clear();
    };
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // Trimming also removes the carriage return of a CRLF file, so its blank lines count as
        // empty and end a block.
        const std::string line = TrimRight(text.substr(0, end));
        // The last line may lack a newline. Then end is npos, and npos + 1 would wrap to 0, remove
        // nothing and loop forever, so the whole rest is removed instead.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty()) {
            flush();
            continue;
        }
        // Line breaks within a block are kept, and a block that has one cannot match either
        // heading pattern.
        if (!block.empty()) block += '\n';
        block += line;
    }
    // Text that does not end in a blank line still has its last block pending here.
    flush();
    return paragraphs;
}

}  // namespace content
