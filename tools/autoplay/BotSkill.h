#pragma once

namespace autoplay {

// How well the bot plays, as a person of that skill would: how late it reacts to what it sees, how
// far off its aim lands, how far ahead it plans, and how much room it leaves a roller.
struct BotSkill {
    static constexpr int kLowest = 0;
    static constexpr int kHighest = 3;

    float reactionSeconds = 0.0f;  // what it does now answers what it saw this long ago
    float aimNoise = 0.0f;         // the largest miss of its lane, drawn afresh for every aim
    float aimSeconds = 1.0f;       // how long one aim (and its miss) holds
    float planAhead = 0.0f;        // how far ahead of the craft it heeds people and rollers
    float rollerMargin = 0.0f;     // room it leaves between the chain and a roller

    // The skill of a level, clamped to kLowest..kHighest.
    static BotSkill OfLevel(int level);
};

}  // namespace autoplay
