// Spline paths measured by arc length and the follower: speed in world units, fraction clamping, the end
// notification, looping, the nearest-fraction projection, and removal.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/SplineFollower.h"
#include "engine/navigation/SplinePath.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

class SplineTest : public test::HeadlessFixture {
protected:
    SplinePath* MakePath(std::vector<Vec3> points, bool closed, Vec3 at = Vec3(0.0f)) {
        GameObject* o = runtime->CreateObject("Track");
        o->GetTransform().SetPosition(at);
        auto* p = o->AddComponent<SplinePath>();
        p->points = std::move(points);
        p->closed = closed;
        return p;
    }
    SplineFollower* MakeFollower(SplinePath* p, float speed) {
        GameObject* o = runtime->CreateObject("Chaser");
        auto* f = o->AddComponent<SplineFollower>();
        f->path = p;
        f->speed = speed;
        return f;
    }
    // A circle of radius r around the origin through `n` points, closed.
    static std::vector<Vec3> Circle(float r, int n) {
        std::vector<Vec3> pts;
        for (int i = 0; i < n; ++i) {
            float a = 6.2831853f * i / n;
            pts.emplace_back(r * std::sin(a), 0.0f, r * std::cos(a));
        }
        return pts;
    }
};

TEST_F(SplineTest, SpeedIsWorldUnitsPerSecondAlongTheArc) {
    // Unevenly spaced points on a straight line: a curve parameter would run fast on the long segment.
    SplinePath* line = MakePath({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(9, 0, 0), Vec3(10, 0, 0)}, false, Vec3(0, 0, 5));
    EXPECT_NEAR(line->Length(), 10.0f, 1e-3f);
    SplineFollower* f = MakeFollower(line, 3.0f);
    f->follow = true;
    Step(1);  // first frame: placed at the start, then moved by one frame
    Step(59);
    Vec3 p = f->GetTransform().Position();
    EXPECT_NEAR(p.x, 3.0f, 0.02f);
    EXPECT_NEAR(p.z, 5.0f, 1e-4f) << "points are local to the path's object";
    EXPECT_NEAR(f->Percent(), 0.3f, 0.002f);
    EXPECT_NEAR(glm::dot(f->GetTransform().Forward(), Vec3(1, 0, 0)), 1.0f, 1e-3f) << "oriented along the path";

    // On a curve: a circle's length, and distance along it growing at the speed.
    SplinePath* circle = MakePath(Circle(5.0f, 8), true);
    EXPECT_NEAR(circle->Length(), 2.0f * 3.14159265f * 5.0f, 0.2f);
    SplineFollower* g = MakeFollower(circle, 2.0f);
    g->follow = true;
    Step(60);
    EXPECT_NEAR(g->Percent() * circle->Length(), 2.0f, 0.05f);
}

TEST_F(SplineTest, SetPercentClampsToThePath) {
    SplinePath* line = MakePath({Vec3(0, 0, 0), Vec3(10, 0, 0)}, false);
    SplineFollower* f = MakeFollower(line, 1.0f);
    const struct {
        float set, expected;
    } cases[] = {{-0.1f, 0.0f}, {0.25f, 0.25f}, {1.5f, 1.0f}, {NAN, 0.0f}};
    for (const auto& c : cases) {
        f->SetPercent(c.set);
        EXPECT_FLOAT_EQ(f->Percent(), c.expected) << c.set;
        EXPECT_NEAR(f->GetTransform().Position().x, 10.0f * c.expected, 1e-3f) << c.set;
    }
}

TEST_F(SplineTest, TheEndIsReportedOncePerArrival) {
    SplinePath* line = MakePath({Vec3(0, 0, 0), Vec3(10, 0, 0)}, false);
    SplineFollower* f = MakeFollower(line, 10.0f);
    int events = 0, calls = 0;
    Connection c = f->OnEndReached.Subscribe([&] { ++events; });
    f->endReached.AddListener(*f, [&] { ++calls; });
    f->follow = true;
    Step(120);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(calls, 1);
    EXPECT_FLOAT_EQ(f->Percent(), 1.0f);
    // Put back (a revive) and run again: a second arrival.
    f->SetPercent(-0.1f);
    EXPECT_FLOAT_EQ(f->Percent(), 0.0f);
    Step(120);
    EXPECT_EQ(events, 2);
    // Following off: no movement, no report.
    f->SetPercent(0.5f);
    f->follow = false;
    Step(120);
    EXPECT_FLOAT_EQ(f->Percent(), 0.5f);
    EXPECT_EQ(events, 2);
}

TEST_F(SplineTest, LoopingWrapsAndReportsEachLap) {
    SplinePath* circle = MakePath(Circle(5.0f, 8), true);
    SplineFollower* f = MakeFollower(circle, circle->Length());  // one lap per second
    f->loop = true;
    f->follow = true;
    int laps = 0;
    Connection c = f->OnEndReached.Subscribe([&] { ++laps; });
    Step(150);  // 2.5 s
    EXPECT_EQ(laps, 2);
    EXPECT_NEAR(f->Percent(), 0.5f, 0.03f);
}

TEST_F(SplineTest, ProjectionReportsTheNearestFractionWithoutMoving) {
    SplinePath* circle = MakePath(Circle(5.0f, 12), true);
    SplineFollower* f = MakeFollower(circle, 5.0f);
    f->projectOnly = true;
    f->follow = true;
    // A quarter of the way round (the circle starts at +z and runs toward +x), a bit outside the track.
    const Vec3 car(5.6f, 0.0f, 0.0f);
    f->GetTransform().SetPosition(car);
    Step(10);
    EXPECT_EQ(f->GetTransform().Position(), car);
    EXPECT_NEAR(f->Percent(), 0.25f, 0.01f);
    f->GetTransform().SetPosition(Vec3(0.0f, 0.0f, -4.0f));
    EXPECT_NEAR(f->Percent(), 0.5f, 0.01f);
    f->SetPercent(0.9f);
    EXPECT_EQ(f->GetTransform().Position(), Vec3(0.0f, 0.0f, -4.0f));
}

TEST_F(SplineTest, RemovingTheFollowerLeavesTheObjectWhereItIs) {
    SplinePath* line = MakePath({Vec3(0, 0, 0), Vec3(10, 0, 0)}, false);
    SplineFollower* f = MakeFollower(line, 2.0f);
    f->follow = true;
    Step(30);
    GameObject& o = f->GetGameObject();
    const Vec3 at = o.GetTransform().Position();
    f->Destroy();
    Step(30);
    EXPECT_EQ(o.GetComponent<SplineFollower>(), nullptr);
    EXPECT_EQ(o.GetTransform().Position(), at);
}

}  // namespace
}  // namespace quill
