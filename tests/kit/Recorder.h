/*
 * Logs the engine's calls on a component as text, so a test can check which hooks ran and in what
 * order. Recorders given the same journal append to one list, which shows the order across
 * objects, with the label telling them apart.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace testkit {

// Writes "label:Hook" into a shared journal for every lifecycle and contact hook it receives.
class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>& journal, std::string label)
        : m_journal(journal), m_label(std::move(label)) {}

    void OnTriggerEnter(const engine::Contact& contact) override;
    void OnCollisionEnter(const engine::Contact& contact) override;

    int count(const std::string& hook) const;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const std::string& hook) { m_journal.push_back(m_label + ":" + hook); }

    // Held by reference: the journal must outlive the component, since OnDisable and OnDestroy
    // still write to it.
    std::vector<std::string>& m_journal;
    std::string m_label;
};

}  // namespace testkit
