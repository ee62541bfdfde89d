// Navigation mesh building, agents walking, warping, halting and crossing off-mesh links (also copied ones).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/ObjectCopy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/OffMeshLink.h"
#include "engine/navigation/NavTestGeometry.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

using test::Triangles;

// Checks path finding and walking on small meshes made of boxes. The fixture turns boxes into
// triangles and builds one mesh through a NavMeshSurface; the tests then place agents and links on
// it, set destinations and step frames. The mesh has to exist before a link can connect or a
// destination is accepted. Limits such as 60 * 20 frames or 4.0f / 60.0f count on 60 frames a
// second and on the agent speed set in MakeAgent. Distances leave out y, so height on the mesh is
// checked separately. The last test uses NavMesh without a runtime.
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavAgentTest : public test::HeadlessFixture {
protected:
    // A 20 x 20 floor; with `wall`, a wall across the middle (x -0.5..0.5, z -6..6) the agent must walk around.
    void BuildFloor(bool wall) {
        Triangles t;
        // The top face lies at y = 0, so the ground the agents walk on is at height 0 in these
        // tests.
        t.Box(Vec3(-10, -1, -10), Vec3(10, 0, 10));
        // The floor reaches z = -10 and 10, which leaves a 4-unit passage at each end of the wall.
        if (wall) t.Box(Vec3(-0.5f, 0, -6), Vec3(0.5f, 3, 6));
        Build(t);
    }
    // Two floors with a 2-unit gap between x -1 and 1.
    void BuildGap() {
        Triangles t;
        t.Box(Vec3(-10, -1, -5), Vec3(-1, 0, 5));
        t.Box(Vec3(1, -1, -5), Vec3(10, 0, 5));
        Build(t);
    }
    // ASSERT_TRUE returns from this helper only: after a failed build the test body still runs on,
    // with the failure recorded.
    void Build(const Triangles& t) {
        surface = runtime->CreateObject("Level")->AddComponent<NavMeshSurface>();
        // The level is plain triangles without colliders, so the surface's own first-frame build,
        // which gathers colliders, would find nothing to build from.
        surface->buildOnFirstFrame = false;
        ASSERT_TRUE(surface->BuildFromTriangles(t.vertices, t.indices));
    }
    // The position is written before the agent component is added, so the agent starts there. With
    // speed 4 and acceleration 20 it can reach full speed in 0.2 s, or 12 frames; time and
    // distance limits in the tests are worked out from these two values.
    NavMeshAgent* MakeAgent(Vec3 at, const char* name = "Enemy") {
        GameObject* o = runtime->CreateObject(name);
        o->GetTransform().SetPosition(at);
        auto* a = o->AddComponent<NavMeshAgent>();
        a->speed = 4.0f;
        a->acceleration = 20.0f;
        return a;
    }
    // A link object "Jump" with children "Start" and "End".
    OffMeshLink* MakeLink(Vec3 from, Vec3 to) {
        // Both ends are children of the link's object, so copying that object takes them along.
        GameObject* o = runtime->CreateObject("Jump");
        GameObject* s = runtime->CreateObject("Start", &o->GetTransform());
        GameObject* e = runtime->CreateObject("End", &o->GetTransform());
        s->GetTransform().SetPosition(from);
        e->GetTransform().SetPosition(to);
        auto* l = o->AddComponent<OffMeshLink>();
        l->startTransform = s;
        l->endTransform = e;
        return l;
    }
    // Steps until the agent is within `d` of `target` (at most `frames`); returns the frames used or -1.
    int WalkUntilNear(NavMeshAgent& a, Vec3 target, float d, int frames,
                      const std::function<void()>& eachFrame = {}) {
        // The step comes first, then the callback, then the distance check, so the callback also
        // sees the frame of arrival. The result counts from 1: an agent that is already near the
        // target still uses one frame, and callers can test for success with "greater than 0".
        for (int i = 0; i < frames; ++i) {
            Step();
            // Calling an empty std::function throws, and the default argument is an empty one.
            if (eachFrame) eachFrame();
            if (Flat(a.GetTransform().Position(), target) < d) return i + 1;
        }
        return -1;
    }
    Vec3 Pos(NavMeshAgent& a) { return a.GetTransform().Position(); }

    // Null until Build, or the test of bad settings, creates the surface.
    NavMeshSurface* surface = nullptr;
};

