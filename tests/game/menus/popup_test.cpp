// The popup stack and its buttons in a small C++-built scene: opening over a shown popup waits for its closing
// animation, popSelf, a double tap dropped in the animation window, popups without clips or without an
// animation component, the back key with a covered button, and the two configuration errors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/InputState.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/menus/BackButton.h"
#include "game/menus/Popup.h"
#include "game/menus/PopupManager.h"
#include "game/menus/PopupOpenButton.h"
#include "support/GameFixture.h"

namespace game::test {
namespace {

// Builds a small scene in code for each test and steps it at 60 frames a second to watch the popup
// stack change. `Load` creates the canvas, adds the manager unless a test turned it off, runs the
// test's builder and then one frame. Tests open and close popups through the manager, the popup
// itself or a button, and compare visibility and stack contents between waits. With a 0.3 s clip,
// 0.15 s falls inside an animation, 0.4 s outlasts one and 0.8 s outlasts a closing followed by an
// opening.
constexpr double kDt = 1.0 / 60.0;
const quill::ClipRef kClip("Example_PopupAppear");  // 0.3 s

class PopupTest : public GameFixture {
protected:
    // The content library and the input state are made current as plain pointers to members of
    // this fixture, so whatever uses them must be gone before the fixture's members are.
    PopupTest() : m_content(std::make_unique<quill::ContentLibrary>(QUILL_SOURCE_CONTENT_DIR)) {
        quill::ContentLibrary::SetCurrent(m_content.get());
        quill::Screen::Set(1080, 1920, 96.0f);
        m_input.SetTraced(false);
        quill::InputState::SetCurrent(&m_input);
    }
    // Members of this class are destroyed before those of the base class, which holds the runtime.
    // Without the reset here the scene would be torn down after its content library and input
    // state had already gone.
    ~PopupTest() override {
        runtime.reset();
    }

    // Builds the scene with `build` and runs its first frame.
    void Load(std::function<void()> build) {
        // The builder runs inside LoadSceneNow, so locals that a caller's lambda captures by
        // reference are filled when `Load` returns. Loading the scene a second time would need
        // those locals to be alive still, which is not so after `LoadTwo`.
        scenes.Add("Popups", [this, build] {
            m_canvas = quill::GameObject::Create("UI");
            m_canvas->AddComponent<quill::Canvas>();
            // Whether there is a manager is decided here, so a test must change `m_withManager`
            // before calling `Load`.
            if (m_withManager) m_canvas->AddComponent<PopupManager>();
            build();
        });
        // A failed assertion leaves only `Load`, not the test that called it.
        ASSERT_TRUE(runtime->LoadSceneNow("Popups"));
        Step(1, kDt);
    }

    // A popup whose content child carries the animation component (when `animated`).
    Popup* MakePopup(const std::string& name, bool appear = true, bool disappear = true, bool animated = true) {
        quill::GameObject* object = quill::GameObject::Create(name, &m_canvas->GetTransform());
        quill::GameObject* content = quill::GameObject::Create("Content", &object->GetTransform());
        auto* popup = object->AddComponent<Popup>();
        popup->m_content = content;
        if (animated) {
            auto* animation = content->AddComponent<quill::Animation>();
            // Automatic play is off so that the content's clips run only when the popup starts
            // them.
            animation->playAutomatically = false;
            popup->m_animator = animation;
        }
        // The clips are set even when there is no animation component, which is how the case of
        // clips without a player is built.
        if (appear) popup->m_appearAnimation = kClip;
        if (disappear) popup->m_disappearAnimation = kClip;
        return popup;
    }

    // Makes a 200 by 200 button on the canvas. `clicks` may be null; otherwise the listener keeps
    // the pointer, so the counter has to outlive the button.
    quill::GameObject* MakeButton(const std::string& name, quill::Vec2 position, int* clicks) {
        quill::GameObject* object = quill::GameObject::Create(name, &m_canvas->GetTransform());
        auto* rect = object->AddComponent<quill::RectTransform>();
        rect->anchoredPosition = position;
        rect->sizeDelta = quill::Vec2(200.0f, 200.0f);
        object->AddComponent<quill::Image>();
        auto* button = object->AddComponent<quill::Button>();
        if (clicks) button->AddListener(*button, [clicks] { ++*clicks; });
        return object;
    }

    // Two animated popups, A and B.
    std::pair<Popup*, Popup*> LoadTwo() {
        Popup* a = nullptr;
        Popup* b = nullptr;
        Load([&] {
            a = MakePopup("A");
            b = MakePopup("B");
        });
        return {a, b};
    }

