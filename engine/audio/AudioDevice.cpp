#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

ALCdevice* DeviceOf(void* handle) {
    return static_cast<ALCdevice*>(handle);
}

// The library's own error lines would repeat our one line about a missing device; a player who
// wants them sets the variable.
void QuietLibraryLog() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

// Holds back stderr while the library probes the system's sound backends: a machine without a
// sound card makes the sound system's own libraries print a screenful there, and our one log line
// already says what happened.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (m_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int m_saved = -1;
};

template <typename F>
F LoopbackFunction(const char* name) {
    return reinterpret_cast<F>(alcGetProcAddress(nullptr, name));
}

}  // namespace

AudioDevice::~AudioDevice() {
    Close();
}

bool AudioDevice::CreateContext(const int* attributes) {
    ALCcontext* context = alcCreateContext(DeviceOf(m_device), attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        m_error = "the audio context could not be created";
        alcCloseDevice(DeviceOf(m_device));
        m_device = nullptr;
        return false;
    }
    m_context = context;
    return true;
}

bool AudioDevice::OpenDefault() {
    Close();
    QuietLibraryLog();
    {
        const QuietStderr quiet;
        m_device = alcOpenDevice(nullptr);
    }
    if (!m_device) {
        m_error = "no audio output device could be opened";
        return false;
    }
    // The limiter keeps a loud moment from clipping on the way out.
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    return CreateContext(attributes);
}

bool AudioDevice::OpenLoopback(int sampleRate) {
    Close();
    QuietLibraryLog();
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        m_error = "the audio library has no loopback device";
        return false;
    }
    auto open = LoopbackFunction<LPALCLOOPBACKOPENDEVICESOFT>("alcLoopbackOpenDeviceSOFT");
    auto supported = LoopbackFunction<LPALCISRENDERFORMATSUPPORTEDSOFT>("alcIsRenderFormatSupportedSOFT");
    if (!open || !supported) {
        m_error = "the audio library's loopback functions are missing";
        return false;
    }
    m_device = open(nullptr);
    if (!m_device) {
        m_error = "the loopback device could not be opened";
        return false;
    }
    if (supported(DeviceOf(m_device), sampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) != ALC_TRUE) {
        m_error = "the loopback device cannot render 16-bit stereo";
        alcCloseDevice(DeviceOf(m_device));
        m_device = nullptr;
        return false;
    }
    // Plain stereo panning (no head-related filtering), so a render is the same on every machine.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_TRUE,
                                 0};
    m_loopback = true;
    if (!CreateContext(attributes)) {
        m_loopback = false;
        return false;
    }
    return true;
}

void AudioDevice::Close() {
    if (m_context) {
        if (alcGetCurrentContext() == static_cast<ALCcontext*>(m_context)) alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(m_context));
        m_context = nullptr;
    }
    if (m_device) {
        alcCloseDevice(DeviceOf(m_device));
        m_device = nullptr;
    }
    m_loopback = false;
}

void AudioDevice::Render(int16_t* out, int frames) {
    if (!m_loopback || !m_context || frames <= 0) return;
    static const auto render = LoopbackFunction<LPALCRENDERSAMPLESSOFT>("alcRenderSamplesSOFT");
    if (render) render(DeviceOf(m_device), out, frames);
}

}  // namespace engine
