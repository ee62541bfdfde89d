// The autoplay bot's published intent on small levels built in C++: the waypoint it makes for is the route's, the
// predicted landing spot is a foothold it keeps, and the footholds it refuses over a hole, by a deadly strip or
// before a wall carry that reason; refusals are merged, kept a while and then forgotten; and the view turns the
// intent into markers coloured by reason.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DebugShapes.h"
#include "game/bot/BotIntent.h"
#include "game/bot/BotIntentView.h"
#include "game/bot/BotPlayer.h"
#include "game/bot/BotRoute.h"
#include "game/character/LegPivotPoint.h"
#include "game/character/WalkerFixture.h"
#include "game/level/DeathObject.h"
#include "game/level/StaticObject.h"

namespace game::test {
namespace {

using Refusal = BotIntent::Refusal;

// A box across the walking floor (x from -3 to 3) at `z`, `depth` deep.
quill::GameObject* Across(const std::string& name, float z, float depth, bool trigger) {
    quill::GameObject* o = quill::GameObject::Create(name);
    o->GetTransform().SetPosition(quill::Vec3(0.0f, 0.0f, z));
    auto* box = o->AddComponent<quill::BoxCollider>();
    box->m_isTrigger = trigger;
    box->m_size = quill::Vec3(6.0f, 1.0f, depth);
    box->m_center = quill::Vec3(0.0f, 0.5f, 0.0f);
    return o;
}

struct IntentCase {
    const char* name;
    // What stands in the way: a hole past the floor's edge (z 3) before far ground (from z 4), a deadly strip or
    // a wall at z 1.4.
    enum Blocker { Hole, Flame, Wall } blocker;
    quill::Vec3 goal;
    Refusal expected;
};

class BotIntentTest : public WalkerFixture, public ::testing::WithParamInterface<IntentCase> {};

TEST_P(BotIntentTest, PublishesTheRoutesWaypointAKeptLandingSpotAndRefusalsWithTheirReason) {
    const IntentCase& c = GetParam();
    m_extraScene = [&c] {
        if (c.blocker == IntentCase::Hole) {
            quill::GameObject* far = quill::GameObject::Create("FarGround");
            far->GetTransform().SetPosition(quill::Vec3(0, -0.5f, 6.5f));
            far->SetTag("Ground");
            far->SetLayer(quill::Layers::NameToLayer("Ground"));
            far->AddComponent<quill::BoxCollider>()->m_size = quill::Vec3(6, 1, 5);
        } else if (c.blocker == IntentCase::Flame) {
            Across("Flame", 1.4f, 0.8f, true)->AddComponent<DeathObject>();
        } else {
            quill::GameObject* wall = Across("Wall", 1.4f, 0.4f, false);
            wall->AddComponent<quill::Rigidbody>()->m_useGravity = false;
            wall->AddComponent<StaticObject>();
        }
        BotWaypoint w;
        w.m_name = "Beyond";
        w.m_position = c.goal;
        w.m_radius = 0.4f;
        auto* route = quill::GameObject::Create("Route")->AddComponent<BotRoute>();
        route->m_waypoints = {w};
        route->m_stuckTime = 3.0f;
    };
    Load();
    BotPlayer bot(*runtime);

    std::vector<BotIntent::Refused> seen;
    int landings = 0;
    for (int i = 0; i < 30 * 60 && !bot.Finished(); ++i) {
        Step(1, kDt);
        const BotIntent& intent = bot.Intent();
        // From the first frame it plays in, before the first touch too.
        if (!bot.Finished()) {
            ASSERT_TRUE(intent.waypoint) << "frame " << i;
            EXPECT_EQ(*intent.waypoint, c.goal);
        }
        if (intent.landing) {
            ++landings;
            // Every landing spot is one it takes: on the floor (as far as a foot's probe reaches), clear of the
            // strip or the wall.
            EXPECT_LE(std::abs(intent.landing->z), kGroundHalf + LegPivotPoint::kProbeRadius) << "frame " << i;
            if (c.blocker != IntentCase::Hole) {
                EXPECT_LT(intent.landing->z, 1.4f - 0.2f) << "frame " << i;
            }
        }
        for (const BotIntent::Refused& r : intent.refused) {
            EXPECT_LE(quill::Time::FrameStartTime() - r.time, BotIntent::kKeepSeconds);
            seen.push_back(r);
        }
    }
    ASSERT_TRUE(bot.Finished()) << "the way is shut: the bot gives up";
    EXPECT_GT(landings, 0);
    ASSERT_FALSE(seen.empty());
    for (const BotIntent::Refused& r : seen) {
        EXPECT_EQ(r.reason, c.expected) << "at " << r.position.x << ", " << r.position.z;
        if (c.blocker == IntentCase::Hole)
            EXPECT_TRUE(r.position.z > kGroundHalf && r.position.z < 4.0f) << "over the hole: " << r.position.z;
        else
            EXPECT_LT(std::abs(r.position.z - 1.4f), 1.3f) << "within a body's reach of the blocker: " << r.position.z;
    }
    EXPECT_FALSE(bot.Intent().waypoint) << "a bot that gave up makes for nothing";
}

INSTANTIATE_TEST_SUITE_P(Blockers, BotIntentTest,
                         ::testing::Values(IntentCase{"HoleAhead", IntentCase::Hole, {0, 0, 5.0f}, Refusal::NoGround},
                                           IntentCase{"FlameAhead", IntentCase::Flame, {0, 0, 2.6f}, Refusal::Hazard},
                                           IntentCase{"WallAhead", IntentCase::Wall, {0, 0, 2.6f}, Refusal::Wall}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BotIntentRefusals, CloseOnesOfOneReasonMergeTheOldestGoAtTheCapAndAllAreForgottenInTime) {
    BotIntent intent;
    intent.Refuse({0, 0, 0}, Refusal::Hazard, 1.0);
    intent.Refuse({0.05f, 0, 0}, Refusal::Hazard, 1.5);  // renews the first
    intent.Refuse({0.05f, 0, 0}, Refusal::Wall, 1.5);    // another reason: a mark of its own
    ASSERT_EQ(intent.refused.size(), 2u);
    EXPECT_EQ(intent.refused[0].reason, Refusal::Hazard);
    EXPECT_EQ(intent.refused[0].time, 1.5);
    EXPECT_EQ(intent.refused[0].position, quill::Vec3(0, 0, 0)) << "a renewed mark stays put";

    intent.Forget(1.5 + BotIntent::kKeepSeconds);
    EXPECT_EQ(intent.refused.size(), 2u) << "kept for the whole while";
    intent.Forget(1.6 + BotIntent::kKeepSeconds);
    EXPECT_TRUE(intent.refused.empty());

    for (size_t i = 0; i < BotIntent::kMaxRefused + 3; ++i)
        intent.Refuse({static_cast<float>(i), 0, 0}, Refusal::NoGround, static_cast<double>(i));
    ASSERT_EQ(intent.refused.size(), BotIntent::kMaxRefused);
    EXPECT_EQ(intent.refused.front().position.x, 3.0f) << "the three oldest went";
    EXPECT_EQ(intent.refused.back().position.x, static_cast<float>(BotIntent::kMaxRefused + 2));
}

TEST(BotIntentViewDraw, ARingAndALineToTheWaypointADiscOnTheLandingAndACrossPerFreshRefusalByReason) {
    BotIntent intent;
    intent.waypoint = quill::Vec3(0, 0, 4);
    intent.landing = quill::Vec3(0.3f, 0, 0.5f);
    intent.Refuse({1, 0, 1}, Refusal::Hazard, 10.0);
    intent.Refuse({2, 0, 1}, Refusal::Wall, 10.0);
    intent.Refuse({3, 0, 1}, Refusal::NoGround, 10.5);
    intent.Refuse({4, 0, 1}, Refusal::Hazard, 10.5 - BotIntent::kKeepSeconds - 0.1);  // too old to show
    quill::DebugShapes shapes;
    shapes.SetRecording(true);
    BotIntentView::Draw(intent, quill::Vec3(0, 0, 0), 10.5, shapes);

    using Kind = quill::DebugShapes::Kind;
    const quill::Vec3 lift(0, BotIntentView::kLift, 0);
    std::vector<std::pair<float, quill::Color>> crosses;  // x, colour
    int rings = 0, discs = 0, lines = 0;
    for (const quill::DebugShapes::Shape& s : shapes.Shapes()) {
        switch (s.kind) {
        case Kind::Ring:
            ++rings;
            EXPECT_EQ(s.a, *intent.waypoint + lift);
            EXPECT_EQ(s.color, BotIntentView::kWaypoint);
            break;
        case Kind::Line:
            ++lines;
            EXPECT_EQ(s.a, lift) << "from the character";
            EXPECT_EQ(s.b, *intent.waypoint + lift);
            break;
        case Kind::Disc:
            ++discs;
            EXPECT_EQ(s.a, *intent.landing + lift);
            EXPECT_EQ(s.color, BotIntentView::kLanding);
            break;
        case Kind::Cross:
            crosses.push_back({s.a.x, s.color});
            break;
        }
    }
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(discs, 1);
    ASSERT_EQ(crosses.size(), 3u);
    const quill::Color expected[] = {BotIntentView::kHazard, BotIntentView::kWall, BotIntentView::kNoGround};
    for (size_t i = 0; i < crosses.size(); ++i) {
        EXPECT_EQ(crosses[i].first, static_cast<float>(i + 1));
        EXPECT_EQ(crosses[i].second.r, expected[i].r);
        EXPECT_EQ(crosses[i].second.g, expected[i].g);
        EXPECT_EQ(crosses[i].second.b, expected[i].b);
    }
    EXPECT_LT(crosses[0].second.a, crosses[2].second.a) << "older refusals fade";
    EXPECT_EQ(crosses[2].second.a, 1.0f) << "a refusal of this frame is drawn at full strength";

    // Without a character there is no line; the rest stays.
    quill::DebugShapes alone;
    alone.SetRecording(true);
    BotIntentView::Draw(intent, std::nullopt, 10.5, alone);
    EXPECT_EQ(alone.Shapes().size(), shapes.Shapes().size() - 1);
}

}  // namespace
}  // namespace game::test
