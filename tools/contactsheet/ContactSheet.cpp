// contact_sheet: lays screenshots out on one picture, each scaled down by a whole factor with its
// file name under it, in rows of a given number of columns, for looking at every screen at once.
//
//   contact_sheet OUT.png COLUMNS FACTOR IN.png...
//
// Pictures of different sizes share a cell as large as the largest. Labels are drawn with the
// renderer's own font atlas; images are read and written through engine/render/RgbaImage.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RgbaImage.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/TextLayout.h"

namespace {

using engine::FontLibrary;
using engine::GlyphAtlas;
using engine::RgbaImage;

constexpr int kGap = 12;
constexpr int kLabelHeight = 26;
constexpr float kLabelPixels = 15.0f;
constexpr uint8_t kBackground = 40;

// Every byte is first set to the grey level, alpha included, so the loop then sets each fourth
// byte to 255 to make the picture opaque. Shrink uses it just for the right size, since it
// overwrites all the pixels.
RgbaImage Blank(int width, int height) {
    RgbaImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, kBackground);
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

// The picture scaled down by factor, each pixel the average of a factor x factor block.
RgbaImage Shrink(const RgbaImage& source, int factor) {
    // Whole division drops the pixels left over at the right and bottom edges: a width of 1925 at
    // factor 4 gives 481, and the last source column goes unread. This also keeps every block
    // inside the source.
    RgbaImage out = Blank(source.width / factor, source.height / factor);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            for (int channel = 0; channel < 4; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy) {
                    for (int dx = 0; dx < factor; ++dx) {
                        const size_t at =
                            (static_cast<size_t>(y * factor + dy) * source.width + x * factor + dx) * 4;
                        sum += source.pixels[at + channel];
                    }
                }
                // The division cuts off the fraction, so a 2 x 2 block summing to 43 becomes 10.
                // Alpha is averaged like the colours.
                out.pixels[(static_cast<size_t>(y) * out.width + x) * 4 + channel] =
                    static_cast<uint8_t>(sum / (factor * factor));
            }
        }
    }
    return out;
}

