// Navigation components declared in a scene file: a surface over colliders, an agent, a link and a path follower.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/OffMeshLink.h"
#include "engine/navigation/SplineFollower.h"
#include "engine/navigation/SplinePath.h"
#include "engine/content/ContentFixture.h"

namespace quill {
namespace {

// Writes one scene file with two floor boxes under a navigation surface, a one-way link over the
// gap between them, an agent, and a spline with its follower, then loads it and steps frames. The
// file has to be written before the library and the scene load that use it. After one frame the
// test reads back values from the file, then sends the agent from one floor to the other, which
// needs surface, link and agent to work together.
class NavigationContentTest : public test::ContentFixture {};

TEST_F(NavigationContentTest, ComponentsComeFromSceneFiles) {
    // FloorA covers x from -10 to -1 and FloorB from 1 to 10, both with their top at y 0, which
    // leaves a gap of 2. The link ends at -1.5 and 1.5 lie 0.5 inside the edges, more than the
    // agent radius of 0.4.
    Write("scenes/Nav.json", R"({"objects": [
      {"name": "Level", "components": [
         {"type": "NavMeshSurface", "agentRadius": 0.4, "agentHeight": 1.8, "maxClimb": 0.3, "maxSlope": 40,
          "cellSize": 0.2, "layerMask": -1}],
       "children": [
         {"name": "FloorA", "position": [-5.5, -0.5, 0], "components": [{"type": "BoxCollider", "size": [9, 1, 10]}]},
         {"name": "FloorB", "position": [5.5, -0.5, 0], "components": [{"type": "BoxCollider", "size": [9, 1, 10]}]}
       ]},
      {"name": "Jump", "components": [
         {"type": "OffMeshLink", "startTransform": "Jump/A", "endTransform": "Jump/B", "bidirectional": false,
          "activated": true, "cost": 2}],
       "children": [{"name": "A", "position": [-1.5, 0, 0]}, {"name": "B", "position": [1.5, 0, 0]}]},
      {"name": "Enemy", "position": [-6, 0, 0], "components": [
         {"type": "NavMeshAgent", "speed": 2, "acceleration": 10, "angularSpeed": 360, "stoppingDistance": 0.5,
          "radius": 0.4, "height": 1.8}]},
      {"name": "Track", "components": [{"type": "SplinePath", "points": [[0, 0, 0], [0, 0, 10]], "closed": false}]},
      {"name": "Chaser", "components": [
         {"type": "SplineFollower", "path": "Track", "follow": true, "speed": 5, "loop": false, "startPercent": 0.5,
          "projectOnly": false, "orient": true}]}
    ]})");
    Library();
    ASSERT_TRUE(runtime->LoadSceneNow("Nav")) << (Errors().empty() ? "" : Errors().front());
    Step();
    auto* surface = runtime->FindFirst<NavMeshSurface>();
    auto* link = runtime->FindFirst<OffMeshLink>();
    auto* agent = runtime->FindFirst<NavMeshAgent>();
    auto* follower = runtime->FindFirst<SplineFollower>();
    ASSERT_TRUE(surface && link && agent && follower);
    EXPECT_TRUE(surface->HasMesh());
    EXPECT_TRUE(link->IsConnected());
    EXPECT_FALSE(link->bidirectional);
    EXPECT_FLOAT_EQ(link->cost, 2.0f);
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.5f);
    // One frame of 1/60 s at speed 5 on a path 10 long adds 0.0083 to the starting 0.5.
    EXPECT_NEAR(follower->Percent(), 0.5f + 5.0f / 60.0f / 10.0f, 1e-3f);
    EXPECT_TRUE(agent->SetDestination(Vec3(6, 0, 0)));
    // Ten seconds of frames. The way from -6 to 6 is 12 units, about 6 s at speed 2, so there is
    // time to spare for speeding up and crossing the link.
    Step(60 * 10);
    EXPECT_NEAR(agent->GetTransform().Position().x, 6.0f, 0.6f) << "over the link, stopping 0.5 short";
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace quill
