// Reading controller assets: names, paths, hashes and bad input.
#include "AnimationTestSupport.h"

#include "engine/core/Debug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using animtest::H;

namespace {

// Loads controllers from inline JSON and from files in a temporary directory, then checks the
// states, machines, transitions and clips that come out. Name hashes are tested first because
// states and parameters are looked up by them. Faulty entries are expected to be dropped or
// replaced while the rest still loads, so the tests compare both what remains and the warnings. A
// LogCapture must be created before the load whose warnings it is to hold.
TEST(AnimatorHash, StableAcrossRunsAndDistinct) {
    EXPECT_EQ(AnimatorNameHash("ForwardSpeed"), AnimatorNameHash(std::string("Forward") + "Speed"));
    EXPECT_NE(AnimatorNameHash("Hurt"), AnimatorNameHash("hurt"));
    EXPECT_EQ(AnimatorNameHash("123456789"), static_cast<int>(0xCBF43926u));  // the CRC-32 check value
}

TEST(AnimatorController, StatesAreFoundByShortNameFullPathAndTag) {
    auto c = animtest::Controller(R"({
      "parameters": [{"name": "A", "type": "trigger"}],
      "layers": [{"name": "Base Layer", "stateMachine": {
        "states": [{"name": "Idle", "tag": "Calm"}],
        "stateMachines": [{"name": "MeleeCombatSM", "states": [{"name": "ZuvelCombo1", "tag": "BlockInput"}]}]}}]})");
    const auto& layer = c->layers()[0];
    // The full path runs from the layer through each machine to the state. The short name finds
    // the same index, but a path that leaves out the machine finds nothing and gives -1.
    const int s = layer.FindState(H("Base Layer.MeleeCombatSM.ZuvelCombo1"));
    ASSERT_GE(s, 0);
    EXPECT_EQ(layer.FindState(H("ZuvelCombo1")), s);
    EXPECT_EQ(layer.states[s].fullPath, "Base Layer.MeleeCombatSM.ZuvelCombo1");
    EXPECT_EQ(layer.states[s].tagHash, H("BlockInput"));
    // A state stores its machine as an index into the layer's list of machines.
    EXPECT_EQ(layer.machines[layer.states[s].machine].name, "MeleeCombatSM");
    EXPECT_EQ(layer.FindState(H("Base Layer.ZuvelCombo1")), -1);
    EXPECT_EQ(c->FindParameter("A"), 0);
}

TEST(AnimatorController, BadInputLoadsWithWarningsNamingTheCulprits) {
    LogCapture log(LogLevel::Warning);
    auto c = animtest::Controller(R"({
      "parameters": [{"name": "Speed", "type": "float"}, {"name": "Speed"}, {"name": "Odd", "type": "vector"}],
      "layers": [{"name": "Base Layer", "stateMachine": {
        "defaultState": "Nowhere",
        "states": [
          {"name": "Idle", "motion": "MissingClip", "speedParameter": "Tempo", "transitions": [
            {"destination": "Ghost", "duration": 0},
            {"destination": "Walk", "conditions": [{"parameter": "Sped", "mode": "greater"}]},
            {"destination": "Walk", "conditions": [{"parameter": "Speed", "mode": "if"}]},
            {"destination": "Walk"},
            {"destination": "Walk", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 1}]}
          ]},
          {"name": "Walk"}, {"name": "Walk"}
        ],
        "anyStateTransitions": [{"destinationMachine": "NoMachine", "conditions": [{"parameter": "Speed", "mode": "less"}]}]
      }}]})");
    ASSERT_EQ(c->layers().size(), 1u);
    const auto& layer = c->layers()[0];
    // Three states are declared, but the second Walk is dropped because its name is taken.
    ASSERT_EQ(layer.states.size(), 2u);
    // The others fail for a missing target, an unknown parameter, a condition mode that does not
    // suit a float, and having neither a condition nor an exit time.
    EXPECT_EQ(layer.states[0].transitions.size(), 1u);  // only the sound one survives
    EXPECT_TRUE(layer.anyStateTransitions.empty());
    // Machine 0 is the layer's root, and index 0 is Idle, the first state listed.
    EXPECT_EQ(layer.machines[0].defaultTarget.index, 0);  // fell back to the first state
    for (const char* what : {"'Ghost' not found", "unknown parameter 'Sped'", "'if' does not fit float", "neither exit time",
                             "clip 'MissingClip' not found", "unknown parameter 'Tempo'", "'Speed' is declared twice",
                             "unknown type 'vector'", "'Walk' appears twice", "'NoMachine' not found", "'Nowhere' not found"})
        EXPECT_TRUE(log.Contains(what, LogLevel::Warning)) << what;

    // The controller still runs.
    AnimatorPlayback p(c);
    // 2 is above the surviving transition's threshold of 1. After the Update the blend is still
    // running, so Walk is the next state and not yet the current one.
    p.SetFloat(H("Speed"), 2);
    p.Update(0.1f);
    EXPECT_TRUE(p.GetNextAnimatorStateInfo(0).IsName("Walk"));
}

TEST(AnimatorController, ClipCurvesOnUnknownParametersAreReported) {
    LogCapture log(LogLevel::Warning);
    auto c = animtest::Controller(R"({
      "parameters": [{"name": "Grounded", "type": "bool"}],
      "clips": [{"name": "Walk", "length": 1, "parameters": [
        {"name": "FootFal", "keys": [[0, 0]]}, {"name": "Grounded", "keys": [[0, 1]]}]}],
      "layers": [{"name": "Base Layer", "stateMachine": {"states": [{"name": "Walk", "motion": "Walk"}]}}]})");
    EXPECT_TRUE(log.Contains("unknown parameter 'FootFal'"));
    EXPECT_TRUE(log.Contains("'Grounded', which is not a float"));
    // One curve names no declared parameter and the other a bool, so neither is bound and playback
    // has no curve values to write.
    EXPECT_TRUE(c->bindings().parameters.empty());
}

TEST(AnimatorController, LoadsClipFilesBesideTheControllerAndRefusesPaths) {
    namespace fs = std::filesystem;
    // The directory name is fixed, and create_directories accepts one that already exists.
    const fs::path dir = fs::temp_directory_path() / "anim_controller_test";
    fs::create_directories(dir / "Clips");
    // The unnamed stream is closed at the end of the statement, so the file is complete before
    // Load reads it. The clip is found by its bare name in the Clips folder beside the controller.
    std::ofstream(dir / "Clips" / "Idle.clip.json") << R"({"length": 2, "loop": true})";
    std::ofstream(dir / "Hero.controller.json") << R"({"layers": [{"name": "Base Layer", "stateMachine": {"states": [
        {"name": "Idle", "motion": "Idle"}, {"name": "Sneaky", "motion": "../../etc/passwd"}]}}]})";
    LogCapture log(LogLevel::Warning);
    auto c = AnimatorController::Load((dir / "Hero.controller.json").string());
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->layers()[0].states[0].motion.clip, nullptr);
    EXPECT_FLOAT_EQ(c->layers()[0].states[0].motion.clip->length, 2);
    // A motion name containing path steps is not followed out of the folder. It counts as not
    // found, and the state stays in the layer without a clip.
    EXPECT_EQ(c->layers()[0].states[1].motion.clip, nullptr);
    EXPECT_TRUE(log.Contains("clip '../../etc/passwd' not found"));
    // A missing controller file gives null, unlike bad content, which loads as far as it can.
    EXPECT_EQ(AnimatorController::Load((dir / "missing.json").string()), nullptr);
    fs::remove_all(dir);
}

}  // namespace
