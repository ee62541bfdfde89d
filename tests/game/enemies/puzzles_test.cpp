// The level puzzles: a pile that completes on its last piece, a dry room that counts every arrival of its rolls,
// and a catapult armed by its dropped weight that launches once, and only when armed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Runtime.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/enemies/PilePuzzle.h"
#include "game/enemies/PuzzleCatapult.h"
#include "game/enemies/PuzzleDryRoom.h"
#include "game/level/TriggerableObject.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/MissionManager.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

// Drives the pile and the dry room by calling their methods directly and checks what they report.
// The pile answers through its event listener, the dry room through mission events, which a trace
// sink parses from JSON and collects in a list shared with the test. The catapult has a fixture of
// its own further down, which moves a weight and steps the runtime until the machine is armed.
class PuzzlesTest : public GameFixture {
protected:
    PuzzlesTest() {
        quill::Trace::SetSink([this](const std::string& line) {
            const nlohmann::json j = nlohmann::json::parse(line);
            if (j.value("event", "") == "mission") missions.push_back(j);
        });
    }
    // The sink captures this fixture, so it is taken out before the list goes; a trace line
    // written during the remaining teardown would otherwise reach a destroyed vector.
    ~PuzzlesTest() override { quill::Trace::SetSink({}); }

    std::vector<nlohmann::json> missions;
};

TEST_F(PuzzlesTest, APileOfThreeCompletesOnTheThirdAddAndAFourthDoesNothing) {
    quill::GameObject* o = runtime->CreateObject("Pile");
    auto* pile = o->AddComponent<PilePuzzle>();
    std::vector<quill::GameObject*> pieces;
    for (int i = 0; i < 3; ++i) {
        pieces.push_back(runtime->CreateObject("Piece" + std::to_string(i), &o->GetTransform()));
        // The pieces start hidden, so an active piece can only have been shown by AddToPile.
        pieces.back()->SetActive(false);
        pile->m_showObjects.push_back(pieces.back());
    }
    int done = 0;
    pile->m_customEvents.AddListener(*o, [&] { ++done; });
    Step();
    auto shown = [&] {
        std::vector<bool> s;
        for (auto* p : pieces) s.push_back(p->ActiveSelf());
        return s;
    };
    pile->AddToPile();
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    pile->AddToPile();
    EXPECT_EQ(done, 0);
    pile->AddToPile();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(done, 1);
    // The pile is already full here: the index stays at 3, the number of pieces, and the event is
    // not raised a second time.
    pile->AddToPile();
    EXPECT_EQ(pile->PileIndex(), 3);
    EXPECT_EQ(done, 1);
}

TEST_F(PuzzlesTest, TheDryRoomReportsFromTheNeededArrivalOnAndCountsAReturningRollAgain) {
    LevelDefinitions::Initialize();
    // The level is set before the MissionManager is created, so the manager finds it from its
    // first step on.
    GameManager::CurrentLevel = LevelDefinitions::GetLevelDefinitionByLevelName("Ep002Level002");
    ASSERT_NE(GameManager::CurrentLevel, nullptr);
    runtime->CreateObject("Missions")->AddComponent<MissionManager>();
    quill::GameObject* o = runtime->CreateObject("DryRoom");
    o->AddComponent<quill::BoxCollider>()->m_isTrigger = true;
    auto* room = o->AddComponent<PuzzleDryRoom>();
    // Makes a new roll with the given identifier. In this test 55 is an identifier the room counts
    // and 7 is one it ignores.
    auto roll = [&](int id) {
        quill::GameObject* r = runtime->CreateObject("Roll");
        r->AddComponent<TriggerableObject>()->m_identifierIndex = id;
        return r->AddComponent<quill::BoxCollider>();
    };
    quill::Collider* first = roll(55);
    quill::Collider* stranger = roll(7);
    Step();
    room->OnTriggerEnter(*stranger);
    room->OnTriggerEnter(*first);
    room->OnTriggerEnter(*first);  // the same roll back in
    EXPECT_TRUE(missions.empty());
    // The stranger adds nothing and the first roll counts twice, which gives 2, still one short of
    // a report.
    EXPECT_EQ(room->m_paperRollsDropped, 2);
    // A second roll with the same identifier brings the third arrival, and with it the first
    // mission event.
    room->OnTriggerEnter(*roll(55));
    ASSERT_EQ(missions.size(), 1u);
    EXPECT_EQ(missions[0].value("subtype", ""), "Custom_DryRoom");
}

