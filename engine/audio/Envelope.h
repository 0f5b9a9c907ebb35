#pragma once

namespace engine {

// An attack-decay-sustain-release envelope over a note of a given length, read by time: rises
// linearly to 1 over attack, falls exponentially-shaped to sustain over decay, holds until the note
// ends, then releases to 0.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.0f;
    float release = 0.05f;

    // The level at t seconds into a note held for noteSeconds (release after that).
    float At(float t, float noteSeconds) const;
};

}  // namespace engine
