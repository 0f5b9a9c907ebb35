#include "engine/render/RgbaImage.h"

#include <stb/stb_image_write.h>

namespace engine {

RgbaImage::Pixel RgbaImage::At(int x, int y) const {
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string* error) {
    if (image.empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = "the image is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
