#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/JsonMapping.h"
#include "engine/serialize/SceneFile.h"

#include <gtest/gtest.h>

using namespace engine;

namespace testns {
enum class Kind { sword = 0, jetpack = 7 };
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
struct Shop {
    std::vector<Item> items;
    bool open = true;
    static void Reflect(TypeBuilder<Shop>& t) { t.Field("items", &Shop::items).Field("open", &Shop::open); }
};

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
struct FastFollower : Follower {
    bool turbo = false;
    static void Reflect(TypeBuilder<FastFollower>& t) {
        t.Inherit<Follower>();
        t.Field("turbo", &FastFollower::turbo);
    }
};
}  // namespace testns

ENGINE_ENUM_NAMES(testns::Kind, {testns::Kind::sword, "sword"}, {testns::Kind::jetpack, "jetpack"})

namespace {
struct Marker : Component {
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};

class SerializeTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        TypeRegistry::Instance().RegisterComponent<testns::Follower>("Follower");
        TypeRegistry::Instance().RegisterComponent<testns::FastFollower>("FastFollower");
    }
    void TearDown() override { FrameLoop::ResetRuntime(); }
};
}  // namespace

TEST_F(SerializeTest, RecordsWriteEnumsByNameAndReadOnlyPresentMembers) {
    testns::Shop shop;
    shop.items.push_back({testns::Kind::jetpack, 750000, "Jetpack", {testns::Kind::sword}, {1, 2, 3}});
    nlohmann::json j = ToJson(shop);
    EXPECT_EQ(j["items"][0]["type"], "jetpack");
    EXPECT_EQ(j["items"][0]["tags"][0], "sword");
    EXPECT_EQ(j["items"][0]["offset"]["y"], 2.0f);

    testns::Shop back;
    back.open = false;
    ASSERT_TRUE(FromJson(j, back));
    EXPECT_EQ(back.items.size(), 1u);
    EXPECT_EQ(back.items[0].price, 750000);
    EXPECT_TRUE(back.open);

    testns::Item partial;
    partial.price = 5;
    ASSERT_TRUE(FromJson(nlohmann::json{{"name", "x"}, {"unknown", 1}}, partial));
    EXPECT_EQ(partial.price, 5) << "missing members keep their value";
    EXPECT_EQ(partial.name, "x");
}

TEST_F(SerializeTest, BadKindsAreErrorsThatNameTheMember) {
    struct Case { nlohmann::json input; std::string fragment; };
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
    std::string deep(10000, '[');
    std::string error;
    EXPECT_FALSE(ParseJson(deep, &error));
    EXPECT_NE(error.find("nested"), std::string::npos);
    EXPECT_FALSE(ParseJson("{\"a\": ", &error));
    EXPECT_FALSE(ParseJson("", &error));
    EXPECT_TRUE(ParseJson("{\"s\": \"[[[[\"}"));
}

TEST_F(SerializeTest, InstantiateRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* root = GameObject::Create("root");
    GameObject* eye = GameObject::Create("eye", root->transform());
    auto* f = root->AddComponent<testns::FastFollower>();
    f->speed = 7;
    f->turbo = true;
    f->target = eye->transform();
    f->outside = outside;
    f->friends = {eye, outside};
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
    EXPECT_EQ(cf->target.get(), copyEye);
    EXPECT_EQ(cf->outside.get(), outside);
    EXPECT_EQ(cf->friends[0].get(), copyEye->gameObject());
    EXPECT_EQ(cf->friends[1].get(), outside);
    EXPECT_NEAR(copy->transform()->position().x, 5, 1e-5);
}

TEST_F(SerializeTest, FieldsAndOperationsByName) {
    auto* f = GameObject::Create("a")->AddComponent<testns::FastFollower>();
    std::string error;
    EXPECT_TRUE(SetField(*f, "speed", 3.5, &error)) << error;
    EXPECT_EQ(GetField(*f, "speed"), 3.5);
    EXPECT_FALSE(SetField(*f, "speed", "fast", &error));
    EXPECT_FALSE(SetField(*f, "nope", 1, &error));
    EXPECT_TRUE(CallOperation(*f, "Jump", nlohmann::json::array({2}), nullptr, &error)) << error;
    EXPECT_EQ(f->jumps, 2);
    EXPECT_FALSE(CallOperation(*f, "Jump", nlohmann::json::array({"x"}), nullptr, &error));
    EXPECT_EQ(SendMessage(f->gameObject(), "Jump", 1), 1);
    EXPECT_EQ(f->jumps, 3);
}

TEST_F(SerializeTest, SceneDocumentsBuildObjectsAndReportBadPartsWithoutStopping) {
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
    ASSERT_EQ(followers.size(), 2u);
    EXPECT_EQ(followers[0]->speed, 4);
    EXPECT_EQ(followers[0]->target.get(), roots[0]->transform());
    EXPECT_EQ(followers[1]->speed, 1) << "a bad value keeps the default";
    EXPECT_TRUE(log.Contains("test.scene.json: Hunter: unknown component type 'Teleporter'", LogLevel::Error));
    EXPECT_TRUE(log.Contains("member 'speed'", LogLevel::Error));
    EXPECT_NE(roots[1]->transform()->Find("Hat"), nullptr);
    EXPECT_NEAR(roots[0]->transform()->position().y, 2, 1e-6);

    // What is written reads back the same.
    nlohmann::json written = SceneFile::Write(roots);
    FrameLoop::ResetRuntime();
    auto again = SceneFile::Build(written, SceneManager::GetActiveScene(), nullptr, "written");
    ASSERT_EQ(again.size(), 2u);
    auto f2 = again[1]->GetComponent<testns::Follower>();
    ASSERT_NE(f2, nullptr);
    EXPECT_EQ(f2->target.get(), again[0]->transform());
}

TEST_F(SerializeTest, SceneLoadingSingleAdditiveBackgroundAndPersistentObjects) {
    Marker::awakes = 0;
    SceneManager::SetBuildList({"A", "B"});
    SceneManager::RegisterSceneBuilder("A", [](Scene&) {
        GameObject::Create("inA")->AddComponent<Marker>();
        EXPECT_EQ(Marker::awakes, 0) << "objects of a scene being built sleep";
    });
    SceneManager::RegisterSceneBuilder("B", [](Scene&) { GameObject::Create("inB"); });
    int loaded = 0;
    SceneManager::sceneLoaded.Add([&](Scene*, LoadSceneMode) { ++loaded; });

    SceneManager::LoadScene(0);
    FrameLoop::Tick();
    EXPECT_EQ(Marker::awakes, 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    GameObject* keeper = GameObject::Create("keeper");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> keep = keeper;

    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    FrameLoop::Tick();
    EXPECT_NE(GameObject::Find("inA"), nullptr);
    EXPECT_NE(GameObject::Find("inB"), nullptr);

    auto op = SceneManager::LoadSceneAsync("B");
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) { FrameLoop::Tick(); progress.push_back(op->progress()); }
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    op->allowSceneActivation = true;
    FrameLoop::Step(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(GameObject::Find("inA"), nullptr) << "single load unloads the others";
    EXPECT_TRUE(keep) << "persistent objects survive";
    EXPECT_EQ(loaded, 3);

    // An object kept across loads while its scene was being built still wakes.
    SceneManager::RegisterSceneBuilder("C", [](Scene&) {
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
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "C");
}
