/*
 * Filters trigger contacts by tag first and component second, so only a fleeing person reaches the
 * catch callback; without a callback BeRescue still runs.
 */
#include "game/rescue/MainGameRescueRope.h"

#include "engine/core/GameObject.h"
#include "game/rescue/MainGameEscapePeople.h"

namespace Zephra {

void MainGameRescueRope::OnTriggerEnter(const engine::Contact& contact) {
    if (!contact.other || !contact.other->CompareTag(MainGameEscapePeople::kTag)) return;
    auto* person = contact.other->GetComponent<MainGameEscapePeople>();
    if (!person) return;
    if (m_callbackRescuePeople) m_callbackRescuePeople();
    person->BeRescue();
}

}  // namespace Zephra
