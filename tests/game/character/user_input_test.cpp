// One-finger classification: each touch gives exactly one leg-switching event (OnUp or OnDelayedDown) or a
// swipe, touches that start over the UI are not seen, and disabling input forgets the touch.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/character/ImageInput.h"
#include "game/character/SwipeInput.h"
#include "game/character/UserInput.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

// Scripted pointer events are queued on a test-owned input state and played through a small scene
// frame by frame, and what UserInput raises in answer is logged in order, so a test compares whole
// sequences rather than single calls. A test fills in extraScene if it needs more objects, calls
// Load, and only then queues touches. The steering test reads the flags of a PlayerCar instead of
// the log. The two threshold and classification tests call static functions and need no scene.
constexpr double kDt = 0.01;

class UserInputTest : public GameFixture {
protected:
    // The pixel distances in the tests rely on 96 as the density: ScaledSwipeThreshold leaves a
    // threshold of 30 unchanged there, so 40 px is a swipe and 29 px is not.
    UserInputTest() {
        quill::Screen::Set(1080, 1920, 96.0f);
        input.SetTraced(false);
        quill::InputState::SetCurrent(&input);
        scenes.Add("Touch", [this] {
            quill::GameObject::Create("Input")->AddComponent<UserInput>();
            // Read when the scene loads, not when the fixture is built, so a test can still set it
            // before Load. The check matters because calling an empty std::function throws.
            if (extraScene) extraScene();
        });
        connections.push_back(UserInput::OnDown.Subscribe([this] { events.push_back("Down"); }));
        connections.push_back(UserInput::OnDelayedDown.Subscribe([this] { events.push_back("DelayedDown"); }));
        connections.push_back(UserInput::OnUp.Subscribe([this] { events.push_back("Up"); }));
        connections.push_back(UserInput::OnForcedUp.Subscribe([this] { events.push_back("ForcedUp"); }));
        connections.push_back(UserInput::OnSwipe.Subscribe([this](quill::Vec3 d) {
            events.push_back("Swipe");
            swipes.push_back(d);
        }));
    }
    ~UserInputTest() override {
        // The handlers write to events and swipes, which are declared after connections and so
        // would be destroyed before it; dropping the subscriptions first avoids calls into dead
        // vectors.
        connections.clear();
        // The runtime belongs to the base class and would otherwise outlive input, which the
        // current input state points to.
        runtime.reset();
    }
    // A failed ASSERT leaves only this function; the calling test carries on.
    void Load() {
        ASSERT_TRUE(runtime->LoadSceneNow("Touch"));
        Step(1, kDt);
    }
    // Holds the pointer for `frames` frames of 0.01 s, moving it by (dx, dy) after `moveAfter` frames.
    void Touch(int frames, float dx = 0, float dy = 0, int moveAfter = 1) {
        input.Queue(quill::InputEvent::PointerDown(500, 800));
        for (int i = 0; i < frames; ++i) {
            // The move is queued before its frame is stepped: with moveAfter 2 the finger rests
            // for frames 0 and 1 and is seen displaced in frame 2. A moveAfter of `frames` or more
            // queues no move, and only the release is displaced.
            if (i == moveAfter && (dx != 0 || dy != 0)) input.Queue(quill::InputEvent::PointerMove(500 + dx, 800 + dy));
            Step(1, kDt);
        }
        input.Queue(quill::InputEvent::PointerUp(500 + dx, 800 + dy));
        Step(1, kDt);
    }

    quill::InputState input;
    std::vector<quill::Connection> connections;
    std::vector<std::string> events;
    std::vector<quill::Vec3> swipes;
    std::function<void()> extraScene;
};

