/*
 * Plays sounds through a fixed pool of library sources and, on a loopback device, renders the mix
 * into a sink in step with unscaled time. Opening creates the device and then its sources;
 * AddSound uploads samples into buffers, and Play attaches one to the slot ChooseSlot picks. The
 * returned handle carries the slot's generation, and later calls go through Find, which ignores
 * handles whose slot has been reused. Gains, mute and bus pause flags live outside the device, so
 * they can be set while closed and survive Close.
 */
#include "engine/audio/AudioSystem.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSink.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

constexpr int kRenderChunk = 1024;
// With the clamped inverse model and a rolloff of 1, gain is 8 / distance between these limits: 1
// up to 8 units, 0.5 at 16, and 0.1 from 80 onwards.
constexpr float kReferenceDistance = 8.0f;
constexpr float kMaxDistance = 80.0f;

// Our world is left-handed with +z forward; the audio library's is right-handed.
void ToLibrary(Vec3 v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // Flipping z switches handedness: (1, 2, 3) becomes (1, 2, -3). Positions and directions both
    // need it, or front and back would swap.
    out[2] = -v.z;
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine) : m_engine(engine) {}

AudioSystem::~AudioSystem() {
    Close();
}

bool AudioSystem::isOpen() const {
    return m_device && m_device->isOpen();
}

bool AudioSystem::OpenDevice() {
    Close();
    m_device = std::make_unique<AudioDevice>();
    if (!m_device->OpenDefault() || !CreateVoices()) {
        Log::Warn("sound: {}; the game runs silent",
                  m_device->error().empty() ? "no voices" : m_device->error());
        Close();
        return false;
    }
    return true;
}

bool AudioSystem::OpenLoopback(AudioSink& sink) {
    Close();
    m_device = std::make_unique<AudioDevice>();
    if (!m_device->OpenLoopback(kSampleRate) || !CreateVoices()) {
        Log::Warn("sound: {}; nothing is rendered",
                  m_device->error().empty() ? "no voices" : m_device->error());
        Close();
        return false;
    }
    m_sink = &sink;
    m_renderBuffer.assign(static_cast<size_t>(kRenderChunk) * 2, 0);
    // Time is measured from here, so the sink gets nothing for the seconds before opening.
    m_renderedSeconds = m_engine.time().unscaledTime;
    m_renderedFrames = 0;
    return true;
}

void AudioSystem::Close() {
    if (m_sink) {
        Log::Info("sound: {:.2f} s rendered ({} frames at {} Hz)",
                  static_cast<double>(m_renderedFrames) / kSampleRate, m_renderedFrames, kSampleRate);
    }
    if (isOpen()) {
        // Sources go before buffers, because the library refuses to delete a buffer still attached
        // to a source, and both go before the device whose context they need.
        DestroyVoices();
        if (!m_buffers.empty()) alDeleteBuffers(static_cast<ALsizei>(m_buffers.size()), m_buffers.data());
    }
    // Sound ids are indexes into this list, so sounds must be added again after reopening.
    m_buffers.clear();
    m_device.reset();
    m_sink = nullptr;
}

bool AudioSystem::CreateVoices() {
    for (Slot& slot : m_slots) {
        slot = Slot{};
        alGenSources(1, &slot.source);
        // On failure the sources made so far stay in their slots; the caller's Close deletes them
        // and skips slots whose source is 0.
        if (alGetError() != AL_NO_ERROR) return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // A new context starts at full gain, so the stored master gain and mute are applied again.
    ApplyListenerGain();
    return true;
}

void AudioSystem::DestroyVoices() {
    for (Slot& slot : m_slots) {
        if (slot.source == 0) continue;
        alSourceStop(slot.source);
        alSourcei(slot.source, AL_BUFFER, 0);
        alDeleteSources(1, &slot.source);
        slot = Slot{};
    }
}

SoundId AudioSystem::AddSound(std::span<const float> samples) {
    if (!isOpen() || samples.empty()) return {};
    std::vector<int16_t> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float sample) {
        // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767, and 2 is
        // clamped to 32767 instead of overflowing.
        return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    });
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                 kSampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return {};
    }
    m_buffers.push_back(buffer);
    return SoundId{static_cast<int32_t>(m_buffers.size() - 1)};
}

