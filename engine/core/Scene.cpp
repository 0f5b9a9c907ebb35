/*
 * Owns the game objects of one scene and drives their components through waking, starting, the
 * per-frame hooks and destruction. Components sit in one flat list sorted by m_order; the hook
 * lists are filtered copies of it, rebuilt when m_hookListsStale is set. Destroy only queues,
 * FlushDestroys runs the farewell hooks, and SweepDead frees the memory. m_sweeps changes whenever
 * a pass under way can no longer rely on its list, which sends it to RunRest.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name) : m_engine(engine), m_name(std::move(name)) {}

Scene::~Scene() {
    // Goes first, so that OnDisable and OnDestroy still find the scene's hooks and systems in
    // place.
    DestroyEverything();
    for (FrameHooks* hooks : m_hooks) m_engine.RemoveHooks(hooks);
    // Systems go last, newest first, after every component that used them.
    while (!m_systemOrder.empty()) m_systemOrder.pop_back();
    m_systems.clear();
}

void Scene::DestroyEverything() {
    // Queuing the roots is enough, because DestroyNow takes each one's whole subtree.
    for (GameObject* root : rootObjects()) Destroy(*root);
    FlushDestroys();
}

void Scene::RegisterHooks(FrameHooks* hooks) {
    // Remembered so that the destructor can take them off the engine again.
    m_hooks.push_back(hooks);
    m_engine.AddHooks(hooks);
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    m_objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& created = *m_objects.back();
    // Wake passes over an object with this flag, so nothing wakes while its surroundings are half
    // built. The outermost Instantiate or Build clears it.
    created.m_inBuild = m_buildDepth > 0;
    if (parent) created.transform().SetParent(parent, false);
    return created;
}

GameObject& Scene::Instantiate(const Template& templ, Transform* parent) {
    ++m_buildDepth;
    GameObject& root = CreateGameObject(templ.name(), parent);
    templ.Build(root);
    --m_buildDepth;
    // A nested call leaves waking to the outermost one. The flags of the whole subtree are cleared
    // before Wake, which would otherwise turn back at the first object still marked.
    if (m_buildDepth == 0) {
        std::vector<GameObject*> built;
        CollectSubtree(root, built);
        for (GameObject* object : built) object->m_inBuild = false;
        if (root.activeInHierarchy()) Wake(root);
    }
    return root;
}

GameObject& Scene::Instantiate(std::string_view templateName, Transform* parent) {
    return Instantiate(m_engine.templates().Get(templateName), parent);
}

void Scene::Build(const std::function<void(Scene&)>& build) {
    const size_t firstNew = m_objects.size();
    ++m_buildDepth;
    build(*this);
    --m_buildDepth;
    if (m_buildDepth != 0) return;
    // Held as Refs because waking one object runs component code that may end another; its Ref
    // then reads empty. The list is complete before the first Wake, so objects made by an Awake
    // are not taken for part of this build.
    std::vector<Ref<GameObject>> created;
    for (size_t i = firstNew; i < m_objects.size(); ++i) {
        m_objects[i]->m_inBuild = false;
        created.emplace_back(m_objects[i].get());
    }
    for (const Ref<GameObject>& object : created) {
        if (object && !object->transform().parent() && object->activeInHierarchy()) Wake(*object);
    }
}

void Scene::CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    // Parents come before their children, and DestroyNow calls its hooks in that order.
    out.push_back(&root);
    for (size_t i = 0; i < root.transform().childCount(); ++i) {
        CollectSubtree(root.transform().GetChild(i)->gameObject(), out);
    }
}

void Scene::Register(Component& component) {
    // Numbers only grow and components are appended, so m_components stays sorted by m_order. The
    // binary searches in RunStarts and NoteAwake depend on it.
    component.m_order = m_nextOrder++;
    m_components.push_back(&component);
    m_hookListsStale = true;
}

void Scene::WakeComponent(Component& component) {
    // Noted even when the checks below turn the component away; RunStarts tests for itself whether
    // it may start.
    if (!component.m_started) NoteStartPending(component);
    if (component.m_destroyRequested || !component.gameObject().activeInHierarchy()) return;
    if (!component.m_awoken) {
        // Set before the call, so a Wake reached from inside Awake does not run it twice.
        component.m_awoken = true;
        component.Awake();
    }
    // The object is checked again because Awake may have deactivated it.
    if (component.m_enabled && !component.m_onEnableDone && component.gameObject().activeInHierarchy()) {
        component.m_onEnableDone = true;
        component.OnEnable();
    }
}

void Scene::NoteAwake(Component& component) {
    if (component.m_listed) return;
    if (component.m_noFixedUpdate && component.m_noUpdate && component.m_noLateUpdate) return;
    // A pass under way must still reach it if it comes later, as it would had it been listed.
    if (component.m_started) ++m_sweeps;
    // The next build takes it in; a pass under way keeps its list as it is.
    if (m_hookListsStale || m_passRunning) {
        // RunHook walks the list through a raw pointer, and an insert could move the storage under
        // it.
        m_hookListsStale = true;
        return;
    }
    component.m_listed = true;
    bool Component::*const skips[kHookCount] = {&Component::m_noFixedUpdate, &Component::m_noUpdate,
                                                &Component::m_noLateUpdate};
    for (int h = 0; h < kHookCount; ++h) {
        if (component.*skips[h]) continue;
        std::vector<Component*>& list = m_hookLists[h];
        // Inserted by m_order, so hooks run in the same order as after a full rebuild: 7 goes
        // between 5 and 9.
        const auto at =
            std::lower_bound(list.begin(), list.end(), component.m_order,
                             [](const Component* c, uint64_t order) { return c->m_order < order; });
        list.insert(at, &component);
    }
}

void Scene::Wake(GameObject& root) {
    if (!root.activeInHierarchy() || root.m_inBuild) return;
    // Components added by an earlier component's Awake are woken in the same walk.
    for (size_t i = 0; i < root.m_components.size(); ++i) WakeComponent(*root.m_components[i]);
    for (size_t i = 0; i < root.transform().childCount(); ++i) {
        Wake(root.transform().GetChild(i)->gameObject());
    }
}

// Undoes Wake for a subtree. m_awoken stays set, so waking it again calls OnEnable but not Awake.
void Scene::Sleep(GameObject& root) {
    for (size_t i = 0; i < root.m_components.size(); ++i) {
        Component& component = *root.m_components[i];
        m_engine.routines().StopAll(&component);
        // OnDisable answers an earlier OnEnable; the flag is cleared first, so a nested Sleep does
        // not repeat the call.
        if (component.m_onEnableDone) {
            component.m_onEnableDone = false;
            component.OnDisable();
        }
    }
    for (size_t i = 0; i < root.transform().childCount(); ++i) {
        GameObject& child = root.transform().GetChild(i)->gameObject();
        // A child switched off on its own was not awake through this parent, so its subtree is
        // passed over.
        if (child.activeSelf()) Sleep(child);
    }
}

void Scene::NoteStartPending(const Component& component) {
    m_startsPending = true;
    // Widens one range of order numbers instead of keeping a list: noting 40 and then 12 leaves 12
    // to 40, and RunStarts skips what needs nothing in between.
    m_startsFrom = std::min(m_startsFrom, component.m_order);
    m_startsTo = std::max(m_startsTo, component.m_order);
}

void Scene::RunStarts() {
    if (!m_startsPending) return;
    m_startsPending = false;
    const uint64_t to = m_startsTo;
    const auto from = std::lower_bound(m_components.begin(), m_components.end(), m_startsFrom,
                                       [](const Component* c, uint64_t order) { return c->m_order < order; });
    // The range is emptied before the walk, with values that any later min and max replace, so
    // what a Start notes is collected afresh.
    m_startsFrom = UINT64_MAX;
    m_startsTo = 0;
    // Components woken by a Start further on are reached in this walk, as in a walk of the whole list.
    for (size_t i = static_cast<size_t>(from - m_components.begin()); i < m_components.size(); ++i) {
        Component* component = m_components[i];
        // Stops past both the old end and whatever was noted meanwhile. With an old end of 12, a
        // Start that notes 20 carries the walk on to 20. One noted behind the walk waits for the
        // next call, as m_startsPending is set again.
        if (component->m_order > to && component->m_order > m_startsTo) break;
        // A component passed over here stays unstarted, and WakeComponent notes it again when it
        // is next woken.
        if (component->m_started || !component->m_awoken || component->m_destroyRequested) continue;
        if (!component->isActiveAndEnabled()) continue;
        component->m_started = true;
        component->Start();
    }
}

// Rebuilds all three lists together from m_components, which gives them its order. They may hold
// components not yet started or since disabled, so RunHook checks both before each call.
std::vector<Component*>& Scene::HookList(Hook hook) {
    if (m_hookListsStale) {
        bool Component::*const skips[kHookCount] = {&Component::m_noFixedUpdate, &Component::m_noUpdate,
                                                    &Component::m_noLateUpdate};
        for (std::vector<Component*>& list : m_hookLists) list.clear();
        for (Component* component : m_components) {
            component->m_listed = component->isActiveAndEnabled();
            if (!component->m_listed) continue;
            for (int h = 0; h < kHookCount; ++h) {
                if (!(component->*skips[h])) m_hookLists[h].push_back(component);
            }
        }
        m_hookListsStale = false;
    }
    return m_hookLists[hook];
}

// Calls one hook on the listed components. Those whose skip flag is set, before or during their
// call, are left out afterwards, so later passes do not visit them.
template <typename Call>
void Scene::RunHook(Hook hook, bool Component::*skip, Call call) {
    std::vector<Component*>& list = HookList(hook);
    // Components added during the pass have not started, so the list taken at its start is complete.
    // Nothing changes it during the pass (NoteAwake leaves it to the next build) while m_sweeps
    // holds, so its extent is read once.
    const uint64_t sweeps = m_sweeps;
    Component* const* const listed = list.data();
    const size_t count = list.size();
    bool found = false;
    for (size_t i = 0; i < count; ++i) {
        Component* component = listed[i];
        if (component->*skip) {
            found = true;
        } else if (component->m_started && component->isActiveAndEnabled()) {
            call(*component);
            found = found || component->*skip;
            // The remaining pointers may now name freed or moved components, so the list is
            // dropped at once. RunRest uses the last component just as an address to search for.
            if (m_sweeps != sweeps) return RunRest(component, skip, call);
        }
    }
    // A stale list is left alone: the next build filters by the same flags.
    if (!found || m_hookListsStale) return;
    std::erase_if(list, [skip](const Component* component) { return component->*skip; });
}

// The rest of a pass whose list went stale (components freed or moved to another scene), from the
// component after the last one called, on the scene's own list.
template <typename Call>
void Scene::RunRest(Component* last, bool Component::*skip, Call call) {
    const auto from = std::find(m_components.begin(), m_components.end(), last);
    if (from == m_components.end()) return;  // it left with what was freed or moved
    // This list holds every component of the scene, so the skip flag is tested here as well as the
    // state.
    for (size_t i = static_cast<size_t>(from - m_components.begin()) + 1; i < m_components.size(); ++i) {
        Component* component = m_components[i];
        if (!(component->*skip) && component->m_started && component->isActiveAndEnabled()) call(*component);
    }
}

template <typename Call>
void Scene::RunPass(Hook hook, bool Component::*skip, Call call) {
    // Stays set through RunRest too, and makes NoteAwake put off its inserts until the next build.
    m_passRunning = true;
    RunHook(hook, skip, call);
    m_passRunning = false;
}

void Scene::RunFixedUpdate() {
    // The hook, its skip flag and the method called must belong together, here and in the two
    // passes below.
    RunPass(kFixedUpdateHook, &Component::m_noFixedUpdate, [](Component& c) { c.FixedUpdate(); });
}

void Scene::RunUpdate() {
    RunPass(kUpdateHook, &Component::m_noUpdate, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate() {
    RunPass(kLateUpdateHook, &Component::m_noLateUpdate, [](Component& c) { c.LateUpdate(); });
}

// Marks and queues; the object stays valid until FlushDestroys, though the Find functions already
// pass over it. A second request is dropped, so it is queued once.
void Scene::Destroy(GameObject& object) {
    if (object.m_destroyRequested) return;
    object.m_destroyRequested = true;
    m_pendingDestroy.emplace_back(&object);
}

void Scene::Destroy(Component& component) {
    if (component.m_destroyRequested) return;
    component.m_destroyRequested = true;
    m_pendingComponentDestroy.emplace_back(&component);
}

void Scene::FlushDestroys() {
    // OnDisable and OnDestroy may destroy more: repeat until nothing is pending.
    while (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty()) {
        // Taken out first, so that a hook calling Destroy appends to a fresh queue and not to the
        // one being walked.
        auto components = std::move(m_pendingComponentDestroy);
        m_pendingComponentDestroy.clear();
        for (Ref<Component>& component : components) {
            if (component) DestroyComponentNow(*component);
        }
        auto objects = std::move(m_pendingDestroy);
        m_pendingDestroy.clear();
        for (Ref<GameObject>& object : objects) {
            // The Ref reads empty when an earlier entry of the batch, such as the parent, already
            // took this object down.
            if (object) DestroyNow(*object);
        }
        SweepDead();
    }
}

void Scene::SweepDead() {
    // One pass per batch keeps a scene unload linear in its size.
    m_components.erase(std::remove_if(m_components.begin(), m_components.end(),
                                      [](const Component* c) { return !c->alive(); }),
                       m_components.end());
    // Must follow the erase above: freeing an object frees its components, and alive() on their
    // pointers in m_components would then read freed memory.
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [](const std::unique_ptr<GameObject>& o) { return !o->alive(); }),
                    m_objects.end());
    m_removedComponents.clear();
    m_hookListsStale = true;
    // Tells a pass under way, whose call led here, that its pointers may be gone.
    ++m_sweeps;
}

void Scene::DestroyComponentNow(Component& component) {
    m_engine.routines().StopAll(&component);
    if (component.m_onEnableDone) {
        component.m_onEnableDone = false;
        component.OnDisable();
    }
    // Paired with Awake: a component that was never awoken gets no OnDestroy.
    if (component.m_awoken) component.OnDestroy();
    auto& owned = component.gameObject().m_components;
    // It dies while the others live on: their sibling refs check tokens from now on.
    for (const auto& sibling : owned) sibling->m_siblingLost = true;
    // From here on Refs to it read empty, while the memory stays until the sweep.
    component.m_life.MarkDead();
    component.EndConnections();
    auto found =
        std::find_if(owned.begin(), owned.end(), [&](const auto& c) { return c.get() == &component; });
    if (found == owned.end()) return;
    // Freed at the sweep, after the scene's list no longer names it.
    m_removedComponents.push_back(std::move(*found));
    owned.erase(found);
}

// Works in three rounds over the subtree: OnDisable for all, then OnDestroy for all, then the
// tokens are marked dead. So an OnDestroy can still reach the other objects of the tree, already
// disabled but alive. The memory goes in SweepDead.
void Scene::DestroyNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* object : subtree) {
        object->m_destroyRequested = true;
        for (size_t i = 0; i < object->m_components.size(); ++i) {
            Component& component = *object->m_components[i];
            component.m_destroyRequested = true;
            m_engine.routines().StopAll(&component);
            if (component.m_onEnableDone) {
                component.m_onEnableDone = false;
                component.OnDisable();
            }
        }
    }
    for (GameObject* object : subtree) {
        for (size_t i = 0; i < object->m_components.size(); ++i) {
            Component& component = *object->m_components[i];
            if (component.m_awoken) component.OnDestroy();
        }
    }
    // Hooks above may have re-parented objects; take the subtree again before freeing it.
    subtree.clear();
    CollectSubtree(root, subtree);
    // A surviving parent must not keep a dead child in its list.
    root.transform().DetachFromParent();
    for (GameObject* object : subtree) {
        for (auto& component : object->m_components) {
            component->m_life.MarkDead();
            component->EndConnections();
            // Stopped a second time, because the hooks above may have started new routines.
            m_engine.routines().StopAll(component.get());
        }
        object->m_life.MarkDead();
        object->transform().m_children.clear();
        object->transform().m_parent = nullptr;
    }
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& object : m_objects) {
        // Inactive objects and those waiting for destruction do not count. The first match in
        // m_objects order wins.
        if (object->m_tag == tag && object->activeInHierarchy() && !object->m_destroyRequested)
            return object.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    FindAllWithTag(tag, found);
    return found;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& found) const {
    // Lets the caller reuse one vector's storage between searches; old contents are dropped.
    found.clear();
    for (const auto& object : m_objects) {
        if (object->m_tag == tag && object->activeInHierarchy() && !object->m_destroyRequested)
            found.push_back(object.get());
    }
}

GameObject* Scene::FindByName(std::string_view name) const {
    for (const auto& object : m_objects) {
        // Unlike the tag searches, this also finds inactive objects.
        if (object->m_name == name && !object->m_destroyRequested) return object.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::rootObjects() const {
    // A fresh copy from a walk over all objects, so the caller may change the scene while going
    // through it.
    std::vector<GameObject*> roots;
    for (const auto& object : m_objects) {
        if (!object->transform().parent()) roots.push_back(object.get());
    }
    return roots;
}

void Scene::MoveRootTo(GameObject& root, Scene& target) {
    // Both scenes change their component lists, so a pass under way in either must give up its
    // hook list.
    m_hookListsStale = true;
    ++m_sweeps;
    target.m_hookListsStale = true;
    ++target.m_sweeps;
    root.transform().SetParent(nullptr, true);
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* object : subtree) {
        auto owned = std::find_if(m_objects.begin(), m_objects.end(),
                                  [&](const std::unique_ptr<GameObject>& o) { return o.get() == object; });
        // Only the owning pointer moves; the object keeps its address, so Refs to it stay good.
        target.m_objects.push_back(std::move(*owned));
        m_objects.erase(owned);
        object->m_scene = &target;
        for (auto& component : object->m_components) {
            component->m_engine = &target.engine();
            m_components.erase(std::remove(m_components.begin(), m_components.end(), component.get()),
                               m_components.end());
            // A new number from the target keeps its list sorted after the append; the old one
            // could be smaller than those already there.
            component->m_order = target.m_nextOrder++;
            target.m_components.push_back(component.get());
            // Considered at the target's next walk of the starts, as every component there is.
            if (!component->m_started) {
                target.m_startsFrom = std::min(target.m_startsFrom, component->m_order);
                target.m_startsTo = std::max(target.m_startsTo, component->m_order);
            }
        }
    }
}

}  // namespace engine
