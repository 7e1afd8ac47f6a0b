// Pools hand out inactive copies, take them back and reuse them; projectiles go
// back to their pool when removed.
#include "KitTestSupport.h"

#include "kit/ObjectPool.h"
#include "kit/Projectile.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace engine;
using kit::ObjectPool;
using kit::Projectile;

namespace {

class Bullet : public Projectile {
public:
    Vector3 aimedAt{0, 0, 0};
    void Shot(const Vector3& target, Component*) override { aimedAt = target; }
};

class ObjectPoolTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        TypeRegistry::Instance().RegisterComponent<Bullet>("Bullet");
        GameObject* t = GameObject::Create("BulletTemplate");
        prefab = t->AddComponent<Bullet>();
        t->SetActive(false);
    }
    Bullet* prefab = nullptr;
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
    FrameLoop::Tick();
    EXPECT_TRUE(aRef);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(pool->freeCount(), 3);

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
    p->RemoveProjectile();
    FrameLoop::Tick();
    EXPECT_FALSE(looseRef);

    auto pool = ObjectPool<Projectile>::Create(2, prefab);
    Projectile* a = pool->GetNew();
    Destroy(a->gameObject());
    FrameLoop::Tick();
    EXPECT_EQ(pool->count(), 1);
    // A projectile whose pool went away with its weapon is destroyed instead.
    Ref<Projectile> b = pool->GetNew();
    pool.reset();
    b->RemoveProjectile();
    FrameLoop::Tick();
    EXPECT_FALSE(b);
}

TEST_F(ObjectPoolTest, FreeRefusesStrangers) {
    auto pool = ObjectPool<Projectile>::Create(1, prefab);
    auto other = ObjectPool<Projectile>::Create(1, prefab);
    Projectile* mine = other->GetNew();
    LogCapture log(LogLevel::Warning);
    pool->Free(mine);
    EXPECT_TRUE(log.Contains("does not belong to this pool"));
    EXPECT_EQ(pool->freeCount(), 1);
    EXPECT_EQ(other->freeCount(), 0);
    auto empty = ObjectPool<Projectile>::Create(2, nullptr);
    EXPECT_EQ(empty->GetNew(), nullptr);
}

}  // namespace
