#pragma once

#include <cstdint>

namespace engine {

// Where a loopback render goes: interleaved stereo 16-bit frames at AudioSystem::kSampleRate.
// Write is called at the end of a frame with that frame's samples; it must not call back into the
// audio system.
class AudioSink {
public:
    virtual ~AudioSink() = default;
    virtual void Write(const int16_t* interleaved, int frames) = 0;
};

}  // namespace engine
