#include "engine/render/Projection.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
ViewSetup TestView() {
    ViewSetup v;
    v.position = {0, 0, 0};
    v.fieldOfView = 60;
    v.pixelRect = {0, 0, 800, 600};
    return v;
}
}  // namespace

TEST(Projection, LeftHandedWorldKeepsPlusXOnTheRightAndPlusZInFront) {
    ViewSetup v = TestView();
    Vector3 centre = Projection::WorldToScreen(v, {0, 0, 10});
    EXPECT_NEAR(centre.x, 400, 1e-3);
    EXPECT_NEAR(centre.y, 300, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    EXPECT_GT(Projection::WorldToScreen(v, {1, 0, 10}).x, 400);
    EXPECT_GT(Projection::WorldToScreen(v, {0, 1, 10}).y, 300);
    EXPECT_LT(Projection::WorldToScreen(v, {0, 0, -10}).z, 0);  // behind
    // A camera turned 90 degrees right looks along +X.
    v.rotation = Quat::Euler(0, 90, 0);
    EXPECT_NEAR(Projection::WorldToScreen(v, {10, 0, 0}).x, 400, 1e-3);
    EXPECT_GT(Projection::WorldToScreen(v, {10, 0, -1}).x, 400);  // -Z is now on the right
}

TEST(Projection, ScreenAndWorldPointsConvertBothWays) {
    for (bool ortho : {false, true}) {
        ViewSetup v = TestView();
        v.orthographic = ortho;
        v.position = {3, 4, -5};
        v.rotation = Quat::Euler(20, 30, 0);
        v.pixelRect = {100, 50, 640, 480};
        for (Vector3 s : {Vector3(100, 50, 1), Vector3(420, 290, 12.5f), Vector3(739, 529, 300)}) {
            Vector3 w = Projection::ScreenToWorld(v, s);
            Vector3 back = Projection::WorldToScreen(v, w);
            EXPECT_NEAR(back.x, s.x, 1e-2) << ortho;
            EXPECT_NEAR(back.y, s.y, 1e-2) << ortho;
            EXPECT_NEAR(back.z, s.z, 1e-3) << ortho;
        }
    }
    // A point on the top edge of the viewport at depth d is d * tan(fov/2) above the axis.
    ViewSetup v = TestView();
    Vector3 top = Projection::ViewportToWorld(v, {0.5f, 1.0f, 10});
    EXPECT_NEAR(top.y, 10 * std::tan(30 * Mathf::Deg2Rad), 1e-4);
}

TEST(Projection, FrustumRejectsSpheresOutsideTheView) {
    ViewSetup v = TestView();
    v.farClip = 100;
    auto planes = Projection::FrustumPlanes(Projection::Proj(v) * Projection::View(v));
    EXPECT_TRUE(Projection::SphereInFrustum(planes, {0, 0, 10}, 0.5f));
    EXPECT_FALSE(Projection::SphereInFrustum(planes, {0, 0, -10}, 0.5f));   // behind
    EXPECT_FALSE(Projection::SphereInFrustum(planes, {0, 0, 150}, 0.5f));   // past the far plane
    EXPECT_FALSE(Projection::SphereInFrustum(planes, {100, 0, 10}, 0.5f));  // far right
    EXPECT_TRUE(Projection::SphereInFrustum(planes, {0, 0, 100.4f}, 1.0f)); // straddles the far plane
}

TEST(Projection, PerLayerCullDistancesSphericalAndPlanar) {
    std::array<float, 32> d{};
    for (int i = 1; i < 32; ++i) d[i] = 75;
    d[8] = 150;
    d[22] = 500;
    const Vector3 cam{0, 0, 0}, fwd{0, 0, 1};
    struct Case {
        int layer;
        Vector3 at;
        bool spherical;
        bool visible;
    } cases[] = {
        {0, {0, 0, 900}, true, true},     // 0 = far plane only
        {1, {0, 0, 74}, true, true},
        {1, {0, 0, 76}, true, false},
        {8, {0, 0, 149}, true, true},
        {8, {0, 0, 151}, true, false},
        {22, {0, 0, 499}, true, true},
        {22, {0, 0, 600}, true, false},   // also capped by the far plane (1000) - still culled by 500
        {1, {70, 0, 30}, true, false},    // 76 away in a straight line
        {1, {70, 0, 30}, false, true},    // but only 30 deep
    };
    for (const auto& c : cases)
        EXPECT_EQ(Projection::PassesLayerDistance(d, c.spherical, c.layer, cam, fwd, c.at, 1000), c.visible)
            << "layer " << c.layer << " at " << c.at.x << "," << c.at.z << " spherical " << c.spherical;
    // Measured to the near side of the bounding sphere: a big batch stays while part of it is in reach.
    EXPECT_TRUE(Projection::PassesLayerDistance(d, true, 1, cam, fwd, {0, 0, 100}, 1000, 30));
    EXPECT_FALSE(Projection::PassesLayerDistance(d, true, 1, cam, fwd, {0, 0, 100}, 1000, 20));
    EXPECT_TRUE(Projection::PassesLayerDistance(d, true, 1, cam, fwd, {0, 0, 70}, 1000, -5));  // no negative radius
    EXPECT_FALSE(Projection::PassesLayerDistance(d, true, 1, cam, fwd, {0, 0, 80}, 1000, -5));
    d[5] = 2000;  // larger than the far plane: the far plane wins
    EXPECT_FALSE(Projection::PassesLayerDistance(d, true, 5, cam, fwd, {0, 0, 1500}, 1000));
}
