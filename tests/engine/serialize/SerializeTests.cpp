/*
 * Checks how reflected records, components, scenes and prefabs travel to and from JSON, and that
 * bad input gives errors rather than exceptions. The sample types list their members in Reflect;
 * JSON mapping, access by name, instantiation and scene building are then tested on them. Scene
 * tests build a document into live objects, follow the references between them and read the
 * captured log. The runtime and the type registry are shared by the whole process, so tests that
 * build components reset the runtime and register the types by name first. Prefab tests also point
 * the asset root at a temporary folder and put it back afterwards.
 */
#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/JsonMapping.h"
#include "engine/serialize/SceneFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine;

namespace testns {
// The values have a gap, so the number 7 matches a real enumerator and must still be refused in
// JSON, where only names are read.
enum class Kind { sword = 0, jetpack = 7 };
// Holds one member of each sort the mapping has to handle: enumeration, integer, string, list of
// enumerations and vector. The starting values matter, because a member missing from the input
// keeps what it had.
struct Item {
    Kind type = Kind::sword;
    int price = 0;
    std::string name;
    std::vector<Kind> tags;
    Vector3 offset{0.0f};
    static void Reflect(TypeBuilder<Item>& t) {
        t.Field("type", &Item::type).Field("price", &Item::price).Field("name", &Item::name);
        t.Field("tags", &Item::tags).Field("offset", &Item::offset);
    }
};
// Nests records in a list, so that reading a Shop has to go through the Reflect of Item as well.
struct Shop {
    std::vector<Item> items;
    bool open = true;
    static void Reflect(TypeBuilder<Shop>& t) { t.Field("items", &Shop::items).Field("open", &Shop::open); }
};

// Carries references to a component, to an object and to a list of objects, the cases that copying
// and scene loading must remap or resolve. The jumps counter is left out of Reflect, so the tests
// change it only through the operation Jump.
struct Follower : Component {
    float speed = 1.0f;
    Ref<Transform> target;
    Ref<GameObject> outside;
    std::vector<Ref<GameObject>> friends;
    int jumps = 0;
    void Jump(int n) { jumps += n; }
    static void Reflect(TypeBuilder<Follower>& t) {
        t.Field("speed", &Follower::speed).Field("target", &Follower::target);
        t.Field("outside", &Follower::outside).Field("friends", &Follower::friends);
        t.Operation("Jump", &Follower::Jump);
    }
};
// Inherit brings in the members and operations of the base; the tests reach speed and Jump by name
// on this type and depend on it.
struct FastFollower : Follower {
    bool turbo = false;
    static void Reflect(TypeBuilder<FastFollower>& t) {
        t.Inherit<Follower>();
        t.Field("turbo", &FastFollower::turbo);
    }
};
}  // namespace testns

// These strings are the spelling used in JSON. A name that is not listed, such as "laser", is a
// read error.
ENGINE_ENUM_NAMES(testns::Kind, {testns::Kind::sword, "sword"}, {testns::Kind::jetpack, "jetpack"})

namespace {
// Counts wake-ups in a static member that outlives any one object and any runtime reset, so a test
// that reads it must set it to zero or compare with an earlier count.
struct Marker : Component {
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

// Starts each test from a reset runtime and registers the component types under the names that
// scene documents use in "type". The reset in TearDown keeps objects of one test from reaching the
// next.
class SerializeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        TypeRegistry::Instance().RegisterComponent<testns::Follower>("Follower");
        TypeRegistry::Instance().RegisterComponent<testns::FastFollower>("FastFollower");
    }
    void TearDown() override { FrameLoop::ResetRuntime(); }
};

