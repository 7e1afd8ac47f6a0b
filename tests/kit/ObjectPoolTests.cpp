// Pools hand out inactive copies, take them back and reuse them; projectiles go
// back to their pool when removed.
#include "KitTestSupport.h"

#include "kit/EffectPool.h"
#include "kit/ObjectPool.h"
#include "kit/Projectile.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

#include <set>

using namespace engine;
using kit::ObjectPool;
using kit::Projectile;

namespace {

// Shot only records its target, which keeps these tests about pooling. The derived type matters:
// the pool is an ObjectPool of Projectile, and a dynamic_cast shows that its copies keep the
// template's own class.
class Bullet : public Projectile {
public:
    Vector3 aimedAt{0, 0, 0};
    void Shot(const Vector3& target, Component*) override { aimedAt = target; }
};

// An effect-like part: a setting, a reference to a part of its own object and one
// to something outside it.
class Puff : public Component {
public:
    float size = 1;
    // In a copy this has to point at the copy's own child, while outside keeps pointing at the
    // same object as in the template.
    Ref<GameObject> part;
    Ref<GameObject> outside;
    // The tests expect a copy to take these fields over from its template and to get them back on
    // reuse.
    static void Reflect(TypeBuilder<Puff>& t) {
        t.Field("size", &Puff::size);
        t.Field("part", &Puff::part);
        t.Field("outside", &Puff::outside);
    }
};

class ObjectPoolTest : public KitTest {
protected:
    void SetUp() override {
        // The base call comes first: it resets the runtime, and the template below has to be made
        // in the fresh one.
        KitTest::SetUp();
        TypeRegistry::Instance().RegisterComponent<Bullet>("Bullet");
        TypeRegistry::Instance().RegisterComponent<Puff>("Puff");
        GameObject* t = GameObject::Create("BulletTemplate");
        prefab = t->AddComponent<Bullet>();
        t->SetActive(false);
    }
    Bullet* prefab = nullptr;

    // A template with a child "Flame" (a little above, switched on) the puff points at.
    Puff* PuffTemplate(GameObject* outside) {
        GameObject* t = GameObject::Create("PuffTemplate");
        GameObject* flame = GameObject::Create("Flame", t->transform());
        flame->transform()->SetLocalPosition({0, 0.5f, 0});
        auto* puff = t->AddComponent<Puff>();
        puff->part = flame;
        puff->outside = outside;
        t->SetActive(false);
        return puff;
    }
};

TEST_F(ObjectPoolTest, HandsOutInactiveCopiesAndReusesFreedOnes) {
    auto pool = ObjectPool<Projectile>::Create(3, prefab);
    EXPECT_EQ(pool->count(), 3);
    EXPECT_EQ(pool->freeCount(), 3);

    Projectile* a = pool->GetNew();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->gameObject()->activeSelf());  // the caller places it and switches it on
    EXPECT_NE(a, static_cast<Projectile*>(prefab));
    EXPECT_NE(dynamic_cast<Bullet*>(a), nullptr);
    EXPECT_TRUE(a->fromPool);
    EXPECT_EQ(pool->freeCount(), 2);

    a->gameObject()->SetActive(true);
    Ref<Projectile> aRef(a);
    a->RemoveProjectile();  // back to its pool, not destroyed
    // The tick gives a pending destruction the chance to happen, so a reference that still holds
    // afterwards proves the projectile was put back instead.
    FrameLoop::Tick();
    EXPECT_TRUE(aRef);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(pool->freeCount(), 3);

    // A set drops duplicates, so a size of 3 shows that no instance was handed out twice.
    std::set<Projectile*> handed;
    for (int i = 0; i < 3; ++i) handed.insert(pool->GetNew());
    EXPECT_EQ(handed.size(), 3u);
    EXPECT_TRUE(handed.count(a));  // the freed instance came round again
    Projectile* extra = pool->GetNew();  // all out: the pool grows
    EXPECT_NE(extra, nullptr);
    EXPECT_EQ(pool->count(), 4);
}

TEST_F(ObjectPoolTest, ProjectilesWithoutAPoolAreDestroyedAndDeadInstancesDropOut) {
    GameObject* loose = GameObject::Create("Loose");
    auto* p = loose->AddComponent<Bullet>();
    Ref<GameObject> looseRef(loose);
    // This projectile was added by hand and did not come from a pool, so there is nowhere to
    // return it.
    p->RemoveProjectile();
    FrameLoop::Tick();
    EXPECT_FALSE(looseRef);

    auto pool = ObjectPool<Projectile>::Create(2, prefab);
    Projectile* a = pool->GetNew();
    Destroy(a->gameObject());
    FrameLoop::Tick();
    // One of the two copies was destroyed from outside while it was handed out; the pool has to
    // notice and count only the survivor.
    EXPECT_EQ(pool->count(), 1);
    // A projectile whose pool went away with its weapon is destroyed instead.
    Ref<Projectile> b = pool->GetNew();
    // The second copy is still handed out when the pool goes, so removing it must not reach for a
    // pool that no longer exists.
    pool.reset();
    b->RemoveProjectile();
    FrameLoop::Tick();
    EXPECT_FALSE(b);
}

