// Pointer routing to UI objects: hit order (hierarchy and canvas sort order), blockers, non-interactable
// buttons, the pointer-over-UI answer through a whole press, per-touch enter/exit, clicks from code and taps
// from the input script.
#include <gtest/gtest.h>

#include <sstream>

#include "UiFixture.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/LogOnCall.h"
#include "engine/ui/UI.h"

namespace quill {
namespace {

class PointerRouterTest : public test::UiFixture {
protected:
    // Two 400x400 buttons overlapping by 250 units; "Front" is the later sibling.
    void MakeOverlappingButtons() {
        canvas = MakeCanvas();
        back = MakeButton("Back", canvas->GetTransform(), {-75, 0}, {400, 400}, clicks);
        front = MakeButton("Front", canvas->GetTransform(), {75, 0}, {400, 400}, clicks);
    }
    Canvas* canvas = nullptr;
    Button* back = nullptr;
    Button* front = nullptr;
    std::vector<std::string> clicks;
    const Vec2 kOverlap{540, 960}, kBackOnly{340, 960}, kNothing{100, 100};
};

TEST_F(PointerRouterTest, ATapOnOverlappingButtonsReachesOnlyTheTopmost) {
    MakeOverlappingButtons();
    Tap(kOverlap);
    EXPECT_EQ(clicks, std::vector<std::string>{"Front"});
    Tap(kBackOnly);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back"}));
    Tap(kNothing);
    EXPECT_EQ(clicks.size(), 2u);

    // Moving the back button after the front one puts it on top.
    back->GetTransform().SetSiblingIndex(1);
    Tap(kOverlap);
    EXPECT_EQ(clicks.back(), "Back");
}

TEST_F(PointerRouterTest, ACanvasWithAHigherSortOrderIsHitFirstWhateverItsCreationOrder) {
    Canvas* high = MakeCanvas("High", 5);
    MakeButton("OnHigh", high->GetTransform(), {0, 0}, {200, 200}, clicks);
    Canvas* low = MakeCanvas("Low", 0);
    MakeButton("OnLow", low->GetTransform(), {0, 0}, {200, 200}, clicks);
    Tap(kOverlap);
    EXPECT_EQ(clicks, std::vector<std::string>{"OnHigh"});
    high->sortOrder = -1;
    Tap(kOverlap);
    EXPECT_EQ(clicks.back(), "OnLow");
}

// Stands for the UI camera: any component whose enable flag switches the canvas.
class UiCameraStandIn : public Component {};

TEST_F(PointerRouterTest, ACanvasDrawnByASwitchedOffCameraIsNotHit) {
    Canvas* c = MakeCanvas("CameraCanvas");
    MakeButton("OnCamera", c->GetTransform(), {0, 0}, {200, 200}, clicks);
    auto* cam = GameObject::Create("UICamera")->AddComponent<UiCameraStandIn>();
    c->camera = cam;
    Tap(kOverlap);
    EXPECT_EQ(clicks, std::vector<std::string>{"OnCamera"});
    cam->SetEnabled(false);
    EXPECT_FALSE(c->IsShown());
    Tap(kOverlap);
    EXPECT_EQ(clicks.size(), 1u);
    runtime->Destroy(cam->GetGameObject());
    Step();
    EXPECT_FALSE(c->IsShown()) << "a canvas whose camera is gone stays hidden";
}

TEST_F(PointerRouterTest, AFullScreenBlockerSwallowsTapsUntilItStopsBeingAHitTarget) {
    MakeOverlappingButtons();
    RectTransform* blocker = MakeRect("Blocker", canvas->GetTransform(), {0, 0}, {0, 0});
    blocker->StretchToParent();
    Image* image = blocker->GetGameObject().AddComponent<Image>();
    image->color = Color::Clear;
    Tap(kOverlap);
    Tap(kBackOnly);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(UI::Raycast(kNothing), &blocker->GetGameObject());

    image->raycastTarget = false;
    Tap(kOverlap);
    EXPECT_EQ(clicks, std::vector<std::string>{"Front"});
    image->raycastTarget = true;
    blocker->GetGameObject().SetActive(false);
    Tap(kBackOnly);
    EXPECT_EQ(clicks.back(), "Back");
}

TEST_F(PointerRouterTest, ANonInteractableButtonIgnoresTapsAndStillCoversWhatIsBelow) {
    MakeOverlappingButtons();
    front->interactable = false;
    Tap(kOverlap);
    EXPECT_TRUE(clicks.empty());
    Tap(kBackOnly);
    EXPECT_EQ(clicks, std::vector<std::string>{"Back"});
    EXPECT_FALSE(front->Click());
    // A disabled button neither takes the tap's click nor runs from code.
    front->interactable = true;
    front->SetEnabled(false);
    EXPECT_FALSE(front->Click());
    EXPECT_EQ(clicks.size(), 1u);
}

// Records, each frame, what a walking-input component reads: pointer held / went up, and over-UI.
class PressWatcher : public Component {
public:
    std::vector<std::string> frames;
    void OnUpdate() override {
        std::string f = std::string(Input::PointerHeld() ? "H" : "") + (Input::PointerWentUp() ? "U" : "");
        if (!f.empty()) frames.push_back(f + (UI::IsPointerOverUI() ? ":ui" : ":free"));
    }
};

TEST_F(PointerRouterTest, APressThatBeginsOverAButtonIsOverUIUntilItsReleaseWhichIsStillSeen) {
    MakeOverlappingButtons();
    auto* w = GameObject::Create("Watcher")->AddComponent<PressWatcher>();
    Down(kOverlap);
    Step();
    MoveTo(kNothing);  // slides off every UI element
    Step(2);
    Up(kNothing);
    Step();
    EXPECT_EQ(w->frames, (std::vector<std::string>{"H:ui", "H:ui", "H:ui", "U:ui"}))
        << "the release frame reads went-up even though the press was over UI";
    EXPECT_TRUE(clicks.empty()) << "released off the button: no click";

    // A press over nothing is free; sliding onto a button makes it over UI.
    w->frames.clear();
    Down(kNothing);
    Step();
    MoveTo(kOverlap);
    Step();
    Up(kOverlap);
    Step();
    EXPECT_EQ(w->frames, (std::vector<std::string>{"H:free", "H:ui", "U:ui"}));
    EXPECT_TRUE(clicks.empty()) << "a click needs the press on the button too";
}

// A steering pad: records its pointer events with the pointer id.
class Pad : public Component, public PointerDownHandler, public PointerUpHandler, public PointerEnterHandler,
            public PointerExitHandler {
public:
    std::vector<std::string>* log = nullptr;
    void Note(const char* what, const PointerEvent& e) {
        log->push_back(GetGameObject().Name() + ":" + what + ":" + std::to_string(e.pointerId));
    }
    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
    void OnPointerEnter(const PointerEvent& e) override { Note("enter", e); }
    void OnPointerExit(const PointerEvent& e) override { Note("exit", e); }
};

TEST_F(PointerRouterTest, EachTouchEntersAndLeavesElementsOnItsOwnWhenMultiTouchIsOn) {
    state.SetMultiTouchEnabled(true);
    canvas = MakeCanvas();
    std::vector<std::string> log;
    for (auto [name, x] : {std::pair{"Left", -300.0f}, std::pair{"Right", 300.0f}}) {
        RectTransform* rt = MakeRect(name, canvas->GetTransform(), {x, 0}, {300, 300});
        rt->GetGameObject().AddComponent<Image>();
        rt->GetGameObject().AddComponent<Pad>()->log = &log;
    }
    const Vec2 left{240, 960}, right{840, 960}, between{540, 960};
    Down(left, 1);
    Down(between, 2);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Left:enter:1", "Left:down:1"}));
    EXPECT_TRUE(UI::IsPointerOverUI(1));
    EXPECT_FALSE(UI::IsPointerOverUI(2));
    log.clear();
    MoveTo(right, 2);  // a finger already down slides onto the other pad
    Step();
    MoveTo(between, 2);
    Step();
    Up(left, 1);
    Up(between, 2);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Right:enter:2", "Right:exit:2", "Left:up:1", "Left:exit:1"}));
}

TEST_F(PointerRouterTest, ClickFromCodeRunsTheHandlersExactlyAsATapDoes) {
    canvas = MakeCanvas();
    std::vector<std::string> order;
    RectTransform* rt = MakeRect("Play", canvas->GetTransform(), {0, 0}, {200, 200});
    rt->GetGameObject().AddComponent<Image>();
    auto* logger = rt->GetGameObject().AddComponent<LogOnCall>();
    Button* b = rt->GetGameObject().AddComponent<Button>();
    ASSERT_TRUE(b->onClick.Add(*logger, "Write", "bound"));
    GameObject* owner = GameObject::Create("Owner");
    b->AddListener(*owner, [&] { order.push_back("listener"); });

    Tap(kOverlap);
    EXPECT_TRUE(Logged("LogOnCall Canvas/Play: bound"));
    EXPECT_EQ(order, std::vector<std::string>{"listener"});
    log.clear();
    EXPECT_TRUE(b->Click());
    EXPECT_TRUE(Logged("LogOnCall Canvas/Play: bound"));
    EXPECT_EQ(order, (std::vector<std::string>{"listener", "listener"}));
    // The listener's owner is gone: the listener is dropped, the content binding stays.
    runtime->Destroy(*owner);
    Step();
    log.clear();
    EXPECT_TRUE(b->Click());
    EXPECT_TRUE(Logged("LogOnCall Canvas/Play: bound"));
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(PointerRouterTest, DragThresholdIsSetPerSceneButNeverBelowZero) {
    EXPECT_EQ(UI::DragThreshold(), 10);
    UI::SetDragThreshold(27);
    EXPECT_EQ(UI::DragThreshold(), 27);
    UI::SetDragThreshold(-1);
    EXPECT_EQ(UI::DragThreshold(), 27);
    EXPECT_EQ(ErrorCount(), 1);
    Step();
    EXPECT_EQ(UI::DragThreshold(), 27);
    // A scene that scales the threshold at its start does so from the default each time it is loaded.
    runtime->LoadScene("Empty");
    Step();
    EXPECT_EQ(UI::DragThreshold(), 10);
}

TEST_F(PointerRouterTest, BackKeyIsEscape) {
    state.Queue(InputEvent::KeyDown("Escape"));
    Step();
    EXPECT_TRUE(UI::BackKeyWentDown());
    Step();
    EXPECT_FALSE(UI::BackKeyWentDown());
}

TEST_F(PointerRouterTest, TapLinesOfTheInputScriptPressAndReleaseAtTheObjectsCentre) {
    MakeOverlappingButtons();
    std::istringstream text("{\"t\":0.0,\"tap\":\"Canvas/Back\"}\n{\"t\":0.1,\"tap\":\"Canvas/Nowhere\"}\n");
    std::string error;
    auto script = InputScript::Parse(text, "taps", error);
    ASSERT_TRUE(script) << error;
    script->Install(*runtime);
    UI::HandleTaps(*script);
    Step(10, 0.05);
    // The back button's centre lies under the front one: a tap by path is a real tap at that point.
    EXPECT_EQ(clicks, std::vector<std::string>{"Front"});
    EXPECT_TRUE(LoggedContaining("Tap: there is no active object \"Canvas/Nowhere\""));
}


TEST_F(PointerRouterTest, AHeldButtonShrinksToItsPressScaleAndGetsItsSizeBackWhenReleasedOrSwitchedOff) {
    Canvas* canvas = MakeCanvas();
    std::vector<std::string> clicks;
    Button* b = MakeButton("B", canvas->GetTransform(), {0, 0}, {400, 200}, clicks);
    b->GetTransform().SetLocalScale(Vec3(2.0f, 2.0f, 1.0f));  // a size of its own, kept through presses
    Down({540, 960});
    Step(1);
    EXPECT_TRUE(b->IsPressed());
    EXPECT_FLOAT_EQ(b->GetTransform().LocalScale().x, 2.0f * b->pressScale);
    Up({540, 960});
    Step(1);
    EXPECT_EQ(b->GetTransform().LocalScale(), Vec3(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));

    Down({540, 960});
    Step(1);
    b->SetEnabled(false);  // switched off while held: not left shrunk
    EXPECT_EQ(b->GetTransform().LocalScale(), Vec3(2.0f, 2.0f, 1.0f));
    Up({540, 960});
    Step(1);
    b->SetEnabled(true);

    b->interactable = false;  // a button that ignores the pointer doesn't move either
    Down({540, 960});
    Step(1);
    EXPECT_EQ(b->GetTransform().LocalScale(), Vec3(2.0f, 2.0f, 1.0f));
    Up({540, 960});
    Step(1);
}

}  // namespace
}  // namespace quill
