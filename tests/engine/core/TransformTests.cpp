// World values of transforms, made again only when read after a change anywhere up the chain.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <random>

using namespace engine;

namespace {

// The world matrix worked out from scratch: the local matrices from the root down.
Matrix4x4 Composed(const Transform* t) {
    Matrix4x4 m(1.0f);
    for (; t; t = t->parent())
        m = glm::translate(Matrix4x4(1.0f), t->localPosition()) * glm::mat4_cast(t->localRotation()) *
            glm::scale(Matrix4x4(1.0f), t->localScale()) * m;
    return m;
}

void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, const std::string& what) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ASSERT_NEAR(a[c][r], b[c][r], 1e-3f * std::max(1.0f, std::fabs(b[c][r]))) << what << " [" << c << "][" << r << "]";
}

class TransformWorldTest : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::ResetRuntime(); }
    void TearDown() override { FrameLoop::ResetRuntime(); }
};

}  // namespace

// Random changes, reparentings and reads (top down, bottom up, some never) over a forest: every read
// gives the matrix made from scratch, and the version moves exactly when a read made the values again
// after something up the chain changed.
TEST_F(TransformWorldTest, WorldValuesFollowEveryChangeUpTheChainWhenRead) {
    std::mt19937 rng(29);
    std::uniform_real_distribution<float> unit(-1, 1);
    std::vector<Transform*> all;
    for (int i = 0; i < 40; ++i) {
        Transform* parent = i < 4 ? nullptr : all[rng() % all.size()];
        all.push_back(GameObject::Create("T" + std::to_string(i), parent)->transform());
    }
    for (int step = 0; step < 2000; ++step) {
        Transform* t = all[rng() % all.size()];
        switch (rng() % 7) {
            case 0: t->SetLocalPosition(Vector3(unit(rng), unit(rng), unit(rng)) * 3.0f); break;
            case 1: t->SetLocalRotation(Quat::Euler(unit(rng) * 180, unit(rng) * 180, unit(rng) * 180)); break;
            case 2: t->SetLocalScale(Vector3(1 + 0.2f * unit(rng), 1, 1 + 0.2f * unit(rng))); break;
            case 3: {
                Transform* p = all[rng() % all.size()];
                if (!p->IsChildOf(t)) t->SetParent(rng() % 5 == 0 ? nullptr : p, rng() % 2 == 0);
                break;
            }
            case 4: {
                const Vector3 q = Vector3(unit(rng), unit(rng), unit(rng)) * 5.0f;
                const Quaternion r = Quat::Euler(0, unit(rng) * 90, 0);
                t->SetPositionAndRotation(q, r);
                ASSERT_NEAR(glm::distance(t->position(), q), 0, 1e-3f * (1 + glm::length(q))) << step;
                break;
            }
            default: {
                const uint32_t before = t->worldVersion();
                const Matrix4x4 m = t->localToWorldMatrix();
                ExpectNear(m, Composed(t), "step " + std::to_string(step));
                EXPECT_EQ(t->worldVersion(), before) << "a second read makes nothing again";
                break;
            }
        }
    }
    for (Transform* t : all) ExpectNear(t->localToWorldMatrix(), Composed(t), t->name());
}

// A parent-first pass brings every transform below up to date at once, each made once; a change to a
// parent afterwards reaches its children through the versions without touching them.
TEST_F(TransformWorldTest, TopDownPassMakesEachChangedTransformOnce) {
    Transform* root = GameObject::Create("Root")->transform();
    std::vector<Transform*> chain = {root};
    for (int i = 0; i < 6; ++i) {
        chain.push_back(GameObject::Create("Bone" + std::to_string(i), chain.back())->transform());
        chain.back()->SetLocalPosition({0, 1, 0});
    }
    root->localToWorldMatrix();
    for (size_t i = 1; i < chain.size(); ++i) chain[i]->UpdateWorldTopDown();
    std::vector<uint32_t> versions;
    for (Transform* t : chain) versions.push_back(t->worldVersion());
    chain[2]->SetLocalRotation(Quat::Euler(0, 0, 90));
    chain[4]->SetLocalRotation(Quat::Euler(0, 0, -90));
    root->localToWorldMatrix();
    for (size_t i = 1; i < chain.size(); ++i) chain[i]->UpdateWorldTopDown();
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(chain[i]->worldVersion(), versions[i] + (i >= 2 ? 1u : 0u)) << chain[i]->name();
        ExpectNear(chain[i]->localToWorldMatrix(), Composed(chain[i]), chain[i]->name());
    }
    // Bone 5: up 3, two along the side bone 2 turned to, up again after bone 4 turned back.
    EXPECT_NEAR(std::fabs(chain.back()->position().x), 2, 1e-4f);
    EXPECT_NEAR(chain.back()->position().y, 4, 1e-4f);
}