    PopupManager* Manager() const { return runtime->FindFirst<PopupManager>(); }
    // Rounds to the nearest whole frame: 0.15 s becomes 9 frames and 0.4 s becomes 24.
    void Seconds(double s) { Step(static_cast<int>(s / kDt + 0.5), kDt); }
    static bool Shown(const Popup* p) { return p->IsShown(); }
    // (540, 960) is the middle of the 1080 by 1920 screen, where a button at anchored position (0,
    // 0) lies. Down and up are sent in separate frames.
    void TapCentre() {
        m_input.Queue(quill::InputEvent::PointerDown(540, 960));
        Step(1, kDt);
        m_input.Queue(quill::InputEvent::PointerUp(540, 960));
        Step(1, kDt);
    }
    void PressBack() {
        m_input.Queue(quill::InputEvent::KeyDown("Escape"));
        Step(1, kDt);
        m_input.Queue(quill::InputEvent::KeyUp("Escape"));
        Step(1, kDt);
    }

    quill::GameObject* m_canvas = nullptr;
    bool m_withManager = true;

private:
    std::unique_ptr<quill::ContentLibrary> m_content;
    quill::InputState m_input;
};

TEST_F(PopupTest, OpeningOverAShownPopupWaitsForItsClosingAndClosingTheNewOneBringsItBack) {
    auto [a, b] = LoadTwo();
    EXPECT_FALSE(Shown(a));
    PopupManager* manager = Manager();
    manager->OpenPopup(a, false);
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(manager->PopupActing());
    Seconds(0.4);
    EXPECT_FALSE(manager->PopupActing());

    manager->OpenPopup(b, false);
    // Nine frames in, A's clip of 18 frames is only half done, so B has to wait.
    Seconds(0.15);  // A's closing clip still plays
    EXPECT_TRUE(Shown(a));
    EXPECT_FALSE(Shown(b));
    Seconds(0.3);
    EXPECT_FALSE(Shown(a));
    EXPECT_TRUE(Shown(b));
    Seconds(0.4);
    // A is hidden by now but keeps its place under B. That entry is what lets closing B bring it
    // back.
    EXPECT_EQ(manager->Stack(), (std::vector<Popup*>{a, b}));

    manager->CloseTopPopup();
    // The stack shrinks at once, while B is still playing its closing clip. A shows only after
    // that clip: not yet at 0.15 s, but by 0.55 s.
    EXPECT_EQ(manager->Stack(), (std::vector<Popup*>{a}));
    Seconds(0.15);
    EXPECT_FALSE(Shown(a));
    Seconds(0.4);
    EXPECT_FALSE(Shown(b));
    EXPECT_TRUE(Shown(a));
}

TEST_F(PopupTest, APopupOnItsWayOutLetsTapsThroughAndCatchesThemAgainWhenItOpens) {
    int beneath = 0;
    Popup* a = nullptr;
    Load([&] {
        MakeButton("Beneath", {0.0f, 0.0f}, &beneath);
        a = MakePopup("A");
        auto* rect = a->m_content.Get()->AddComponent<quill::RectTransform>();
        // Anchors from 0 to 1 with a zero size delta stretch the content over its whole parent, so
        // it covers the button beneath.
        rect->anchorMin = quill::Vec2(0.0f, 0.0f);
        rect->anchorMax = quill::Vec2(1.0f, 1.0f);
        rect->sizeDelta = quill::Vec2(0.0f, 0.0f);
        a->m_content.Get()->AddComponent<quill::Image>();  // a full-screen blocker
    });
    PopupManager* manager = Manager();
    manager->OpenPopup(a, false);
    Seconds(0.4);
    TapCentre();
    EXPECT_EQ(beneath, 0) << "the shown popup covers the button";
    manager->CloseTopPopup();
    // One frame gets the closing under way. The popup is still visible, yet the next tap must
    // reach the button.
    Step(1, kDt);
    ASSERT_TRUE(Shown(a));  // its closing clip plays
    TapCentre();
    EXPECT_EQ(beneath, 1);
    Seconds(0.4);
    manager->OpenPopup(a, false);
    Seconds(0.4);
    TapCentre();
    EXPECT_EQ(beneath, 1) << "opened again, it covers the button again";
}

TEST_F(PopupTest, PopSelfLeavesNothingToReopen) {
    auto [a, b] = LoadTwo();
    PopupManager* manager = Manager();
    manager->OpenPopup(a, false);
    Seconds(0.4);
    // With `popSelf` true A is taken off the stack as B opens, so the stack holds B alone and
    // closing B leaves nothing to bring back.
    manager->OpenPopup(b, true);
    Seconds(0.8);
    EXPECT_EQ(manager->Stack(), (std::vector<Popup*>{b}));
    manager->CloseTopPopup();
    Seconds(0.8);
    EXPECT_TRUE(manager->Stack().empty());
    EXPECT_FALSE(Shown(a));
    EXPECT_FALSE(Shown(b));
}

TEST_F(PopupTest, ADoubleTapOnAnOpenButtonOpensThePopupOnce) {
    Popup* a = nullptr;
    Popup* b = nullptr;
    quill::GameObject* opener = nullptr;
    Load([&] {
        a = MakePopup("A");
        b = MakePopup("B");
        opener = MakeButton("OpenB", {0.0f, 0.0f}, nullptr);
        opener->AddComponent<PopupOpenButton>()->m_popup = b;
    });
    PopupManager* manager = Manager();
    manager->OpenPopup(a, false);
    Seconds(0.4);
    auto* button = opener->GetComponent<quill::Button>();
    EXPECT_TRUE(button->Click());
    Step(2, kDt);
    // The button itself accepts the click and returns true; it is the opening that is dropped.
    // Only two frames of A's closing clip have passed.
    EXPECT_TRUE(button->Click());  // inside A's closing animation: dropped
    // A full second is long enough for a postponed second opening to show up, which would put B on
    // the stack twice.
    Seconds(1.0);
    EXPECT_EQ(manager->Stack(), (std::vector<Popup*>{a, b}));
    EXPECT_TRUE(Shown(b));
    EXPECT_FALSE(Shown(a));
}

TEST_F(PopupTest, WithoutAClipOrAnAnimationComponentClosingHidesInTheSameFrame) {
    struct Case {
        const char* name;
        bool disappear;
        bool animated;
    };
    // The first case has a player but no closing clip, the second has clips but no player. Either
    // way there is nothing to wait for on closing.
    const std::vector<Case> cases = {{"NoDisappearClip", false, true}, {"ClipsWithoutAnimation", true, false}};
    std::vector<Popup*> popups;
    Load([&] {
        for (const Case& c : cases) popups.push_back(MakePopup(c.name, true, c.disappear, c.animated));
    });
    PopupManager* manager = Manager();
    manager->CloseTopPopup();  // empty stack: nothing happens
    EXPECT_FALSE(manager->PopupActing());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        Popup* p = popups[i];
        p->Open();
        Seconds(0.4);
        ASSERT_FALSE(manager->PopupActing());
        ASSERT_TRUE(Shown(p));
        p->Close();
        // No frame is stepped between closing and this check, so the hiding must happen inside the
        // call. The manager must be idle too, or the next case would start during an action.
        EXPECT_FALSE(Shown(p));
        EXPECT_FALSE(manager->PopupActing());
    }
}

TEST_F(PopupTest, TheBackKeyTapsOnlyButtonsNotCoveredByAShownOverlap) {
    int left = 0;
    int right = 0;
    int disabled = 0;
    quill::GameObject* cover = nullptr;
    Load([&] {
        quill::GameObject* l = MakeButton("Left", {-60.0f, 0.0f}, &left);
        quill::GameObject* r = MakeButton("Right", {60.0f, 0.0f}, &right);  // overlaps Left
        quill::GameObject* d = MakeButton("Disabled", {0.0f, 600.0f}, &disabled);
        d->GetComponent<quill::Button>()->SetEnabled(false);
        cover = quill::GameObject::Create("Cover", &m_canvas->GetTransform());
        auto* coverRect = cover->AddComponent<quill::RectTransform>();
        // The cover spans x from -450 to -150 and Left from -160 to 40, so they share a strip 10
        // wide. Right starts at -40 and stays clear.
        coverRect->anchoredPosition = quill::Vec2(-300.0f, 0.0f);
        coverRect->sizeDelta = quill::Vec2(300.0f, 300.0f);  // over Left only
        // All three share one cover. It does not reach the disabled button, so only the disabled
        // state can keep that counter at zero.
        for (quill::GameObject* o : {l, r, d}) o->AddComponent<BackButton>()->overlapRect = coverRect;
    });
    PressBack();
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(disabled, 0);
    // An inactive cover no longer blocks, so the next press reaches Left as well as Right.
    cover->SetActive(false);
    PressBack();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 2);
}

TEST_F(PopupTest, MisconfigurationsAreLoggedAndThePopupStillWorks) {
    // Must come before `Load`, which reads the flag while building the scene.
    m_withManager = false;
    Popup* self = nullptr;
    Load([&] {
        self = MakePopup("Self", false, false, false);
        // Pointing the content at the popup's own object provokes the second message. Hiding the
        // content would then switch off the popup itself, so the test ends by checking that its
        // object is still active.
        self->m_content = &self->GetGameObject();
    });
    EXPECT_TRUE(Logged("Couldn't find Popup Manager!"));
    EXPECT_TRUE(Logged("Popup Content node cannot be the same than the Popup itself. Define a child under this one."));
    self->Open();
    self->Close();
    Step(1, kDt);
    EXPECT_TRUE(self->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace game::test
