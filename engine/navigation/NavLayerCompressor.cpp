/*
 * Run-length codes the byte arrays of tile cache layers behind Detour's compressor interface. What
 * compress writes as two-byte pairs, decompress expands again, and both check the room left before
 * each write. One shared instance serves both directions.
 */
#include "engine/navigation/NavLayerCompressor.h"

#include <DetourStatus.h>
#include <DetourTileCacheBuilder.h>

#include <cstring>

namespace engine {
namespace {

constexpr int kMaxRun = 255;

// Pairs of (run length 1..255, byte value).
class RunLengthCompressor final : public dtTileCacheCompressor {
public:
    // The worst case is no two equal neighbours, where each input byte becomes a pair: 3 distinct
    // bytes give 6, within the bound of 8.
    int maxCompressedSize(const int bufferSize) override { return bufferSize * 2 + 2; }

    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        int out = 0;
        // A run stops at 255 because its length must fit one byte, so 600 equal bytes become runs
        // of 255, 255 and 90.
        for (int in = 0; in < bufferSize;) {
            const unsigned char value = buffer[in];
            int run = 1;
            while (in + run < bufferSize && run < kMaxRun && buffer[in + run] == value) ++run;
            if (out + 2 > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            compressed[out++] = static_cast<unsigned char>(run);
            compressed[out++] = value;
            in += run;
        }
        *compressedSize = out;
        return DT_SUCCESS;
    }

    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override {
        if (compressedSize % 2 != 0) return DT_FAILURE | DT_INVALID_PARAM;
        int out = 0;
        for (int in = 0; in < compressedSize; in += 2) {
            const int run = compressed[in];
            // compress starts each run at 1, so a zero length marks data it did not write.
            if (run == 0) return DT_FAILURE | DT_INVALID_PARAM;
            if (out + run > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
            std::memset(buffer + out, compressed[in + 1], static_cast<size_t>(run));
            out += run;
        }
        *bufferSize = out;
        return DT_SUCCESS;
    }
};

}  // namespace

dtTileCacheCompressor& LayerCompressor() {
    static RunLengthCompressor s_compressor;
    return s_compressor;
}

}  // namespace engine
