/*
 * Maps a numeric skill level to the bot's tuning values through a fixed table, lowest level first.
 */
#include "tools/autoplay/BotSkill.h"

#include <algorithm>
#include <iterator>

namespace autoplay {

BotSkill BotSkill::OfLevel(int level) {
    static constexpr BotSkill kLevels[] = {
        {.reactionSeconds = 0.45f,
         .aimNoise = 1.6f,
         .aimSeconds = 0.7f,
         .planAhead = 9.0f,
         .rollerMargin = 0.0f},
        {.reactionSeconds = 0.3f,
         .aimNoise = 1.0f,
         .aimSeconds = 0.9f,
         .planAhead = 13.0f,
         .rollerMargin = 0.2f},
        {.reactionSeconds = 0.18f,
         .aimNoise = 0.55f,
         .aimSeconds = 1.1f,
         .planAhead = 18.0f,
         .rollerMargin = 0.3f},
        {.reactionSeconds = 0.06f,
         .aimNoise = 0.12f,
         .aimSeconds = 1.5f,
         .planAhead = 26.0f,
         .rollerMargin = 0.35f},
    };
    // A level out of range takes the nearest row: -2 reads row 0 and 7 reads row 3. The table
    // needs a row for every level up to kHighest, or this reads past its end.
    return kLevels[std::clamp(level, kLowest, kHighest)];
}

}  // namespace autoplay
