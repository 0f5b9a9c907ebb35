/*
 * Synthesises the two music loops, with no recorded audio. Title and Play each mix their layers
 * into a clip that is longer than the loop, all following the same four chords and the same beat
 * grid. Looped then softens the mix, folds the tail back onto the start and sets the level. The
 * layers only add to the clip, so their order is free, but Looped has to come last.
 */
#include "game/audio/GameMusic.h"

#include <array>

#include "engine/audio/BiquadFilter.h"
#include "engine/audio/NoiseSource.h"
#include "game/audio/SynthVoice.h"

namespace Zephra {
namespace {

using engine::Envelope;
using engine::SoundClip;
using Wave = engine::Oscillator::Wave;

constexpr float kBeat = 0.5f;  // 120 beats a minute
constexpr float kBar = 4.0f * kBeat;
constexpr int kBars = 4;
// Four bars of 2 s each make a loop of 8 s.
constexpr float kLoopSeconds = kBar * kBars;
constexpr float kTail = 2.0f;  // notes ringing past the loop's end wrap onto its start
constexpr float kPeak = 0.9f;

// C, A minor, F, G: root, third and fifth in hertz (the root an octave below middle C's octave).
constexpr std::array<std::array<float, 3>, kBars> kChords{{
    {130.81f, 164.81f, 196.00f},
    {110.00f, 130.81f, 164.81f},
    {87.31f, 110.00f, 130.81f},
    {98.00f, 123.47f, 146.83f},
}};

float BarStart(int bar) {
    return kBar * static_cast<float>(bar);
}

// Holds each chord through its bar, an octave above the table: 130.81 Hz sounds as 261.62 Hz. Each
// note is given 1.8 s of the 2 s bar.
void Pad(SoundClip& clip, float gain) {
    for (int bar = 0; bar < kBars; ++bar) {
        for (const float root : kChords[static_cast<size_t>(bar)]) {
            SynthVoice pad{Wave::Triangle,
                           root * 2.0f,
                           root * 2.0f,
                           kBar - 0.2f,
                           Envelope{0.4f, 0.8f, 0.7f, 0.6f},
                           gain};
            pad.vibratoHz = 4.0f;
            pad.vibratoDepth = 0.003f;
            pad.AddTo(clip, BarStart(bar));
        }
    }
}

// Eighth notes climbing the chord over two octaves, as bells (title) or plucked (play).
void Arpeggio(SoundClip& clip, Wave wave, float octave, float decay, float gain) {
    constexpr std::array<int, 8> kPattern{0, 1, 2, 3, 4, 5, 4, 3};
    for (int bar = 0; bar < kBars; ++bar) {
        const auto& chord = kChords[static_cast<size_t>(bar)];
        for (int step = 0; step < 8; ++step) {
            const int tone = kPattern[static_cast<size_t>(step)];
            // The remainder picks the chord note and the quotient the octave. In the first bar,
            // with octave 4, tone 4 takes the third one octave up: 164.81 * 4 * 2 = about 1318 Hz.
            const float hz =
                chord[static_cast<size_t>(tone % 3)] * octave * static_cast<float>(1 << (tone / 3));
            SynthVoice{wave, hz, hz, 0.05f, Envelope{0.005f, decay, 0.0f, 0.05f}, gain}.AddTo(
                clip, BarStart(bar) + kBeat / 2.0f * static_cast<float>(step));
        }
    }
}

void Bass(SoundClip& clip, float gain) {
    for (int bar = 0; bar < kBars; ++bar) {
        const float root = kChords[static_cast<size_t>(bar)][0] / 2.0f;
        for (int step = 0; step < 8; ++step) {
            // Steps 3 and 7 play the fifth, 1.5 times the root, which leads into the next half
            // bar; in the first bar that is 65.4 Hz, then 98.1 Hz.
            const float hz = step % 4 == 3 ? root * 1.5f : root;
            SynthVoice{Wave::Triangle, hz, hz, 0.18f, Envelope{0.005f, 0.2f, 0.5f, 0.05f}, gain}.AddTo(
                clip, BarStart(bar) + kBeat / 2.0f * static_cast<float>(step));
        }
    }
}

void Drums(SoundClip& clip, float gain) {
    const int beats = kBars * 4;
    for (int beat = 0; beat < beats; ++beat) {
        const float at = kBeat * static_cast<float>(beat);
        // The kick: a short sine whose pitch drops from 140 to 50 Hz on each beat.
        SynthVoice{Wave::Sine, 140.0f, 50.0f, 0.08f, Envelope{0.001f, 0.12f, 0.0f, 0.03f}, gain}.AddTo(clip,
                                                                                                       at);
        // A hat on the off-beat: a few milliseconds of bright noise.
        engine::NoiseSource noise(static_cast<uint32_t>(beat + 101));
        // A new filter for each hat, so no ringing carries over from the beat before.
        engine::BiquadFilter bright(engine::BiquadFilter::Type::HighPass, 7000.0f);
        const Envelope hat{0.001f, 0.03f, 0.0f, 0.01f};
        const auto start = static_cast<size_t>((at + kBeat / 2.0f) * SoundClip::kSampleRate);
        // The size test keeps the writes inside the clip, whatever the sample rate makes of the
        // start.
        for (size_t i = 0; i < 2400 && start + i < clip.size(); ++i) {
            const float t = static_cast<float>(i) / SoundClip::kSampleRate;
            clip[start + i] += gain * 0.25f * hat.At(t, 0.01f) * bright.Process(noise.Next());
        }
    }
}

SoundClip Looped(SoundClip clip) {
    // Soft on the ear under the effects: nothing bright stays above a few kilohertz.
    engine::BiquadFilter soft(engine::BiquadFilter::Type::LowPass, 5000.0f);
    // Filtered before the fold, so the tail reaches the loop's start already softened.
    for (size_t i = 0; i < clip.size(); ++i) clip[i] = soft.Process(clip[i]);
    clip.WrapInto(kLoopSeconds);
    // Comes after the fold, which adds samples together and can raise the peak.
    clip.Normalize(kPeak);
    return clip;
}

}  // namespace

SoundClip GameMusic::Title() {
    SoundClip clip(kLoopSeconds + kTail);
    // The layer gains matter only relative to each other, since Looped scales the finished mix to
    // a peak of 0.9.
    Pad(clip, 0.25f);
    Arpeggio(clip, Wave::Sine, 4.0f, 0.35f, 0.3f);
    return Looped(std::move(clip));
}

SoundClip GameMusic::Play() {
    // Ten seconds: the 8 s loop and 2 s for the last notes to ring out before they are folded
    // back.
    SoundClip clip(kLoopSeconds + kTail);
    Pad(clip, 0.12f);
    Bass(clip, 0.5f);
    Arpeggio(clip, Wave::Triangle, 4.0f, 0.12f, 0.12f);
    Drums(clip, 0.45f);
    return Looped(std::move(clip));
}

}  // namespace Zephra
