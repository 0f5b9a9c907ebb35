/*
 * Names the other object in each contact entry, with "?" when the contact has none, and counts
 * journal entries.
 */
#include "tests/kit/Recorder.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace testkit {

void Recorder::OnTriggerEnter(const engine::Contact& contact) {
    Note("OnTriggerEnter(" + (contact.other ? contact.other->name() : std::string("?")) + ")");
}

void Recorder::OnCollisionEnter(const engine::Contact& contact) {
    Note("OnCollisionEnter(" + (contact.other ? contact.other->name() : std::string("?")) + ")");
}

// Matches whole entries, so contact hooks need their argument: "OnTriggerEnter(Ball)" matches,
// "OnTriggerEnter" alone doesn't.
int Recorder::count(const std::string& hook) const {
    const std::string entry = m_label + ":" + hook;
    return static_cast<int>(std::count(m_journal.begin(), m_journal.end(), entry));
}

}  // namespace testkit
