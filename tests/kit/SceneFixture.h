#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"

namespace testkit {

// A fresh engine with an empty active scene "Test", driven by fixed frame lengths.
class SceneFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    SceneFixture();
    ~SceneFixture() override;

    engine::Engine& engine() { return *m_engine; }
    engine::Resources& resources() { return m_engine->Get<engine::Resources>(); }
    engine::Scene& scene() { return *m_engine->scenes().active(); }

    // A live object in the active scene (its components wake as they are added).
    engine::GameObject& Spawn(std::string name = "Object", engine::Transform* parent = nullptr);

    void Step(int frames = 1) { m_engine->RunFrames(frames, kFrame); }
    // Runs whole frames of kFrame until at least seconds of unscaled time have passed.
    void Simulate(float seconds);

protected:
    // Lines written by Recorder components; declared before the engine so it outlives every hook.
    std::vector<std::string> journal;

private:
    std::unique_ptr<engine::Engine> m_engine;
};

}  // namespace testkit
