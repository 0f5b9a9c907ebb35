#include "game/rescue/MainGameRescueManager_Rig.h"

#include <algorithm>

#include "app/WorkMainGame.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/audio/GameSoundEvents.h"
#include "game/rescue/MainGameRescueRope.h"
#include "game/rescue/MainGameRigHelpPeople.h"

namespace Zephra {

void MainGameRescueManager_Rig::Init(engine::Transform* cadavarParent, Callback callbackRescuePeople) {
    m_referCadaverParent = cadavarParent;
    if (m_rescureRope) m_rescureRope->Init(std::move(callbackRescuePeople));
}

void MainGameRescueManager_Rig::RescuePeople(Callback callbackRescuePeople,
                                             PeopleCallback callbackDeadPeople) {
    if (!m_helpPoeplePrefab.valid()) {
        engine::Log::Error("rig: no hanging-person template; the catch adds nobody");
        return;
    }
    engine::GameObject& created = scene().Instantiate(m_helpPoeplePrefab, &transform());
    auto* people = created.GetComponent<MainGameRigHelpPeople>();
    if (!people) {
        engine::Log::Error("rig: template \"{}\" has no MainGameRigHelpPeople", m_helpPoeplePrefab.name());
        scene().Destroy(created);
        return;
    }
    people->Rescue(std::move(callbackRescuePeople), std::move(callbackDeadPeople));
    m_rescuePeoples.emplace_back(people);
    m_copyRescuePeoples.emplace_back(people);
    WorkMainGame::s_rescueNum += 1;
    WorkMainGame::s_caughtNum += 1;
    GameSoundEvents::Raise(engine(), GameSound::Catch, WorkMainGame::s_rescueNum);
    StartRoutine(PlayScaleAnim());
}

engine::Routine MainGameRescueManager_Rig::PlayScaleAnim() {
    int i = static_cast<int>(m_copyRescuePeoples.size());
    while (true) {
        i -= 1;
        // The list may have shrunk meanwhile (people stored): the pulse ends quietly.
        if (i < 0 || i >= static_cast<int>(m_copyRescuePeoples.size())) co_return;
        if (MainGameRigHelpPeople* people = m_copyRescuePeoples[static_cast<size_t>(i)].get())
            people->Scaling();
        co_await engine::WaitSeconds(scalingInterval);
    }
}

void MainGameRescueManager_Rig::SetPosition(const engine::Vec3& position) {
    const auto& links = WorkMainGame::s_simulationMeshs();
    const size_t placed = std::min(m_rescuePeoples.size(), links.size());
    for (size_t i = 0; i < placed; ++i) {
        MainGameRigHelpPeople* people = m_rescuePeoples[i].get();
        const engine::MeshRenderer* link = links[i].get();
        if (people && link) people->SetPosition(link->transform().position(), position);
    }
}

float MainGameRescueManager_Rig::StorePeople(float helicopterY, Callback callbackStorePeopleMethod) {
    m_callbackStorePeopleMethod = std::move(callbackStorePeopleMethod);
    GameSoundEvents::Raise(engine(), GameSound::GateStore, static_cast<int>(m_rescuePeoples.size()));
    for (size_t i = 0; i < m_rescuePeoples.size(); ++i) {
        if (MainGameRigHelpPeople* people = m_rescuePeoples[i].get()) {
            people->StorePeople(
                helicopterY, kStoreFirst + kStoreEach * static_cast<float>(i),
                WhileAlive([this](MainGameRigHelpPeople& stored) { callbackStorePeople(stored); }));
        }
    }
    return kStoreFirst + kStoreEach * static_cast<float>(m_rescuePeoples.size());
}

int MainGameRescueManager_Rig::IndexOf(const MainGameRigHelpPeople& people) const {
    const auto found = std::find_if(m_rescuePeoples.begin(), m_rescuePeoples.end(),
                                    [&](const auto& entry) { return entry.get() == &people; });
    return found == m_rescuePeoples.end() ? -1 : static_cast<int>(found - m_rescuePeoples.begin());
}

void MainGameRescueManager_Rig::callbackStorePeople(MainGameRigHelpPeople& storePeople) {
    if (IndexOf(storePeople) < 0) return;
    std::erase_if(m_rescuePeoples, [&](const auto& entry) { return entry.get() == &storePeople; });
    std::erase_if(m_copyRescuePeoples, [&](const auto& entry) { return entry.get() == &storePeople; });
    scene().Destroy(storePeople.gameObject());
    GameSoundEvents::Raise(engine(), GameSound::StoreArrive);
    if (m_callbackStorePeopleMethod) m_callbackStorePeopleMethod();
}

void MainGameRescueManager_Rig::DeadPeople(MainGameRigHelpPeople& deadPeople) {
    const int k = IndexOf(deadPeople);
    if (k < 0) return;
    for (size_t i = static_cast<size_t>(k); i < m_rescuePeoples.size(); ++i) {
        if (MainGameRigHelpPeople* people = m_rescuePeoples[i].get())
            people->Dead(m_referCadaverParent.get());
    }
    const auto killed = static_cast<int32_t>(m_rescuePeoples.size()) - k;
    m_rescuePeoples.resize(static_cast<size_t>(k));
    WorkMainGame::s_rescueNum -= killed;
    GameSoundEvents::Raise(engine(), GameSound::Cut, killed);
}

void MainGameRescueManager_Rig::DeadAll() {
    if (m_rescuePeoples.empty()) return;
    if (MainGameRigHelpPeople* first = m_rescuePeoples.front().get()) DeadPeople(*first);
}

}  // namespace Zephra
