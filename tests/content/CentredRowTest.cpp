// A row of markers of which only some show stays centred on its object, in sibling order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "content/CentredRow.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "tests/kit/SceneFixture.h"

namespace {

// Builds a row of five 36-wide dots with a spacing of 72. The row places its children during a
// frame, so each change of what is shown needs a Step before positions are read.
class CentredRowTest : public testkit::SceneFixture {
protected:
    void SetUp() override {
        engine::RectTransform& row = engine::CreateUIObject(scene(), "Row");
        for (int i = 0; i < 5; ++i) {
            dots.push_back(&engine::CreateUIObject(scene(), "Dot", &row.transform()));
            dots.back()->SetSizeDelta({36.0f, 36.0f});
        }
        row.gameObject().AddComponent<content::CentredRow>(72.0f);
    }
    // Positions of the active dots only, in the order they were created, which is also their
    // sibling order.
    std::vector<float> ShownX() const {
        std::vector<float> xs;
        for (const engine::RectTransform* dot : dots) {
            if (dot->gameObject().activeSelf()) xs.push_back(dot->anchoredPosition().x);
        }
        return xs;
    }
    std::vector<engine::RectTransform*> dots;
};

TEST_F(CentredRowTest, CentresWhicheverChildrenAreShown) {
    Step();
    // Five shown dots span 4 * 72 = 288, so the first sits at -144; three span 144 and start at
    // -72.
    EXPECT_THAT(ShownX(), testing::ElementsAre(-144.0f, -72.0f, 0.0f, 72.0f, 144.0f));
    dots[3]->gameObject().SetActive(false);
    dots[4]->gameObject().SetActive(false);
    Step();
    EXPECT_THAT(ShownX(), testing::ElementsAre(-72.0f, 0.0f, 72.0f));
    dots[0]->gameObject().SetActive(false);
    dots[1]->gameObject().SetActive(false);
    Step();
    // Only dots[2] is left, and it sits exactly on the row's centre.
    EXPECT_THAT(ShownX(), testing::ElementsAre(0.0f));
}

}  // namespace
