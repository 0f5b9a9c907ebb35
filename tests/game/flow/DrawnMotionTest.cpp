// The picture in steady flight at 60 frames a second, where one frame in six runs no physics step:
// the craft is drawn between its last two simulated poses, and the cameras follow what is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/render/Camera.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/craft/MainGamePlayer.h"
#include "game/flow/MainGameObjectManager.h"
#include "tests/game/flow/GameSceneFixture.h"

namespace flowtest {
namespace {

constexpr float kSteadiness = 0.15f;  // each frame's advance within this share of the mean
constexpr int kFramesWatched = 60;    // a second of flight before the first person is met

struct FrameRecord {
    float simulatedZ = 0.0f;
    float drawnZ = 0.0f;
    float cameraZ = 0.0f;
    engine::Vec3 onScreen{0.0f};
};

class DrawnMotionTest : public GameSceneFixture {
protected:
    Zephra::MainGamePlayer& craft() { return *sequence().objectManager()->player(); }

    // Into play on the first stage, the follow camera's blend from the title over.
    void FlyOff() {
        LoadGame();
        Simulate(0.2f);
        Tap("TitleButton");
        PassWizardAsOtherCountry();
        StartPlay();
        ASSERT_EQ(craft().state(), Zephra::MainGamePlayer::State::Play);
        const engine::CameraBrain* brain = sequence().cameraManager()->brain();
        ASSERT_TRUE(RunUntil([&] { return !brain->isBlending(); }, 5.0f));
        Simulate(0.3f);  // the height settled too
    }

    FrameRecord Record() {
        const engine::Transform& body = craft().transform();
        const engine::Vec3 drawn = engine().drawnPoses().DrawnPosition(body);
        const engine::Camera* eye = engine::Camera::Main(engine());
        return {body.position().z, drawn.z, eye->transform().position().z, eye->WorldToScreenPoint(drawn)};
    }

    std::vector<FrameRecord> Watch() {
        std::vector<FrameRecord> frames;
        for (int i = 0; i < kFramesWatched; ++i) {
            Step();
            frames.push_back(Record());
        }
        // Steady flight: no catch widened the follow camera meanwhile.
        EXPECT_EQ(Zephra::WorkMainGame::s_rescueNum, 0);
        return frames;
    }

    // The advance of one field from each frame to the next.
    static std::vector<float> Advances(const std::vector<FrameRecord>& frames, float FrameRecord::*field) {
        std::vector<float> advances;
        for (size_t i = 1; i < frames.size(); ++i)
            advances.push_back(frames[i].*field - frames[i - 1].*field);
        return advances;
    }

    static void ExpectSteady(const std::vector<float>& advances, const char* what) {
        const float mean = std::accumulate(advances.begin(), advances.end(), 0.0f) / advances.size();
        ASSERT_GT(mean, 0.0f) << what;
        for (size_t i = 0; i < advances.size(); ++i) {
            EXPECT_NEAR(advances[i], mean, kSteadiness * mean) << what << " in frame " << i + 1;
        }
    }
};

TEST_F(DrawnMotionTest, TheCraftAndTheCameraAdvanceEvenlyInEveryFrame) {
    FlyOff();
    const std::vector<FrameRecord> frames = Watch();
    // The simulation itself stands still in the frames without a step: what the drawing hides.
    const std::vector<float> simulated = Advances(frames, &FrameRecord::simulatedZ);
    EXPECT_GT(std::count(simulated.begin(), simulated.end(), 0.0f), kFramesWatched / 8);
    ExpectSteady(Advances(frames, &FrameRecord::drawnZ), "the drawn craft");
    ExpectSteady(Advances(frames, &FrameRecord::cameraZ), "the main camera");
    // So the craft keeps its place in the picture.
    for (const FrameRecord& frame : frames) {
        EXPECT_NEAR(frame.onScreen.x, frames.front().onScreen.x, 0.5f);
        EXPECT_NEAR(frame.onScreen.y, frames.front().onScreen.y, 0.5f);
    }
}

TEST_F(DrawnMotionTest, TheDrawnCraftTrailsTheSimulationByLessThanOneStep) {
    FlyOff();
    const float step = engine().time().fixedDeltaTime;
    const float perStep = Zephra::MainGamePlayer::s_ySpeed * step * step;
    for (const FrameRecord& frame : Watch()) {
        EXPECT_LE(frame.drawnZ, frame.simulatedZ + 1e-4f);
        EXPECT_GE(frame.drawnZ, frame.simulatedZ - perStep - 1e-4f);
    }
}

}  // namespace
}  // namespace flowtest
