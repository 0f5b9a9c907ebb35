#pragma once

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"

namespace Zephra {

class MainGameRescueRope;
class MainGameRigHelpPeople;

// Everything that hangs below the craft: the rope, the chain of hanging people and, through
// WorkMainGame::s_simulationMeshs, the links they hang on. It adds a person at the bottom on every
// catch and keeps WorkMainGame::s_rescueNum (people hanging now), places person i on link i every
// physics step, sends a scale pulse up the chain after every catch, raises everyone into the craft
// at a gate and kills a person and everyone below it on an obstacle. Driven by the craft.
class MainGameRescueManager_Rig : public engine::Component {
public:
    using Callback = std::function<void()>;
    using PeopleCallback = std::function<void(MainGameRigHelpPeople&)>;

    // Rise time of the first person at a gate, and what each further person adds.
    static constexpr float kStoreFirst = 0.1f;
    static constexpr float kStoreEach = 0.06f;

    struct Settings {
        engine::Template helpPoeplePrefab;            // a hanging person (MainGameRigHelpPeople on its root)
        engine::Ref<MainGameRescueRope> rescureRope;  // the rope, part of the craft
        float scalingInterval = 0.05f;                // seconds from one person's pulse to the next's
    };

    explicit MainGameRescueManager_Rig(Settings settings)
        : m_helpPoeplePrefab(std::move(settings.helpPoeplePrefab)),
          m_rescureRope(std::move(settings.rescureRope)),
          scalingInterval(settings.scalingInterval) {}

    // Called by the craft's Init: where the dead go, and the catch callback for the rope.
    void Init(engine::Transform* cadavarParent, Callback callbackRescuePeople);
    // Called by the craft's catch: a new person joins at the bottom of the chain.
    void RescuePeople(Callback callbackRescuePeople, PeopleCallback callbackDeadPeople);
    // Called by the craft every physics step with its world position.
    void SetPosition(const engine::Vec3& position);
    // Called by the craft at a gate: everyone rises into the craft; returns the seconds after which
    // the last one has arrived plus a margin (kStoreFirst with nobody hanging).
    float StorePeople(float helicopterY, Callback callbackStorePeopleMethod);
    // Called by the craft when it is shot down: the whole chain dies.
    void DeadAll();
    // Called by the craft's death callback: that person and everyone below it die.
    void DeadPeople(MainGameRigHelpPeople& deadPeople);

    // The chain from the top (first caught) to the bottom.
    const std::vector<engine::Ref<MainGameRigHelpPeople>>& rescuePeoples() const { return m_rescuePeoples; }
    // Everyone caught and not yet stored, the dead included: the path of the scale pulse.
    const std::vector<engine::Ref<MainGameRigHelpPeople>>& copyRescuePeoples() const {
        return m_copyRescuePeoples;
    }

private:
    void callbackStorePeople(MainGameRigHelpPeople& storePeople);
    engine::Routine PlayScaleAnim();
    int IndexOf(const MainGameRigHelpPeople& people) const;

    engine::Template m_helpPoeplePrefab;
    engine::Ref<MainGameRescueRope> m_rescureRope;
    float scalingInterval;
    std::vector<engine::Ref<MainGameRigHelpPeople>> m_rescuePeoples;
    std::vector<engine::Ref<MainGameRigHelpPeople>> m_copyRescuePeoples;
    engine::Ref<engine::Transform> m_referCadaverParent;
    Callback m_callbackStorePeopleMethod;
};

}  // namespace Zephra