TEST_F(NavAgentTest, WalksAroundAnObstacleToItsDestination) {
    BuildFloor(true);
    NavMeshAgent* a = MakeAgent(Vec3(-4, 0, 0));
    const Vec3 goal(4, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    // SetDestination only accepts the request. The path is worked out during the next frame, and
    // until then the remaining distance reads as infinite.
    EXPECT_TRUE(a->PathPending());
    EXPECT_TRUE(std::isinf(a->RemainingDistance()));
    Step();
    EXPECT_FALSE(a->PathPending());
    EXPECT_TRUE(a->HasPath());
    // Around the wall's end: at least 2 x sqrt(4.5^2 + 6.5^2), far more than the 8 units straight.
    EXPECT_GT(a->RemainingDistance(), 15.0f);
    bool crossedWall = false, turned = true;
    // Twenty seconds is a generous limit: about 16 units at speed 4 take some 4 seconds.
    int frames = WalkUntilNear(*a, goal, 0.2f, 60 * 20, [&] {
        Vec3 p = Pos(*a);
        if (std::abs(p.x) < 0.5f && std::abs(p.z) < 6.0f) crossedWall = true;
        Vec3 v = a->Velocity();
        // Heading is judged only above 3 of the 4 units per second, so starting, stopping and a
        // near-zero vector, which can't be normalized, don't count. A negative dot product means
        // the object faces more than 90 degrees away from its travel.
        if (glm::length(Vec3(v.x, 0, v.z)) > 3.0f && glm::dot(a->GetTransform().Forward(), glm::normalize(v)) < 0.0f)
            turned = false;
    });
    ASSERT_GT(frames, 0) << "ended at " << Pos(*a).x << ", " << Pos(*a).z;
    EXPECT_FALSE(crossedWall);
    EXPECT_TRUE(turned) << "the object faces its travel while moving";
    // 15 units at 4 units per second are 3.75 s or 225 frames; the factor 0.9 lowers that to
    // 202.5, since the walk already counts as done 0.2 units before the goal.
    EXPECT_GT(frames, 15.0f / 4.0f * 60.0f * 0.9f) << "it can't be faster than its speed allows";
    // One more second lets the agent brake fully and drop its path.
    Step(60);
    EXPECT_FALSE(a->HasPath());
    EXPECT_LT(glm::length(a->Velocity()), 0.01f);
    EXPECT_NEAR(Pos(*a).y, 0.0f, 0.2f);
}

TEST_F(NavAgentTest, MovesInScaledTime) {
    BuildFloor(false);
    NavMeshAgent* a = MakeAgent(Vec3(-4, 0, 0));
    ASSERT_TRUE(a->SetDestination(Vec3(4, 0, 0)));
    // The destination is set before time stops, so the agent has a reason to move and only the
    // time scale holds it.
    runtime->GetTime().timeScale = 0.0;
    Step(30);
    EXPECT_LT(Flat(Pos(*a), Vec3(-4, 0, 0)), 1e-3f);
    runtime->GetTime().timeScale = 1.0;
    Step(30);
    // Half a second allows 0.4 units while speeding up and 1.2 at full speed, 1.6 in all, so 0.5
    // is a loose lower limit.
    EXPECT_GT(Flat(Pos(*a), Vec3(-4, 0, 0)), 0.5f);
}

TEST_F(NavAgentTest, ATransformWriteWarpsTheAgentInsteadOfBeingOverwritten) {
    BuildFloor(false);
    NavMeshAgent* a = MakeAgent(Vec3(-6, 0, -6));
    const Vec3 goal(6, 0, -6);
    ASSERT_TRUE(a->SetDestination(goal));
    Step(30);
    // A revive pose, a bit above the floor: the agent adopts it, re-snapped onto the mesh.
    a->GetTransform().SetPosition(Vec3(0, 0.5f, 6));
    Step();
    // The agent may already walk on in the frame that adopts the pose, so one frame of travel, 4 /
    // 60 or about 0.067 units, is allowed, plus rounding.
    EXPECT_LT(Flat(Pos(*a), Vec3(0, 0, 6)), 4.0f / 60.0f + 1e-3f);
    EXPECT_NEAR(Pos(*a).y, 0.0f, 0.2f);
    EXPECT_TRUE(a->HasPath()) << "the destination is kept";
    EXPECT_GT(WalkUntilNear(*a, goal, 0.2f, 60 * 10), 0);
    // Written every frame (a scripted placement), the written pose always wins.
    for (int i = 0; i < 10; ++i) {
        a->GetTransform().SetPosition(Vec3(-2, 0, 2));
        Step();
    }
    // With a destination set in the same frame as the write, the agent wants to leave, yet it may
    // stray from the written pose by one frame of travel at most.
    a->SetDestination(goal);
    a->GetTransform().SetPosition(Vec3(-2, 0, 2));
    Step();
    EXPECT_LT(Flat(Pos(*a), Vec3(-2, 0, 2)), 4.0f / 60.0f + 1e-3f);
}

TEST_F(NavAgentTest, DisablingHaltsInPlaceAndEnablingResumesFromThere) {
    BuildFloor(false);
    NavMeshAgent* a = MakeAgent(Vec3(-6, 0, 0));
    const Vec3 goal(6, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    // 40 frames cover a little over 2 of the 12 units, so the agent is disabled in full motion.
    Step(40);
    a->SetEnabled(false);
    const Vec3 halted = Pos(*a);
    Step(30);
    // Exact equality is meant: a disabled agent must not touch the transform at all, not even to
    // slow down.
    EXPECT_EQ(Pos(*a), halted);
    EXPECT_EQ(a->Velocity(), Vec3(0.0f));
    // The refused call leaves the earlier destination in place, which the walk after enabling
    // relies on.
    EXPECT_FALSE(a->SetDestination(goal));
    EXPECT_TRUE(LoggedContaining("NavMeshAgent on \"Enemy\": SetDestination needs an active and enabled agent"));
    a->SetEnabled(true);
    Step();
    EXPECT_LT(Flat(Pos(*a), halted), 4.0f / 60.0f + 1e-3f) << "no teleport on enable";
    EXPECT_GT(WalkUntilNear(*a, goal, 0.2f, 60 * 10), 0) << "it resumes toward its destination";
}

TEST_F(NavAgentTest, CrossesAnOffMeshLinkOverAGap) {
    BuildGap();
    const Vec3 goal(6, 0, 0);
    NavMeshAgent* a = MakeAgent(Vec3(-6, 0, 0));
    // Without a link the far side is out of reach: the agent stops at the edge.
    ASSERT_TRUE(a->SetDestination(goal));
    // Five seconds would be enough for about 20 units and the goal is 12 away, so it is the gap
    // that stops the agent, not the time limit.
    Step(60 * 5);
    EXPECT_LT(Pos(*a).x, -1.0f);

    OffMeshLink* link = MakeLink(Vec3(-1.5f, 0, 0), Vec3(1.5f, 0, 0));
    // No frame has run since the link was made, so the answer has to come from the ends as they
    // are now.
    EXPECT_TRUE(link->IsConnected());
    // The destination is set again so that a path is planned with the link in place.
    ASSERT_TRUE(a->SetDestination(goal));
    bool sawOnLink = false, sawOccupied = false;
    int frames = WalkUntilNear(*a, goal, 0.2f, 60 * 10, [&] {
        // A crossing lasts for only part of the walk, so the flags gather over all frames.
        sawOnLink |= a->IsOnOffMeshLink();
        sawOccupied |= link->Occupied();
        if (a->IsOnOffMeshLink()) {
            Vec3 p = Pos(*a);
            // Both ends lie at z = 0, so an agent on the link has to stay close to that line.
            EXPECT_NEAR(p.z, 0.0f, 0.6f);
        }
    });
    EXPECT_GT(frames, 0) << "ended at " << Pos(*a).x;
    EXPECT_TRUE(sawOnLink);
    EXPECT_TRUE(sawOccupied);
    // The agent gives the link free once it is across.
    EXPECT_FALSE(link->Occupied());
}

TEST_F(NavAgentTest, ADeactivatedLinkIsAvoidedAndACopiedLinkWorks) {
    BuildGap();
    OffMeshLink* original = MakeLink(Vec3(-1.5f, 0, 2), Vec3(1.5f, 0, 2));
    original->SetActivated(false);
    NavMeshAgent* a = MakeAgent(Vec3(-6, 0, 0));
    const Vec3 goal(6, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    // Four seconds at speed 4 would be enough for the whole 12 units.
    Step(60 * 4);
    EXPECT_LT(Pos(*a).x, -1.0f) << "no path uses a deactivated link";

    // A copy of the link's whole object at the same pose is a link of its own.
    GameObject* copyObject = InstantiateCopy(original->GetGameObject());
    ASSERT_NE(copyObject, nullptr);
    auto* copy = copyObject->GetComponent<OffMeshLink>();
    ASSERT_NE(copy, nullptr);
    // The original stays switched off, so a crossing is possible only through the copy.
    copy->SetActivated(true);
    EXPECT_TRUE(copy->IsConnected());
    ASSERT_TRUE(a->SetDestination(goal));
    bool copyOccupied = false, originalOccupied = false;
    EXPECT_GT(WalkUntilNear(*a, goal, 0.2f, 60 * 10, [&] {
                  // Both links have the same pose, so the agent's position can't tell which one it
                  // takes; only the occupied flags can.
                  copyOccupied |= copy->Occupied();
                  originalOccupied |= original->Occupied();
              }),
              0);
    EXPECT_TRUE(copyOccupied);
    EXPECT_FALSE(originalOccupied);
}

TEST_F(NavAgentTest, SpeedZeroHaltsTheAgentEvenHalfwayAcrossALink) {
    BuildGap();
    OffMeshLink* link = MakeLink(Vec3(-1.5f, 0, 0), Vec3(1.5f, 0, 0));
    NavMeshAgent* a = MakeAgent(Vec3(-4, 0, 0));
    ASSERT_TRUE(a->SetDestination(Vec3(6, 0, 0)));
    // Gives the agent up to ten seconds to step onto the link; the assertion after the loop tells
    // a real start from a timeout.
    for (int i = 0; i < 600 && !a->IsOnOffMeshLink(); ++i) Step();
    ASSERT_TRUE(a->IsOnOffMeshLink());
    // Two more frames bring the agent between the two ends before it is stopped.
    Step(2);
    a->speed = 0.0f;  // a stunned enemy
    // The new speed gets one frame to take effect before the position is sampled; from then on it
    // must stay exactly equal.
    Step();
    const Vec3 held = Pos(*a);
    Step(60);
    EXPECT_EQ(Pos(*a), held);
    // A halted agent keeps its hold on the link until it has finished crossing.
    EXPECT_TRUE(link->Occupied());
    a->speed = 4.0f;
    EXPECT_GT(WalkUntilNear(*a, Vec3(6, 0, 0), 0.2f, 60 * 5), 0);
    EXPECT_FALSE(link->Occupied());
}

TEST_F(NavAgentTest, LinksFollowTheirEndObjects) {
    BuildGap();
    OffMeshLink* link = MakeLink(Vec3(-1.5f, 0, 0), Vec3(1.5f, 0, 0));
    EXPECT_TRUE(link->IsConnected());
    GameObject* end = link->endTransform.Get();
    // This point is far outside both floors. No Step runs between the moves, so IsConnected has to
    // look at the current position of the end.
    end->GetTransform().SetPosition(Vec3(40, 0, 40));
    EXPECT_FALSE(link->IsConnected());
    EXPECT_TRUE(LoggedContaining("OffMeshLink on \"Jump\": an end is not near the navigation mesh"));
    // Back on the far floor, at another z than before: a link that lost its connection can regain
    // it.
    end->GetTransform().SetPosition(Vec3(1.5f, 0, 3));
    EXPECT_TRUE(link->IsConnected());
    // A missing end object is reported differently from an end that is too far from the mesh.
    link->endTransform = nullptr;
    EXPECT_FALSE(link->IsConnected());
    EXPECT_TRUE(LoggedContaining("OffMeshLink on \"Jump\" has no start or end object"));
}

TEST_F(NavAgentTest, AMeshThatCannotBeBuiltIsReportedAndAgentsStayPut) {
    GameObject* level = runtime->CreateObject("Level");
    auto* s = level->AddComponent<NavMeshSurface>();  // no colliders at all
    NavMeshAgent* a = MakeAgent(Vec3(1, 0, 2));
    // buildOnFirstFrame is left on here, so the first of these frames tries the build and fails
    // for lack of geometry.
    Step(10);
    EXPECT_FALSE(s->HasMesh());
    EXPECT_TRUE(LoggedContaining("NavMeshSurface on \"Level\": the navigation mesh can't be built"));
    EXPECT_FALSE(a->IsOnNavMesh());
    EXPECT_FALSE(a->SetDestination(Vec3(5, 0, 5)));
    EXPECT_TRUE(LoggedContaining("SetDestination needs an agent placed on a navigation mesh"));
    Step(10);
    // Without a mesh there is nothing to snap to, so the pose must stay exactly as placed.
    EXPECT_EQ(Pos(*a), Vec3(1, 0, 2));

    // Geometry that gives no walkable surface (a 60 degree slope), and bad triangle lists.
    struct Case {
        // Serves both as the text expected in the log and as the label of a failed case.
        const char* what;
        std::vector<Vec3> vertices;
        std::vector<int> indices;
    };
    Triangles steep;
    // A rise of 8.66 over a run of 5 has a tangent of 1.732, which is 60 degrees. The triangles
    // face upward, so the slope alone makes them unwalkable.
    steep.vertices = {Vec3(0, 0, 0), Vec3(0, 0, 5), Vec3(5, 8.66f, 5), Vec3(5, 8.66f, 0)};
    steep.indices = {0, 1, 2, 0, 2, 3};
    const Case cases[] = {
        {"no surface is walkable", steep.vertices, steep.indices},
        {"not a multiple of 3", {Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)}, {0, 1}},
        {"out of range", {Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)}, {0, 1, 7}},
    };
    for (const Case& c : cases) {
        // Without this, a message from an earlier case could satisfy the check of a later one.
        log.clear();
        EXPECT_FALSE(s->BuildFromTriangles(c.vertices, c.indices)) << c.what;
        // back() on an empty log is undefined, hence the check for empty.
        EXPECT_TRUE(LoggedContaining(c.what)) << c.what << ": " << (log.empty() ? "" : log.back().text);
    }
}

TEST_F(NavAgentTest, BadSurfaceSettingsAreReportedAndReplaced) {
    surface = runtime->CreateObject("Level")->AddComponent<NavMeshSurface>();
    surface->buildOnFirstFrame = false;
    surface->agentHeight = -1.0f;
    surface->cellSize = 0.0f;
    // CheckedSettings is called directly, so the replaced values can be read without building a
    // mesh.
    NavMeshSettings s = surface->CheckedSettings();
    EXPECT_EQ(s.agentHeight, NavMeshSettings{}.agentHeight);
    EXPECT_EQ(s.cellSize, NavMeshSettings{}.cellSize);
    EXPECT_TRUE(LoggedContaining("NavMeshSurface on \"Level\": agentHeight"));
    EXPECT_TRUE(LoggedContaining("NavMeshSurface on \"Level\": cellSize"));
}

TEST(NavMeshTest, PathsGoAroundObstaclesAndOverLinks) {
    Triangles t;
    t.Box(Vec3(-10, -1, -5), Vec3(-1, 0, 5)).Box(Vec3(1, -1, -5), Vec3(10, 0, 5));
    std::string error;
    // A failed build gives a null mesh and puts the reason into error.
    auto mesh = NavMesh::Build(t.vertices, t.indices, NavMeshSettings{}, {}, error);
    ASSERT_TRUE(mesh) << error;
    // A goal out of reach still gives a path, one that ends on the near side, so the last point
    // has to be checked and not just whether the path is empty.
    auto path = mesh->FindPath(Vec3(-5, 0, 0), Vec3(5, 0, 0));
    ASSERT_FALSE(path.empty());
    EXPECT_LT(path.back().x, -1.0f) << "the far side is unreachable without a link";

    // 7 is the id by which the later calls name this link.
    NavMeshLink link{7, Vec3(-1.5f, 0, 0), Vec3(1.5f, 0, 0)};
    link.bidirectional = false;
    ASSERT_TRUE(mesh->SetLinks({link}));
    EXPECT_TRUE(mesh->IsLinkConnected(7));
    path = mesh->FindPath(Vec3(-5, 0, 0), Vec3(5, 0, 0));
    ASSERT_FALSE(path.empty());
    EXPECT_NEAR(path.back().x, 5.0f, 0.1f);
    path = mesh->FindPath(Vec3(5, 0, 0), Vec3(-5, 0, 0));
    ASSERT_FALSE(path.empty());
    EXPECT_GT(path.back().x, 1.0f) << "a one-way link is not taken backwards";

    // The link stays registered and is only switched off, which is enough to make the far side
    // unreachable again.
    mesh->SetLinkActivated(7, false);
    path = mesh->FindPath(Vec3(-5, 0, 0), Vec3(5, 0, 0));
    ASSERT_FALSE(path.empty());
    EXPECT_LT(path.back().x, -1.0f);

    std::vector<unsigned> unconnected;
    // The second end lies far off the mesh, so the id of this link comes back in the list.
    mesh->SetLinks({NavMeshLink{9, Vec3(-5, 0, 0), Vec3(50, 0, 50)}}, &unconnected);
    EXPECT_EQ(unconnected, std::vector<unsigned>{9});
}

}  // namespace
}  // namespace quill
