// The generated rig, clips and controllers, played in the demo scene headless.
#include "KitTestSupport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/Debug.h"
#include "engine/render/RenderSystem.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/SceneFile.h"

#include <set>

using namespace engine;

namespace {

// Sets up loading from the real asset folder. Render types are registered before any scene is
// read, the root is set before the settings path is built from it, and the scene loader is
// installed so that LoadScene can find scenes by name.
class AnimationDemoScene : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        RegisterRenderTypes(TypeRegistry::Instance());
        AssetDatabase::SetRoot(std::string(SALTMARROW_SOURCE_DIR) + "/assets");
        ProjectSettings::Load(AssetDatabase::root() + "/ProjectSettings.json");
        SceneFile::InstallSceneLoader();
    }
};

TEST_F(AnimationDemoScene, TheRigCyclesThroughItsClips) {
    // Capturing starts before the load, so warnings from reading the scene and its assets fail the
    // test too, not just those from playing.
    LogCapture log(LogLevel::Warning);
    SceneManager::LoadScene("AnimationDemo");
    FrameLoop::Tick();  // loads happen at the end of a frame
    GameObject* pirate = GameObject::Find("Pirate");
    ASSERT_NE(pirate, nullptr);
    auto* animator = pirate->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(animator->isInitialized());
    Transform* leg = pirate->transform()->Find("Hips/LeftUpperLeg");
    ASSERT_NE(leg, nullptr);
    ASSERT_NE(pirate->transform()->Find("Hips/Spine/RightUpperArm/RightForearm/RightHand/RightHandSocket"), nullptr);

    std::set<std::string> seen;
    Quaternion first = leg->localRotation();
    bool legMoved = false;
    // Every state of the base layer counts as one clip; the size of `seen` is compared with this
    // at the end.
    const size_t clips = animator->runtimeAnimatorController()->layers()[0].states.size();
    // 4800 ticks are 80 s at 60 a second, which leaves some 20 s to spare over one round. Adding
    // clips to the demo lengthens the round and may call for a larger number.
    for (int i = 0; i < 60 * 80; ++i) {  // one round of every clip takes about a minute
        FrameLoop::Tick();
        seen.insert(animator->CurrentStatePath(0));
        // The flag stays set once the leg has turned more than 10 degrees from its first pose, so
        // it does not matter which pose the last tick ends on. It shows that clips reach the
        // bones, which state names alone would not.
        legMoved = legMoved || Quat::Angle(first, leg->localRotation()) > 10.0f;
    }
    EXPECT_TRUE(legMoved);
    for (const char* state : {"Base Layer.Idle", "Base Layer.Walk", "Base Layer.Run", "Base Layer.ZuvelCombo1",
                              "Base Layer.ZuvelDeath", "Base Layer.Respawn"})
        EXPECT_TRUE(seen.count(state)) << state;
    // `seen` is a set, so equal sizes mean that no state was skipped, including those not named
    // above.
    EXPECT_EQ(seen.size(), clips);
    // The demo's animator does not fire events (it has no receivers); anything logged is a content fault.
    for (const auto& line : log.Lines()) ADD_FAILURE() << line.text;
}

TEST_F(AnimationDemoScene, GeneratedControllersLoadCleanly) {
    LogCapture log(LogLevel::Warning);
    for (const char* name : {"Player", "Enemy", "Ranged", "Allied", "RigDemo"}) {
        auto c = AssetDatabase::Load<AnimatorController>(std::string("Animation/Controllers/") + name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_GE(c->layers().size(), 1u);
    }
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
    auto player = AssetDatabase::Load<AnimatorController>("Animation/Controllers/Player");
    // An ASSERT, because the lines below index layers 1 and 2 and must not run if there are fewer.
    ASSERT_EQ(player->layers().size(), 3u);
    EXPECT_EQ(player->layers()[1].name, "RangedWeapon");
    EXPECT_EQ(player->layers()[2].name, "RangedWeaponAirborne");
    for (const char* path : {"Base Layer.MeleeCombatSM.ZuvelCombo1", "Base Layer.MeleeCombatSM.ZuvelCombo3",
                             "Base Layer.TossGrenade", "Base Layer.ZuvelDeath"})
        EXPECT_GE(player->layers()[0].FindState(Animator::StringToHash(path)), 0) << path;
    EXPECT_GE(player->layers()[1].FindState(Animator::StringToHash("RangedWeapon.Idle")), 0);
    EXPECT_GE(player->layers()[2].FindState(Animator::StringToHash("RangedWeaponAirborne.Idle")), 0);
    auto enemy = AssetDatabase::Load<AnimatorController>("Animation/Controllers/Enemy");
    // Looked up by the bare state name, without the layer prefix used for the player's states, so
    // FindState has to accept the hash of either form.
    EXPECT_GE(enemy->layers()[0].FindState(Animator::StringToHash("BrakkusIdle")), 0);
}

}  // namespace
