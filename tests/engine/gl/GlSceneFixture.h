#pragma once

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/gl/GlRenderer.h"
#include "engine/platform/window/GameWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "tests/kit/SceneFixture.h"

namespace gltest {

// Opens a hidden 540 x 960 window for the test. Without a display the test is skipped, unless
// ZEPHRA_REQUIRE_DISPLAY is set (the run under Xvfb), where that is a failure.
inline std::unique_ptr<engine::GameWindow> OpenTestWindow(int width = 540, int height = 960) {
    engine::GameWindow::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.visible = false;
    std::string error;
    auto window = engine::GameWindow::Open(settings, &error);
    if (!window && std::getenv("ZEPHRA_REQUIRE_DISPLAY")) ADD_FAILURE() << "no window under Xvfb: " << error;
    return window;
}

inline float Luminance(const engine::RgbaImage::Pixel& p) {
    return 0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b;
}

// A scene with a window and the renderer, and helpers to build what the pixels are checked on.
class GlSceneFixture : public testkit::SceneFixture {
protected:
    void SetUp() override {
        window = OpenTestWindow();
        if (!window) GTEST_SKIP() << "no display can be opened; run under xvfb-run -a";
        renderer = std::make_unique<engine::GlRenderer>(engine());
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
    }

    engine::MaterialPtr MakeMaterial(const std::string& name, engine::Color color) {
        return engine().Get<engine::MaterialLibrary>().Add(name, color);
    }

    engine::Camera& SpawnCamera(const engine::Vec3& position, const engine::Vec3& target, engine::Color sky) {
        engine::GameObject& object = Spawn("Main Camera");
        object.SetTag(engine::Camera::kMainCameraTag);
        object.transform().SetPosition(position);
        object.transform().SetRotation(
            glm::quatLookAtLH(glm::normalize(target - position), engine::Vec3(0, 1, 0)));
        auto& camera = object.AddComponent<engine::Camera>();
        camera.SetBackgroundColor(sky);
        return camera;
    }

    engine::Light& SpawnSun(const engine::Vec3& direction) {
        engine::GameObject& object = Spawn("Sun");
        object.transform().SetRotation(glm::quatLookAtLH(glm::normalize(direction), engine::Vec3(0, 1, 0)));
        return object.AddComponent<engine::Light>();
    }

    engine::MeshRenderer& SpawnMesh(const std::string& name, const engine::MeshPtr& mesh,
                                    const engine::Vec3& position, const engine::Vec3& scale,
                                    const engine::MaterialPtr& material) {
        engine::GameObject& object = Spawn(name);
        object.transform().SetPosition(position);
        object.transform().SetLocalScale(scale);
        return object.AddComponent<engine::MeshRenderer>(mesh, material);
    }

    engine::MeshLibrary& meshes() { return engine().Get<engine::MeshLibrary>(); }

    // Renders one frame and reads it back. With ZEPHRA_GL_TEST_DUMP naming a folder, the picture is
    // also written there as <suite>.<test>.<n>.png, to look at.
    engine::RgbaImage Shoot() {
        Step();
        engine::RgbaImage image = renderer->ReadPixels();
        if (const char* folder = std::getenv("ZEPHRA_GL_TEST_DUMP")) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            const std::string name = std::string(info->test_suite_name()) + "." + info->name() + "." +
                                     std::to_string(m_shots++) + ".png";
            engine::WritePng(std::string(folder) + "/" + name, image);
        }
        return image;
    }

    // The pixel under a world point as the camera sees it.
    static engine::RgbaImage::Pixel PixelAt(const engine::RgbaImage& image, const engine::Camera& camera,
                                            const engine::Vec3& world) {
        const engine::Vec3 screen = camera.WorldToScreenPoint(world);
        const int x = std::clamp(static_cast<int>(screen.x), 0, image.width - 1);
        const int y = std::clamp(image.height - 1 - static_cast<int>(screen.y), 0, image.height - 1);
        return image.At(x, y);
    }

    std::unique_ptr<engine::GameWindow> window;
    std::unique_ptr<engine::GlRenderer> renderer;

private:
    int m_shots = 0;
};

}  // namespace gltest
