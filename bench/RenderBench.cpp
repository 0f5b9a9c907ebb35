// Frame time of the GL renderer at 540 x 960 (Mesa's software renderer under Xvfb): 200 running
// capsule people, 20 boxes, a craft-sized model with spinning rotors, smoke, and a UI with text.
// Reports the median and 99th percentile of whole frames (simulation, drawing, copy to the window,
// finished), the processor time over all threads, draw calls, triangles and allocations per frame.
// Arguments: people, and the shadow map's size (0: the default).
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>

#include <sys/resource.h>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gl/GlRenderer.h"
#include "engine/platform/window/GameWindow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// Simulated seconds per frame, fed to every engine->Frame call whatever the frame really took. A
// slow machine therefore plays the same animation steps as a fast one, and only the measured time
// differs.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBoxes = 20;

// Fills the active scene with everything the benchmark draws, then turns the rotors each frame. It
// keeps references into the engine and raw pointers into the scene, so both must outlive it.
class Stage {
public:
    // A scene has to be loaded before this runs, because active() is dereferenced at once.
    explicit Stage(engine::Engine& engine)
        : m_engine(engine),
          m_scene(*engine.scenes().active()),
          m_meshes(engine.Get<engine::MeshLibrary>()),
          m_materials(engine.Get<engine::MaterialLibrary>()) {}

    // BuildWorld has to come first: it adds the materials that the later steps look up by name and
    // creates the controller that AddPerson hands to each animator. With people at 0 the rest of
    // the scene is still built.
    void Build(int people) {
        BuildWorld();
        for (int i = 0; i < people; ++i) AddPerson(i);
        for (int i = 0; i < kBoxes; ++i) AddBox(i);
        BuildCraft();
        BuildUi();
    }

    // What game code does every frame: the rotors turn.
    void Animate(float time) {
        // The angle is computed from the total time instead of being added to the last one, so no
        // error builds up in the transform. 1440 degrees per second is four turns, or 24 degrees
        // per frame at 60 frames a second.
        for (engine::Transform* rotor : m_rotors) rotor->SetLocalEulerAngles({0.0f, time * 1440.0f, 0.0f});
    }

private:
    // Makes one mesh object placed relative to its parent; the ground, road and boxes pass a null
    // parent. The material name must be one that BuildWorld has added. The object is returned so
    // that a caller can adjust its renderer further.
    engine::GameObject& Part(const std::string& name, engine::Transform* parent, const engine::MeshPtr& mesh,
                             const char* material, Vec3 position, Vec3 scale, Vec3 euler = Vec3(0.0f)) {
        engine::GameObject& object = m_scene.CreateGameObject(name, parent);
        object.transform().SetLocalPosition(position);
        object.transform().SetLocalScale(scale);
        object.transform().SetLocalEulerAngles(euler);
        object.AddComponent<engine::MeshRenderer>(mesh, m_materials.Get(material));
        return object;
    }