// Copies all four channels without blending, so a tile's alpha replaces the sheet's. Only the
// right and bottom edges are clipped; left and top must not be negative.
void Paste(RgbaImage& sheet, const RgbaImage& tile, int left, int top) {
    for (int y = 0; y < tile.height && top + y < sheet.height; ++y) {
        for (int x = 0; x < tile.width && left + x < sheet.width; ++x) {
            const size_t from = (static_cast<size_t>(y) * tile.width + x) * 4;
            const size_t to = (static_cast<size_t>(top + y) * sheet.width + left + x) * 4;
            std::copy_n(tile.pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        sheet.pixels.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
}

// Light text on the sheet, its baseline at (left, baseline), coverage taken from the atlas; what
// would pass right is cut off.
void DrawLabel(RgbaImage& sheet, const FontLibrary& fonts, GlyphAtlas& font, const std::string& text,
               int left, int baseline, int right) {
    std::vector<engine::ShapedGlyph> shaped;
    fonts.Shape(engine::DecodeUtf8(text), "en", shaped);
    float pen = static_cast<float>(left);
    for (const engine::ShapedGlyph& placed : shaped) {
        const engine::AtlasGlyph glyph = font.Glyph(placed.face, placed.glyph);
        // The test comes before drawing, so a label ends at a whole glyph, never partway through
        // one. The advance is in units of the font size: 0.6 moves the pen 9 pixels at 15.
        if (pen + placed.advance * kLabelPixels > static_cast<float>(right)) break;
        const int x0 = static_cast<int>(pen + glyph.left * kLabelPixels);
        const int x1 = static_cast<int>(pen + glyph.right * kLabelPixels);
        // Rows count downwards, so a glyph part above the baseline has a negative top.
        const int y0 = baseline + static_cast<int>(glyph.top * kLabelPixels);
        const int y1 = baseline + static_cast<int>(glyph.bottom * kLabelPixels);
        for (int y = std::max(0, y0); y < std::min(sheet.height, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(sheet.width, x1); ++x) {
                // The half pixel samples at pixel centres: across a box 10 pixels wide, u runs
                // from 5% to 95% of the glyph's span in the atlas.
                const float u = glyph.u0 + (glyph.u1 - glyph.u0) * (static_cast<float>(x - x0) + 0.5f) /
                                               static_cast<float>(std::max(1, x1 - x0));
                const float v = glyph.v0 + (glyph.v1 - glyph.v0) * (static_cast<float>(y - y0) + 0.5f) /
                                               static_cast<float>(std::max(1, y1 - y0));
                // Takes the one atlas pixel under the sample, with no smoothing; the clamp keeps u
                // = 1 in the last column instead of one past it.
                const int ax =
                    std::clamp(static_cast<int>(u * static_cast<float>(font.width())), 0, font.width() - 1);
                const int ay =
                    std::clamp(static_cast<int>(v * static_cast<float>(font.height())), 0, font.height() - 1);
                const int coverage = font.pixels()[static_cast<size_t>(ay) * font.width() + ax];
                uint8_t* pixel = &sheet.pixels[(static_cast<size_t>(y) * sheet.width + x) * 4];
                // Moves each colour towards 235 by coverage out of 255: over the background of 40,
                // coverage 128 gives 40 + 195 * 128 / 255 = 137. Alpha is left alone, so the sheet
                // stays opaque.
                for (int channel = 0; channel < 3; ++channel)
                    pixel[channel] =
                        static_cast<uint8_t>(pixel[channel] + (235 - pixel[channel]) * coverage / 255);
            }
        }
        pen += placed.advance * kLabelPixels;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Five arguments include the program's name, so at least one picture is given and count below
    // is never 0. Wrong usage exits with 2, a failure while working with 1.
    if (argc < 5) {
        std::fprintf(stderr, "usage: contact_sheet OUT.png COLUMNS FACTOR IN.png...\n");
        return 2;
    }
    const std::string out = argv[1];
    const int columns = std::atoi(argv[2]);
    const int factor = std::atoi(argv[3]);
    // atoi gives 0 for text that doesn't start with a number, so this catches it too, before
    // either value is used as a divisor.
    if (columns < 1 || factor < 1) {
        std::fprintf(stderr, "contact_sheet: COLUMNS and FACTOR must be positive whole numbers\n");
        return 2;
    }
    std::string error;
    const std::unique_ptr<FontLibrary> fonts = FontLibrary::Load(FontLibrary::DefaultFaces(), &error);
    if (!fonts) {
        std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
        return 1;
    }
    GlyphAtlas font(*fonts);
    std::vector<RgbaImage> tiles;
    std::vector<std::string> labels;
    int cellWidth = 0;
    int cellHeight = 0;
    for (int i = 4; i < argc; ++i) {
        const RgbaImage image = engine::ReadImage(argv[i], &error);
        // One unreadable picture ends the run before the sheet is written.
        if (image.empty()) {
            std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
            return 1;
        }
        // Only the shrunk copy is kept, so the full-size pictures are not all in memory together.
        tiles.push_back(Shrink(image, factor));
        labels.push_back(std::filesystem::path(argv[i]).stem().string());
        cellWidth = std::max(cellWidth, tiles.back().width);
        cellHeight = std::max(cellHeight, tiles.back().height);
    }
    const int count = static_cast<int>(tiles.size());
    // Rounds up so that a partly filled last row counts: 7 pictures in 3 columns give (7 + 2) / 3
    // = 3 rows.
    const int rows = (count + columns - 1) / columns;
    // With fewer pictures than columns, the sheet is only as wide as the pictures need.
    const int used = std::min(columns, count);
    // One gap leads and one follows each cell: three cells 480 wide make 12 + 3 * 492 = 1488
    // pixels.
    RgbaImage sheet =
        Blank(kGap + used * (cellWidth + kGap), kGap + rows * (cellHeight + kLabelHeight + kGap));
    for (int i = 0; i < count; ++i) {
        // Fills row by row: with 3 columns, picture 4 (counting from 0) lands in column 1 of row
        // 1. The steps must match those in the sheet's size above.
        const int left = kGap + (i % columns) * (cellWidth + kGap);
        const int top = kGap + (i / columns) * (cellHeight + kLabelHeight + kGap);
        Paste(sheet, tiles[static_cast<size_t>(i)], left, top);
        // The baseline is measured from the cell's height, not the tile's, so labels in a row line
        // up even under shorter pictures. It sits 8 pixels above the label strip's bottom, leaving
        // room for descenders.
        DrawLabel(sheet, *fonts, font, labels[static_cast<size_t>(i)], left + 2,
                  top + cellHeight + kLabelHeight - 8, left + cellWidth);
    }
    if (!engine::WritePng(out, sheet, &error)) {
        std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %d screenshots\n", out.c_str(), count);
    return 0;
}
