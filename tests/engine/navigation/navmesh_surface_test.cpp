// The surface gathers walkable colliders (enabled, not triggers, on its layers); agents on dynamic bodies steer
// them by velocity.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/HeadlessFixture.h"

namespace quill {
namespace {

float PathLength(const std::vector<Vec3>& path) {
    float len = 0.0f;
    for (size_t i = 1; i < path.size(); ++i) len += glm::length(path[i] - path[i - 1]);
    return len;
}

class NavSurfaceTest : public test::HeadlessFixture {
protected:
    BoxCollider* Box(const char* name, Vec3 center, Vec3 size, int layer = 0) {
        GameObject* o = runtime->CreateObject(name);
        o->GetTransform().SetPosition(center);
        o->SetLayer(layer);
        auto* b = o->AddComponent<BoxCollider>();
        b->m_size = size;
        return b;
    }
    // A 20 x 20 floor and a wall across the middle (x = 0, z -6..6) on layer 9.
    void Level() {
        Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), 8);
        Box("Wall", Vec3(0, 1.5f, 0), Vec3(1, 3, 12), 9);
        // Walls right across the floor that must not count: a trigger and a disabled collider.
        Box("Trigger", Vec3(-2, 1.5f, 0), Vec3(1, 3, 20))->m_isTrigger = true;
        Box("Off", Vec3(2, 1.5f, 0), Vec3(1, 3, 20))->SetEnabled(false);
    }
    NavMesh* Mesh() { return NavigationWorld::Of(*runtime)->Mesh(); }
};

TEST_F(NavSurfaceTest, GathersEnabledSolidCollidersOnItsLayers) {
    Level();
    const struct {
        int mask;
        float minLength, maxLength;
    } cases[] = {
        {-1, 15.0f, 40.0f},                                // around the wall
        {static_cast<int>(~(1u << 9)), 7.5f, 8.5f},        // the wall's layer left out: straight across
    };
    for (const auto& c : cases) {
        auto* s = runtime->CreateObject("Level")->AddComponent<NavMeshSurface>();
        s->layerMask = c.mask;
        Step();  // builds on its first frame
        ASSERT_TRUE(s->HasMesh()) << c.mask;
        auto path = Mesh()->FindPath(Vec3(-4, 0, 0), Vec3(4, 0, 0));
        ASSERT_FALSE(path.empty());
        EXPECT_NEAR(path.back().x, 4.0f, 0.1f) << c.mask;
        EXPECT_GT(PathLength(path), c.minLength) << c.mask;
        EXPECT_LT(PathLength(path), c.maxLength) << c.mask;
        s->GetGameObject().SetActive(false);
        EXPECT_EQ(Mesh(), nullptr) << "the mesh goes with its surface";
    }
}

TEST_F(NavSurfaceTest, AnAgentOnADynamicBodySteersItByVelocity) {
    Box("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    runtime->CreateObject("Level")->AddComponent<NavMeshSurface>();
    Step();
    GameObject* car = runtime->CreateObject("Car");
    car->GetTransform().SetPosition(Vec3(-5, 0.5f, -5));
    car->AddComponent<SphereCollider>();
    auto* body = car->AddComponent<Rigidbody>();
    body->m_constraints = RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ;
    auto* agent = car->AddComponent<NavMeshAgent>();
    agent->speed = 5.0f;
    agent->acceleration = 30.0f;
    ASSERT_TRUE(agent->SetDestination(Vec3(5, 0, 5)));
    Step(30);
    Vec3 v = body->Velocity();
    EXPECT_GT(std::hypot(v.x, v.z), 2.0f) << "the agent drives the body";
    EXPECT_NEAR(glm::normalize(Vec3(v.x, 0, v.z)).x, std::sqrt(0.5f), 0.2f);
    // A push moves the body; the agent goes on from where the body went instead of pulling it back.
    body->SetVelocity(Vec3(0, 0, 0));
    body->AddForce(Vec3(0, 0, 40), ForceMode::VelocityChange);
    Step(3);
    const Vec3 pushed = car->GetTransform().Position();
    Step();
    EXPECT_LT(glm::length(car->GetTransform().Position() - pushed), 1.0f);
    int frames = 0;
    while (frames < 600 && std::hypot(car->GetTransform().Position().x - 5, car->GetTransform().Position().z - 5) > 0.5f) {
        Step();
        ++frames;
    }
    EXPECT_LT(frames, 600) << "it reaches the destination, driven through the body";
}

}  // namespace
}  // namespace quill

namespace quill {
namespace {

// Sends its agent somewhere on its own first frame, as chasing enemies do.
class EarlySender : public Component {
public:
    bool sent = false;

protected:
    void OnFirstFrame() override { sent = GetGameObject().GetComponent<NavMeshAgent>()->SetDestination(Vec3(5, 0, 0)); }
};

TEST_F(NavSurfaceTest, AnAgentThatNeedsTheMeshBeforeTheSurfacesFirstFrameGetsIt) {
    scenes.Add("Level", [] {
        GameObject* enemy = GameObject::Create("Enemy");  // created (and so first-framed) before the surface
        enemy->GetTransform().SetPosition(Vec3(-5, 0, 0));
        enemy->AddComponent<NavMeshAgent>();
        enemy->AddComponent<EarlySender>();
        GameObject* floor = GameObject::Create("Floor");
        floor->GetTransform().SetPosition(Vec3(0, -0.5f, 0));
        floor->AddComponent<BoxCollider>()->m_size = Vec3(20, 1, 20);
        GameObject::Create("Level")->AddComponent<NavMeshSurface>();
    });
    ASSERT_TRUE(runtime->LoadSceneNow("Level"));
    Step();
    EXPECT_TRUE(runtime->FindFirst<EarlySender>()->sent);
    EXPECT_TRUE(runtime->FindFirst<NavMeshSurface>()->HasMesh());
    EXPECT_EQ(ErrorCount(), 0);
    Step(60 * 4);
    EXPECT_NEAR(runtime->FindFirst<NavMeshAgent>()->GetTransform().Position().x, 5.0f, 0.2f);
}

}  // namespace
}  // namespace quill
