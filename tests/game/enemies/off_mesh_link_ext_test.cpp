// Jump links for enemies: the master doubles each link of the scene once, and a sub keeps its link closed while an
// agent crosses it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/navigation/NavTestGeometry.h"
#include "engine/navigation/OffMeshLink.h"
#include "game/enemies/OffMeshLinkExt.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

// Builds a navigation surface of two floors parted by a gap that only hand-made links can bridge,
// then steps the runtime so that OffMeshLinkExt can act on those links. A test calls BuildGap
// first, then MakeLink, and sets the component's m_type before the first Step. The master test
// counts the links that result, while the sub test sends a NavMeshAgent across and watches the
// link's Occupied and Activated states.
class OffMeshLinkExtTest : public GameFixture {
protected:
    // Two floors with a 2-unit gap between x -1 and 1.
    void BuildGap() {
        quill::test::Triangles t;
        // Both boxes have their top at y 0, so link ends and agent positions given at y 0 lie on
        // the walkable surface.
        t.Box(quill::Vec3(-10, -1, -5), quill::Vec3(-1, 0, 5));
        t.Box(quill::Vec3(1, -1, -5), quill::Vec3(10, 0, 5));
        auto* surface = runtime->CreateObject("Level")->AddComponent<quill::NavMeshSurface>();
        // The mesh comes from the explicit build below, made from the triangles of the two boxes.
        surface->buildOnFirstFrame = false;
        ASSERT_TRUE(surface->BuildFromTriangles(t.vertices, t.indices));
    }
    quill::OffMeshLink* MakeLink(const char* name, quill::Vec3 from, quill::Vec3 to) {
        quill::GameObject* o = runtime->CreateObject(name);
        quill::GameObject* s = runtime->CreateObject("Start", &o->GetTransform());
        quill::GameObject* e = runtime->CreateObject("End", &o->GetTransform());
        s->GetTransform().SetPosition(from);
        e->GetTransform().SetPosition(to);
        auto* l = o->AddComponent<quill::OffMeshLink>();
        l->startTransform = s;
        l->endTransform = e;
        return l;
    }
};

TEST_F(OffMeshLinkExtTest, TheMasterDoublesEveryLinkOnceUnderItself) {
    BuildGap();
    MakeLink("JumpA", {-2, 0, 0}, {2, 0, 0});
    MakeLink("JumpB", {-2, 0, 3}, {2, 0, 3});
    quill::GameObject* master = runtime->CreateObject("Links");
    master->AddComponent<OffMeshLinkExt>()->m_type = OffMeshLinkExt::Type::Master;
    Step(3);
    // Two placed links and one duplicate of each make 4. Three steps have run, so a master that
    // doubled again on a later step, or doubled its own duplicates, would show more.
    EXPECT_EQ(runtime->FindAll<quill::OffMeshLink>().size(), 4u);
    const auto children = master->GetTransform().Children();
    ASSERT_EQ(children.size(), 2u);
    for (const quill::Transform* child : children) EXPECT_EQ(child->GetGameObject().Name(), "OffMeshLink-Duplicate");
}

TEST_F(OffMeshLinkExtTest, ASubClosesItsLinkWhileAnAgentCrossesIt) {
    BuildGap();
    quill::OffMeshLink* link = MakeLink("Jump", {-2, 0, 0}, {2, 0, 0});
    link->GetGameObject().AddComponent<OffMeshLinkExt>()->m_type = OffMeshLinkExt::Type::Sub;
    quill::GameObject* o = runtime->CreateObject("Enemy");
    o->GetTransform().SetPosition({-5, 0, 0});
    auto* agent = o->AddComponent<quill::NavMeshAgent>();
    agent->speed = 4.0f;
    Step(1);
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    bool sawClosed = false;
    // The step limit ends the loop for an agent that never gets across; the position check after
    // the loop then fails.
    for (int i = 0; i < 300 && o->GetTransform().Position().x < 4.5f; ++i) {
        Step(1);
        // The result latches: one step with the link occupied and closed is enough, so the closing
        // may lag the agent's arrival on the link.
        if (link->Occupied()) sawClosed = sawClosed || !link->Activated();
    }
    EXPECT_TRUE(sawClosed) << "occupied and still open";
    EXPECT_GT(o->GetTransform().Position().x, 4.0f) << "the agent crossed";
    Step(2);
    EXPECT_TRUE(link->Activated()) << "open again once free";
}

}  // namespace
}  // namespace game::test
