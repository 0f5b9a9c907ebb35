// The stage behind the result's overlay is lit in step with the overlay's dimming, and only then.
#include <gtest/gtest.h>

#include "content/ResultBackdrop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/kit/SceneFixture.h"

namespace {

using content::ResultBackdrop;

constexpr engine::Color kStageAmbient{0.45f, 0.48f, 0.55f, 1.0f};
constexpr engine::Color kStageSky{0.98f, 0.66f, 0.55f, 1.0f};

// A stage with a camera, a sun and a point light, and an overlay that carries the backdrop. Both
// lights start with the same ambient, so a change to the wrong one is visible.
class ResultBackdropTest : public testkit::SceneFixture {
protected:
    void SetUp() override {
        engine::GameObject& eye = Spawn("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        m_camera = &eye.AddComponent<engine::Camera>(engine::Camera::Settings{.backgroundColor = kStageSky});
        engine::Light::Settings sun;
        sun.ambient = kStageAmbient;
        m_sun = &Spawn("Sun").AddComponent<engine::Light>(sun);
        engine::Light::Settings point;
        point.type = engine::LightType::Point;
        point.ambient = kStageAmbient;
        m_point = &Spawn("Lamp").AddComponent<engine::Light>(point);
        engine::RectTransform& result = engine::CreateUIObject(scene(), "Result");
        m_overlay = &result.gameObject().AddComponent<engine::Image>();
        m_overlay->SetColor({0.0f, 0.0f, 0.0f, 0.0f});
        // Starts disabled and fully transparent, the state in which the stage must stay untouched.
        m_overlay->SetEnabled(false);
        result.gameObject().AddComponent<ResultBackdrop>();
    }
    // Enables the overlay at the given alpha and runs one frame, in which the backdrop reads it
    // and relights the stage.
    void Dim(float alpha) {
        m_overlay->SetEnabled(true);
        m_overlay->SetColor({0.0f, 0.0f, 0.0f, alpha});
        Step();
    }

    engine::Camera* m_camera = nullptr;
    engine::Light* m_sun = nullptr;
    engine::Light* m_point = nullptr;
    engine::Image* m_overlay = nullptr;
};

TEST_F(ResultBackdropTest, LeavesTheStageAsItIsUntilTheOverlayShows) {
    Step(5);
    EXPECT_EQ(m_sun->settings().ambient, kStageAmbient);
    EXPECT_EQ(m_camera->backgroundColor(), kStageSky);
    // An enabled overlay with alpha 0 has a share of 0, so it must change as little as a disabled
    // one.
    Dim(0.0f);
    EXPECT_EQ(m_sun->settings().ambient, kStageAmbient);
    EXPECT_EQ(m_camera->backgroundColor(), kStageSky);
}

TEST_F(ResultBackdropTest, LightsTheStageInStepWithTheDimmingAndWholeAtSevenTenths) {
    struct Case {
        float alpha;
        float share;
    };
    // The share is alpha / 0.7: 0.35 gives a half and 0.7 the whole. Going back to 0.2 last proves
    // that light is also taken away again, and that each frame blends from the stage's own
    // colours; blending from the previous result would end too bright.
    for (const Case& c : {Case{0.35f, 0.5f}, Case{0.7f, 1.0f}, Case{0.2f, 0.2f / 0.7f}}) {
        SCOPED_TRACE(c.alpha);
        Dim(c.alpha);
        const engine::Color ambient = m_sun->settings().ambient;
        EXPECT_NEAR(ambient.r, kStageAmbient.r + (ResultBackdrop::kAmbient.r - kStageAmbient.r) * c.share,
                    1e-5f);
        EXPECT_NEAR(ambient.b, kStageAmbient.b + (ResultBackdrop::kAmbient.b - kStageAmbient.b) * c.share,
                    1e-5f);
        // Full dimming moves the sky only part of the way to white. With green at 0.66 that is
        // 0.66 + 0.34 * kSkyPaling, and at half share the camera gets half of that step.
        const float paleG = kStageSky.g + (1.0f - kStageSky.g) * ResultBackdrop::kSkyPaling;
        EXPECT_NEAR(m_camera->backgroundColor().g, kStageSky.g + (paleG - kStageSky.g) * c.share, 1e-5f)
            << "the stage's own sky, not the last frame's, is the start";
        EXPECT_FLOAT_EQ(m_camera->backgroundColor().a, 1.0f);
    }
    EXPECT_EQ(m_point->settings().ambient, kStageAmbient) << "only the sun carries the scene's ambient";
    // 0.2 is the alpha of the last case, as Dim set it.
    EXPECT_FLOAT_EQ(m_overlay->color().a, 0.2f) << "the overlay itself is left alone";
}

}  // namespace
