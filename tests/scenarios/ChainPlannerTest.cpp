// The lane planner keeps its working lists from one plan to the next: a plan must not depend on
// what an earlier plan left in them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/autoplay/BotSkill.h"
#include "tools/autoplay/ChainPlanner.h"
#include "tools/autoplay/Sight.h"

namespace {

using autoplay::ChainPlanner;
using autoplay::Sight;
using engine::Vec3;

struct Picture {
    std::string name;
    Sight sight;
};

const int kPeople[3] = {0, 1, 2};  // their addresses are the people's ids

Sight Base(float craftHeight = 1.5f) {
    Sight sight;
    sight.seesCraft = true;
    sight.craft = Vec3(0.0f, craftHeight, 0.0f);
    sight.floorSpan = engine::Vec2(-4.0f, 4.0f);
    sight.people = {{&kPeople[0], Vec3(-1.5f, 0.0f, 8.0f)}, {&kPeople[1], Vec3(1.8f, 0.0f, 12.0f)}};
    return sight;
}

Sight WithRollers(Sight sight, const std::vector<Sight::Roller>& rollers) {
    sight.rollers = rollers;
    return sight;
}

// Pictures whose plans take each path through the planner: no row, a row with one gap, a row with
// two gaps, a low row the craft flies over, a row no lane clears, a row that only clears without
// the skill's margin, and a row passed a moment ago.
std::vector<Picture> Pictures() {
    return {
        {"no rollers", Base()},
        {"one gap", WithRollers(Base(), {{Vec3(-2.0f, 0.5f, 10.0f), 1.0f, 1.0f}})},
        {"two gaps",
         WithRollers(Base(), {{Vec3(-3.0f, 0.5f, 9.0f), 0.5f, 1.0f}, {Vec3(1.5f, 0.5f, 11.0f), 0.6f, 1.0f}})},
        {"flown over", WithRollers(Base(6.0f), {{Vec3(0.0f, 0.2f, 9.0f), 2.0f, 0.4f}})},
        {"no lane clears", WithRollers(Base(), {{Vec3(0.0f, 0.5f, 10.0f), 5.0f, 1.0f}})},
        {"clears only without the margin", WithRollers(Base(), {{Vec3(-2.35f, 0.5f, 10.0f), 1.0f, 1.0f},
                                                                {Vec3(2.35f, 0.5f, 10.0f), 1.0f, 1.0f}})},
        {"row just passed", WithRollers(Base(), {{Vec3(2.0f, 0.5f, -2.0f), 1.0f, 1.0f}})},
    };
}

TEST(ChainPlannerTest, APlanIsTheSameWhateverThePlannerPlannedBefore) {
    const std::vector<Picture> pictures = Pictures();
    for (int level = autoplay::BotSkill::kLowest; level <= autoplay::BotSkill::kHighest; ++level) {
        const autoplay::BotSkill skill = autoplay::BotSkill::OfLevel(level);
        std::vector<ChainPlanner::Plan> fresh;
        for (const Picture& picture : pictures)
            fresh.push_back(ChainPlanner().PlanLane(picture.sight, skill));
        // One planner through every order of two pictures, so each follows each.
        ChainPlanner kept;
        for (size_t before = 0; before < pictures.size(); ++before) {
            for (size_t now = 0; now < pictures.size(); ++now) {
                kept.PlanLane(pictures[before].sight, skill);
                const ChainPlanner::Plan plan = kept.PlanLane(pictures[now].sight, skill);
                EXPECT_EQ(plan.lane, fresh[now].lane)
                    << pictures[now].name << " after " << pictures[before].name << ", skill " << level;
                EXPECT_EQ(plan.target, fresh[now].target)
                    << pictures[now].name << " after " << pictures[before].name << ", skill " << level;
            }
        }
    }
}

}  // namespace
