/*
 * Tests renderers as components of a live scene: their materials, shadow switch, bounds and pose,
 * and whether the draw list picks them up. The fixture's engine holds the mesh and material
 * libraries, and a test spawns objects, adds renderers that use library entries, changes them and
 * reads the result back. Drawing is judged by membership in the collected list, so no pixels are
 * compared. The last test covers the libraries' own lookup, failure and replacement rules.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/kit/SceneFixture.h"

using engine::MaterialPtr;
using engine::MeshRenderer;
using engine::SkinnedMeshRenderer;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Fetches the libraries from the engine at each call instead of keeping references of its own.
class RendererTest : public testkit::SceneFixture {
protected:
    engine::MaterialLibrary& materials() { return engine().Get<engine::MaterialLibrary>(); }
    engine::MeshLibrary& meshes() { return engine().Get<engine::MeshLibrary>(); }

    // Collects a new list at each call, so a change made just before is seen. The match is by
    // address: it asks for this very renderer, not for one with an equal mesh.
    bool Drawn(const engine::Renderer& renderer) {
        const auto list = engine::CollectDrawList(engine());
        return std::find(list.renderers.begin(), list.renderers.end(), &renderer) != list.renderers.end();
    }
};

TEST_F(RendererTest, FirstMaterialIsReplacedThroughTheList) {
    const MaterialPtr blue = materials().Add("CloudBlue", {0.8f, 0.9f, 1.0f, 1.0f});
    const MaterialPtr red = materials().Add("CloudRed", {1.0f, 0.8f, 0.8f, 1.0f});
    const MaterialPtr rim = materials().Add("Rim", {1.0f, 1.0f, 1.0f, 0.5f});
    // Two materials, so that the test can tell replacing the first from replacing the whole list:
    // rim must still be second at the end.
    auto& cloud =
        Spawn("Cloud").AddComponent<MeshRenderer>(meshes().Sphere(), std::vector<MaterialPtr>{blue, rim});

    std::vector<MaterialPtr> list = cloud.materials();
    list[0] = red;
    EXPECT_EQ(cloud.material(), blue);  // the list is a copy until it is given back
    cloud.SetMaterials(list);
    EXPECT_THAT(cloud.sharedMaterials(), ElementsAre(red, rim));
    EXPECT_EQ(cloud.material()->color(), (engine::Color{1.0f, 0.8f, 0.8f, 1.0f}));
    // Rim was registered with an alpha of 0.5, the one material here below 1.
    EXPECT_TRUE(rim->transparent());
}

TEST_F(RendererTest, SetMaterialReplacesTheFirstOrAddsOne) {
    const MaterialPtr body = materials().Add("Body", {});
    const MaterialPtr dead = materials().Add("Dead", {0.3f, 0.3f, 0.3f, 1.0f});
    // Starts without a material, so the first SetMaterial has to add an entry and the second has
    // to replace it. Had the second added one as well, the list would hold both body and dead.
    auto& skinned = Spawn("Person").AddComponent<SkinnedMeshRenderer>(meshes().Capsule());
    skinned.SetMaterial(body);
    EXPECT_THAT(skinned.sharedMaterials(), ElementsAre(body));
    skinned.SetMaterial(dead);
    EXPECT_THAT(skinned.sharedMaterials(), ElementsAre(dead));
}

TEST_F(RendererTest, SkinnedRenderersAreNotMeshRenderersAndBothSwitchShadows) {
    engine::GameObject& gimmick = Spawn("Gate");
    auto& post = gimmick.AddComponent<MeshRenderer>(meshes().Box());
    auto& guard = Spawn("Guard", &gimmick.transform()).AddComponent<SkinnedMeshRenderer>(meshes().Capsule());
    // The search covers the object itself as well as its children: post sits on the gate, guard on
    // a child. Neither search returns the other kind, so code that wants both has to ask twice.
    EXPECT_THAT(gimmick.GetComponentsInChildren<MeshRenderer>(), ElementsAre(&post));
    EXPECT_THAT(gimmick.GetComponentsInChildren<SkinnedMeshRenderer>(), ElementsAre(&guard));
    // Casting is on from the start, without a call to SetShadowCasting.
    EXPECT_TRUE(post.shadowCasting());
    post.SetShadowCasting(false);
    guard.SetShadowCasting(false);
    EXPECT_FALSE(post.shadowCasting());
    EXPECT_FALSE(guard.shadowCasting());
    post.SetShadowCasting(true);
    EXPECT_TRUE(post.shadowCasting());
}

TEST_F(RendererTest, DrawnOnlyWhenActiveEnabledAndWithAMesh) {
    auto& box = Spawn("Box").AddComponent<MeshRenderer>(meshes().Box());
    // Active and enabled, so the lack of a mesh is the one reason left for it not to be drawn.
    auto& empty = Spawn("Empty").AddComponent<MeshRenderer>();
    EXPECT_TRUE(Drawn(box));
    EXPECT_FALSE(Drawn(empty));
    box.SetEnabled(false);
    EXPECT_FALSE(Drawn(box));
    // Enabled again before the object is switched off, so that the last check fails for one reason
    // only.
    box.SetEnabled(true);
    box.gameObject().SetActive(false);
    EXPECT_FALSE(Drawn(box));
}

TEST_F(RendererTest, WorldBoundsFollowTheTransform) {
    auto& box = Spawn("Box").AddComponent<MeshRenderer>(meshes().Box());
    box.transform().SetPosition({10.0f, 0.0f, 5.0f});
    box.transform().SetLocalScale({2.0f, 4.0f, 1.0f});
    const engine::Bounds bounds = box.worldBounds();
    // The unit box reaches 0.5 each way; scaled by 2, 4 and 1 that is 1, 2 and 0.5 around (10, 0,
    // 5). Binary floats hold these values exactly, so an exact comparison works.
    EXPECT_EQ(bounds.min, engine::Vec3(9.0f, -2.0f, 4.5f));
    EXPECT_EQ(bounds.max, engine::Vec3(11.0f, 2.0f, 5.5f));
    EXPECT_EQ(box.localToWorldMatrix(), box.transform().localToWorldMatrix());
}

TEST_F(RendererTest, SkinnedRendererPosesFromTheAnimatorAbove) {
    auto controller = std::make_shared<engine::AnimatorController>("Person");
    controller->AddLayer("Base").AddState("Idle", 1.0f, true).AddState("Escape", 0.5f, true);
    engine::GameObject& model = Spawn("Model");
    auto& animator = model.AddComponent<engine::Animator>(controller);
    auto& body = Spawn("Body", &model.transform()).AddComponent<SkinnedMeshRenderer>(meshes().Capsule());
    // Nobody called SetAnimator: the renderer found the animator on its parent object.
    EXPECT_EQ(body.animator(), &animator);
    // Starts at a quarter of the state, and the pose is read without a frame in between, so the
    // time must still be 0.25.
    animator.Play("Escape", 0, 0.25f);
    EXPECT_EQ(body.CurrentPose().name, "Escape");
    EXPECT_FLOAT_EQ(body.CurrentPose().normalizedTime, 0.25f);

    auto& lone = Spawn("Lone").AddComponent<SkinnedMeshRenderer>();
    // No animator on it or above it gives an invalid pose rather than an error.
    EXPECT_FALSE(lone.CurrentPose().valid());
    // An animator set by hand need not be above the renderer: lone is no child of the model.
    lone.SetAnimator(&animator);
    EXPECT_EQ(lone.CurrentPose().name, "Escape");
}

TEST_F(RendererTest, LibrariesShareByNameAndNameWhatIsMissing) {
    EXPECT_EQ(meshes().Box(), meshes().Get("Box"));
    EXPECT_EQ(meshes().Find("Teapot"), nullptr);
    try {
        materials().Get("Nope");
        // Reached only if Get returns. A plain EXPECT_THROW would not let the test read the
        // message.
        FAIL() << "no throw";
    } catch (const std::out_of_range& error) {
        EXPECT_THAT(error.what(), HasSubstr("\"Nope\""));
    }
    EXPECT_THROW(meshes().Get("Teapot"), std::out_of_range);
    const MaterialPtr first = materials().Add("Gate", {1.0f, 0.0f, 0.0f, 1.0f}, "stripes");
    EXPECT_TRUE(first->hasTexture());
    materials().Add("Gate", {0.0f, 1.0f, 0.0f, 1.0f});
    // The first Gate had a green of 0, so 1 can come only from the second.
    EXPECT_EQ(materials().Get("Gate")->color().g, 1.0f);  // registering again replaces
    EXPECT_THAT(materials().names(), ElementsAre("Gate"));
}

}  // namespace
