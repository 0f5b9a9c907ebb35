// Cost of the font layer: shaping the wizard's texts in Japanese against English, every cell of the
// glossary in its language, and rasterising new glyphs into the atlas.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/TextLayout.h"

namespace {

// Times font work on glossary text held in memory: the JSON is parsed once, cut into lines that
// carry a language tag, and fed to one shared font library. The font library and the parsed
// glossary are function statics, built on first use and kept until the program ends. The lines are
// prepared before the timing loops start, so reading and splitting the glossary stays out of the
// figures. Each benchmark also reports a time per glyph, which lets runs over texts of different
// length be compared.
struct Line {
    std::u32string text;
    std::string language;
};

const engine::FontLibrary& Fonts() {
    static const std::unique_ptr<engine::FontLibrary> fonts = [] {
        engine::Log::SetConsoleEnabled(false);
        std::string error;
        auto library = engine::FontLibrary::Load(engine::FontLibrary::DefaultFaces(), &error);
        // No benchmark here can run without fonts, so a failed load prints its reason and ends the
        // process.
        if (!library) {
            std::fprintf(stderr, "TextBench: %s\n", error.c_str());
            std::exit(1);
        }
        return library;
    }();
    return *fonts;
}

const nlohmann::json& Glossary() {
    static const nlohmann::json glossary = [] {
        // The path starts at the source folder set at compile time, so the working folder does not
        // matter. A missing file or key throws, and nothing here catches it.
        std::ifstream file(std::string(ZEPHRA_SOURCE_DIR) + "/assets/Tollvane/GlossaryDefine.json");
        return nlohmann::json::parse(file).at("GlossarySheet");
    }();
    return glossary;
}

std::string LanguageOf(const std::string& column) {
    static const std::map<std::string, std::string> languages = {
        {"japan", "ja"},         {"english_us", "en-US"},
        {"english_gb", "en-GB"}, {"french", "fr"},
        {"german", "de"},        {"italian", "it"},
        {"spanish", "es"},       {"spanish_mexico", "es-MX"},
        {"portuguese", "pt"},    {"portuguese_brazil", "pt-BR"},
        {"dutch", "nl"},         {"greek", "el"},
        {"russian", "ru"},       {"swedish", "sv"},
        {"turkish", "tr"},       {"arabic", "ar"},
        {"korean", "ko"},        {"chinese_simple", "zh-Hans"},
        {"chinese", "zh-Hant"},  {"indonesian", "id"},
    };
    auto found = languages.find(column);
    // A column that is not in the table is still shaped, as plain English.
    return found == languages.end() ? "en" : found->second;
}

// The glossary's cells of one column (every column when empty), split into lines at '\n'.
std::vector<Line> GlossaryLines(const std::string& onlyColumn) {
    std::vector<Line> lines;
    for (const auto& row : Glossary()) {
        for (const auto& [column, text] : row.items()) {
            if (!onlyColumn.empty() && column != onlyColumn) continue;
            // Decoded before splitting, so positions count code points, not bytes. A cell that is
            // not a string throws here, but only if its column passed the filter.
            const std::u32string cell = engine::DecodeUtf8(text.get<std::string>());
            size_t start = 0;
            // For "ab\n\ncd" (size 6) the pieces are 0 to 2, the empty 3 to 3, which is dropped,
            // and 4 to 6; start then becomes 7 and the loop ends.
            while (start <= cell.size()) {
                size_t end = cell.find(U'\n', start);
                if (end == std::u32string::npos) end = cell.size();
                if (end > start) lines.push_back({cell.substr(start, end - start), LanguageOf(column)});
                start = end + 1;
            }
        }
    }
    return lines;
}

void ShapeLines(benchmark::State& state, const std::vector<Line>& lines) {
    // One buffer serves all lines and keeps its capacity when cleared, so repeated growth does not
    // weigh on the timing.
    std::vector<engine::ShapedGlyph> glyphs;
    size_t glyphCount = 0;
    for (auto _ : state) {
        // Restarted each iteration, because the counter below needs the glyphs of a single pass.
        glyphCount = 0;
        for (const Line& line : lines) {
            glyphs.clear();
            Fonts().Shape(line.text, line.language, glyphs);
            glyphCount += glyphs.size();
        }
        benchmark::DoNotOptimize(glyphs.data());
    }
    state.counters["glyphs"] = static_cast<double>(glyphCount);
    // The library multiplies the count by the iterations, divides by the time and inverts: 1,000
    // glyphs over 200 iterations in 0.1 s give 0.5 us per glyph.
    state.counters["per_glyph"] =
        benchmark::Counter(static_cast<double>(glyphCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ShapeJapaneseGlossary(benchmark::State& state) {
    ShapeLines(state, GlossaryLines("japan"));
}
BENCHMARK(BM_ShapeJapaneseGlossary)->Unit(benchmark::kMicrosecond);

void BM_ShapeEnglishGlossary(benchmark::State& state) {
    ShapeLines(state, GlossaryLines("english_us"));
}
BENCHMARK(BM_ShapeEnglishGlossary)->Unit(benchmark::kMicrosecond);

void BM_ShapeArabicGlossary(benchmark::State& state) {
    ShapeLines(state, GlossaryLines("arabic"));
}
BENCHMARK(BM_ShapeArabicGlossary)->Unit(benchmark::kMicrosecond);

// One long line: the Japanese column end to end.
void BM_ShapeLongJapaneseLine(benchmark::State& state) {
    Line joined{U"", "ja"};
    // The pieces are joined without separators, so the whole column goes through one Shape call.
    for (const Line& line : GlossaryLines("japan")) joined.text += line.text;
    ShapeLines(state, {joined});
}
BENCHMARK(BM_ShapeLongJapaneseLine)->Unit(benchmark::kMicrosecond);

// Every cell of every language shaped, and its glyphs looked up in an atlas that already holds them
// (a frame that draws it all again); reports the atlas the whole glossary needs.
void BM_GlossarySweep(benchmark::State& state) {
    const std::vector<Line> lines = GlossaryLines("");
    // Lives across all iterations, so glyphs placed in the first pass are there for the later
    // ones.
    engine::GlyphAtlas atlas(Fonts());
    std::vector<engine::ShapedGlyph> glyphs;
    size_t glyphCount = 0;
    float sum = 0.0f;
    for (auto _ : state) {
        glyphCount = 0;
        for (const Line& line : lines) {
            glyphs.clear();
            Fonts().Shape(line.text, line.language, glyphs);
            // Summing a field of each result keeps the lookups from being optimised away.
            for (const engine::ShapedGlyph& glyph : glyphs) sum += atlas.Glyph(glyph.face, glyph.glyph).u0;
            glyphCount += glyphs.size();
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["per_glyph"] =
        benchmark::Counter(static_cast<double>(glyphCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["atlas_height"] = atlas.height();
    state.counters["atlas_width"] = atlas.width();
}
BENCHMARK(BM_GlossarySweep)->Unit(benchmark::kMillisecond);

// Rasterising and placing glyphs met for the first time (a new screen's first frame).
void BM_RasteriseNewCjkGlyphs(benchmark::State& state) {
    constexpr uint32_t kGlyphs = 500;
    constexpr uint32_t kFirst = 20000;  // Han ideographs of the Japanese face
    const std::vector<engine::FontFaceSource> faces = engine::FontLibrary::DefaultFaces();
    // The position in the default list serves as the atlas's face index, so the list must contain
    // a "ja" face and keep the order in which Fonts() loaded it.
    const auto japanese = static_cast<uint16_t>(
        std::find_if(faces.begin(), faces.end(), [](const auto& face) { return face.language == "ja"; }) -
        faces.begin());
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh atlas each iteration makes all 500 glyphs new again; building and freeing it
        // happen while the timer is paused.
        auto atlas = std::make_unique<engine::GlyphAtlas>(Fonts());
        state.ResumeTiming();
        // Glyph indices 20000 to 20499 go straight to the atlas, so no shaping is timed.
        for (uint32_t glyph = kFirst; glyph < kFirst + kGlyphs; ++glyph) {
            benchmark::DoNotOptimize(atlas->Glyph(japanese, glyph));
        }
        state.PauseTiming();
        atlas.reset();
        state.ResumeTiming();
    }
    state.counters["per_glyph"] = benchmark::Counter(
        kGlyphs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RasteriseNewCjkGlyphs)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