// Sets up a catapult whose weight hangs level with its reference point, so the measured drop
// starts at 0. Tests lower the weight with Sag and send the player in with StepOn; the catapult
// then moves from dropped to armed to launched.
class CatapultTest : public GameFixture {
protected:
    CatapultTest() {
        quill::GameObject* o = runtime->CreateObject("Catapult");
        reference = runtime->CreateObject("Reference", &o->GetTransform());
        reference->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        weight = runtime->CreateObject("Weight", &o->GetTransform());
        weight->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        rope = runtime->CreateObject("Rope")->AddComponent<quill::LineRenderer>();
        rope->SetPositionCount(2);
        first = runtime->CreateObject("Colliders1");
        second = runtime->CreateObject("Colliders2");
        // The second collider set starts hidden and the first visible; the drop of the weight
        // swaps them.
        second->SetActive(false);
        event = o->AddComponent<quill::BoxCollider>();
        event->m_isTrigger = true;
        // The event collider starts disabled, so finding it enabled later proves that arming
        // switched it on.
        event->SetEnabled(false);
        catapult = o->AddComponent<PuzzleCatapult>();
        catapult->distanceCalculatorPos = reference;
        catapult->weight = weight;
        catapult->basketLineRenderer = rope;
        catapult->staticColliders1 = {first};
        catapult->staticColliders2 = {second};
        catapult->eventCollider = event;
        player = runtime->CreateObject("Player");
        player->SetTag("Player");
        walker = player->AddComponent<quill::BoxCollider>();
        // This step runs after all references are set, so the catapult first updates with complete
        // wiring and an undropped weight.
        Step();
    }
    // The drop is measured from the starting height and does not add up over calls: Sag(0.5)
    // followed by Sag(1) leaves the weight at y 0.
    void Sag(float by) {
        weight->GetTransform().SetPosition({0.0f, 1.0f - by, 0.0f});
        Step();
    }
    // Calls the handler directly, even while the event collider is disabled, so an early launch
    // has to be refused by the catapult's own state.
    void StepOn() { catapult->OnTriggerEnter(*walker); }

    quill::GameObject *reference, *weight, *first, *second, *player;
    quill::LineRenderer* rope;
    quill::BoxCollider *event, *walker;
    PuzzleCatapult* catapult;
};

TEST_F(CatapultTest, ASagOfExactlyTheDropHeightDoesNotArm) {
    // The limit itself does not count as fallen; the weight must hang lower than kDropHeight, as
    // the extra 0.01 below shows.
    Sag(PuzzleCatapult::kDropHeight);
    EXPECT_FALSE(catapult->weightHasFellDow);
    EXPECT_EQ(rope->PositionCount(), 2);
    EXPECT_EQ(rope->GetPosition(1), weight->GetTransform().Position()) << "the weight is the rope's second point";
    Sag(PuzzleCatapult::kDropHeight + 0.01f);
    EXPECT_TRUE(catapult->weightHasFellDow);
    // The rope grows from 2 to 4 points and the weight stays its last one, moving from index 1 to
    // index 3.
    EXPECT_EQ(rope->PositionCount(), 4);
    EXPECT_EQ(rope->GetPosition(3), weight->GetTransform().Position());
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_TRUE(second->ActiveSelf());
}

TEST_F(CatapultTest, ItLaunchesOnlyOnceArmedAndOnlyOnce) {
    StepOn();
    EXPECT_FALSE(catapult->hasLaunched) << "not before the weight dropped";
    Sag(1.0f);
    // Sag has already run one step, so the refused attempt comes 31 steps after the drop. The 40
    // that follow make 71, by which time the wait is over.
    Step(30);
    StepOn();
    EXPECT_FALSE(catapult->hasLaunched) << "not during the arming wait";
    Step(40);
    ASSERT_TRUE(catapult->isArmed);
    EXPECT_TRUE(event->Enabled());
    StepOn();
    EXPECT_TRUE(catapult->hasLaunched);
    // The launch flag is set within the trigger call, but the rope is hidden later, so the check
    // allows 70 steps.
    Step(70);
    EXPECT_FALSE(rope->Enabled()) << "the basket rope is hidden at the launch";
}

}  // namespace
}  // namespace game::test
