#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "game/craft/MainGamePlayer.h"
#include "game/rescue/MainGameEscapePeople.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace Zephra {
class MainGameSequence;
}

namespace autoplay {

// What a player sees of the stage in one frame: the things inside the main camera's picture, at the
// places the picture shows them, and nothing the picture hides (a person behind the camera, a
// roller beyond the top edge, whether a roller was already broken).
class Sight {
public:
    struct Person {
        const void* id = nullptr;  // the same person in later frames
        engine::Vec3 position{0.0f};
        Zephra::MainGameEscapePeople::State state = Zephra::MainGameEscapePeople::State::Escape;
    };
    struct Enemy {
        const void* id = nullptr;
        engine::Vec3 position{0.0f};
        bool attacking = false;
    };
    struct Roller {
        engine::Vec3 position{0.0f};
        float halfWidth = 0.0f;  // across the course
        float top = 0.0f;        // height of its highest point
    };

    // Looks at the active scene through the main camera; empty when play has no craft or camera.
    // Fills sight in place: a sight kept from frame to frame keeps its lists' room, so the bot's
    // look allocates nothing once they have grown.
    static void Look(engine::Engine& engine, Zephra::MainGameSequence& sequence, Sight& sight);

    bool seesCraft = false;
    engine::Vec3 craft{0.0f};
    Zephra::MainGamePlayer::State craftState = Zephra::MainGamePlayer::State::BeforeStart;
    int counter = 0;                        // the number over the craft: people hanging and stored
    int hanging = 0;                        // the chain's length
    bool storing = false;                   // the chain is rising into the craft (a gate just passed)
    std::vector<engine::Vec3> chain;        // the hanging people in view
    std::vector<Person> people;             // people on the ground in view, fleeing or fallen
    std::vector<Roller> rollers;            // in view
    std::vector<Enemy> enemies;             // in view
    std::optional<engine::Vec2> floorSpan;  // the floor's edges (x) level with the craft

private:
    class Camera;
    std::vector<engine::GameObject*> m_tagged;  // the scene's search results, kept for their room
};

}  // namespace autoplay
