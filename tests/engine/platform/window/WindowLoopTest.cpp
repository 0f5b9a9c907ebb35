#include "engine/platform/window/WindowLoop.h"

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/TemporaryFolder.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "tests/engine/gl/GlSceneFixture.h"

namespace {

// The loop opens its own window; these tests only check first that one can be opened here.
class WindowLoopTest : public testkit::SceneFixture {
protected:
    void SetUp() override {
        if (!gltest::OpenTestWindow()) GTEST_SKIP() << "no display can be opened; run under xvfb-run -a";
        engine::GameObject& eye = Spawn("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        eye.AddComponent<engine::Camera>().SetBackgroundColor({0.2f, 0.4f, 0.6f, 1.0f});
    }

    engine::TemporaryFolder folder{"zephra-shot"};
};

TEST_F(WindowLoopTest, ScreenshotRendersTheFramesAndWritesThePicture) {
    engine::WindowLoopOptions options;
    options.frames = 3;
    options.screenshotPath = (folder.path() / "shot.png").string();
    options.width = 270;
    options.height = 480;
    engine().time().targetFrameRate = 30;
    ASSERT_EQ(engine::RunWindowLoop(engine(), options), 0);

    EXPECT_EQ(engine().time().frameCount, 3);
    EXPECT_NEAR(engine().time().unscaledTime, 3.0 / 30.0, 1e-6);  // fixed frames of 1 / targetFrameRate
    EXPECT_EQ(engine().screen().width, 270);
    EXPECT_EQ(engine().screen().height, 480);
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(options.screenshotPath.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 270);
    EXPECT_EQ(height, 480);
    EXPECT_NEAR(pixels[0], 51, 1);  // the sky, top left
    EXPECT_NEAR(pixels[1], 102, 1);
    EXPECT_NEAR(pixels[2], 153, 1);
    stbi_image_free(pixels);

    // The clipboard went back to memory with the window.
    engine().Get<engine::Clipboard>().SetText("after the window");
    EXPECT_EQ(engine().Get<engine::Clipboard>().GetText(), "after the window");
}

// A screenshot is drawn at full scale unless a render scale is fixed: then its 3D pass is drawn
// smaller and stretched, and the edges of a box move and soften.
TEST_F(WindowLoopTest, AFixedRenderScaleReachesTheScreenshot) {
    engine::GameObject& box = Spawn("Box");
    box.transform().SetPosition({0.0f, 0.0f, 4.0f});
    box.transform().SetLocalEulerAngles({20.0f, 35.0f, 0.0f});
    box.AddComponent<engine::MeshRenderer>(
        engine().Get<engine::MeshLibrary>().Box(),
        engine().Get<engine::MaterialLibrary>().Add("Red", {0.9f, 0.1f, 0.1f, 1}));
    const auto shoot = [&](float scale, const std::string& name) {
        engine::WindowLoopOptions options;
        options.frames = 1;
        options.width = 270;
        options.height = 480;
        options.renderScale = scale;
        options.screenshotPath = (folder.path() / name).string();
        EXPECT_EQ(engine::RunWindowLoop(engine(), options), 0);
        int width = 0, height = 0, channels = 0;
        unsigned char* pixels = stbi_load(options.screenshotPath.c_str(), &width, &height, &channels, 4);
        std::vector<unsigned char> picture;
        if (pixels) picture.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
        stbi_image_free(pixels);
        EXPECT_EQ(width, 270);
        EXPECT_EQ(height, 480);
        return picture;
    };
    const std::vector<unsigned char> automatic = shoot(0.0f, "automatic.png");
    const std::vector<unsigned char> full = shoot(1.0f, "full.png");
    const std::vector<unsigned char> half = shoot(0.5f, "half.png");
    ASSERT_EQ(automatic.size(), full.size());
    ASSERT_EQ(half.size(), full.size());
    EXPECT_EQ(automatic, full);
    int differing = 0;
    for (size_t i = 0; i < full.size(); i += 4) differing += std::abs(full[i] - half[i]) > 8 ? 1 : 0;
    EXPECT_GT(differing, 20);
}

// Puts a text on the clipboard in its first frame.
class Copier : public engine::Component {
protected:
    void Update() override {
        if (!m_done) engine().Get<engine::Clipboard>().SetText("ABCD-1234 ✓");
        m_done = true;
    }

private:
    bool m_done = false;
};

TEST_F(WindowLoopTest, WhatTheGameCopiedOutlivesTheWindow) {
    Spawn("Copier").AddComponent<Copier>();
    engine::WindowLoopOptions options;
    options.frames = 2;
    options.screenshotPath = (folder.path() / "shot.png").string();
    ASSERT_EQ(engine::RunWindowLoop(engine(), options), 0);
    EXPECT_EQ(engine().Get<engine::Clipboard>().GetText(), "ABCD-1234 ✓");
}

TEST_F(WindowLoopTest, PlayingStopsAfterTheGivenFrames) {
    engine::WindowLoopOptions options;
    options.frames = 3;
    EXPECT_EQ(engine::RunWindowLoop(engine(), options), 0);
    EXPECT_EQ(engine().time().frameCount, 3);
    EXPECT_EQ(engine().screen().width, 540);
    EXPECT_EQ(engine().screen().height, 960);
}

TEST_F(WindowLoopTest, PlayingStopsAfterTheFrameTheStopCallbackAsksFor) {
    engine::WindowLoopOptions options;
    options.frames = 50;
    options.stopAfterFrame = [this] { return engine().time().frameCount >= 4; };
    EXPECT_EQ(engine::RunWindowLoop(engine(), options), 0);
    EXPECT_EQ(engine().time().frameCount, 4);
}

// The picture of a chosen moment: the loop runs past the default 60 frames until the moment comes,
// and a moment that never comes before the stop is a failure without a picture.
TEST_F(WindowLoopTest, ScreenshotAtAMomentWritesThatFrame) {
    engine::WindowLoopOptions options;
    options.screenshotPath = (folder.path() / "moment.png").string();
    options.screenshotNow = [this] { return engine().time().frameCount >= 75; };
    ASSERT_EQ(engine::RunWindowLoop(engine(), options), 0);
    EXPECT_EQ(engine().time().frameCount, 75);
    EXPECT_TRUE(std::filesystem::exists(options.screenshotPath));
}

TEST_F(WindowLoopTest, AMomentThatNeverComesIsAFailure) {
    engine::WindowLoopOptions options;
    options.frames = 200;
    options.screenshotPath = (folder.path() / "never.png").string();
    options.screenshotNow = [] { return false; };
    options.stopAfterFrame = [this] { return engine().time().frameCount >= 5; };
    engine::LogCapture log;
    EXPECT_EQ(engine::RunWindowLoop(engine(), options), 1);
    EXPECT_EQ(engine().time().frameCount, 5);
    EXPECT_TRUE(log.Contains("moment"));
    EXPECT_FALSE(std::filesystem::exists(options.screenshotPath));
}

TEST_F(WindowLoopTest, UnwritablePictureIsAFailure) {
    engine::WindowLoopOptions options;
    options.frames = 1;
    options.screenshotPath = (folder.path() / "missing-folder" / "shot.png").string();
    engine::LogCapture log;
    EXPECT_EQ(engine::RunWindowLoop(engine(), options), 1);
    EXPECT_TRUE(log.Contains("screenshot"));
    EXPECT_FALSE(std::filesystem::exists(options.screenshotPath));
}

TEST_F(WindowLoopTest, UnreadableFontIsReportedNotThrown) {
    engine::WindowLoopOptions options;
    options.frames = 1;
    options.screenshotPath = (folder.path() / "shot.png").string();
    engine::FontFaceSource missing;
    missing.path = (folder.path() / "no-font.ttf").string();
    options.render.fonts.push_back(missing);
    engine::LogCapture log;
    EXPECT_EQ(engine::RunWindowLoop(engine(), options), 1);
    EXPECT_TRUE(log.Contains("no-font.ttf"));
}

}  // namespace
