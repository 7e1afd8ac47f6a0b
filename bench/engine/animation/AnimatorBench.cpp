// Cost of animating characters: 100 animators with three layers each, on the
// bare playback and as components writing a 15-bone rig, and one clip sample.
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorHash.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

using namespace engine;
using nlohmann::json;

namespace {

// What a character's footstep sound is to its clips' "PlayStep" events: their receiver.
class Footsteps : public Component {
public:
    // Gives the clips' events a real, cheap effect, so their dispatch is part of the measured
    // cost.
    int steps = 0;
    void PlayStep() { ++steps; }
    static void Reflect(TypeBuilder<Footsteps>& t) { t.Operation("PlayStep", &Footsteps::PlayStep); }
};

// Parents stand before their children, because the rig is built in this order and looks each
// parent up by path. Clip addresses bones by index here: 4 to 9 are the two arms, which Aim and
// Fire use, so reordering the list changes what those clips move.
const char* kBones[] = {"Hips", "Hips/Torso", "Hips/Torso/Chest", "Hips/Torso/Chest/Head",
                        "Hips/Torso/Chest/LeftArm", "Hips/Torso/Chest/LeftArm/LeftForearm",
                        "Hips/Torso/Chest/LeftArm/LeftForearm/LeftHand", "Hips/Torso/Chest/RightArm",
                        "Hips/Torso/Chest/RightArm/RightForearm", "Hips/Torso/Chest/RightArm/RightForearm/RightHand",
                        "Hips/LeftLeg", "Hips/LeftLeg/LeftShin", "Hips/RightLeg", "Hips/RightLeg/RightShin",
                        "Hips/Torso/Chest/Head/Hat"};

// Builds a looping one-second clip with nine keys per track. firstBone + boneCount must not exceed
// the 15 entries of kBones.
json Clip(const std::string& name, float amplitude, int firstBone, int boneCount) {
    json tracks = json::array();
    for (int b = firstBone; b < firstBone + boneCount; ++b) {
        json keys = json::array();
        for (int k = 0; k <= 8; ++k) {
            const float t = k / 8.0f;
            // One full sine turn over the clip, so the first and last keys agree and the loop has
            // no jump. Adding b shifts the phase from bone to bone. For Walk (amplitude 25), bone
            // 0 at k = 2 has t = 0.25 and gets about (25, 0, 0).
            keys.push_back({t, amplitude * std::sin(6.2832f * t + b), 0.3f * b, amplitude * std::cos(6.2832f * t)});
        }
        tracks.push_back({{"path", kBones[b]}, {"property", "euler"}, {"keys", keys}});
    }
    json hips = json::array();
    // Two bobs per loop around height 1: k = 1 gives about 1.05 and k = 3 about 0.95. Each clip
    // gets this track, even those whose euler tracks cover only the arms.
    for (int k = 0; k <= 8; ++k) hips.push_back({k / 8.0f, 0, 1 + 0.05f * std::sin(12.566f * k / 8.0f), 0});
    tracks.push_back({{"path", "Hips"}, {"property", "position"}, {"keys", hips}});
    // The FootFall curve peaks at 0.25 and 0.75 and shares its name with a float parameter of the
    // controller. The PlayStep event comes once per loop, at the first peak.
    return {{"name", name}, {"length", 1}, {"loop", true}, {"tracks", tracks},
            {"parameters", {{{"name", "FootFall"}, {"keys", {{0, 0}, {0.25, 1}, {0.5, 0}, {0.75, 1}, {1, 0}}}}}},
            {"events", {{{"time", 0.25}, {"function", "PlayStep"}, {"int", 1}}}}};
}

// Covers different kinds of work in one controller: a five-clip 2D blend on the base layer, a
// masked arm layer that crossfades between Idle and Fire as RifleAttack changes, and a masked
// layer at half weight. Positions in the blend tree follow the order of its parameters, horizontal
// first: (0, 6) lies midway between Walk at (0, 4) and Run at (0, 8).
AnimatorControllerPtr ThreeLayerController() {
    json doc = {
        {"parameters", {{{"name", "ForwardSpeed"}, {"type", "float"}}, {{"name", "HorizontalSpeed"}, {"type", "float"}},
                        {{"name", "FootFall"}, {"type", "float"}}, {{"name", "RifleAttack"}, {"type", "bool"}}}},
        {"clips", {Clip("Idle", 5, 0, 15), Clip("Walk", 25, 0, 15), Clip("Run", 40, 0, 15), Clip("Left", 20, 0, 15),
                   Clip("Right", 20, 0, 15), Clip("Aim", 10, 4, 6), Clip("Fire", 30, 4, 6)}},
        {"layers",
         {{{"name", "Base Layer"},
           {"stateMachine",
            {{"states",
              {{{"name", "Locomotion"},
                {"motion",
                 {{"blendTree",
                   {{"type", "2d"},
                    {"parameters", {"HorizontalSpeed", "ForwardSpeed"}},
                    {"children",
                     {{{"motion", "Idle"}, {"position", {0, 0}}}, {{"motion", "Walk"}, {"position", {0, 4}}},
                      {{"motion", "Run"}, {"position", {0, 8}}}, {{"motion", "Left"}, {"position", {-8, 0}}},
                      {{"motion", "Right"}, {"position", {8, 0}}}}}}}}}}}}}}},
          {{"name", "RangedWeapon"}, {"mask", {"Hips/Torso/Chest/LeftArm", "Hips/Torso/Chest/RightArm"}},
           {"stateMachine",
            {{"defaultState", "Idle"},
             {"states",
              {{{"name", "Idle"}, {"motion", "Aim"},
                {"transitions", {{{"destination", "Fire"}, {"duration", 0.1}, {"conditions", {{{"parameter", "RifleAttack"}}}}}}}},
               {{"name", "Fire"}, {"motion", "Fire"},
                {"transitions", {{{"destination", "Idle"}, {"duration", 0.1}, {"conditions", {{{"parameter", "RifleAttack"}, {"mode", "ifNot"}}}}}}}}}}}}},
          {{"name", "RangedWeaponAirborne"}, {"weight", 0.5}, {"mask", {"Hips/Torso/Chest/Head"}},
           {"stateMachine", {{"states", {{{"name", "Idle"}, {"motion", "Aim"}}}}}}}}}};
    return AnimatorController::FromJson(doc, "bench", nullptr);
}

// Measures playback without game objects or a rig. Setup stays outside the timed loop, and all
// characters share one controller.
void BM_Playback100Characters3Layers(benchmark::State& state) {
    auto controller = ThreeLayerController();
    std::vector<std::unique_ptr<AnimatorPlayback>> characters;
    for (int i = 0; i < 100; ++i) {
        characters.push_back(std::make_unique<AnimatorPlayback>(controller));
        // Spreads the characters over the blend tree: forward speed runs from 2 to 8 and
        // horizontal from -2 to 2. Character 8 gets 3 and 1.
        characters.back()->SetFloat(AnimatorNameHash("ForwardSpeed"), 2.0f + (i % 7));
        characters.back()->SetFloat(AnimatorNameHash("HorizontalSpeed"), (i % 5) - 2.0f);
    }
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < characters.size(); ++i) {
            // Staggers the switches, so three or four characters change per frame instead of all
            // at once. Each one flips every 30 frames: character 5 is set to false at frame 5,
            // true at frame 35 and false at frame 65. This keeps some crossfades in the
            // measurement.
            if (frame % 30 == static_cast<int>(i % 30))
                characters[i]->SetBool(AnimatorNameHash("RifleAttack"), (frame / 30 + i) % 2 == 0);
            characters[i]->Update(1.0f / 60.0f);
        }
    }
    // One iteration is one frame of 100 characters, so the reported rate is characters updated per
    // second.
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Playback100Characters3Layers)->Unit(benchmark::kMicrosecond);

