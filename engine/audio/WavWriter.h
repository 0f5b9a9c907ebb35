#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioSink.h"

namespace engine {

// Writes a 16-bit stereo PCM WAV file as frames arrive; the header's sizes are filled in by Close
// (or the destructor), so a file cut short by a crash still holds its samples.
class WavWriter : public AudioSink {
public:
    WavWriter(const std::filesystem::path& path, int sampleRate);
    ~WavWriter() override;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    int64_t framesWritten() const { return m_frames; }
    void Write(const int16_t* interleaved, int frames) override;
    void Close();

private:
    void WriteHeader();

    std::FILE* m_file = nullptr;
    int m_sampleRate;
    int64_t m_frames = 0;
};

}  // namespace engine
