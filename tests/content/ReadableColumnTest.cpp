// A column of running text keeps its margins on a narrow screen and a readable width on a wide one.
#include <gtest/gtest.h>

#include "content/ReadableColumn.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/RectTransform.h"
#include "tests/kit/SceneFixture.h"

namespace {

class ReadableColumnTest : public testkit::SceneFixture {};

TEST_F(ReadableColumnTest, KeepsItsMarginsUntilItReachesItsWidestThenStaysCentred) {
    engine::RectTransform& screen = engine::CreateUIObject(scene(), "Screen");
    engine::RectTransform& column = engine::CreateUIObject(scene(), "Column", &screen.transform());
    column.Stretch(0.0f, 100.0f, 0.0f, 200.0f);
    column.gameObject().AddComponent<content::ReadableColumn>(60.0f, 1600.0f);
    struct Case {
        float screenWidth;
        float width;
    };
    // Portrait, just wide enough, landscape.
    for (const Case c : {Case{1080.0f, 960.0f}, Case{1720.0f, 1600.0f}, Case{3413.0f, 1600.0f}}) {
        screen.SetSizeDelta({c.screenWidth, 1920.0f});
        Step();
        EXPECT_FLOAT_EQ(column.rect().width, c.width) << c.screenWidth;
        EXPECT_FLOAT_EQ(column.rect().center().x, screen.rect().center().x) << c.screenWidth;
        EXPECT_FLOAT_EQ(column.rect().height, 1920.0f - 300.0f) << "top and bottom as set";
    }
}

}  // namespace