TEST_F(ObjectPoolTest, AReusedCopyIsSetBackToItsTemplate) {
    GameObject* camp = GameObject::Create("Camp");
    Puff* puffTemplate = PuffTemplate(camp);
    // With a size of 1, the next GetNew after Free has to bring back this very copy.
    auto pool = ObjectPool<Puff>::Create(1, puffTemplate);
    Puff* puff = pool->GetNew();
    ASSERT_NE(puff, nullptr);
    GameObject* flame = puff->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(puff->part.get(), flame) << "its own part, not the template's";
    EXPECT_EQ(puff->outside.get(), camp);
    // Used: every kind of state changed, and a part set to go in 10 s.
    puff->gameObject()->SetActive(true);
    puff->size = 5;
    puff->part = camp;
    puff->SetEnabled(false);
    puff->gameObject()->SetLayer(3);
    flame->transform()->SetLocalPosition({4, 4, 4});
    flame->transform()->SetLocalScale({2, 2, 2});
    flame->SetActive(false);
    Destroy(flame, 10.0f);
    // Freed while still active and with the flame's 10 s destruction pending: the reset has to
    // undo both, along with the changed fields, layer and transforms.
    pool->Free(puff);

    Puff* again = pool->GetNew();
    ASSERT_EQ(again, puff) << "the same copy comes round";
    EXPECT_FALSE(again->gameObject()->activeSelf());
    EXPECT_EQ(again->size, 1.0f);
    EXPECT_EQ(again->part.get(), flame);
    EXPECT_EQ(again->outside.get(), camp);
    EXPECT_TRUE(again->enabled());
    EXPECT_EQ(again->gameObject()->layer(), 0);
    EXPECT_EQ(flame->transform()->localPosition(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(flame->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_TRUE(flame->activeSelf());
    // The timer of its last use is forgotten.
    Ref<GameObject> flameRef(flame);
    again->gameObject()->SetActive(true);
    // 12 rounds of 60 frames at 60 a second make 12 s, past the 10 s after which the old timer
    // would have destroyed the flame.
    for (int i = 0; i < 12; ++i) FrameLoop::Step(60);
    EXPECT_TRUE(flameRef);
}

TEST_F(ObjectPoolTest, ACopyThatLostAPartIsReplacedByAWholeOne) {
    auto pool = ObjectPool<Puff>::Create(1, PuffTemplate(nullptr));
    Puff* puff = pool->GetNew();
    puff->gameObject()->SetActive(true);
    Destroy(puff->transform()->GetChild(0)->gameObject());
    FrameLoop::Tick();
    // This copy comes back without its flame. Setting fields back cannot restore a destroyed
    // child, so the pool is expected to drop the copy and build a new one, which leaves count at
    // 1.
    pool->Free(puff);
    Puff* fresh = pool->GetNew();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, puff);
    ASSERT_EQ(fresh->transform()->childCount(), 1);
    EXPECT_EQ(fresh->part.get(), fresh->transform()->GetChild(0)->gameObject());
    EXPECT_EQ(pool->count(), 1);
}

TEST_F(ObjectPoolTest, ShownEffectsGoBackToTheirPoolWhenTheirTimeIsUp) {
    Puff* effect = PuffTemplate(nullptr);
    // Three at once, then three more after the first ones are back: three copies in all.
    for (int round = 0; round < 2; ++round) {
        std::set<GameObject*> shown;
        for (int i = 0; i < 3; ++i) {
            // Unlike GetNew on a pool, Show returns a copy that is already placed and switched on;
            // 0.5 is the time in seconds until it goes back.
            GameObject* e = kit::EffectPool::Show(effect->gameObject(), {float(i), 0, 0}, Quat::identity(), 0.5f);
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(e->activeSelf());
            EXPECT_EQ(e->transform()->position(), Vector3(float(i), 0, 0));
            shown.insert(e);
        }
        EXPECT_EQ(shown.size(), 3u);
        EXPECT_EQ(kit::EffectPool::showing(), 3);
        FrameLoop::Step(40);  // 0.66 s
        EXPECT_EQ(kit::EffectPool::showing(), 0);
        for (GameObject* e : shown) EXPECT_FALSE(e->activeSelf());
        // Still 3 after the second round, which shows that its three effects were the first ones
        // reused.
        EXPECT_EQ(kit::EffectPool::CopiesOf(effect->gameObject()), 3);
    }
    EXPECT_EQ(kit::EffectPool::Show(nullptr, {}, Quat::identity(), 1), nullptr);
}

TEST_F(ObjectPoolTest, FreeRefusesStrangers) {
    auto pool = ObjectPool<Projectile>::Create(1, prefab);
    auto other = ObjectPool<Projectile>::Create(1, prefab);
    Projectile* mine = other->GetNew();
    LogCapture log(LogLevel::Warning);
    // The projectile came from the other pool. Free warns and changes neither side: this pool
    // keeps its 1 free copy, and the other stays at 0 because its only copy is still out.
    pool->Free(mine);
    EXPECT_TRUE(log.Contains("does not belong to this pool"));
    EXPECT_EQ(pool->freeCount(), 1);
    EXPECT_EQ(other->freeCount(), 0);
    auto empty = ObjectPool<Projectile>::Create(2, nullptr);
    // A pool without a template can be created, but it has nothing to copy and hands out null.
    EXPECT_EQ(empty->GetNew(), nullptr);
}

}  // namespace