TEST_F(UserInputTest, EachTouchIsClassifiedOnce) {
    struct Case {
        const char* name;
        int frames;
        float dx, dy;
        int moveAfter;
        std::vector<std::string> expected;
    };
    // ForcedUp comes with each release, but Up only when DelayedDown has not fired. The drag moves
    // at frame 12, after 0.12 s, so DelayedDown precedes its Swipe and no Up follows; the flick
    // moves after 0.02 s and still ends in Up.
    const std::vector<Case> cases = {
        {"tap of 0.05 s", 5, 0, 0, 1, {"Down", "ForcedUp", "Up"}},
        {"press of 0.5 s", 50, 0, 0, 1, {"Down", "DelayedDown", "ForcedUp"}},
        {"flick of 40 px within 0.075 s", 5, 40, 0, 2, {"Down", "Swipe", "ForcedUp", "Up"}},
        {"drag after the hold", 20, 0, -60, 12, {"Down", "DelayedDown", "Swipe", "ForcedUp"}},
        {"29 px is not a swipe", 5, 29, 0, 2, {"Down", "ForcedUp", "Up"}},
    };
    Load();
    for (const Case& c : cases) {
        // The cases share one loaded scene, so the log is emptied between them; each Touch ends
        // with its release, leaving no finger down for the next.
        events.clear();
        Touch(c.frames, c.dx, c.dy, c.moveAfter);
        EXPECT_EQ(events, c.expected) << c.name;
    }
}

TEST_F(UserInputTest, SwipePointsBackToWhereTheTouchBegan) {
    Load();
    Touch(3, 0, 100);  // dragged up the screen
    ASSERT_EQ(swipes.size(), 1u);
    EXPECT_NEAR(swipes[0].x, 0.0f, 1e-5f);
    // The touch goes from (500, 800) to (500, 900); start minus end is (0, -100), which becomes
    // (0, -1) at unit length. A listener that wants the finger's own direction must negate it.
    EXPECT_NEAR(swipes[0].y, -1.0f, 1e-5f);
    EXPECT_EQ(swipes[0].z, 0.0f);
}

TEST_F(UserInputTest, DisablingForgetsTheTouchAndAHeldFingerIsNewWhenInputReturns) {
    Load();
    input.Queue(quill::InputEvent::PointerDown(500, 800));
    Step(2, kDt);
    UserInput::Instance.Get()->SetInputEnabled(false);
    Step(3, kDt);
    UserInput::Instance.Get()->SetInputEnabled(true);
    Step(1, kDt);
    // The finger never lifts, yet the second Down comes without a new PointerDown. Disabling
    // raises neither Up nor ForcedUp, so a listener can't count on a release for each Down.
    EXPECT_EQ(events, (std::vector<std::string>{"Down", "Down"}));
}

TEST_F(UserInputTest, ATouchOnTheUIIsNotSeenButItsReleaseIs) {
    extraScene = [] {
        quill::GameObject* canvas = quill::GameObject::Create("Canvas");
        canvas->AddComponent<quill::Canvas>();
        quill::GameObject* button = quill::GameObject::Create("PauseButton", &canvas->GetTransform());
        auto* rect = button->AddComponent<quill::RectTransform>();
        rect->anchoredPosition = {0.0f, 0.0f};
        rect->sizeDelta = {2000.0f, 4000.0f};  // the whole screen
        button->AddComponent<quill::Image>();
    };
    Load();
    Touch(3);
    // Listeners must cope with a release that had no Down before it.
    EXPECT_EQ(events, (std::vector<std::string>{"ForcedUp", "Up"}));
}

TEST(UserInputThreshold, DenseScreensScaleTheSwipeByWholeMultiples) {
    EXPECT_FLOAT_EQ(UserInput::ScaledSwipeThreshold(30, 480), 150);
    // 400 / 96 is about 4.17, so the multiple is 4 and the threshold 120.
    EXPECT_FLOAT_EQ(UserInput::ScaledSwipeThreshold(30, 400), 120);
    EXPECT_FLOAT_EQ(UserInput::ScaledSwipeThreshold(30, 96), 30);
    // 72 / 96 is below one, but the multiple doesn't drop to 0, which would make the slightest
    // movement a swipe.
    EXPECT_FLOAT_EQ(UserInput::ScaledSwipeThreshold(30, 72), 30);
    EXPECT_FLOAT_EQ(UserInput::ScaledSwipeThreshold(30, 150), 30);  // 1.56 x: whole part 1
}

