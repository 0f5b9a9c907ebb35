#pragma once

#include "engine/audio/SoundClip.h"

namespace Zephra {

// The two music loops, composed note by note and synthesised: a calm one for the title and the
// results, a livelier one in play over the same chords. Each is eight seconds (four bars at 120
// beats a minute) and loops without a seam.
class GameMusic {
public:
    static engine::SoundClip Title();
    static engine::SoundClip Play();
};

}  // namespace Zephra