TEST_F(SerializeTest, RecordsWriteEnumsByNameAndReadOnlyPresentMembers) {
    testns::Shop shop;
    shop.items.push_back({testns::Kind::jetpack, 750000, "Jetpack", {testns::Kind::sword}, {1, 2, 3}});
    nlohmann::json j = ToJson(shop);
    EXPECT_EQ(j["items"][0]["type"], "jetpack");
    EXPECT_EQ(j["items"][0]["tags"][0], "sword");
    EXPECT_EQ(j["items"][0]["offset"]["y"], 2.0f);

    testns::Shop back;
    // Set to the opposite of the value written, so that the check below proves the member was read
    // and not just left at its default.
    back.open = false;
    ASSERT_TRUE(FromJson(j, back));
    EXPECT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].price, 750000);
    EXPECT_TRUE(back.open);

    testns::Item partial;
    partial.price = 5;
    // Only name is taken from this input. The unknown member is passed over without an error, and
    // price stays 5.
    ASSERT_TRUE(FromJson(nlohmann::json{{"name", "x"}, {"unknown", 1}}, partial));
    EXPECT_EQ(partial.price, 5) << "missing members keep their value";
    EXPECT_EQ(partial.name, "x");
}

TEST_F(SerializeTest, BadKindsAreErrorsThatNameTheMember) {
    struct Case { nlohmann::json input; std::string fragment; };
    // Each input breaks one member, and the fragment must lead the reader to it. For tags, "[1]"
    // is the zero-based place of "nope", the second entry. The prices 1.5 and 1e20 are numbers,
    // but an int can hold neither without loss, so they are refused rather than rounded or cut.
    std::vector<Case> cases = {
        {{{"price", "cheap"}}, "member 'price'"},
        {{{"type", "laser"}}, "unknown enumeration name \"laser\""},
        {{{"type", 7}}, "member 'type'"},
        {{{"tags", {"sword", "nope"}}}, "[1]"},
        {{{"price", 1.5}}, "member 'price'"},
        {{{"price", 1e20}}, "member 'price'"},
        {{{"offset", "up"}}, "member 'offset'"},
    };
    for (auto& c : cases) {
        testns::Item item;
        std::string error;
        EXPECT_FALSE(FromJson(c.input, item, &error)) << c.input.dump();
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.input.dump() << " -> " << error;
    }
}

TEST_F(SerializeTest, ParseJsonRefusesDeepNestingAndGarbage) {
    // Ten thousand open brackets are also a syntax error, so looking for "nested" proves that the
    // depth check answered first, before a deep recursion could use up the stack.
    std::string deep(10000, '[');
    std::string error;
    EXPECT_FALSE(ParseJson(deep, &error));
    EXPECT_NE(error.find("nested"), std::string::npos);
    EXPECT_FALSE(ParseJson("{\"a\": ", &error));
    EXPECT_FALSE(ParseJson("", &error));
    // Brackets inside a string are text and open no nesting.
    EXPECT_TRUE(ParseJson("{\"s\": \"[[[[\"}"));
}

TEST_F(SerializeTest, ParseJsonNeverThrowsAndItsErrorsAreUtf8) {
    // Covers the ways a parse can fail: depth, numbers too large for a double, invalid bytes and
    // broken syntax. The 65 braces stand just one level past the limit of 64 passed below.
    const struct {
        std::string text, fragment;
    } cases[] = {
        {std::string(100000, '[') + std::string(100000, ']'), "nested deeper"},
        {R"({"price": 1e400})", "number overflow"},
        {R"([-1e400])", "number overflow"},
        {"{\"cmd\": \"\xff\"}", "invalid"},
        {"{\"cmd\": \"\xc3\xa9\" \"", "syntax error"},  // the error quotes half of the character
        {std::string(65, '{'), "nested deeper"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, &error, JsonLimits{1u << 20, 64})) << c.text.substr(0, 40);
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        // ValidUtf8 returns good text unchanged, so equality here means the error message is
        // itself valid UTF-8.
        EXPECT_EQ(ValidUtf8(error), error);
        // By default nlohmann's dump throws on invalid UTF-8, so an error that quoted a broken
        // byte could not be sent on as JSON.
        EXPECT_NO_THROW(nlohmann::json(error).dump());
    }
}