TEST(SwipeInputClassify, DominantAxisBeyondTenPixels) {
    using D = SwipeInput::Direction;
    struct Case {
        quill::Vec2 d;
        bool swipe;
        D direction;
    };
    for (const Case& c : std::vector<Case>{{{11, 3}, true, D::Right},
                                           {{-20, 5}, true, D::Left},
                                           {{4, 30}, true, D::Up},
                                           {{0, -12}, true, D::Down},
                                           {{6, 8}, false, D::Up}}) {
        D got = D::Up;
        EXPECT_EQ(SwipeInput::Classify(c.d, got), c.swipe) << c.d.x << "," << c.d.y;
        // The direction is compared only for swipes; the one listed for (6, 8), whose length is
        // exactly 10, is just a filler.
        if (c.swipe) {
            EXPECT_EQ(got, c.direction) << c.d.x << "," << c.d.y;
        }
    }
}

// The steering directions a player car holds (a press on a button also enters it: both say "down", which
// holding absorbs).
std::set<std::string> Held(const PlayerCar& car) {
    std::set<std::string> held;
    if (car.m_dirLeft) held.insert("Left");
    if (car.m_dirRight) held.insert("Right");
    return held;
}

TEST_F(UserInputTest, SteeringButtonsHoldTogetherAndReleaseWhenAFingerSlidesOff) {
    PlayerCar* car = nullptr;
    // The car is created while Load runs the scene, so the pointer is null until then.
    extraScene = [&car] {
        car = quill::GameObject::Create("Car")->AddComponent<PlayerCar>();
        quill::GameObject* canvas = quill::GameObject::Create("Canvas");
        canvas->AddComponent<quill::Canvas>();
        for (auto [name, x, direction] : {std::tuple{"Left", -300.0f, Direction::Left}, std::tuple{"Right", 300.0f, Direction::Right}}) {
            quill::GameObject* button = quill::GameObject::Create(name, &canvas->GetTransform());
            auto* rect = button->AddComponent<quill::RectTransform>();
            rect->anchoredPosition = {x, -700.0f};
            rect->sizeDelta = {300.0f, 300.0f};
            button->AddComponent<quill::Image>();
            button->AddComponent<ImageInput>()->m_direction = direction;
        }
    };
    input.SetMultiTouchEnabled(true);
    Load();
    // Canvas centre (540, 960): the buttons sit at (240, 260) and (840, 260).
    input.Queue(quill::InputEvent::PointerDown(240, 260, 1));
    // The last argument identifies the finger, so later moves and releases affect only the touch
    // with the same number.
    input.Queue(quill::InputEvent::PointerDown(840, 260, 2));
    Step(2, kDt);
    EXPECT_EQ(Held(*car), (std::set<std::string>{"Left", "Right"}));
    // Each button reaches 150 px from its centre, the left one spanning x 90 to 390 and y 110 to
    // 410, so (540, 900) is off both.
    input.Queue(quill::InputEvent::PointerMove(540, 900, 1));  // the left finger slides off its button
    Step(1, kDt);
    EXPECT_EQ(Held(*car), (std::set<std::string>{"Right"}));
    input.Queue(quill::InputEvent::PointerMove(240, 260, 1));  // and back on
    Step(1, kDt);
    // Sliding back on holds the button again without a new press.
    EXPECT_EQ(Held(*car), (std::set<std::string>{"Left", "Right"}));
    input.Queue(quill::InputEvent::PointerUp(840, 260, 2));
    Step(1, kDt);
    EXPECT_EQ(Held(*car), (std::set<std::string>{"Left"}));
}

}  // namespace
}  // namespace game::test
