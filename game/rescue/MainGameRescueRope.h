#pragma once

#include <functional>

#include "engine/core/Component.h"

namespace Zephra {

// The rope below the craft (a trigger collider on its own kinematic body): every fleeing person it
// touches is reported through the catch callback and then taken off the ground. The rope does not
// change the person's tag; whether the person joins the chain is the callback's decision.
class MainGameRescueRope : public engine::Component {
public:
    using Callback = std::function<void()>;

    // Called by the rig manager's Init with the craft's catch callback.
    void Init(Callback callbackRescuePeople) { m_callbackRescuePeople = std::move(callbackRescuePeople); }

    void OnTriggerEnter(const engine::Contact& contact) override;

private:
    Callback m_callbackRescuePeople;
};

}  // namespace Zephra