// The same controller driven through components, which adds writing the pose to transforms and
// delivering events. Nothing switches RifleAttack here, so its time differs from the bare
// playback's by more than the rig alone.
void BM_Animators100Characters3LayersWith15Bones(benchmark::State& state) {
    FrameLoop::ResetRuntime();
    // The benchmark library may call this function several times while it settles on an iteration
    // count, so the type is registered only once.
    if (!TypeRegistry::Instance().Find("BenchFootsteps")) TypeRegistry::Instance().RegisterComponent<Footsteps>("BenchFootsteps");
    auto controller = ThreeLayerController();
    std::vector<Animator*> animators;
    for (int i = 0; i < 100; ++i) {
        GameObject* root = GameObject::Create("Character");
        for (const char* path : kBones) {
            std::string p = path;
            const size_t slash = p.rfind('/');
            // For "Hips/Torso" this finds "Hips", made one step earlier, and creates "Torso"
            // beneath it. A path without a slash hangs directly under the root.
            Transform* parent = slash == std::string::npos ? root->transform() : root->transform()->Find(p.substr(0, slash));
            GameObject::Create(slash == std::string::npos ? p : p.substr(slash + 1), parent);
        }
        root->AddComponent<Footsteps>();
        Animator* a = root->AddComponent<Animator>();
        a->SetController(controller);
        a->SetFloat("ForwardSpeed", 2.0f + (i % 7));
        animators.push_back(a);
    }
    // Calls the animators directly instead of ticking the frame loop, which keeps other per-frame
    // work out of the timing.
    for (auto _ : state)
        for (Animator* a : animators) a->Update(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 100);
    // The raw Animator pointers are not used past this reset.
    FrameLoop::ResetRuntime();
}
BENCHMARK(BM_Animators100Characters3LayersWith15Bones)->Unit(benchmark::kMicrosecond);

// Evaluates the curves of one clip directly, with no controller, layers or blending.
void BM_SampleClip15Bones(benchmark::State& state) {
    auto clip = AnimationClip::FromJson(Clip("Walk", 25, 0, 15), "bench");
    float t = 0;
    Quaternion sink(1, 0, 0, 0);
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        // Wraps at the clip's length of 1 and keeps the remainder, so the sample points drift
        // across the keys instead of repeating exactly.
        if (t > 1) t -= 1;
        for (const BoneTrack& b : clip->bones) {
            // Folding each result into sink, which DoNotOptimize then consumes, keeps the compiler
            // from dropping the evaluations.
            if (b.hasRotation) sink = sink * b.rotation.Evaluate(t);
            if (b.hasPosition) sink.x += b.position.Evaluate(t).y;
        }
        benchmark::DoNotOptimize(sink);
    }
}
BENCHMARK(BM_SampleClip15Bones);

}  // namespace