TEST_F(SerializeTest, ValidUtf8ReplacesEveryBadSequenceAndKeepsGoodOnes) {
    // The number of replacement marks is part of the rule. A good start that is cut short gives
    // one mark for the whole piece, while bytes that can begin no valid sequence give one each:
    // two for the overlong form, three for the surrogate, four past the last code point. The
    // literal with "b" is split because a hex escape would otherwise swallow the b as another
    // digit.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\xb4", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8f\xb4"},
        {"a\xff" "b", "a\xef\xbf\xbd" "b"},
        {"\xc3", "\xef\xbf\xbd"},                    // cut short
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},  // overlong
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // past U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(ValidUtf8(c.in), c.out) << c.in;
    // The bad byte is replaced in the output, where a plain dump would throw.
    EXPECT_EQ(DumpJson(nlohmann::json{{"t", "x\xff"}}), "{\"t\":\"x\xef\xbf\xbd\"}");
}

TEST_F(SerializeTest, InstantiateRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* root = GameObject::Create("root");
    GameObject* eye = GameObject::Create("eye", root->transform());
    // The derived type is used so that the copy must keep the exact component type as well as the
    // members from both levels.
    auto* f = root->AddComponent<testns::FastFollower>();
    f->speed = 7;
    f->turbo = true;
    f->target = eye->transform();
    f->outside = outside;
    // One entry inside the copied tree and one outside it, so both rules are tested within a
    // single list.
    f->friends = {eye, outside};
    // The enabled state is not among the members in Reflect, so the copy has to carry it
    // separately.
    f->SetEnabled(false);

    GameObject* copy = Instantiate(root, Vector3(5, 0, 0), Quat::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "root(Clone)");
    auto* cf = copy->GetComponent<testns::FastFollower>();
    ASSERT_NE(cf, nullptr);
    EXPECT_EQ(cf->speed, 7);
    EXPECT_TRUE(cf->turbo);
    EXPECT_FALSE(cf->enabled());
    Transform* copyEye = copy->transform()->Find("eye");
    ASSERT_NE(copyEye, nullptr);
    // The reference must move to the copy's own eye; left alone, the copy would go on following a
    // child of the original.
    EXPECT_EQ(cf->target.get(), copyEye);
    EXPECT_EQ(cf->outside.get(), outside);
    EXPECT_EQ(cf->friends[0].get(), copyEye->gameObject());
    EXPECT_EQ(cf->friends[1].get(), outside);
    EXPECT_NEAR(copy->transform()->position().x, 5, 1e-5);
}

TEST_F(SerializeTest, FieldsAndOperationsByName) {
    // speed and Jump are declared on the base, so finding them by name here goes through Inherit.
    auto* f = GameObject::Create("a")->AddComponent<testns::FastFollower>();
    std::string error;
    EXPECT_TRUE(SetField(*f, "speed", 3.5, &error)) << error;
    // 3.5 is exact in a float, so comparing it with the double needs no tolerance.
    EXPECT_EQ(GetField(*f, "speed"), 3.5);
    EXPECT_FALSE(SetField(*f, "speed", "fast", &error));
    EXPECT_FALSE(SetField(*f, "nope", 1, &error));
    // Arguments come as an array with one element for each parameter.
    EXPECT_TRUE(CallOperation(*f, "Jump", nlohmann::json::array({2}), nullptr, &error)) << error;
    EXPECT_EQ(f->jumps, 2);
    EXPECT_FALSE(CallOperation(*f, "Jump", nlohmann::json::array({"x"}), nullptr, &error));
    // Takes the bare value instead of an array and returns 1 for the one component reached. It
    // adds to the 2 from before, which makes 3.
    EXPECT_EQ(SendMessage(f->gameObject(), "Jump", 1), 1);
    EXPECT_EQ(f->jumps, 3);
}