bool AudioSystem::Busy(const Slot& slot) const {
    if (!slot.inUse) return false;
    if (slot.heldByPause) return true;
    // inUse stays set when a sound ends by itself, so the source has to be asked.
    ALint state = AL_STOPPED;
    alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

// Returns the first slot that is not busy, otherwise a voice to replace, or -1 when every voice
// outranks the request. In a full pool holding priorities 0 (started 5), 0 (started 3) and
// otherwise 2, a request of 1 takes the voice started at 3.
int AudioSystem::ChooseSlot(int priority) {
    int victim = -1;
    for (int i = 0; i < kMaxVoices; ++i) {
        const Slot& slot = m_slots[static_cast<size_t>(i)];
        if (!Busy(slot)) return i;
        if (slot.priority > priority) continue;
        // The lowest priority goes first, the oldest among equals.
        const Slot* current = victim >= 0 ? &m_slots[static_cast<size_t>(victim)] : nullptr;
        if (!current || slot.priority < current->priority ||
            (slot.priority == current->priority && slot.started < current->started))
            victim = i;
    }
    return victim;
}

VoiceHandle AudioSystem::Play(SoundId sound, const VoiceSettings& settings) {
    if (!isOpen() || !sound.valid() || static_cast<size_t>(sound.index) >= m_buffers.size()) return {};
    if (m_busPaused[Index(settings.bus)]) return {};
    const int index = ChooseSlot(settings.priority);
    if (index < 0) return {};
    Slot& slot = m_slots[static_cast<size_t>(index)];
    // A taken slot may still be playing, and the library rejects a buffer change on a playing
    // source.
    alSourceStop(slot.source);
    slot.inUse = true;
    slot.heldByPause = false;
    slot.generation += 1;
    slot.priority = settings.priority;
    slot.bus = settings.bus;
    slot.gain = settings.gain;
    slot.started = ++m_playCount;
    alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(m_buffers[static_cast<size_t>(sound.index)]));
    alSourcei(slot.source, AL_LOOPING, settings.loop ? AL_TRUE : AL_FALSE);
    alSourcef(slot.source, AL_PITCH, std::clamp(settings.pitch, 0.05f, 8.0f));
    // A flat voice sits at the listener's own origin without rolloff, so neither camera movement
    // nor distance changes it.
    alSourcei(slot.source, AL_SOURCE_RELATIVE, settings.positional ? AL_FALSE : AL_TRUE);
    alSourcef(slot.source, AL_ROLLOFF_FACTOR, settings.positional ? 1.0f : 0.0f);
    alSourcef(slot.source, AL_REFERENCE_DISTANCE, kReferenceDistance);
    alSourcef(slot.source, AL_MAX_DISTANCE, kMaxDistance);
    float position[3] = {0.0f, 0.0f, 0.0f};
    if (settings.positional) ToLibrary(settings.position, position);
    alSourcefv(slot.source, AL_POSITION, position);
    ApplyGain(slot);
    alSourcePlay(slot.source);
    return VoiceHandle{index, slot.generation};
}

AudioSystem::Slot* AudioSystem::Find(VoiceHandle voice) {
    return const_cast<Slot*>(static_cast<const AudioSystem*>(this)->Find(voice));
}

// A voice that ended by itself is still found until its slot is reused; IsPlaying therefore also
// asks Busy.
const AudioSystem::Slot* AudioSystem::Find(VoiceHandle voice) const {
    if (!isOpen() || voice.slot < 0 || voice.slot >= kMaxVoices) return nullptr;
    const Slot& slot = m_slots[static_cast<size_t>(voice.slot)];
    return slot.inUse && slot.generation == voice.generation ? &slot : nullptr;
}

void AudioSystem::Stop(VoiceHandle voice) {
    if (Slot* slot = Find(voice)) {
        alSourceStop(slot->source);
        slot->inUse = false;
        slot->heldByPause = false;
    }
}

void AudioSystem::SetGain(VoiceHandle voice, float gain) {
    if (Slot* slot = Find(voice)) {
        slot->gain = gain;
        ApplyGain(*slot);
    }
}

void AudioSystem::SetPitch(VoiceHandle voice, float pitch) {
    if (Slot* slot = Find(voice)) alSourcef(slot->source, AL_PITCH, std::clamp(pitch, 0.05f, 8.0f));
}

