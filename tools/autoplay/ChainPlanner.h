#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "tools/autoplay/BotSkill.h"
#include "tools/autoplay/Sight.h"

namespace autoplay {

// Plans where the craft should be for the whole chain below it to come through: the lane of the
// people worth going for within the skill's planning distance, and past the next row of rollers
// through one of its free spans, early enough for the trailing chain to follow. A row the craft and
// the lowest hanging person both clear is flown over; any other is flown around. Keeps its working
// lists from one plan to the next, so a steady frame allocates nothing.
class ChainPlanner {
public:
    // The free spans of the craft's x beside a row: the craft's hit box, the chain and the margin
    // clear every drum. Empty when the row is flown over.
    using Spans = std::vector<engine::Vec2>;

    struct Plan {
        float lane = 0.0f;             // the craft's x to fly
        const void* target = nullptr;  // the id of the person aimed at, if any
    };

    // The lists a plan works in: the rollers near, the spans they block, the free spans left.
    struct Scratch {
        std::vector<const Sight::Roller*> near;
        std::vector<engine::Vec2> blocked;
        Spans spans;
    };

    // aimMiss: how far the aim at people strays; the span past a row is kept however it strays.
    // previous: the person aimed at so far, kept unless another is clearly better (a player who
    // wavers between two lanes catches neither).
    Plan PlanLane(const Sight& sight, const BotSkill& skill, float aimMiss = 0.0f,
                  const void* previous = nullptr);

    // Whether the craft (its hit box) and the lowest person hanging under it pass above a roller.
    static bool ClearsAbove(const Sight& sight, float rollerTop);

    static constexpr float kCraftReach = 1.2f;     // the craft's hit box: half its width
    static constexpr float kCraftDrop = 0.6f;      // and half its height
    static constexpr float kHullHalf = 1.1f;       // the floor holds this much of the craft inside
    static constexpr float kPersonDrop = 0.3f;     // a hanging person's feet below its middle
    static constexpr float kSideways = 1.2f;       // units the craft can move sideways per unit forward
    static constexpr float kSettleAhead = 4.5f;    // the chain has stopped swinging this far on
    static constexpr float kRowBehind = 3.5f;      // a row just passed still reaches the craft
    static constexpr float kRowDepth = 6.0f;       // rollers this close along z form one row
    static constexpr float kEdgeRoom = 0.15f;      // how far inside a free span's edges it aims
    static constexpr float kCatchReach = 0.6f;     // a person this far beside the craft is still caught
    static constexpr float kLateralWeight = 0.6f;  // a unit sideways counts as this much further ahead
    // Each other person near it counts as this much nearer: a slight pull only, since a group far
    // across draws the craft away from the people it could still reach.
    static constexpr float kGroupPull = 1.0f;
    static constexpr float kKeepTarget = 2.0f;  // the person aimed at counts as this much nearer
    static constexpr float kFunnelStart =
        0.5f;  // the funnel into a row's span closes this before kSettleAhead
    static constexpr float kFunnelSlope = 0.9f;  // and widens by this much per unit further ahead

private:
    Scratch m_scratch;
};

}  // namespace autoplay
