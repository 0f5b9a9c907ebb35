/*
 * Shared helpers for text tests: one font library for the whole program, a lookup of face numbers,
 * and shaping that returns its result by value.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/FontLibrary.h"

namespace tests {

// The default faces, opened once for a test program.
inline const engine::FontLibrary& DefaultFonts() {
    // A function-local static is built on the first call and lives until the program ends, so
    // atlases may keep referring to the library.
    static const std::unique_ptr<engine::FontLibrary> fonts = [] {
        std::string error;
        auto library = engine::FontLibrary::Load(engine::FontLibrary::DefaultFaces(), &error);
        if (!library) ADD_FAILURE() << error;
        return library;
    }();
    return *fonts;
}

// The number of the default face that lists the script (and, when given, the Han language).
inline uint16_t DefaultFaceFor(const std::string& script, const std::string& language = "") {
    // DefaultFonts loads this same list, so an index into it serves as the face number.
    const std::vector<engine::FontFaceSource> faces = engine::FontLibrary::DefaultFaces();
    for (size_t i = 0; i < faces.size(); ++i) {
        // The script is searched for as a substring, but the language must match exactly: leaving
        // it out finds only faces without a language.
        if (faces[i].script.find(script) != std::string::npos && faces[i].language == language) {
            return static_cast<uint16_t>(i);
        }
    }
    ADD_FAILURE() << "no default face for " << script << " " << language;
    return 0;
}

inline std::vector<engine::ShapedGlyph> Shaped(const engine::FontLibrary& fonts, std::u32string_view line,
                                               std::string_view language) {
    std::vector<engine::ShapedGlyph> glyphs;
    fonts.Shape(line, language, glyphs);
    return glyphs;
}

// Keeps the order of the glyphs, with one entry per glyph even where several share a cluster.
inline std::vector<uint32_t> Clusters(const std::vector<engine::ShapedGlyph>& glyphs) {
    std::vector<uint32_t> clusters;
    for (const engine::ShapedGlyph& glyph : glyphs) clusters.push_back(glyph.cluster);
    return clusters;
}

}  // namespace tests
