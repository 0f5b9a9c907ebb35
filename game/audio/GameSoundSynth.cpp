/*
 * Builds each effect by making a clip of fixed length, adding tonal voices and filtered noise into
 * it, and passing it to Finished for the end fade and the peak level. Because layers add up and
 * the level is set last, gains within a recipe matter only relative to one another. A filter over
 * the whole clip has to run after the layers are in and before Finished. The rotor is the
 * exception: it computes its samples directly and is closed into a loop instead of being faded
 * out.
 */
#include "game/audio/GameSoundSynth.h"

#include <cmath>
#include <numbers>

#include "engine/audio/BiquadFilter.h"
#include "engine/audio/NoiseSource.h"
#include "game/audio/SynthVoice.h"

namespace Zephra {
namespace {

using engine::BiquadFilter;
using engine::Envelope;
using engine::SoundClip;
using Wave = engine::Oscillator::Wave;

constexpr float kPeak = 0.9f;
constexpr float kRate = SoundClip::kSampleRate;

// Filtered noise under an envelope, its cutoff gliding from one frequency to another.
struct NoiseBurst {
    BiquadFilter::Type filter = BiquadFilter::Type::LowPass;
    // Both cutoffs must be above zero, since AddTo takes the logarithm of their ratio; equal
    // values give a fixed cutoff.
    float startHz = 2000.0f;
    float endHz = 2000.0f;
    float seconds = 0.1f;
    Envelope envelope;
    float gain = 1.0f;
    uint32_t seed = 1;

