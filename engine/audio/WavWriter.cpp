/*
 * Streams frames behind a 44-byte header that is written twice: with zero sizes on opening, to
 * hold the place, and again on closing, when the frame count is known. If the file does not open,
 * m_file stays null and Write and Close do nothing.
 */
#include "engine/audio/WavWriter.h"

#include <array>
#include <cstring>

namespace engine {
namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;

// Stores the low bytes of value, lowest first, whatever the machine's byte order: 48000 in 4 bytes
// becomes 80 BB 00 00.
void PutLe(uint8_t* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

WavWriter::WavWriter(const std::filesystem::path& path, int sampleRate) : m_sampleRate(sampleRate) {
    m_file = std::fopen(path.c_str(), "wb");
    if (m_file) WriteHeader();
}

WavWriter::~WavWriter() {
    Close();
}

void WavWriter::WriteHeader() {
    const auto dataBytes = static_cast<uint32_t>(m_frames * kChannels * kBytesPerSample);
    std::array<uint8_t, 44> header{};
    std::memcpy(&header[0], "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    PutLe(&header[4], 36 + dataBytes, 4);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    PutLe(&header[16], 16, 4);
    PutLe(&header[20], 1, 2);  // PCM
    PutLe(&header[22], kChannels, 2);
    PutLe(&header[24], static_cast<uint32_t>(m_sampleRate), 4);
    PutLe(&header[28], static_cast<uint32_t>(m_sampleRate * kChannels * kBytesPerSample), 4);
    PutLe(&header[32], kChannels * kBytesPerSample, 2);
    PutLe(&header[34], 8 * kBytesPerSample, 2);
    std::memcpy(&header[36], "data", 4);
    PutLe(&header[40], dataBytes, 4);
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), m_file);
    // Back to the end, where Write appends.
    std::fseek(m_file, 0, SEEK_END);
}

void WavWriter::Write(const int16_t* interleaved, int frames) {
    if (!m_file || frames <= 0) return;
    // The samples are little-endian already on every machine this game runs on.
    std::fwrite(interleaved, sizeof(int16_t) * kChannels, static_cast<size_t>(frames), m_file);
    m_frames += frames;
}

void WavWriter::Close() {
    if (!m_file) return;
    WriteHeader();
    std::fclose(m_file);
    // Null marks the file closed, so the destructor's Close does nothing after an explicit one.
    m_file = nullptr;
}

}  // namespace engine
