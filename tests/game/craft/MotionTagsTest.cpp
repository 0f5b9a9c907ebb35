/*
 * Checks which motion tag each animator state carries in four templates. TaggedStates instantiates
 * a template and flattens its animators, their layers and their states into one list of name and
 * motion, which the test compares with the expected list in full.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/StageLayout.h"
#include "engine/animation/Animator.h"
#include "tests/game/craft/CraftFixture.h"

namespace crafttest {
namespace {

using engine::PoseMotion;
using StateMotion = std::pair<std::string, PoseMotion>;

// One parameter of the test. The list is flat, so it does not show where one animator ends and the
// next begins, and a name such as Idle may occur in more than one.
struct TemplateMotions {
    const char* templateName;
    std::vector<StateMotion> motions;  // every state of every animator in the template, in order
};

// What each figure and craft shows while it plays each of its states: the renderer draws these tags.
class MotionTagsTest : public CraftFixture, public testing::WithParamInterface<TemplateMotions> {
protected:
    std::vector<StateMotion> TaggedStates(const char* templateName) {
        engine::GameObject& root = scene().Instantiate(templateName);
        std::vector<StateMotion> found;
        // The argument true brings in animators on inactive objects too, so a part that starts
        // hidden is checked as well.
        for (const engine::Animator* animator : root.GetComponentsInChildren<engine::Animator>(true)) {
            // The controller is used without a null check, so every animator in a tested template
            // must have one.
            for (size_t layer = 0; layer < animator->controller()->layerCount(); ++layer) {
                for (const engine::AnimatorState& state : animator->controller()->layer(layer).states())
                    found.emplace_back(state.name, state.motion);
            }
        }
        return found;
    }
};

TEST_P(MotionTagsTest, EveryStateShowsItsMotion) {
    // Count and order are compared too, so a state added to a template fails here until its motion
    // is listed.
    EXPECT_THAT(TaggedStates(GetParam().templateName), testing::ElementsAreArray(GetParam().motions));
}

INSTANTIATE_TEST_SUITE_P(
    Templates, MotionTagsTest,
    testing::Values(
        TemplateMotions{
            content::kPeopleTemplate,
            {{"Idle", PoseMotion::Idle}, {"Escape", PoseMotion::Run}, {"Fall", PoseMotion::Fall}}},
        TemplateMotions{content::kEnemyTemplate, {{"Run", PoseMotion::Run}, {"Attack", PoseMotion::Attack}}},
        TemplateMotions{content::kRigHelpPeopleTemplate,
                        {{"Idle", PoseMotion::Idle},
                         {std::string(Zephra::MainGameRigHelpPeople::kScaleAnimation), PoseMotion::Pulse},
                         {"Hang", PoseMotion::Idle},
                         {"Fall", PoseMotion::Fall}}},
        TemplateMotions{
            content::kPlayerTemplate,
            {{"Fly", PoseMotion::None},
             {std::string(Zephra::MainGamePlayerBodyManager::kStoreAnimation), PoseMotion::Pulse}}}));

}  // namespace
}  // namespace crafttest