TEST_F(SerializeTest, SceneDocumentsBuildObjectsAndReportBadPartsWithoutStopping) {
    // Mixes good parts with three bad ones: an unknown component type, a string for speed and a
    // number in place of a child. None of them may keep the parts after it from being built.
    nlohmann::json doc = nlohmann::json::parse(R"({
      "objects": [
        {"name": "Target", "id": 1, "position": [1, 2, 3], "tag": "Player"},
        {"name": "Hunter", "layer": 3,
         "components": [
           {"type": "Follower", "fields": {"speed": 4, "target": {"ref": 1}}},
           {"type": "Teleporter"},
           {"type": "Follower", "fields": {"speed": "slow"}}
         ],
         "children": [{"name": "Hat", "rotation": [0, 90, 0]}, 42]}
      ]})");
    LogCapture log;
    auto roots = SceneFile::Build(doc, SceneManager::GetActiveScene(), nullptr, "test.scene.json");
    ASSERT_EQ(roots.size(), 2u);
    auto followers = roots[1]->GetComponents<testns::Follower>();
    // The Follower with the bad speed is still added; only the member that failed is left at its
    // default.
    ASSERT_EQ(followers.size(), 2u);
    EXPECT_EQ(followers[0]->speed, 4);
    // The document refers to object 1, but the field holds a Transform, so the reference resolves
    // to that object's transform.
    EXPECT_EQ(followers[0]->target.get(), roots[0]->transform());
    EXPECT_EQ(followers[1]->speed, 1) << "a bad value keeps the default";
    EXPECT_TRUE(log.Contains("test.scene.json: Hunter: unknown component type 'Teleporter'", LogLevel::Error));
    EXPECT_TRUE(log.Contains("member 'speed'", LogLevel::Error));
    EXPECT_NE(roots[1]->transform()->Find("Hat"), nullptr);
    EXPECT_NEAR(roots[0]->transform()->position().y, 2, 1e-6);

    // What is written reads back the same.
    nlohmann::json written = SceneFile::Write(roots);
    // The document is written before this reset, as the objects in roots belong to the runtime
    // being cleared. The second build then has nothing but the written text to work from.
    FrameLoop::ResetRuntime();
    auto again = SceneFile::Build(written, SceneManager::GetActiveScene(), nullptr, "written");
    ASSERT_EQ(again.size(), 2u);
    auto f2 = again[1]->GetComponent<testns::Follower>();
    ASSERT_NE(f2, nullptr);
    // The ids must be written so that references still meet their objects when read back.
    EXPECT_EQ(f2->target.get(), again[0]->transform());
}

