/*
 * Computes a note's level from time alone: the held shape of attack, decay and sustain, then past
 * the note's end the level reached there, scaled down linearly.
 */
#include "engine/audio/Envelope.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float HeldLevel(const Envelope& envelope, float t) {
    if (t < envelope.attack) return envelope.attack > 0.0f ? t / envelope.attack : 1.0f;
    const float intoDecay = t - envelope.attack;
    if (envelope.decay <= 0.0f) return envelope.sustain;
    // Falls to within 1% of the sustain by the end of the decay.
    const float fall = std::exp(-4.6f * intoDecay / envelope.decay);
    return envelope.sustain + (1.0f - envelope.sustain) * fall;
}

}  // namespace

float Envelope::At(float t, float noteSeconds) const {
    if (t < 0.0f) return 0.0f;
    if (t <= noteSeconds) return HeldLevel(*this, t);
    if (release <= 0.0f) return 0.0f;
    const float released = 1.0f - (t - noteSeconds) / release;
    // Releasing from the level at the note's end avoids a jump: a note ended halfway through its
    // attack falls from 0.5.
    return std::max(0.0f, released) * HeldLevel(*this, noteSeconds);
}

}  // namespace engine
