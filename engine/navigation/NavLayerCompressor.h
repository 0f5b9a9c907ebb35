#pragma once

struct dtTileCacheCompressor;

namespace engine {

// The compressor of the tile cache's source layers (stateless, shared): run-length coding, which
// suits layers of flat stage floors (long runs of one height, one area, one connection pattern).
// Internal to engine/navigation.
dtTileCacheCompressor& LayerCompressor();

}  // namespace engine