TEST_F(SerializeTest, MembersOfAnotherKindAreReportedNotThrown) {
    // Each of these aborted the game with an exception of the JSON library.
    const struct {
        const char* document;
        const char* fragment;
    } cases[] = {
        {R"({"objects": [{"name": [{"name": "C"}], "components": [{"type": "Follower"}]}]})", "member 'name' must be a string"},
        {R"({"objects": [{"name": "H", "components": [{"type": "Follower", "existing": "yes"}]}]})", "member 'existing' must be true or false"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        std::vector<GameObject*> roots;
        ASSERT_NO_THROW(roots = SceneFile::Build(nlohmann::json::parse(c.document), SceneManager::GetActiveScene(),
                                                 nullptr, "kinds.scene.json"))
            << c.document;
        // The bad member costs only itself: the object is built and its Follower is there. With
        // "existing" unreadable, the component is added as a new one.
        ASSERT_EQ(roots.size(), 1u) << c.document;
        EXPECT_EQ(roots[0]->GetComponents<testns::Follower>().size(), 1u) << c.document;
        EXPECT_TRUE(log.Contains(c.fragment)) << c.document;
    }
}

TEST_F(SerializeTest, SceneLoadingSingleAdditiveBackgroundAndPersistentObjects) {
    // The counter is static, so earlier wake-ups would otherwise be counted here.
    Marker::awakes = 0;
    SceneManager::SetBuildList({"A", "B"});
    // Runs while the scene is being built. Awake must wait until the builder has returned, or
    // components could wake before the objects they refer to exist; the count is therefore still 0
    // inside and 1 after the tick.
    SceneManager::RegisterSceneBuilder("A", [](Scene&) {
        GameObject::Create("inA")->AddComponent<Marker>();
        EXPECT_EQ(Marker::awakes, 0) << "objects of a scene being built sleep";
    });
    SceneManager::RegisterSceneBuilder("B", [](Scene&) { GameObject::Create("inB"); });
    int loaded = 0;
    SceneManager::sceneLoaded.Add([&](Scene*, LoadSceneMode) { ++loaded; });

    // Index 0 is "A" in the build list. Each load in this test is followed by a tick before its
    // result is read.
    SceneManager::LoadScene(0);
    FrameLoop::Tick();
    EXPECT_EQ(Marker::awakes, 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    // A Ref tests false once its object is gone, so it can be checked later without touching a
    // dead pointer.
    Ref<GameObject> keep = keeper;

    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    FrameLoop::Tick();
    EXPECT_NE(GameObject::Find("inA"), nullptr);
    EXPECT_NE(GameObject::Find("inB"), nullptr);

    auto op = SceneManager::LoadSceneAsync("B");
    // Holds the load just before activation: over six ticks progress stops at 0.9 and the
    // operation is not done, with the old scenes still in place.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) { FrameLoop::Tick(); progress.push_back(op->progress()); }
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    op->allowSceneActivation = true;
    // Once released, the load gets three frames to activate and unload the others.
    FrameLoop::Step(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(GameObject::Find("inA"), nullptr) << "single load unloads the others";
    EXPECT_TRUE(keep) << "persistent objects survive";
    // One each for "A", the additive "B" and the background "B".
    EXPECT_EQ(loaded, 3);

    // An object kept across loads while its scene was being built still wakes.
    SceneManager::RegisterSceneBuilder("C", [](Scene&) {
        // Marked as persistent while still asleep, the object must not be missed when the scene's
        // own objects are woken.
        GameObject* go = GameObject::Create("kept");
        go->AddComponent<Marker>();
        DontDestroyOnLoad(go);
    });
    int awakesBefore = Marker::awakes;
    SceneManager::LoadScene("C");
    FrameLoop::Tick();
    EXPECT_EQ(Marker::awakes, awakesBefore + 1);

    LogCapture log;
    SceneManager::LoadScene("Nowhere");
    FrameLoop::Tick();
    EXPECT_TRUE(log.Contains("Nowhere", LogLevel::Error));
    // A failed load leaves the current scene active.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "C");
}

// Prefabs that contain themselves, directly or through another, recursed without end.
class PrefabCycleTest : public ::testing::Test {
protected:
    // Remembers the root in use, then builds a folder of its own. The process id keeps test runs
    // at the same time apart, and removing the folder first clears what an aborted run with the
    // same id may have left.
    void SetUp() override {
        shipped = AssetDatabase::root();
        folder = std::filesystem::temp_directory_path() / ("saltmarrow-prefab-cycles-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "P");
        AssetDatabase::SetRoot(folder.string());
    }
    // The root goes back before the folder is deleted, so it does not name a missing directory.
    void TearDown() override {
        AssetDatabase::SetRoot(shipped);
        std::filesystem::remove_all(folder);
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a test loads it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder / "P" / (name + ".prefab.json")) << text;
    }
    std::string shipped;
    std::filesystem::path folder;
};

TEST_F(PrefabCycleTest, APrefabThatContainsItselfIsRefusedWithOneError) {
    Write("Self", R"({"objects": [{"name": "Self", "prefab": "P/Self"}]})");
    Write("A", R"({"objects": [{"name": "A", "children": [{"name": "ToB", "prefab": "P/B"}]}]})");
    // Closes the loop from A to B and back. The full file name must count as the same prefab as
    // "P/A", or the cycle would be noticed a round late and more than once.
    Write("B", R"({"objects": [{"name": "B", "prefab": "P/A.prefab.json"}]})");
    Write("Fine", R"({"objects": [{"name": "Fine", "children": [{"name": "Twice", "prefab": "P/Leaf"}, {"name": "Again", "prefab": "P/Leaf"}]}]})");
    Write("Leaf", R"({"objects": [{"name": "Leaf"}]})");
    for (const char* cyclic : {"P/Self", "P/A", "P/B"}) {
        // Without this, a result kept from an earlier name could answer for the next and leave its
        // log without the expected error.
        AssetDatabase::ClearCache();
        // A new capture for each name makes the count of one error apply to that name alone.
        LogCapture log;
        EXPECT_EQ(AssetDatabase::LoadPrefab(cyclic), nullptr) << cyclic;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << cyclic;
        EXPECT_TRUE(log.Contains("contains itself", LogLevel::Error)) << cyclic;
    }
    LogCapture log;
    GameObject* fine = AssetDatabase::LoadPrefab("P/Fine");
    ASSERT_NE(fine, nullptr) << "the same prefab twice in one tree is no cycle";
    // A prefab counts as a cycle only while it is still being loaded further up the chain; two
    // siblings may share one.
    EXPECT_EQ(fine->transform()->childCount(), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// A scene wires a part deep inside a prefab's copy to its own objects: an override entry
// with "path" names the child whose component it changes.
TEST_F(PrefabCycleTest, AnOverrideWithAPathReachesAComponentInsideThePrefabCopy) {
    // This fixture sets up only the asset folder, so tests that build scenes reset the runtime and
    // register the type themselves.
    FrameLoop::ResetRuntime();
    TypeRegistry::Instance().RegisterComponent<testns::Follower>("Follower");
    Write("Flow", R"({"objects": [{"name": "Flow", "children": [{"name": "Hud", "children": [
        {"name": "Panel", "components": [{"type": "Follower", "fields": {"speed": 2}}]}]}]}]})");
    // "existing" changes a component the prefab already has instead of adding one. The first entry
    // reaches Panel and wires it to objects 7 and 8 of the scene; the second has a path that leads
    // nowhere.
    const auto scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Controls", "id": 7, "children": [{"name": "Jump", "id": 8}]},
        {"name": "Flow", "prefab": "P/Flow", "components": [
            {"type": "Follower", "existing": true, "path": "Hud/Panel",
             "fields": {"outside": {"ref": 7}, "friends": [{"ref": 8}, null]}},
            {"type": "Follower", "existing": true, "path": "Hud/Nowhere", "fields": {"speed": 9}}]}]})");
    LogCapture log;
    auto roots = SceneFile::Build(scene, nullptr, nullptr, "wiring");
    ASSERT_EQ(roots.size(), 2u);
    Transform* panel = roots[1]->transform()->Find("Hud/Panel");
    ASSERT_NE(panel, nullptr);
    auto* follower = panel->gameObject()->GetComponent<testns::Follower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->outside.get(), roots[0]);
    // The null entry keeps its place in the list, so the size is 2 and not 1.
    ASSERT_EQ(follower->friends.size(), 2u);
    // Object 8 is Jump, the first child of Controls.
    EXPECT_EQ(follower->friends[0].get(), roots[0]->transform()->GetChild(0)->gameObject());
    EXPECT_FLOAT_EQ(follower->speed, 2.0f) << "the prefab's own values stay";
    // Only the bad path may log an error; the good override and the null entry must stay silent.
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("no child at 'path' Hud/Nowhere", LogLevel::Error));
    EXPECT_EQ(roots[1]->GetComponent<testns::Follower>(), nullptr) << "a bad path adds nothing to the copy";
    FrameLoop::ResetRuntime();
}