    // Adds to what the clip already holds, so layers can go in in any order, and drops whatever
    // runs past the end. atSeconds must not be negative, because it is converted to an unsigned
    // index.
    void AddTo(SoundClip& clip, float atSeconds) const {
        engine::NoiseSource noise(seed);
        BiquadFilter shaped(filter, startHz, 0.9f);
        const auto start = static_cast<size_t>(atSeconds * kRate);
        const auto length = static_cast<size_t>((seconds + envelope.release) * kRate);
        const float glide = std::log(endHz / startHz);
        for (size_t i = 0; i < length && start + i < clip.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The cutoff moves by equal ratios in equal times and is refreshed once every 32
            // samples to save filter updates. Impact's burst goes from 1800 Hz through 600 Hz at
            // the halfway point to 200 Hz, then stays there during the release because the
            // progress is capped at 1.
            if (i % 32 == 0) shaped.SetCutoff(startHz * std::exp(glide * std::min(1.0f, t / seconds)));
            clip[start + i] += gain * envelope.At(t, seconds) * shaped.Process(noise.Next());
        }
    }
};

// The fade brings the last samples down to silence, so a layer still ringing at the end does not
// click. Normalising follows it, so the peak is measured on the samples as they will be heard.
SoundClip Finished(SoundClip clip) {
    clip.FadeOut(0.005f);
    clip.Normalize(kPeak);
    return clip;
}

// A short percussive note: sharp attack, exponential decay.
Envelope Pluck(float decay) {
    // With a sustain of zero the note dies away while it is still held. The 20 ms release still
    // adds to its length: UiTap's 0.02 s note takes up 0.04 s.
    return Envelope{0.002f, decay, 0.0f, 0.02f};
}

// One note of a chime: a sine with a quieter octave above, both decaying.
void Bell(SoundClip& clip, float hz, float at, float decay, float gain) {
    // The octave gets 0.6 of the decay, so the note starts bright and mellows. For 784 Hz over
    // 0.35 s, the upper sine is 1568 Hz over 0.21 s.
    SynthVoice{Wave::Sine, hz, hz, decay, Pluck(decay), gain}.AddTo(clip, at);
    SynthVoice{Wave::Sine, hz * 2.0f, hz * 2.0f, decay * 0.6f, Pluck(decay * 0.6f), gain * 0.3f}.AddTo(clip,
                                                                                                       at);
}

}  // namespace

SoundClip GameSoundSynth::Rotor() {
    // Two seconds of blade passes at 12 a second (a whole number per loop, so the loop is seamless)
    // over a low hum with its own slow beat.
    constexpr float kSeconds = 2.0f;
    constexpr float kSeam = 0.05f;
    // Each periodic part has to fit the loop a whole number of times: two seconds hold 24 blade
    // passes, 96 cycles of the 48 Hz hum and 12 of its 6 Hz beat. Keep that true when changing a
    // rate or the length.
    constexpr float kBladeHz = 12.0f;
    constexpr float kSwell = 0.1f;
    SoundClip clip(kSeconds + kSeam);
    engine::NoiseSource noise(7);
    BiquadFilter thump(BiquadFilter::Type::LowPass, 260.0f, 0.8f);
    engine::Oscillator hum(Wave::Triangle);
    engine::Oscillator beat(Wave::Sine);
    for (size_t i = 0; i < clip.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The position within the current blade pass, from 0 to just under 1. At t = 0.1 s, 1.2
        // passes have gone by, so blade is 0.2 and pulse is exp(-0.9), about 0.41. By the end of a
        // pass pulse is close to 0, where the next swell begins.
        const float blade = std::fmod(t * kBladeHz, 1.0f);
        // A quick swell, not a step, at each blade: a step in the noise's level would click.
        const float pulse = blade < kSwell ? blade / kSwell : std::exp(-(blade - kSwell) * 9.0f);
        // The noise never drops out between blades: its factor runs from about 0.35 up to 1.75 at
        // the top of a swell.
        const float body = thump.Process(noise.Next()) * (0.35f + 1.4f * pulse);
        clip[i] = body + 0.22f * hum.Next(48.0f) * (0.8f + 0.2f * beat.Next(kBladeHz / 2.0f));
    }
    // The noise does not repeat by itself: the extra seam is cross-faded into the start.
    clip.MakeLoop(kSeam);
    // Finished is not used here, because its end fade would be heard as a dip at each repeat. The
    // level is set after the cross-fade, which can change the peak.
    clip.Normalize(kPeak);
    return clip;
}

SoundClip GameSoundSynth::CatchPop() {
    SoundClip clip(0.16f);
    // The sine rises by about an octave in 50 ms, which makes the pop bounce upwards; the triangle
    // carries on from the same 1250 Hz, and the tiny noise burst adds a click at the front.
    SynthVoice{Wave::Sine, 620.0f, 1250.0f, 0.05f, Envelope{0.001f, 0.07f, 0.0f, 0.05f}, 1.0f}.AddTo(clip,
                                                                                                     0.0f);
    SynthVoice{Wave::Triangle, 1250.0f, 1900.0f, 0.04f, Pluck(0.05f), 0.35f}.AddTo(clip, 0.0f);
    NoiseBurst{BiquadFilter::Type::BandPass, 3500.0f, 3500.0f, 0.004f, Pluck(0.004f), 0.2f, 3}.AddTo(clip,
                                                                                                     0.0f);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::GateNote() {
    SoundClip clip(0.45f);
    Bell(clip, 784.0f, 0.0f, 0.35f, 1.0f);  // G5
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::LevelUp() {
    SoundClip clip(0.9f);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};  // C E G C
    for (int i = 0; i < 4; ++i) {
        // The notes start at 0, 0.07, 0.14 and 0.21 s and last 0.33 s each with their release, so
        // the run piles up into a chord.
        const float at = 0.07f * static_cast<float>(i);
        SynthVoice{Wave::Triangle, notes[i], notes[i], 0.08f, Envelope{0.004f, 0.25f, 0.3f, 0.25f}, 0.8f}
            .AddTo(clip, at);
    }
    // Enters together with the fourth note and an octave above it.
    SynthVoice shimmer{Wave::Sine, 2093.0f, 2093.0f, 0.35f, Envelope{0.02f, 0.3f, 0.2f, 0.2f}, 0.25f};
    shimmer.vibratoHz = 9.0f;
    shimmer.vibratoDepth = 0.01f;
    shimmer.AddTo(clip, 0.21f);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::CutSnap() {
    SoundClip clip(0.12f);
    // The high-pass cutoff falls during the burst, letting lower noise through as it dies away.
    NoiseBurst{BiquadFilter::Type::HighPass, 2500.0f, 1200.0f, 0.012f, Pluck(0.02f), 1.0f, 11}.AddTo(clip,
                                                                                                     0.0f);
    SynthVoice{Wave::Square, 260.0f, 90.0f, 0.03f, Pluck(0.04f), 0.3f}.AddTo(clip, 0.0f);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::FallWhistle() {
    SoundClip clip(0.9f);
    // The glide is even in pitch, not in hertz: halfway through, the whistle is near 655 Hz rather
    // than the 815 Hz midpoint.
    SynthVoice whistle{Wave::Sine, 1300.0f, 330.0f, 0.7f, Envelope{0.02f, 0.7f, 0.5f, 0.15f}, 1.0f};
    whistle.vibratoHz = 6.0f;
    whistle.vibratoDepth = 0.015f;
    whistle.AddTo(clip, 0.0f);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::Impact() {
    SoundClip clip(0.6f);
    NoiseBurst{BiquadFilter::Type::LowPass, 1800.0f, 200.0f, 0.25f, Pluck(0.25f), 1.0f, 17}.AddTo(clip, 0.0f);
    // The falling low sine gives the hit its weight under the noise.
    SynthVoice{Wave::Sine, 120.0f, 45.0f, 0.3f, Pluck(0.3f), 0.8f}.AddTo(clip, 0.0f);
    // A metallic ring of inharmonic partials.
    for (const float hz : {410.0f, 1090.0f, 1720.0f})
        SynthVoice{Wave::Sine, hz, hz * 0.98f, 0.3f, Pluck(0.3f), 0.12f}.AddTo(clip, 0.0f);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::FallWhine() {
    SoundClip clip(1.6f);
    // Hold and release add up to 1.6 s, the full length of the clip, so a longer note needs a
    // longer clip or its tail is cut.
    SynthVoice whine{Wave::Saw, 900.0f, 180.0f, 1.4f, Envelope{0.05f, 1.4f, 0.6f, 0.2f}, 0.5f};
    whine.vibratoHz = 7.0f;
    whine.vibratoDepth = 0.02f;
    whine.AddTo(clip, 0.0f);
    // The saw is harsh alone: soften it.
    BiquadFilter soft(BiquadFilter::Type::LowPass, 1800.0f);
    // The filter carries state from sample to sample, so one instance must go through the clip in
    // order.
    for (size_t i = 0; i < clip.size(); ++i) clip[i] = soft.Process(clip[i]);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::Crash() {
    SoundClip clip(1.3f);
    NoiseBurst{BiquadFilter::Type::LowPass,        2500.0f, 120.0f, 0.9f,
               Envelope{0.002f, 0.8f, 0.0f, 0.3f}, 1.0f,    23}
        .AddTo(clip, 0.0f);
    SynthVoice{Wave::Sine, 80.0f, 35.0f, 0.6f, Pluck(0.6f), 0.9f}.AddTo(clip, 0.0f);
    // Starts 0.12 s after the hit, so this brighter noise stands apart from the first blow.
    NoiseBurst{BiquadFilter::Type::BandPass, 3000.0f, 1500.0f, 0.15f, Pluck(0.15f), 0.5f, 29}.AddTo(clip,
                                                                                                    0.12f);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::EnemyGrowl() {
    SoundClip clip(0.45f);
    SynthVoice growl{Wave::Saw, 110.0f, 75.0f, 0.3f, Envelope{0.02f, 0.3f, 0.5f, 0.1f}, 0.6f};
    // A vibrato this fast is heard as roughness rather than as a wavering pitch. At 110 Hz the 8
    // percent depth swings the tone between about 101 and 119 Hz.
    growl.vibratoHz = 23.0f;
    growl.vibratoDepth = 0.08f;
    growl.AddTo(clip, 0.0f);
    // Uses the same hold, attack, decay and release times as the saw, so noise and tone swell and
    // fade as one sound.
    NoiseBurst{BiquadFilter::Type::BandPass,      600.0f, 300.0f, 0.3f,
               Envelope{0.02f, 0.3f, 0.4f, 0.1f}, 0.7f,   31}
        .AddTo(clip, 0.0f);
    BiquadFilter soft(BiquadFilter::Type::LowPass, 1400.0f);
    for (size_t i = 0; i < clip.size(); ++i) clip[i] = soft.Process(clip[i]);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::Fanfare() {
    // G C E | G (held) with a chord under the last note.
    SoundClip clip(1.9f);
    const struct {
        float hz;
        float at;
        float held;
    } notes[] = {
        {392.0f, 0.0f, 0.1f}, {523.25f, 0.13f, 0.1f}, {659.25f, 0.26f, 0.1f}, {783.99f, 0.39f, 0.9f}};
    for (const auto& note : notes) {
        SynthVoice lead{Wave::Square, note.hz, note.hz, note.held, Envelope{0.01f, 0.2f, 0.6f, 0.35f}, 0.35f};
        // Only the last note is held longer than 0.5 s, so it alone wavers; a rate of 0 switches
        // vibrato off and makes the depth irrelevant.
        lead.vibratoHz = note.held > 0.5f ? 5.5f : 0.0f;
        lead.vibratoDepth = 0.006f;
        lead.AddTo(clip, note.at);
        SynthVoice{Wave::Triangle, note.hz, note.hz, note.held, Envelope{0.01f, 0.2f, 0.7f, 0.35f}, 0.6f}
            .AddTo(clip, note.at);
    }
    // The chord enters with the last lead note and is held as long. With its release it ends at
    // 1.69 s, inside the 1.9 s clip.
    for (const float hz : {261.63f, 329.63f, 392.0f})
        SynthVoice{Wave::Triangle, hz, hz, 0.9f, Envelope{0.03f, 0.3f, 0.6f, 0.4f}, 0.35f}.AddTo(clip, 0.39f);
    BiquadFilter soft(BiquadFilter::Type::LowPass, 5000.0f);
    for (size_t i = 0; i < clip.size(); ++i) clip[i] = soft.Process(clip[i]);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::Sting() {
    // Three falling notes, the last one sagging.
    SoundClip clip(1.5f);
    // Each short note lasts 0.24 s with its release and the next starts 0.22 s later, so they join
    // without a gap.
    SynthVoice{Wave::Triangle, 392.0f, 392.0f, 0.14f, Envelope{0.01f, 0.2f, 0.6f, 0.1f}, 0.8f}.AddTo(clip,
                                                                                                     0.0f);
    SynthVoice{Wave::Triangle, 369.99f, 369.99f, 0.14f, Envelope{0.01f, 0.2f, 0.6f, 0.1f}, 0.8f}.AddTo(clip,
                                                                                                       0.22f);
    SynthVoice last{Wave::Triangle, 349.23f, 311.13f, 0.7f, Envelope{0.01f, 0.5f, 0.5f, 0.3f}, 0.8f};
    last.vibratoHz = 5.0f;
    last.vibratoDepth = 0.01f;
    last.AddTo(clip, 0.44f);
    // This runs to 1.54 s, past the end of the clip: AddTo stops at the last sample and the fade
    // in Finished smooths the cut.
    SynthVoice{Wave::Sine, 98.0f, 92.0f, 0.8f, Envelope{0.01f, 0.6f, 0.4f, 0.3f}, 0.6f}.AddTo(clip, 0.44f);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::UiTap() {
    SoundClip clip(0.06f);
    SynthVoice{Wave::Sine, 1400.0f, 1100.0f, 0.02f, Pluck(0.03f), 1.0f}.AddTo(clip, 0.0f);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::UiToggle() {
    SoundClip clip(0.1f);
    // The first note is over at 35 ms and the second starts at 40 ms, a fifth higher, so they are
    // heard as two separate clicks.
    SynthVoice{Wave::Sine, 1000.0f, 1000.0f, 0.015f, Pluck(0.02f), 0.8f}.AddTo(clip, 0.0f);
    SynthVoice{Wave::Sine, 1500.0f, 1500.0f, 0.015f, Pluck(0.025f), 1.0f}.AddTo(clip, 0.04f);
    return Finished(std::move(clip));
}

SoundClip GameSoundSynth::UiTick() {
    SoundClip clip(0.03f);
    // Hold and release come to 23 ms, which fits the 30 ms clip.
    NoiseBurst{BiquadFilter::Type::BandPass, 2200.0f, 2200.0f, 0.003f, Pluck(0.006f), 1.0f, 37}.AddTo(clip,
                                                                                                      0.0f);
    return Finished(std::move(clip));
}

}  // namespace Zephra