    void BuildWorld() {
        m_materials.Add("Ground", {0.55f, 0.78f, 0.42f, 1.0f});
        m_materials.Add("Road", {0.85f, 0.8f, 0.7f, 1.0f});
        m_materials.Add("Person", {0.95f, 0.55f, 0.2f, 1.0f});
        m_materials.Add("Box", {0.6f, 0.35f, 0.8f, 1.0f});
        m_materials.Add("Craft", {0.9f, 0.2f, 0.2f, 1.0f});
        m_materials.Add("Glass", {0.6f, 0.85f, 1.0f, 1.0f});
        m_materials.Add("Metal", {0.35f, 0.35f, 0.4f, 1.0f});

        engine::GameObject& eye = m_scene.CreateGameObject("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        const Vec3 position(0.0f, 8.0f, -9.0f);
        eye.transform().SetPosition(position);
        // The view direction before normalizing is (0, -8, 18), so the camera looks about 24
        // degrees down along +z, the way the rows of people extend. The left-handed variant is the
        // one that takes +z as forward.
        eye.transform().SetRotation(
            glm::quatLookAtLH(glm::normalize(Vec3(0, 0, 9) - position), Vec3(0, 1, 0)));
        eye.AddComponent<engine::Camera>().SetBackgroundColor({0.55f, 0.78f, 0.98f, 1.0f});

        engine::GameObject& sun = m_scene.CreateGameObject("Sun");
        sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
        sun.AddComponent<engine::Light>();

        Part("Ground", nullptr, m_meshes.Plane(), "Ground", {0, 0, 50}, {200, 1, 200})
            .GetComponent<engine::Renderer>()
            ->SetShadowCasting(false);
        // Raised by 0.01 over the ground: two planes at the same height would compete in the depth
        // test and flicker.
        Part("Road", nullptr, m_meshes.Plane(), "Road", {0, 0.01f, 50}, {12, 1, 200})
            .GetComponent<engine::Renderer>()
            ->SetShadowCasting(false);

        // One controller is shared by all the animators. The state names given here are the ones
        // AddPerson plays, so they must change together.
        m_controller = std::make_shared<engine::AnimatorController>("Person");
        m_controller->AddLayer("Base")
            .AddState("Escape", 0.6f, true, engine::PoseMotion::Run)
            .AddState("Fall", 0.8f, false, engine::PoseMotion::Fall);
    }

    void AddPerson(int i) {
        engine::GameObject& person = m_scene.CreateGameObject("Person");
        // Ten people to a row, 1.1 apart, with rows 2 apart by whole-number division. Person 23 is
        // in column 3 of row 2, so x = -5 + 3.3 = -1.7 and z = 4. 200 people fill 20 rows, up to z
        // = 38.
        const float x = -5.0f + static_cast<float>(i % 10) * 1.1f;
        const float z = static_cast<float>(i / 10) * 2.0f;
        person.transform().SetPosition({x, 0.45f, z});
        person.transform().SetLocalScale(Vec3(0.45f));
        person.AddComponent<engine::SkinnedMeshRenderer>(m_meshes.Capsule(), m_materials.Get("Person"));
        auto& animator = person.AddComponent<engine::Animator>(m_controller);
        // Every 17th person falls, starting with person 0, which makes 12 of 200. The random value
        // varies from person to person yet repeats between runs, because the generator is seeded
        // before the stage is built.
        animator.Play(i % 17 == 0 ? "Fall" : "Escape", 0, m_engine.random().Range(0.0f, 0.7f));
    }

    void AddBox(int i) {
        // Even boxes go to the left, odd ones to the right. Their distance from the middle cycles
        // through 2, 3 and 4. Box 5, for example, is at x = 4, z = 4 + 12.5 = 16.5, turned by 85
        // degrees.
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        Part("Box", nullptr, m_meshes.Box(), "Box", {side * (2.0f + (i % 3)), 0.75f, 4.0f + i * 2.5f},
             {1.5f, 1.5f, 1.5f}, {0.0f, i * 17.0f, 0.0f});
    }

    void BuildCraft() {
        engine::GameObject& craft = m_scene.CreateGameObject("Craft");
        craft.transform().SetPosition({0.0f, 3.0f, 1.0f});
        engine::Transform* root = &craft.transform();
        Part("Body", root, m_meshes.Sphere(), "Craft", {0, 0, 0}, {1.2f, 1.0f, 1.8f});
        Part("Window", root, m_meshes.Sphere(), "Glass", {0, 0.15f, 0.55f}, {0.9f, 0.6f, 0.8f});
        // Scale applies before rotation, so the 1.6 along y ends up along z once the part is
        // turned 90 degrees about x. The skids are laid flat the same way.
        Part("Boom", root, m_meshes.Cylinder(), "Craft", {0, 0.1f, -1.6f}, {0.25f, 1.6f, 0.25f}, {90, 0, 0});
        Part("Fin", root, m_meshes.Box(), "Craft", {0, 0.45f, -2.3f}, {0.08f, 0.7f, 0.4f});
        Part("SkidLeft", root, m_meshes.Cylinder(), "Metal", {-0.55f, -0.65f, 0}, {0.08f, 1.8f, 0.08f},
             {90, 0, 0});
        Part("SkidRight", root, m_meshes.Cylinder(), "Metal", {0.55f, -0.65f, 0}, {0.08f, 1.8f, 0.08f},
             {90, 0, 0});
        Part("Mast", root, m_meshes.Cylinder(), "Metal", {0, 0.6f, 0}, {0.12f, 0.3f, 0.12f});
        // An empty pivot without a mesh of its own. Both blades are its children, so Animate turns
        // the pair by setting this one transform.
        engine::GameObject& rotor = m_scene.CreateGameObject("Rotor", root);
        rotor.transform().SetLocalPosition({0, 0.78f, 0});
        Part("BladeA", &rotor.transform(), m_meshes.Box(), "Metal", {0, 0, 0}, {3.6f, 0.03f, 0.18f});
        Part("BladeB", &rotor.transform(), m_meshes.Box(), "Metal", {0, 0, 0}, {0.18f, 0.03f, 3.6f});
        m_rotors.push_back(&rotor.transform());
        Part("Rope", root, m_meshes.Cylinder(), "Metal", {0, -1.6f, 0}, {0.04f, 2.0f, 0.04f});

        engine::ParticleEffect::Settings smoke;
        smoke.loop = true;
        smoke.burstCount = 0;
        smoke.rate = 40.0f;
        smoke.lifetime = 1.5f;
        smoke.startSpeed = 0.8f;
        smoke.startSize = 0.3f;
        smoke.endSize = 0.9f;
        smoke.startColor = {0.45f, 0.45f, 0.45f, 0.8f};
        smoke.endColor = {0.6f, 0.6f, 0.6f, 0.0f};
        smoke.coneAngle = 30.0f;
        engine::GameObject& exhaust = m_scene.CreateGameObject("Smoke", root);
        exhaust.transform().SetLocalPosition({0, 0.3f, -1.0f});
        exhaust.AddComponent<engine::ParticleEffect>(smoke);
    }

    // Both anchors are the same point, so the element keeps the given size and the position is an
    // offset from that point. With y pointing up, anchor y = 1 goes with a negative offset and
    // anchor y = 0 with a positive one.
    engine::RectTransform& Rect(engine::Component& parent, const char* name, Vec2 anchor, Vec2 position,
                                Vec2 size) {
        engine::RectTransform& rect = engine::CreateUIObject(m_scene, name, &parent.transform());
        rect.SetAnchors(anchor, anchor);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return rect;
    }

    // Stretched over its parent, so the text is centred in the panel and needs no size of its own.
    void Label(engine::Component& parent, const char* text, float size, Color color) {
        engine::RectTransform& rect = engine::CreateUIObject(m_scene, "Label", &parent.transform());
        rect.Stretch();
        auto& label = rect.gameObject().AddComponent<engine::Text>();
        label.SetText(text);
        label.SetFontSize(size);
        label.SetAlignment(engine::TextAnchor::MiddleCenter);
        label.SetColor(color);
    }

    engine::Image& Panel(engine::Component& parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                         Color color) {
        auto& image = Rect(parent, name, anchor, position, size).gameObject().AddComponent<engine::Image>();
        image.SetColor(color);
        // The rounding follows the shorter side: 42 for the 1000 x 140 header, 27 for the 980 x 90
        // note.
        image.SetRoundedRectangle(std::min(size.x, size.y) * 0.3f);
        return image;
    }

    void BuildUi() {
        engine::RectTransform& root = engine::CreateUIObject(m_scene, "Canvas");
        root.gameObject().AddComponent<engine::Canvas>();
        const Color white{1, 1, 1, 1};
        const Color dark{0.15f, 0.15f, 0.2f, 1};
        auto& header = Panel(root, "Header", {0.5f, 1.0f}, {0, -90}, {1000, 140}, {0, 0, 0, 0.35f});
        Label(header, "STAGE 12", 64, white);
        auto& menu = Panel(root, "System", {0.0f, 1.0f}, {110, -260}, {140, 140}, white);
        Label(menu, "≡", 80, dark);
        auto& retry = Panel(root, "Retry", {1.0f, 1.0f}, {-110, -260}, {140, 140}, white);
        Label(retry, "↻", 80, dark);
        auto& counter = Panel(root, "Rescued", {0.5f, 1.0f}, {0, -260}, {420, 110}, {1, 0.85f, 0.2f, 1});
        Label(counter, "Rescued 37 / 120", 48, dark);
        auto& start = Panel(root, "Start", {0.5f, 0.0f}, {0, 260}, {700, 180}, {0.2f, 0.75f, 0.35f, 1});
        Label(start, "Tap to rescue them all!", 56, white);
        auto& note = Panel(root, "Note", {0.5f, 0.0f}, {0, 80}, {980, 90}, {1, 1, 1, 0.8f});
        // Accented Latin, Cyrillic and Greek in one line, so the text drawing has to deal with far
        // more than ASCII glyphs.
        Label(note, "Äußerst schnell · Très rapide · Очень быстро · Πολύ γρήγορα", 36, dark);
    }

    engine::Engine& m_engine;
    engine::Scene& m_scene;
    engine::MeshLibrary& m_meshes;
    engine::MaterialLibrary& m_materials;
    std::shared_ptr<engine::AnimatorController> m_controller;
    // Not owned: the transforms belong to objects in the scene.
    std::vector<engine::Transform*> m_rotors;
};

// Seconds of processor time the whole process (the renderer's threads included) has used.
double ProcessSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time added together, each kept as whole seconds plus microseconds. Only the
    // difference between two calls is of use here.
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Takes a copy, so sorting leaves the caller's order alone. The values must not be empty, as there
// would be nothing to return.
double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    // For 600 values, 0.5 picks index 300 and 0.99 picks index 594, with five values after it. A
    // fraction of 1 would give 600, which is limited to the last index, 599.
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    return values[index];
}

