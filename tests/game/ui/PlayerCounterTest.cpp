/*
 * Checks the counter above the player, which shows the sum of rescued and stored people and pops
 * up the size of each rise. The tests write the static totals in WorkMainGame, step a frame so
 * that the counter notices, then read its texts, colours and heights as simulated time passes. The
 * first group uses a counter assembled by hand, the last one the registered template with its
 * plates and billboard. Between them, the billboard is tested alone against a tagged main camera.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/WorkMainGame.h"
#include "content/GameUiContent.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/BillBoard.h"
#include "game/ui/MainGame3DPlayerUIManager.h"
#include "tests/kit/SceneFixture.h"

namespace {

using Zephra::MainGame3DPlayerUIManager;
using Zephra::WorkMainGame;

class PlayerCounterTest : public testkit::SceneFixture {
protected:
    void SetUp() override {
        // The totals are static and outlive a test, so they are cleared before the counter first
        // reads them and again in TearDown.
        WorkMainGame::Reset();
        engine::GameObject& root = Spawn("Counter");
        m_popUp = &Spawn("IncreaseNum", &root.transform()).AddComponent<engine::Text>();
        // An opaque dark grey, unlike the transparent white the first test expects, so that the
        // counter has to set the starting colour itself.
        m_popUp->SetColor({0.2f, 0.2f, 0.2f, 1.0f});
        m_count = &Spawn("CharactersNum", &root.transform()).AddComponent<engine::Text>();
        m_counter = &root.AddComponent<MainGame3DPlayerUIManager>(
            MainGame3DPlayerUIManager::Settings{*m_popUp, *m_count, {}});
        // Lets the counter take up the starting total of 0 before a test changes it; later rises
        // are measured from there.
        Step();
    }
    void TearDown() override { WorkMainGame::Reset(); }

    // Height relative to the counter: a pop-up starts at 0.3 and ends at 1.3.
    float popUpY() const { return m_popUp->transform().localPosition().y; }

    engine::Text* m_popUp = nullptr;
    engine::Text* m_count = nullptr;
    MainGame3DPlayerUIManager* m_counter = nullptr;
};

TEST_F(PlayerCounterTest, StartsInvisibleShowingTheCurrentTotal) {
    EXPECT_EQ(m_popUp->color(), (engine::Color{1.0f, 1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(m_count->text(), "0");
    EXPECT_FALSE(m_counter->popUpRunning());
}

TEST_F(PlayerCounterTest, CatchesInOneFramePopUpOnceWithTheirNumber) {
    struct Case {
        int caught;
        const char* shown;
    };
    // The second case continues from the total of 1 left by the first: three more catches make the
    // count read 4 while the pop-up reads 3, the difference and not the total.
    for (const Case& c : {Case{1, "1"}, Case{3, "3"}}) {
        SCOPED_TRACE(c.caught);
        const int before = m_counter->localNum();
        WorkMainGame::s_rescueNum += c.caught;
        Step();
        EXPECT_EQ(m_count->text(), std::to_string(before + c.caught));
        EXPECT_EQ(m_popUp->text(), c.shown);
        EXPECT_FLOAT_EQ(m_popUp->color().a, 1.0f);
        EXPECT_FLOAT_EQ(popUpY(), 0.3f);
        Simulate(1.1f);
        EXPECT_FALSE(m_counter->popUpRunning());
        EXPECT_NEAR(popUpY(), 1.3f, 1e-5f);
        EXPECT_NEAR(m_popUp->color().a, 0.0f, 1e-5f);
    }
}

TEST_F(PlayerCounterTest, ThePopUpRisesThenFadesDuringItsSecondHalf) {
    WorkMainGame::s_rescueNum = 1;
    Step();
    // At 0.4 s the text has climbed from 0.3 past 0.5 but is still opaque; 0.3 s later, at 0.7 s,
    // it must be partly faded.
    Simulate(0.4f);
    EXPECT_GT(popUpY(), 0.5f);
    EXPECT_FLOAT_EQ(m_popUp->color().a, 1.0f) << "no fading before 0.5 s";
    Simulate(0.3f);
    EXPECT_LT(m_popUp->color().a, 1.0f);
    EXPECT_GT(m_popUp->color().a, 0.0f);
}

TEST_F(PlayerCounterTest, StoringChangesNothingAndALossChangesOnlyTheCount) {
    WorkMainGame::s_rescueNum = 3;
    Step();
    Simulate(1.1f);
    // Two people stored at a gate: the total stays 3.
    WorkMainGame::s_rescueNum = 1;
    // Both totals change before the next frame, so the counter sees 1 + 2 = 3 as before. A frame
    // between the two writes would show it a loss and then a rise, and start a pop-up.
    WorkMainGame::s_storeNum = 2;
    Step();
    EXPECT_EQ(m_count->text(), "3");
    EXPECT_FALSE(m_counter->popUpRunning());
    // The last hanging person is lost at an obstacle.
    WorkMainGame::s_rescueNum = 0;
    Step();
    EXPECT_EQ(m_count->text(), "2");
    EXPECT_FALSE(m_counter->popUpRunning());
    // The pop-up text still holds the first catch of 3: a fall from 3 to 2 updates the count and
    // leaves the pop-up alone.
    EXPECT_EQ(m_popUp->text(), "3");
}

TEST_F(PlayerCounterTest, ARiseDuringAPopUpRestartsItAtItsStart) {
    WorkMainGame::s_rescueNum = 1;
    Step();
    Simulate(0.6f);
    ASSERT_TRUE(m_counter->popUpRunning());
    ASSERT_GT(popUpY(), 0.8f);
    // The rise from 1 to 3 comes 0.6 s into the first pop-up, when it is already fading. The
    // pop-up must show 2 and go back to height 0.3 and full opacity.
    WorkMainGame::s_rescueNum = 3;
    Step();
    EXPECT_EQ(m_popUp->text(), "2");
    EXPECT_FLOAT_EQ(popUpY(), 0.3f);
    EXPECT_FLOAT_EQ(m_popUp->color().a, 1.0f);
    EXPECT_TRUE(m_counter->popUpRunning());
    EXPECT_EQ(m_count->text(), "3");
    // One second after the first catch but 0.4 s after the second: full opacity here rules out a
    // fade still timed from the first. Another 0.7 s makes 1.1 s since the restart, enough for it
    // to end.
    Simulate(0.4f);
    EXPECT_FLOAT_EQ(m_popUp->color().a, 1.0f) << "the new pop-up fades on its own clock";
    Simulate(0.7f);
    EXPECT_FALSE(m_counter->popUpRunning());
}

class BillBoardTest : public testkit::SceneFixture {};

TEST_F(BillBoardTest, TurnsItsFrontTowardsTheMainCamera) {
    engine::GameObject& eye = Spawn("Main Camera");
    eye.SetTag(engine::Camera::kMainCameraTag);
    eye.AddComponent<engine::Camera>();
    eye.transform().SetPosition({0.0f, 10.0f, -10.0f});
    eye.transform().SetEulerAngles({30.0f, 20.0f, 0.0f});
    engine::GameObject& label = Spawn("Label");
    label.AddComponent<Zephra::BillBoard>();
    Step();
    // The label copies the camera's orientation and does not aim at its position. The camera
    // stands at x = 0 but is yawed by 20 degrees, so a label at the origin aimed at its position
    // would have a front with x = 0, which the check on x would reject.
    const engine::Vec3 front = label.transform().forward();
    const engine::Vec3 towardsCamera = -eye.transform().forward();
    EXPECT_NEAR(front.x, towardsCamera.x, 1e-4f);
    EXPECT_NEAR(front.y, towardsCamera.y, 1e-4f);
    EXPECT_NEAR(front.z, towardsCamera.z, 1e-4f);
    const engine::Vec3 up = label.transform().up();
    const engine::Vec3 cameraUp = eye.transform().up();
    EXPECT_NEAR(up.x, cameraUp.x, 1e-4f);
    EXPECT_NEAR(up.y, cameraUp.y, 1e-4f);
    EXPECT_NEAR(up.z, cameraUp.z, 1e-4f);
}

TEST_F(BillBoardTest, StaysAsItIsWithoutAMainCamera) {
    engine::GameObject& label = Spawn("Label");
    // A turn other than zero, so that a billboard resetting its rotation for lack of a camera
    // would be noticed.
    label.transform().SetEulerAngles({0.0f, 45.0f, 0.0f});
    label.AddComponent<Zephra::BillBoard>();
    Step();
    EXPECT_NEAR(label.transform().eulerAngles().y, 45.0f, 1e-3f);
}

}  // namespace

namespace {

// Works on the counter as the game's content registers it, so child names, offsets and plates come
// from the template and not from the test.
class CounterTemplateTest : public testkit::SceneFixture {
protected:
    void SetUp() override {
        WorkMainGame::Reset();
        content::RegisterGameUi(engine());
    }
    void TearDown() override { WorkMainGame::Reset(); }
};

TEST_F(CounterTemplateTest, ThePopUpRisesOneWorldUnitAboveTheCounter) {
    engine::GameObject& counter = scene().Instantiate(content::kMainGame3DPlayerUI);
    // Raised to y = 3, so the local heights 0.3 and 1.3 become 3.3 and 4.3 in the world; this also
    // shows that the template does not scale the rise.
    counter.transform().SetPosition({0.0f, 3.0f, 0.0f});
    ASSERT_NE(counter.GetComponent<Zephra::BillBoard>(), nullptr);
    Step();
    engine::GameObject* popUp = nullptr;
    engine::GameObject* count = nullptr;
    for (engine::Transform* child : counter.transform().children()) {
        if (child->gameObject().name() == "IncreaseAvatarNum") popUp = &child->gameObject();
        if (child->gameObject().name() == "CharactersNum") count = &child->gameObject();
    }
    ASSERT_NE(popUp, nullptr);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetComponent<engine::Text>()->text(), "0");
    WorkMainGame::s_rescueNum = 2;
    Step();
    EXPECT_NEAR(popUp->transform().position().y, 3.3f, 1e-4f);
    Simulate(1.1f);
    EXPECT_NEAR(popUp->transform().position().y, 4.3f, 1e-4f);
    EXPECT_EQ(count->GetComponent<engine::Text>()->text(), "2");
}

// Looks at direct children and returns the first match, or null if there is none; deeper
// descendants are not searched.
engine::GameObject* ChildNamed(engine::GameObject& parent, std::string_view name) {
    for (engine::Transform* child : parent.transform().children()) {
        if (child->gameObject().name() == name) return &child->gameObject();
    }
    return nullptr;
}

// Takes the lowest of all four corners, so the result does not depend on their order or on how the
// element is turned.
float Bottom(const engine::GameObject& element) {
    const auto corners = element.GetComponent<engine::RectTransform>()->WorldCorners();
    return std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
}
float Top(const engine::GameObject& element) {
    const auto corners = element.GetComponent<engine::RectTransform>()->WorldCorners();
    return std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
}

// On a pale sky the white pop-up needs its dark plate; neither may overlap the count's plate, from
// the pop-up's first place on.
TEST_F(CounterTemplateTest, ThePopUpRisesOnADarkPlateClearOfTheCountsPlate) {
    engine::GameObject& counter = scene().Instantiate(content::kMainGame3DPlayerUI);
    Step();
    engine::GameObject* popUp = ChildNamed(counter, "IncreaseAvatarNum");
    engine::GameObject* plate = ChildNamed(counter, "IncreasePlate");
    engine::GameObject* countPlate = ChildNamed(counter, "CountPlate");
    ASSERT_NE(popUp, nullptr);
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(countPlate, nullptr);
    auto* plateImage = plate->GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(plateImage->color().a, 0.0f) << "hidden with the pop-up";
    WorkMainGame::s_rescueNum = 1;
    Step();
    EXPECT_FLOAT_EQ(popUp->transform().localPosition().y, 0.3f) << "the rise starts where it did";
    EXPECT_GT(plateImage->color().a, 0.6f);
    EXPECT_LT(plateImage->color().r + plateImage->color().g + plateImage->color().b, 0.5f) << "dark";
    EXPECT_GT(Bottom(*plate), Top(*countPlate));
    EXPECT_GT(Bottom(*popUp), Top(*countPlate));
    EXPECT_NEAR(plate->transform().localPosition().y, popUp->transform().localPosition().y, 1e-6f);
    // The counter's front points along its own positive z, towards the viewer, so the smaller z
    // lies farther away and the plate is drawn behind the text.
    EXPECT_LT(plate->transform().localPosition().z, popUp->transform().localPosition().z) << "behind it";
    // Three quarters of a second falls in the fading half, where the text's alpha must lie
    // strictly between 0 and 1 and the plate must still be at the text's height.
    Simulate(0.75f);
    EXPECT_NEAR(plate->transform().localPosition().y, popUp->transform().localPosition().y, 1e-6f);
    const float fading = popUp->GetComponent<engine::Text>()->color().a;
    ASSERT_GT(fading, 0.0f);
    ASSERT_LT(fading, 1.0f);
    EXPECT_LT(plateImage->color().a, 0.72f) << "it fades with the pop-up";
    Simulate(0.5f);
    EXPECT_NEAR(popUp->transform().localPosition().y, 1.3f, 1e-5f);
    EXPECT_FLOAT_EQ(plateImage->color().a, 0.0f);
}

// A canvas is read from behind its front; the billboard turns the counter's front to the camera, so
// the labels must read left to right on screen, not mirrored: their text runs along the camera's
// right and they look the way the camera looks.
TEST_F(CounterTemplateTest, TheLabelsReadLeftToRightFromTheMainCamera) {
    engine::GameObject& eye = scene().CreateGameObject("Eye");
    eye.SetTag(engine::Camera::kMainCameraTag);
    eye.AddComponent<engine::Camera>();
    eye.transform().SetPosition({3.0f, 8.0f, -10.0f});
    eye.transform().SetEulerAngles({30.0f, -15.0f, 0.0f});
    engine::GameObject& counter = scene().Instantiate(content::kMainGame3DPlayerUI);
    Step();
    const engine::Vec3 cameraRight = eye.transform().right();
    const engine::Vec3 cameraForward = eye.transform().forward();
    int labels = 0;
    for (engine::Transform* child : counter.transform().children()) {
        // Children without a text, such as the plates, have no reading direction to check.
        if (!child->gameObject().GetComponent<engine::Text>()) continue;
        ++labels;
        // The dot product of two unit vectors is 1 when they agree, and 0.999 allows under 3
        // degrees. A mirrored label, running against the camera's right, would give -1.
        EXPECT_GT(glm::dot(child->right(), cameraRight), 0.999f) << child->gameObject().name();
        EXPECT_GT(glm::dot(child->forward(), cameraForward), 0.999f) << child->gameObject().name();
    }
    // Without this count the test would pass on a template with no labels at all; the two are the
    // pop-up and the count.
    EXPECT_EQ(labels, 2);
}

}  // namespace
