#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/TextShaper.h"

namespace engine {

// One font file (a face of a collection for .ttc) and what it is used for.
struct FontFaceSource {
    std::string path;
    int index = 0;       // face index inside a collection file
    std::string script;  // ISO 15924 codes it serves first, spaces between ("Latn Grek Cyrl", "Arab", "Hani")
    std::string language;  // BCP 47 prefix it serves Han text for ("ja", "ko", "zh-Hans", "zh-Hant")
};

// The game's fonts, shaped with HarfBuzz over FreeType faces, with the bidirectional algorithm from
// FriBidi. Text is split into runs of one script (common characters such as spaces and digits join the
// run around them); each run is shaped with the first face that serves its script (and, for Han, the
// language), so Arabic is joined by one face. Only code points that face lacks go to another face (the
// first that has them, those of the language first); none has them: face 0's missing glyph. Faces are
// numbered in the order given. Any line is safe to shape (invalid code points draw as U+FFFD).
class FontLibrary : public TextShaper {
public:
    // Opens every face; null with the file and the reason in error when one cannot be read.
    static std::unique_ptr<FontLibrary> Load(const std::vector<FontFaceSource>& faces, std::string* error);
    // DejaVu Sans for Latin, Greek and Cyrillic, Noto Sans Arabic UI, and Noto Sans CJK's Japanese,
    // Korean, simplified and traditional Chinese faces (Debian's fonts-dejavu-core, fonts-noto-ui-core,
    // fonts-noto-cjk).
    static std::vector<FontFaceSource> DefaultFaces();
    ~FontLibrary() override;

    void Shape(std::u32string_view line, std::string_view language,
               std::vector<ShapedGlyph>& out) const override;
    float lineHeight() const override;
    float ascent() const override;
    float descent() const override;

    size_t faceCount() const;
    // The code points of line that no face draws (shaped to glyph 0), control characters aside.
    std::u32string MissingCodePoints(std::u32string_view line, std::string_view language) const;

    // For the glyph atlas: the FreeType face (FT_Face) of a face number.
    void* freeTypeFace(uint16_t face) const;

private:
    FontLibrary();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