// Inner parts of a prefab's copy carry no ids of the scene: a reference by place reaches them.
TEST_F(PrefabCycleTest, AReferenceByPathReachesAnInnerPartOfAnotherPrefabCopy) {
    FrameLoop::ResetRuntime();
    TypeRegistry::Instance().RegisterComponent<testns::Follower>("Follower");
    Write("Hud", R"({"objects": [{"name": "Hud", "children": [{"name": "Panel", "children": [{"name": "Button"}]}]}]})");
    // A path in a reference starts with the name of a root object, here "Hud". Find, used in the
    // check below, starts under the object it is called on, so the same button is "Panel/Button"
    // there.
    const auto scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Hud", "prefab": "P/Hud"},
        {"name": "Mover", "components": [{"type": "Follower", "fields": {
            "outside": {"path": "Hud/Panel/Button"}, "target": {"path": "Hud"},
            "friends": [{"path": "Hud/Panel/Nowhere"}]}}]}]})");
    LogCapture log;
    auto roots = SceneFile::Build(scene, nullptr, nullptr, "places");
    ASSERT_EQ(roots.size(), 2u);
    auto* follower = roots[1]->GetComponent<testns::Follower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->outside.get(), roots[0]->transform()->Find("Panel/Button")->gameObject());
    EXPECT_EQ(follower->target.get(), roots[0]->transform()) << "an object fills a component field with its part";
    EXPECT_TRUE(log.Contains("no object at path 'Hud/Panel/Nowhere'", LogLevel::Error));
    FrameLoop::ResetRuntime();
}

