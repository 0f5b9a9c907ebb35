#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioBus.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"

namespace engine {

class AudioDevice;
class AudioSink;
class Engine;

// A sound added to the audio system, by index.
struct SoundId {
    int32_t index = -1;
    bool valid() const { return index >= 0; }
};

// A voice that was started; reads as stopped once its slot is reused by another sound.
struct VoiceHandle {
    int32_t slot = -1;
    uint32_t generation = 0;
    bool valid() const { return slot >= 0; }
};

// How a voice plays. Flat voices sit on the listener; positional ones are placed in the world
// (engine coordinates) and panned and attenuated from the listener.
struct VoiceSettings {
    AudioBus bus = AudioBus::Effects;
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    int priority = 0;  // a full pool takes the slot of the lowest priority below or at this one
    bool positional = false;
    Vec3 position{0.0f};
};

// The sound of the process, one engine service (Engine::Get<AudioSystem>()). It starts closed: a
// closed system accepts every call and plays nothing (headless runs, no sound card). Open it once,
// on a device or on a loopback device that renders the mix into a sink in step with the engine's
// unscaled time (the WAV output, tests). A fixed pool of kMaxVoices voices is made when it opens,
// so playing, moving and stopping voices allocates nothing.
//
// Frame hooks: after LateUpdate the listener follows the main camera and the effects bus pauses
// while the time scale is 0; at the end of the frame a loopback renders that frame's samples.
class AudioSystem : public FrameHooks {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kMaxVoices = 32;

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the default output device. On failure logs one line and stays closed (a silent game).
    bool OpenDevice();
    // Opens a loopback device (48 kHz, 16-bit stereo) that renders into sink at every frame's end;
    // the sink must outlive the system or be detached by Close. False (and closed) when the library
    // offers no loopback.
    bool OpenLoopback(AudioSink& sink);
    void Close();
    bool isOpen() const;

    // Adds a mono sound at kSampleRate; at load time, not while a stage runs. An invalid id when
    // closed or empty.
    SoundId AddSound(std::span<const float> samples);

    // Starts a voice; an invalid handle when closed, the sound is invalid, its bus is paused, or
    // every voice is busy with a higher priority.
    VoiceHandle Play(SoundId sound, const VoiceSettings& settings);
    void Stop(VoiceHandle voice);
    void SetGain(VoiceHandle voice, float gain);
    void SetPitch(VoiceHandle voice, float pitch);
    void SetPosition(VoiceHandle voice, Vec3 position);
    // Playing, or held by a paused bus.
    bool IsPlaying(VoiceHandle voice) const;
    int activeVoices() const;

    void SetBusGain(AudioBus bus, float gain);
    float busGain(AudioBus bus) const { return m_busGain[Index(bus)]; }
    void SetMasterGain(float gain);
    float masterGain() const { return m_masterGain; }
    // Muted silences every bus at once (the player's sound switch) without stopping any voice.
    void SetMuted(bool muted);
    bool muted() const { return m_muted; }
    bool busPaused(AudioBus bus) const { return m_busPaused[Index(bus)]; }

    // Loopback only: renders frames of the mix now into out (interleaved stereo), outside the
    // frame-locked rendering (tests of the device layer).
    void Render(int16_t* out, int frames);

    int hookOrder() const override { return 100; }
    void OnAfterLateUpdate(const Time& time) override;
    void OnEndOfFrame() override;

private:
    struct Slot {
        uint32_t source = 0;
        uint32_t generation = 0;
        int priority = 0;
        AudioBus bus = AudioBus::Effects;
        float gain = 1.0f;
        uint64_t started = 0;
        bool inUse = false;
        bool heldByPause = false;
    };
    static int Index(AudioBus bus) { return static_cast<int>(bus); }

    bool CreateVoices();
    void DestroyVoices();
    Slot* Find(VoiceHandle voice);
    const Slot* Find(VoiceHandle voice) const;
    bool Busy(const Slot& slot) const;
    int ChooseSlot(int priority);
    void ApplyGain(const Slot& slot);
    void ApplyListenerGain();
    void SetBusPaused(AudioBus bus, bool paused);
    void FollowMainCamera();
    void RenderFrameSamples();

    Engine& m_engine;
    std::unique_ptr<AudioDevice> m_device;
    AudioSink* m_sink = nullptr;
    std::vector<uint32_t> m_buffers;
    std::array<Slot, kMaxVoices> m_slots{};
    std::array<float, kAudioBusCount> m_busGain{1.0f, 1.0f, 1.0f};
    std::array<bool, kAudioBusCount> m_busPaused{};
    float m_masterGain = 1.0f;
    bool m_muted = false;
    uint64_t m_playCount = 0;
    double m_renderedSeconds = 0.0;
    int64_t m_renderedFrames = 0;
    std::vector<int16_t> m_renderBuffer;
};

}  // namespace engine
