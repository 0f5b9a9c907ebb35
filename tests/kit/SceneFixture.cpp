/*
 * Drives a bare engine for tests, with console logging switched off and an empty scene loaded
 * before the test body runs.
 */
#include "tests/kit/SceneFixture.h"

#include <cmath>

#include "engine/core/Log.h"

namespace testkit {

SceneFixture::SceneFixture() : m_engine(std::make_unique<engine::Engine>()) {
    engine::Log::SetConsoleEnabled(false);
    m_engine->scenes().Register("Test", [](engine::Scene&) {});
    m_engine->scenes().LoadSceneNow("Test");
}

SceneFixture::~SceneFixture() = default;

engine::GameObject& SceneFixture::Spawn(std::string name, engine::Transform* parent) {
    return scene().CreateGameObject(std::move(name), parent);
}

void SceneFixture::Simulate(float seconds) {
    // The small subtraction absorbs float error, so 0.1 s gives 6 frames, not 7.
    const int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-4f));
    Step(frames);
}

}  // namespace testkit