void AudioSystem::SetPosition(VoiceHandle voice, Vec3 position) {
    if (Slot* slot = Find(voice)) {
        float converted[3];
        ToLibrary(position, converted);
        alSourcefv(slot->source, AL_POSITION, converted);
    }
}

bool AudioSystem::IsPlaying(VoiceHandle voice) const {
    const Slot* slot = Find(voice);
    return slot && Busy(*slot);
}

int AudioSystem::activeVoices() const {
    if (!isOpen()) return 0;
    return static_cast<int>(
        std::count_if(m_slots.begin(), m_slots.end(), [this](const Slot& slot) { return Busy(slot); }));
}

void AudioSystem::ApplyGain(const Slot& slot) {
    // slot.gain keeps the voice's own value, so a bus change can recompute the product: 0.5 on a
    // bus at 0.8 plays at 0.4.
    alSourcef(slot.source, AL_GAIN, std::max(0.0f, slot.gain * m_busGain[Index(slot.bus)]));
}

void AudioSystem::SetBusGain(AudioBus bus, float gain) {
    m_busGain[Index(bus)] = std::max(0.0f, gain);
    if (!isOpen()) return;
    for (const Slot& slot : m_slots)
        if (slot.inUse && slot.bus == bus) ApplyGain(slot);
}

void AudioSystem::ApplyListenerGain() {
    if (isOpen()) alListenerf(AL_GAIN, m_muted ? 0.0f : m_masterGain);
}

void AudioSystem::SetMasterGain(float gain) {
    m_masterGain = std::max(0.0f, gain);
    ApplyListenerGain();
}

void AudioSystem::SetMuted(bool muted) {
    m_muted = muted;
    ApplyListenerGain();
}

void AudioSystem::SetBusPaused(AudioBus bus, bool paused) {
    if (m_busPaused[Index(bus)] == paused) return;
    m_busPaused[Index(bus)] = paused;
    if (!isOpen()) return;
    for (Slot& slot : m_slots) {
        if (!slot.inUse || slot.bus != bus) continue;
        // Only voices still sounding are marked, because alSourcePlay on resume would restart a
        // finished one from its beginning.
        if (paused && Busy(slot)) {
            alSourcePause(slot.source);
            slot.heldByPause = true;
        } else if (!paused && slot.heldByPause) {
            alSourcePlay(slot.source);
            slot.heldByPause = false;
        }
    }
}

void AudioSystem::FollowMainCamera() {
    const Camera* camera = Camera::Main(m_engine);
    if (!camera) return;
    const Transform& eye = camera->transform();
    float position[3];
    ToLibrary(eye.position(), position);
    float orientation[6];
    ToLibrary(eye.forward(), orientation);
    ToLibrary(eye.up(), orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
}

void AudioSystem::OnAfterLateUpdate(const Time& time) {
    // Runs even when closed, so the pause flag is already current if a device opens later.
    SetBusPaused(AudioBus::Effects, time.timeScale <= 0.0f);
    if (isOpen()) FollowMainCamera();
}

void AudioSystem::Render(int16_t* out, int frames) {
    if (isOpen()) m_device->Render(out, frames);
}

void AudioSystem::RenderFrameSamples() {
    const double elapsed = m_engine.time().unscaledTime - m_renderedSeconds;
    // The target is the total since opening, not a sum of rounded frame lengths, so no rounding
    // error builds up: at 144 frames per second the totals 333, 667 and 1000 give writes of 333,
    // 334 and 333.
    const auto due = static_cast<int64_t>(std::llround(elapsed * kSampleRate));
    while (m_renderedFrames < due) {
        const int frames = static_cast<int>(std::min<int64_t>(kRenderChunk, due - m_renderedFrames));
        m_device->Render(m_renderBuffer.data(), frames);
        // Muted is digital silence, without the output's dither.
        if (m_muted) std::fill(m_renderBuffer.begin(), m_renderBuffer.end(), int16_t{0});
        m_sink->Write(m_renderBuffer.data(), frames);
        m_renderedFrames += frames;
    }
}

void AudioSystem::OnEndOfFrame() {
    if (isOpen() && m_sink && m_device->isLoopback()) RenderFrameSamples();
}

}  // namespace engine
