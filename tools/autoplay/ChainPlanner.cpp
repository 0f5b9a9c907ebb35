#include "tools/autoplay/ChainPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/rescue/MainGameRigSimulation.h"

namespace autoplay {
namespace {

using Zephra::MainGameEscapePeople;

struct Row {
    float z = 0.0f;
    const ChainPlanner::Spans* spans = nullptr;  // the planner's kept spans; empty: flown over
};

float DistanceTo(const engine::Vec2& span, float x) {
    return x < span.x ? span.x - x : (x > span.y ? x - span.y : 0.0f);
}

// The course the craft may fly: the floor's edges less the part of the hull they keep inside.
engine::Vec2 CraftCourse(const Sight& sight) {
    const engine::Vec2 floor = sight.floorSpan.value_or(engine::Vec2(-5.0f, 5.0f));
    return {floor.x + ChainPlanner::kHullHalf, floor.y - ChainPlanner::kHullHalf};
}

// What is left of the course once every blocked span is taken out (blocked is sorted in place).
void FreeSpans(engine::Vec2 course, std::vector<engine::Vec2>& blocked, ChainPlanner::Spans& free) {
    std::sort(blocked.begin(), blocked.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
    free.clear();
    float from = course.x;
    for (const engine::Vec2& span : blocked) {
        if (span.x > from) free.emplace_back(from, std::min(span.x, course.y));
        from = std::max(from, span.y);
    }
    if (from < course.y) free.emplace_back(from, course.y);
    std::erase_if(free, [](const engine::Vec2& span) { return span.y <= span.x; });
}

// The next row ahead (or just passed) within the planning distance, and its free spans, in the
// planner's kept lists.
std::optional<Row> NextRow(const Sight& sight, const BotSkill& skill, ChainPlanner::Scratch& scratch) {
    std::vector<const Sight::Roller*>& near = scratch.near;
    near.clear();
    for (const Sight::Roller& roller : sight.rollers) {
        const float ahead = roller.position.z - sight.craft.z;
        if (ahead > -ChainPlanner::kRowBehind && ahead < skill.planAhead) near.push_back(&roller);
    }
    if (near.empty()) return std::nullopt;
    std::sort(near.begin(), near.end(), [](auto* a, auto* b) { return a->position.z < b->position.z; });
    ChainPlanner::Spans& spans = scratch.spans;
    spans.clear();
    const Row row{near.front()->position.z, &spans};
    const engine::Vec2 course = CraftCourse(sight);
    for (float margin : {skill.rollerMargin, 0.0f}) {
        std::vector<engine::Vec2>& blocked = scratch.blocked;
        blocked.clear();
        bool over = true;
        for (const Sight::Roller* roller : near) {
            if (roller->position.z - row.z > ChainPlanner::kRowDepth) break;
            if (ChainPlanner::ClearsAbove(sight, roller->top)) continue;
            over = false;
            const float reach = roller->halfWidth + ChainPlanner::kCraftReach + margin;
            blocked.emplace_back(roller->position.x - reach, roller->position.x + reach);
        }
        if (over) return row;
        FreeSpans(course, blocked, spans);
        if (!spans.empty()) return row;
    }
    // No lane clears it: the middle of the course is as good a guess as any.
    spans.assign(1, engine::Vec2(0.5f * (course.x + course.y)));
    return row;
}

// Whether a person can still be met: sideways within reach of how far ahead it is, and, beside a
// row of rollers, inside one of its free spans.
bool Reachable(const Sight& sight, const std::optional<Row>& row, const Sight::Person& person) {
    const float ahead = person.position.z - sight.craft.z;
    if (std::abs(person.position.x - sight.craft.x) > 1.0f + ahead * ChainPlanner::kSideways) return false;
    if (!row || row->spans->empty()) return true;
    const float fromRow = person.position.z - row->z;
    float nearest = std::numeric_limits<float>::max();
    for (const engine::Vec2& span : *row->spans)
        nearest = std::min(nearest, DistanceTo(span, person.position.x));
    if (std::abs(fromRow) < ChainPlanner::kRowBehind) return nearest <= ChainPlanner::kCatchReach;
    return fromRow < 0.0f || nearest <= 1.0f + fromRow * ChainPlanner::kSideways;
}

// The person a player would go for: near, little out of the way, and among others.
const Sight::Person* ChooseTarget(const Sight& sight, const BotSkill& skill, const std::optional<Row>& row,
                                  const void* previous) {
    const Sight::Person* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (const Sight::Person& person : sight.people) {
        if (person.state != MainGameEscapePeople::State::Escape) continue;
        const float ahead = person.position.z - sight.craft.z;
        if (ahead < 0.5f || ahead > skill.planAhead || !Reachable(sight, row, person)) continue;
        int neighbours = 0;
        for (const Sight::Person& other : sight.people) {
            if (&other == &person || other.state != MainGameEscapePeople::State::Escape) continue;
            const engine::Vec3 apart = other.position - person.position;
            if (std::abs(apart.x) < 1.2f && apart.z > -1.0f && apart.z < 6.0f) ++neighbours;
        }
        const float score = ahead +
                            ChainPlanner::kLateralWeight * std::abs(person.position.x - sight.craft.x) -
                            ChainPlanner::kGroupPull * static_cast<float>(neighbours) -
                            (person.id == previous ? ChainPlanner::kKeepTarget : 0.0f);
        if (score < bestScore) {
            bestScore = score;
            best = &person;
        }
    }
    return best;
}

}  // namespace

bool ChainPlanner::ClearsAbove(const Sight& sight, float rollerTop) {
    // A craft sinks to the height its chain holds it at, and once the chain is stored to the lowest.
    const float held =
        Zephra::MainGamePlayer::kBaseHeight +
        (sight.storing ? 0.0f : Zephra::MainGamePlayer::kHeightPerPerson * static_cast<float>(sight.hanging));
    if (std::min(sight.craft.y, held) - kCraftDrop <= rollerTop) return false;
    // The lowest person hangs at the chain's end; those out of the picture hang where the counter says.
    float lowest = sight.craft.y;
    if (sight.hanging > 0) {
        lowest = sight.craft.y - Zephra::MainGameRigSimulation::kFirstLinkDrop -
                 Zephra::MainGameRigSimulation::kLinkSpacing * static_cast<float>(sight.hanging - 1);
    }
    for (const engine::Vec3& person : sight.chain) lowest = std::min(lowest, person.y);
    return lowest - kPersonDrop > rollerTop;
}

ChainPlanner::Plan ChainPlanner::PlanLane(const Sight& sight, const BotSkill& skill, float aimMiss,
                                          const void* previous) {
    const std::optional<Row> row = NextRow(sight, skill, m_scratch);
    const Sight::Person* target = ChooseTarget(sight, skill, row, previous);
    const engine::Vec2 course = CraftCourse(sight);
    float lane = (target ? target->position.x : sight.craft.x) + aimMiss;

    if (row && !row->spans->empty()) {
        // The span that keeps closest to the people, among those the craft can still reach.
        const float rowAhead = row->z - sight.craft.z;
        const engine::Vec2* chosen = nullptr;
        float cost = std::numeric_limits<float>::max();
        for (const engine::Vec2& span : *row->spans) {
            const float late = std::max(0.0f, DistanceTo(span, sight.craft.x) - rowAhead * kSideways);
            const float spanCost =
                DistanceTo(span, lane) + 0.3f * DistanceTo(span, sight.craft.x) + 10.0f * late;
            if (spanCost < cost) {
                cost = spanCost;
                chosen = &span;
            }
        }
        // A funnel into the span: the nearer the row, the less the lane may stray from it, so the
        // craft is in the span (and the chain settled behind it) kSettleAhead before the row.
        const float allowance = std::max(0.0f, rowAhead - kSettleAhead - kFunnelStart) * kFunnelSlope;
        // Aimed a little inside the span's edges (the steering stops short of its lane), or at
        // the middle of a narrow one.
        const float inside = std::min(kEdgeRoom, 0.5f * (chosen->y - chosen->x));
        lane = std::clamp(lane, chosen->x + inside - allowance, chosen->y - inside + allowance);
    }
    return {std::clamp(lane, course.x, std::max(course.x, course.y)), target ? target->id : nullptr};
}

}  // namespace autoplay