// A list of references whose one entry names a prefab that is not there keeps the
// others in their places; the broken one reads as empty but says it is unresolved,
// also in a copy of the object.
TEST_F(PrefabCycleTest, AReferenceListKeepsItsOtherEntriesWhenOnePrefabIsMissing) {
    FrameLoop::ResetRuntime();
    TypeRegistry::Instance().RegisterComponent<testns::Follower>("Follower");
    Write("Leaf", R"({"objects": [{"name": "Leaf"}]})");
    // The list holds a good prefab, a missing one, an empty entry and the first prefab again, so a
    // lost place or a confusion of missing with empty would show.
    const auto scene = nlohmann::json::parse(R"({"objects": [{"name": "Holder", "components": [
        {"type": "Follower", "fields": {"friends": [{"asset": "P/Leaf"}, {"asset": "P/Gone"}, null, {"asset": "P/Leaf"}],
                                        "speed": 3}}]}]})");
    LogCapture log;
    auto roots = SceneFile::Build(scene, nullptr, nullptr, "holder");
    ASSERT_EQ(roots.size(), 1u);
    auto* follower = roots[0]->GetComponent<testns::Follower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_FLOAT_EQ(follower->speed, 3.0f) << "the other members are read";
    // Runs the same checks on the loaded component and on a copy of it, so Instantiate must carry
    // over the unresolved mark and not just the empty pointer.
    for (auto* f : {follower, Instantiate(roots[0])->GetComponent<testns::Follower>()}) {
        ASSERT_EQ(f->friends.size(), 4u);
        EXPECT_NE(f->friends[0].get(), nullptr);
        EXPECT_EQ(f->friends[1].get(), nullptr);
        EXPECT_TRUE(f->friends[1].unresolved());
        EXPECT_FALSE(f->friends[2].unresolved()) << "an empty entry is only empty";
        // Both entries name the same prefab, so they must refer to one loaded object.
        EXPECT_EQ(f->friends[3].get(), f->friends[0].get());
    }
    EXPECT_TRUE(log.Contains("P/Gone", LogLevel::Error));
    // The message gives the member and the zero-based place, [1] being the entry for "P/Gone".
    EXPECT_TRUE(log.Contains("member 'friends': [1]", LogLevel::Error));
    FrameLoop::ResetRuntime();
}

}  // namespace
