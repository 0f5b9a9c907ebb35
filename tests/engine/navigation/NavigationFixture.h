/*
 * Gives navigation tests a scene in which floors, agents and obstacles are set up in one call
 * each, and measures positions on the ground plane. The spawn helpers place the object before
 * adding its navigation component, so the component starts out where the test wants it.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/navigation/NavigationSystem.h"
#include "tests/kit/SceneFixture.h"

namespace navtest {

using engine::Vec3;

// A scene with helpers to lay floors and place agents and obstacles.
class NavigationFixture : public testkit::SceneFixture {
protected:
    engine::NavigationSystem& navigation() { return scene().System<engine::NavigationSystem>(); }

    // A floor whose top is at y = 0, spanning x in [-width/2, width/2] and z in [0, length].
    static engine::NavMeshBox FloorBox(float width, float length, float zStart = 0.0f) {
        // Boxes take a centre and full sizes. FloorBox(4, 40) is centred on (0, -0.5, 20); a
        // zStart of 10 would shift its z range to 10 to 50.
        return {Vec3(0.0f, -0.5f, zStart + 0.5f * length), Vec3(width, 1.0f, length)};
    }
    static engine::NavMeshData Floor(float width = 20.0f, float length = 300.0f) {
        return engine::NavMeshData::FromBoxes({FloorBox(width, length)});
    }

    engine::NavMeshAgent& SpawnAgent(const Vec3& position, const engine::NavMeshAgentSettings& settings = {},
                                     bool enabled = true) {
        engine::GameObject& object = Spawn("agent");
        object.transform().SetPosition(position);
        auto& agent = object.AddComponent<engine::NavMeshAgent>(settings);
        // Set after the component is added, so a disabled agent is one that was switched off, not
        // one that is missing.
        agent.SetEnabled(enabled);
        return agent;
    }

    engine::NavMeshObstacle& SpawnObstacle(const Vec3& position, const Vec3& size, float yawDegrees = 0.0f) {
        engine::GameObject& object = Spawn("obstacle");
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(Vec3(0.0f, yawDegrees, 0.0f));
        return object.AddComponent<engine::NavMeshObstacle>(
            engine::NavMeshObstacleSettings{Vec3(0.0f), size});
    }

    static Vec3 PositionOf(const engine::NavMeshAgent& agent) { return agent.transform().position(); }
    // Height is left out: (0, 5, 0) and (3, 0, 4) are 5 apart.
    static float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

}  // namespace navtest
