#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Resources;
}

namespace content {

// The legal texts that ship with the game, in assets/Legal/ under the asset root.
enum class LegalDocument { TermsOfUse, CaliforniaAddendum, Licenses };

// The file of a document, relative to the asset root ("Legal/TermsOfUse.txt"). Fixed names only:
// nothing from outside the game chooses which file is read.
std::string_view LegalFileName(LegalDocument document);

// The document's text, read from the file at the call through the assets' guarded reader. When the
// file cannot be read (or is empty), one log line names it and a short notice stands in, so a page
// never shows up empty without a word.
std::string ReadLegalText(const engine::Resources& resources, LegalDocument document);

// Registers every legal text as a required asset, so a missing, empty, oversized or irregular file
// (a FIFO, a link to a device) stops the game at launch.
void RequireLegalTexts(engine::Resources& resources);

// One block of a legal text as the embedded pages show it.
struct LegalParagraph {
    std::string text;
    bool heading = false;
};

// How headings are told from body text.
enum class HeadingRule {
    // "== Name ==" lines (the licences' sections), shown without the marks.
    SectionMarks,
    // Short single lines that do not end like a sentence ("3. Your license to play").
    ShortLines,
};

// Splits a text into its paragraphs (blocks between blank lines; line breaks inside a block stay,
// carriage returns and trailing spaces go). The first paragraph, the document's title, is always a
// heading. Pure; any input is safe.
std::vector<LegalParagraph> SplitLegalText(std::string_view text, HeadingRule rule);

}  // namespace content