// Each run builds its own window, engine, stage and renderer. They are destroyed in reverse order
// of declaration, so the renderer goes while its engine and the window are still there; keep that
// order.
void BM_RenderFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::GameWindow::Settings settings;
    settings.visible = false;
    std::string error;
    auto window = engine::GameWindow::Open(settings, &error);
    if (!window) {
        state.SkipWithError(("no window: " + error + "; run under xvfb-run -a").c_str());
        return;
    }
    const int people = static_cast<int>(state.range(0));
    auto engine = std::make_unique<engine::Engine>();
    // Must come before Build, which draws random numbers for the animators.
    engine->random().Seed(7);
    // The scene's set-up function does nothing. Loading it only provides the active scene that
    // Stage fills.
    engine->scenes().Register("Bench", [](engine::Scene&) {});
    engine->scenes().LoadSceneNow("Bench");
    Stage stage(*engine);
    stage.Build(people);
    engine::RenderSettings render;
    if (state.range(1) > 0) render.shadowMapSize = static_cast<int>(state.range(1));
    engine::GlRenderer renderer(*engine, render);
    for (int i = 0; i < 10; ++i) engine->Frame(kFrame);  // warm up: uploads, first layouts
    // Completes the warm-up's drawing, so none of it is charged to the first timed frame.
    renderer.Finish();

    std::vector<double> frames;
    // Room for far more than the 600 iterations, reserved before the allocation count is read.
    // Growing this vector inside the loop would otherwise show up as allocations of the frame.
    frames.reserve(4096);
    const size_t allocationsBefore = bench::AllocationCount();
    const double processBefore = ProcessSeconds();
    float time = 0.0f;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        time += kFrame;
        stage.Animate(time);
        engine->Frame(kFrame);
        renderer.Present(engine->screen().width, engine->screen().height);
        // Inside the timed span on purpose: without it, drawing still under way would be charged
        // to a later frame or to none.
        renderer.Finish();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        frames.push_back(elapsed.count());
        // Supplies the time that UseManualTime below reports, so the bookkeeping after the clock
        // is read stays out of it.
        state.SetIterationTime(elapsed.count());
    }
    // Read before the counters are filled in, since adding them and copying the frames in
    // Percentile allocate too.
    const auto allocations = static_cast<double>(bench::AllocationCount() - allocationsBefore);
    // Processor time over all threads: the frame time on a machine with one core for everything.
    state.counters["cpu_ms"] =
        (ProcessSeconds() - processBefore) * 1000.0 / static_cast<double>(frames.size());
    state.counters["median_ms"] = Percentile(frames, 0.5) * 1000.0;
    state.counters["p99_ms"] = Percentile(frames, 0.99) * 1000.0;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer.stats().triangles);
    state.counters["instances"] = static_cast<double>(renderer.stats().instances);
    // The library divides this total by the iterations: 6000 allocations over 600 frames are shown
    // as 10.
    state.counters["allocs_per_frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    // To look at the scene: ZEPHRA_RENDER_BENCH_SHOT=folder writes each run's last frame there.
    if (const char* folder = std::getenv("ZEPHRA_RENDER_BENCH_SHOT")) {
        // Both arguments are in the name, so the runs do not overwrite each other: 200 people with
        // the default shadow map give render-200-0.png.
        engine::WritePng(std::string(folder) + "/render-" + std::to_string(people) + "-" +
                             std::to_string(state.range(1)) + ".png",
                         renderer.ReadPixels());
    }
}
// The runs with 0, 100, 200 and 400 people show how the cost grows with the crowd, and the last
// one changes only the shadow map's size. The fixed 600 iterations are ten simulated seconds, so
// every run plays the same stretch and its percentiles rest on equally many frames.
BENCHMARK(BM_RenderFrame)
    ->Args({200, 0})
    ->Args({0, 0})
    ->Args({100, 0})
    ->Args({400, 0})
    ->Args({200, 2048})
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to the program's main function, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
