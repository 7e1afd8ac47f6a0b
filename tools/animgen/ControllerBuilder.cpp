/*
 * Builds animation controllers as JSON: parameters, and layers of states that name clips and the
 * transitions between them. The small helpers each make one piece, and PlayerController,
 * CharacterController and DemoController nest these into a whole document. States, clips and
 * parameters are tied together by name alone and nothing here checks them, so a rename has to be
 * made everywhere, including in the clip list. JSON values are copied when nested, so a state list
 * has to be complete before it goes into its layer.
 */
#include "ControllerBuilder.h"

namespace animgen {

using nlohmann::json;

namespace {

// Only a null default is left out; an explicit false or 0 would still be written.
json Param(const char* name, const char* type, json def = nullptr) {
    json p{{"name", name}, {"type", type}};
    if (!def.is_null()) p["default"] = def;
    return p;
}
json If(const char* p) { return {{"parameter", p}, {"mode", "if"}}; }
json IfNot(const char* p) { return {{"parameter", p}, {"mode", "ifNot"}}; }
json Greater(const char* p, float v) { return {{"parameter", p}, {"mode", "greater"}, {"threshold", v}}; }

// Without an exit time, the transition depends on its conditions alone.
json To(const char* destination, float duration, json conditions = json::array()) {
    return {{"destination", destination}, {"duration", duration}, {"conditions", std::move(conditions)}};
}
// The exit time counts in plays of the clip, not seconds: 0.8 of the 0.45 s Land clip is 0.36 s,
// and 2.0 means two full loops. Conditions may be added, as for Cooldown to Pursuit.
json AfterExit(const char* destination, float exitTime, float duration, json conditions = json::array()) {
    json t = To(destination, duration, std::move(conditions));
    t["hasExitTime"] = true;
    t["exitTime"] = exitTime;
    return t;
}
// The motion is either a clip name or a blend tree object. Empty transitions and a missing tag
// leave no key behind, so code that edits states afterwards must check for the key first.
json State(const char* name, json motion, json transitions = json::array(), const char* tag = nullptr) {
    json s{{"name", name}, {"motion", std::move(motion)}};
    if (!transitions.empty()) s["transitions"] = std::move(transitions);
    if (tag) s["tag"] = tag;
    return s;
}

}  // namespace

// The base layer moves the whole body and holds the melee combo as a nested machine; two further
// layers, masked to the arms, add aiming and an airborne arm pose on top.
json PlayerController() {
    // Grounded starts true, since with false the default Locomotion state would meet its condition
    // for Airborne straight away. FireRate starts at 1 because the Fire state takes its speed from
    // it. FootFall has the name of the curve that BuildClip writes into the player's walking
    // clips.
    json parameters = json::array({
        Param("ForwardSpeed", "float"), Param("HorizontalSpeed", "float"), Param("AirborneVerticalSpeed", "float"),
        Param("Grounded", "bool", true), Param("HaveJetpack", "bool"), Param("AngleDeltaRad", "float"),
        Param("StateTime", "float"), Param("InputDetected", "bool"), Param("TimeoutToIdle", "trigger"),
        Param("FootFall", "float"), Param("Hurt", "trigger"), Param("HurtFromX", "float"), Param("HurtFromY", "float"),
        Param("Death", "trigger"), Param("Respawn", "trigger"), Param("MeleeAttack", "trigger"),
        Param("RifleAttack", "bool"), Param("Grenade", "bool"), Param("FireRate", "float", 1), Param("CanFire", "bool"),
    });
    // Walking and running in every direction, by the two speeds the controller writes.
    json locomotion{{"blendTree",
                     {{"type", "2d"},
                      {"parameters", {"HorizontalSpeed", "ForwardSpeed"}},
                      {"children",
                       {{{"motion", "Idle"}, {"position", {0, 0}}},
                        {{"motion", "Walk"}, {"position", {0, 3}}},
                        {{"motion", "Run"}, {"position", {0, 8}}},
                        {{"motion", "WalkBack"}, {"position", {0, -3}}},
                        {{"motion", "WalkBack"}, {"position", {0, -8}}, {"timeScale", 1.7}},
                        {{"motion", "StrafeLeft"}, {"position", {-3, 0}}},
                        {{"motion", "StrafeLeft"}, {"position", {-8, 0}}, {"timeScale", 1.6}},
                        {{"motion", "StrafeRight"}, {"position", {3, 0}}},
                        {{"motion", "StrafeRight"}, {"position", {8, 0}}, {"timeScale", 1.6}}}}}}};
    // Blends by vertical speed: -10 is all Fall, 10 all JumpRise, and 0 lies midway between them.
    json airborne{{"blendTree",
                   {{"type", "1d"},
                    {"parameter", "AirborneVerticalSpeed"},
                    {"children", {{{"motion", "Fall"}, {"threshold", -10}}, {{"motion", "JumpRise"}, {"threshold", 10}}}}}}};
    // Locomotion must stay first, because the melee transition is added to states[0] further down.
    // Hurt, ZuvelDeath, Dead and Respawn carry the BlockInput tag. Dead has no timed exit and
    // waits for the Respawn trigger, while the states around it move on by exit time.
    json states = json::array({
        State("Locomotion", locomotion,
              {To("Airborne", 0.15f, {IfNot("Grounded")}), To("IdleLookAround", 0.3f, {If("TimeoutToIdle")}),
               To("TossGrenade", 0.1f, {If("Grenade"), If("Grounded")})}),
        State("IdleLookAround", "IdleLookAround",
              {To("Locomotion", 0.2f, {If("InputDetected")}), AfterExit("Locomotion", 0.95f, 0.25f)}),
        State("Airborne", airborne, {To("Land", 0.05f, {If("Grounded")})}),
        State("Land", "Land",
              {To("Locomotion", 0.15f, {If("InputDetected")}), AfterExit("Locomotion", 0.8f, 0.15f)}),
        State("Hurt", "Hurt", {AfterExit("Locomotion", 0.85f, 0.15f)}, "BlockInput"),
        State("ZuvelDeath", "ZuvelDeath", {AfterExit("Dead", 1.0f, 0.2f)}, "BlockInput"),
        State("Dead", "Dead", {To("Respawn", 0.1f, {If("Respawn")})}, "BlockInput"),
        State("Respawn", "Respawn", {AfterExit("Locomotion", 0.95f, 0.2f)}, "BlockInput"),
        State("TossGrenade", "TossGrenade", {AfterExit("Locomotion", 0.9f, 0.15f)}),
    });
    // Each step of the combo chains on a press after the swing's first part.
    auto chain = [](const char* next) {
        // Needs both the trigger and a StateTime above 0.45. Without a press the swing runs on to
        // its own exit at 0.95, which is listed after this transition.
        return To(next, 0.1f, {If("MeleeAttack"), Greater("StateTime", 0.45f)});
    };
    // The exits are written out by hand because To always names a destination, and leaving the
    // machine has none. The fourth stroke has only the exit, so the combo ends there.
    json combat{{"name", "MeleeCombatSM"},
                {"defaultState", "ZuvelCombo1"},
                {"states",
                 {State("ZuvelCombo1", "ZuvelCombo1", {chain("ZuvelCombo2"), {{"exit", true}, {"hasExitTime", true}, {"exitTime", 0.95}, {"duration", 0.15}}}),
                  State("ZuvelCombo2", "ZuvelCombo2", {chain("ZuvelCombo3"), {{"exit", true}, {"hasExitTime", true}, {"exitTime", 0.95}, {"duration", 0.15}}}),
                  State("ZuvelCombo3", "ZuvelCombo3", {chain("ZuvelCombo4"), {{"exit", true}, {"hasExitTime", true}, {"exitTime", 0.95}, {"duration", 0.15}}}),
                  State("ZuvelCombo4", "ZuvelCombo4", {{{"exit", true}, {"hasExitTime", true}, {"exitTime", 0.95}, {"duration", 0.2}}})}}};
    // Also written by hand, since its target is a machine and not a state. This is the one way
    // into the combo, so a swing starts from Locomotion and not from the air or the grenade throw.
    // It has to come before states is copied into base.
    states[0]["transitions"].push_back({{"destinationMachine", "MeleeCombatSM"}, {"duration", 0.1}, {"conditions", {If("MeleeAttack")}}});
    // The any-state transitions let death and hurt interrupt whatever is playing, the combo
    // included. Death is listed ahead of Hurt, and canTransitionToSelf is false so that a state
    // already playing is not restarted by its own trigger.
    json base{{"name", "Base Layer"},
              {"stateMachine",
               {{"defaultState", "Locomotion"},
                {"states", states},
                {"stateMachines", {combat}},
                {"anyStateTransitions",
                 {{{"destination", "ZuvelDeath"}, {"duration", 0.1}, {"canTransitionToSelf", false}, {"conditions", {If("Death")}}},
                  {{"destination", "Hurt"}, {"duration", 0.05}, {"canTransitionToSelf", false}, {"conditions", {If("Hurt")}}}}}}}};
    // Masks hold full bone paths, unlike the pose functions, which use bare bone names. Spine and
    // legs are not listed, so the base layer keeps driving them while the arms aim.
    const json arms = {"Hips/Spine/LeftUpperArm", "Hips/Spine/RightUpperArm"};
    // Starting to fire needs both RifleAttack and CanFire, but leaving looks only at RifleAttack,
    // at the 0.95 point of the clip. While it stays set, the looping Firing clip repeats.
    json ranged{{"name", "RangedWeapon"},
                {"mask", arms},
                {"stateMachine",
                 {{"defaultState", "Idle"},
                  {"states",
                   {State("Idle", "RangedIdle", {To("Fire", 0.05f, {If("RifleAttack"), If("CanFire")})}),
                    [] {
                        // State has no argument for a speed parameter, so the key is added before
                        // the state goes into the list.
                        json s = State("Fire", "Firing", {AfterExit("Idle", 0.95f, 0.0f, {IfNot("RifleAttack")})});
                        s["speedParameter"] = "FireRate";
                        return s;
                    }()}}}}};
    // A single state at a fixed weight of 0.35 on the left arm; no condition in this layer
    // switches it on or off.
    json airborneArms{{"name", "RangedWeaponAirborne"},
                      {"weight", 0.35},
                      {"mask", {"Hips/Spine/LeftUpperArm"}},
                      {"stateMachine", {{"states", {State("Idle", "AirborneArms")}}}}};
    return {{"name", "Player"}, {"parameters", parameters}, {"layers", {base, ranged, airborneArms}}};
}

// One graph serves several characters: they differ in the controller's name and in the prefix of
// their behaviour types.
json CharacterController(const std::string& name, const std::string& prefix) {
    // Joins prefix, SMB and the state's name, so a prefix of Foo and the state Attack give
    // FooSMBAttack.
    auto behaviour = [&](const char* state) { return json::array({{{"type", prefix + "SMB" + state}}}); };
    json parameters = json::array({Param("InPursuit", "bool"), Param("Attack", "trigger"), Param("Hit", "trigger"),
                                   Param("VerticalHitDot", "float"), Param("HorizontalHitDot", "float"),
                                   Param("Thrown", "trigger"), Param("Grounded", "bool", true), Param("Spotted", "trigger"),
                                   Param("NearBase", "bool", true)});
    // Takes the state by value and returns the extended copy, so it can wrap a State call inside
    // the list.
    auto with = [&](json s, const char* state) {
        s["behaviours"] = behaviour(state);
        return s;
    };
    // Idle is a machine of its own with one state, and the behaviour with its grunt times of 3 to
    // 8 sits on the machine rather than on that state.
    json idleMachine{{"name", "Idle"},
                     {"defaultState", "BrakkusIdle"},
                     {"behaviours", {{{"type", prefix + "SMBIdle"}, {"minimumIdleGruntTime", 3}, {"maximumIdleGruntTime", 8}}}},
                     {"states", {State("BrakkusIdle", "BrakkusIdle")}},
                     {"exitTransitions", json::array()}};
    // Leaving idle: from the machine's one state.
    idleMachine["states"][0]["transitions"] = {To("Spotted", 0.1f, {If("Spotted")}), To("Pursuit", 0.2f, {If("InPursuit")})};
    // The usual round is Spotted, Pursuit, Attack, Cooldown, then Attack or Pursuit again. Losing
    // InPursuit leads to Return from Spotted, Pursuit and Cooldown, but not from Attack, which
    // first runs to 0.95 of its clip. Hit and Fall also resume through Cooldown. Death has no
    // transitions of its own and no behaviour, only the Dead tag.
    json states = json::array({
        with(State("Spotted", "EnemySpotted",
                   {To("Return", 0.2f, {IfNot("InPursuit")}), AfterExit("Pursuit", 0.9f, 0.15f)}), "Spotted"),
        with(State("Pursuit", "EnemyRun", {To("Attack", 0.1f, {If("Attack")}), To("Return", 0.25f, {IfNot("InPursuit")})}),
             "Pursuit"),
        with(State("Attack", "EnemyAttack", {AfterExit("Cooldown", 0.95f, 0.1f)}), "Attack"),
        with(State("Cooldown", "EnemyCooldown",
                   {To("Attack", 0.1f, {If("Attack")}), To("Return", 0.25f, {IfNot("InPursuit")}),
                    AfterExit("Pursuit", 0.95f, 0.2f, {If("InPursuit")})}),
             "Cooldown"),
        with(State("Hit", "Hit", {AfterExit("Cooldown", 0.9f, 0.1f)}), "Hit"),
        with(State("Fall", "Fall", {To("Cooldown", 0.15f, {If("Grounded")})}), "Fall"),
        with(State("Return", "EnemyWalk", {To("Idle", 0.25f, {If("NearBase")}), To("Pursuit", 0.2f, {If("InPursuit")})}),
             "Return"),
        State("Death", "Thrown", json::array(), "Dead"),
    });
    // "Idle" as a destination names the machine: entering it runs its entry.
    for (json& s : states)
        if (s.contains("transitions"))
            for (json& t : s["transitions"])
                if (t["destination"] == "Idle") {
                    // To can only write a destination state, so the key is swapped here; at
                    // present this affects Return alone. It edits the states in place and must run
                    // before base copies them. The contains check above skips Death, which has no
                    // transitions key.
                    t.erase("destination");
                    t["destinationMachine"] = "Idle";
                }
    // Thrown comes first, ahead of Hit and Fall. Fall tests a bool that holds for the whole time
    // in the air, so canTransitionToSelf must stay false or the state could keep re-entering
    // itself.
    json base{{"name", "Base Layer"},
              {"stateMachine",
               {{"defaultState", "Idle"},
                {"states", states},
                {"stateMachines", {idleMachine}},
                {"anyStateTransitions",
                 {{{"destination", "Death"}, {"duration", 0.05}, {"canTransitionToSelf", false}, {"conditions", {If("Thrown")}}},
                  {{"destination", "Hit"}, {"duration", 0.05}, {"canTransitionToSelf", false}, {"conditions", {If("Hit")}}},
                  {{"destination", "Fall"}, {"duration", 0.15}, {"canTransitionToSelf", false}, {"conditions", {IfNot("Grounded")}}}}}}}};
    return {{"name", name}, {"parameters", parameters}, {"layers", {base}}};
}

// The two lists run in parallel: loops needs an entry for every clip, and clips must not be empty,
// since its first entry becomes the default state. Clip names serve as state names, so they have
// to be unique.
json DemoController(const std::vector<std::string>& clips, const std::vector<bool>& loops) {
    json states = json::array();
    for (size_t i = 0; i < clips.size(); ++i) {
        // The modulo sends the last clip back to the first: with three clips, index 2 gives 3 % 3
        // = 0. A single clip leads to itself.
        const std::string next = clips[(i + 1) % clips.size()];
        // Loops play twice, one-shots once, then the next clip.
        states.push_back({{"name", clips[i]},
                          {"motion", clips[i]},
                          {"transitions", {{{"destination", next}, {"hasExitTime", true}, {"exitTime", loops[i] ? 2.0 : 1.0},
                                            {"duration", 0.2}}}}});
    }
    // FootFall is declared because clips with a footFall function carry a curve of that name.
    return {{"name", "RigDemo"},
            {"parameters", {Param("FootFall", "float")}},
            {"layers", {{{"name", "Base Layer"}, {"stateMachine", {{"defaultState", clips.front()}, {"states", states}}}}}}};
}

}  // namespace animgen
