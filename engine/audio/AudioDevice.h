#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The output device and its context, the only owner of the audio library's device handles. One is
// open per process at a time; its context is made current when it opens.
class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The default output device. False with the reason in error() when none opens.
    bool OpenDefault();
    // A loopback device rendering interleaved 16-bit stereo at sampleRate on demand.
    bool OpenLoopback(int sampleRate);
    void Close();

    bool isOpen() const { return m_context != nullptr; }
    bool isLoopback() const { return m_loopback; }
    const std::string& error() const { return m_error; }

    // Loopback only: mixes frames of output into out.
    void Render(int16_t* out, int frames);

private:
    bool CreateContext(const int* attributes);

    void* m_device = nullptr;
    void* m_context = nullptr;
    bool m_loopback = false;
    std::string m_error;
};

}  // namespace engine
