// A small prize-wheel scene for tests: two ring bodies with labelled slots and dim overlays, the wheel, and the
// page with its buttons, timer texts, hint and failed popup; the countdown's clock and TimeManager beside it.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/input/InputState.h"
#include "engine/platform/NativeAdHost.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/core/TimeManager.h"
#include "game/progress/ResourceManager.h"
#include "game/services/AdManager.h"
#include "game/services/AdsManagerInfo.h"
#include "game/spinner/Spinner.h"
#include "game/spinner/SpinnerAudio.h"
#include "game/spinner/SpinnerButtonCollect.h"
#include "game/spinner/SpinnerClock.h"
#include "game/spinner/SpinnerHighlighter.h"
#include "game/spinner/SpinnerOpenButton.h"
#include "game/spinner/SpinnerPage.h"
#include "game/spinner/SpinnerRing.h"
#include "game/spinner/SpinnerSlot.h"
#include "game/spinner/SpinnerTimer.h"
#include "support/GameFixture.h"

namespace game::test {

// Builds the wheel's whole scene in code, so tests run the real components without the shipped
// menu content. BuildScene registers a builder under the name MainMenu, loads it, steps one frame
// and initializes the page. The builder makes both rings through MakeRing, wires wheel, page,
// timer and button to one another and fills the fixture's pointers. These are null until then, so
// BuildScene has to come first in a test. After it, a test can park a ring for a known result,
// play input through Press, Move and Release, and let StepUntil run frames until the wheel reaches
// a state.
class SpinnerFixture : public GameFixture {
protected:
    // The ring body: a sphere of radius 1.5 and mass 1 (inertia 0.9) turning only about world z.
    static SpinnerRing* MakeRing(const std::string& name, SpinnerRing::Type type, int slots = Spinner::kSlotCount) {
        quill::GameObject* o = quill::GameObject::Create(name);
        o->AddComponent<quill::SphereCollider>()->m_radius = 1.5f;
        auto* body = o->AddComponent<quill::Rigidbody>();
        body->m_useGravity = false;
        // Has to stay above 0: drag is what brings a kicked ring to rest, and a spin ends when its
        // ring rests.
        body->m_angularDrag = 1.0f;
        body->m_constraints = quill::RigidbodyConstraints::FreezePosition | quill::RigidbodyConstraints::FreezeRotationX |
                              quill::RigidbodyConstraints::FreezeRotationY;
        auto* ring = o->AddComponent<SpinnerRing>();
        ring->m_type = type;
        // The state must match the ring's type: the top ring leads to AfterSpin, the bottom one to
        // AfterBonusSpin.
        ring->m_afterState = type == SpinnerRing::Type::Top ? Spinner::State::AfterSpin : Spinner::State::AfterBonusSpin;
        ring->m_forceMinMax = quill::Vec2(50.0f, 90.0f);
        // Slot names count from 1 but the vector from 0, so slot 5 is m_slots[4]. The order of
        // creation is the order around the ring, and a smaller `slots` leaves the ring short on
        // purpose.
        for (int i = 0; i < slots; ++i) {
            quill::GameObject* slot = quill::GameObject::Create("Slot" + std::to_string(i + 1));
            slot->GetTransform().SetParent(&o->GetTransform());
            slot->AddComponent<quill::TextMesh>();
            ring->m_slots.push_back(slot->AddComponent<SpinnerSlot>());
        }
        // Walks over the addresses of the two fields, so that one body makes both overlays and
        // stores each through the pointer; comparing the address picks the name.
        for (auto* dim : {&ring->m_dimFull, &ring->m_dimHole}) {
            quill::GameObject* d = quill::GameObject::Create(dim == &ring->m_dimFull ? "DimFull" : "DimHole");
            d->GetTransform().SetParent(&o->GetTransform());
            *dim = d;
        }
        return ring;
    }

    static quill::GameObject* Child(quill::GameObject* parent, const std::string& name) {
        quill::GameObject* o = quill::GameObject::Create(name);
        o->GetTransform().SetParent(&parent->GetTransform());
        return o;
    }

    // `bridgeOpen`: the native ad layer is there and stays silent (no answer to any request).
    void BuildScene(int topSlots = Spinner::kSlotCount, bool bridgeOpen = false) {
        // Set up before the scene loads. The same flag goes into AdsManagerInfo::m_isOpen below,
        // so both sides agree on whether there is an ad layer; without one, a video request fails
        // at once.
        if (bridgeOpen) {
            quill::NativeAdHost* host = quill::NativeAdHost::Of(*runtime);
            host->SetLayer(quill::NativeAdHost::Layer::Scripted);
            host->SetAutoReply(quill::AdReply::None);
        }
        // The lambda runs at the load further down, not here. It copies the two parameters and
        // reaches the fixture's pointers through `this`.
        scenes.Add("MainMenu", [this, topSlots, bridgeOpen] {
            quill::GameObject::Create("AdsManagerInfo")->AddComponent<AdsManagerInfo>()->m_isOpen = bridgeOpen;
            quill::GameObject::Create("AdManager")->AddComponent<AdManager>();
            quill::GameObject::Create("ResourceManager")->AddComponent<ResourceManager>();
            quill::GameObject::Create("TimeManager")->AddComponent<TimeManager>();
            quill::GameObject::Create("SpinnerClock")->AddComponent<SpinnerClock>();
            quill::GameObject* wheel = quill::GameObject::Create("Wheel");
            wheel->AddComponent<SpinnerAudio>();
            spinner = wheel->AddComponent<Spinner>();
            // `topSlots` shortens the top ring alone; the bottom one keeps the full count. Both
            // rings are root objects, while the arrow and the highlighters hang under the wheel.
            top = MakeRing("Top", SpinnerRing::Type::Top, topSlots);
            bottom = MakeRing("Bottom", SpinnerRing::Type::Bottom);
            spinner->m_topRing = top;
            spinner->m_bottomRing = bottom;
            spinner->m_arrow = Child(wheel, "Arrow");
            for (auto h : {Spinner::Highlight::Prize, Spinner::Highlight::Multiplier, Spinner::Highlight::Full}) {
                auto* highlighter = Child(wheel, "Highlight")->AddComponent<SpinnerHighlighter>();
                highlighter->m_type = h;
                spinner->m_highlighters.push_back(highlighter);
            }

            quill::GameObject* menuButton = quill::GameObject::Create("SpinnerButton");
            open = menuButton->AddComponent<SpinnerOpenButton>();
            open->m_freeSpinNotification = Child(menuButton, "Badge");

            // Page and timer sit on the outer object, and what the player sees hangs under
            // Content. Hiding Content therefore leaves both components on an active object.
            quill::GameObject* pageObject = quill::GameObject::Create("Page");
            page = pageObject->AddComponent<SpinnerPage>();
            timer = pageObject->AddComponent<SpinnerTimer>();
            quill::GameObject* content = Child(pageObject, "Content");
            page->m_content = content;
            page->m_spinner = spinner;
            page->m_openSpinnerButton = open;
            page->m_buttonSpin = Child(content, "Spin");
            page->m_buttonBonusSpin = Child(content, "BonusSpin");
            page->m_buttonClose = Child(content, "Close");
            page->m_swipeTutorial = Child(content, "Hint");
            page->m_swipeFinger = Child(page->m_swipeTutorial.Get(), "Hand");
            page->m_adFailedPopup = Child(content, "AdFailed");
            page->m_buttonCollect = Child(content, "Collect")->AddComponent<SpinnerButtonCollect>();
            quill::GameObject* display = Child(content, "Timer");
            timer->m_content = display;
            timer->m_hours = Child(display, "Hours")->AddComponent<quill::Text>();
            timer->m_minutes = Child(display, "Minutes")->AddComponent<quill::Text>();
            timer->m_seconds = Child(display, "Seconds")->AddComponent<quill::Text>();
            // Popup and hint are switched off themselves, not just through Content, so that
            // showing Content does not bring them up with it.
            for (quill::GameObject* hidden : {page->m_adFailedPopup.Get(), page->m_swipeTutorial.Get()}) hidden->SetActive(false);
            content->SetActive(false);
        });
        // The load runs the builder, so `page` is valid from here on and Initialize cannot move
        // above it.
        runtime->LoadSceneNow("MainMenu");
        Step();
        page->Initialize();
    }

    // An unset reference counts as hidden. Asking for the whole hierarchy makes an active button
    // under a hidden Content hidden too.
    static bool Shown(const quill::Ref<quill::GameObject>& o) { return o && o->ActiveInHierarchy(); }
    bool CollectShown() const { return page->m_buttonCollect && page->m_buttonCollect->GetGameObject().ActiveInHierarchy(); }
    Spinner::State State() const { return spinner->CurrentState; }

    // A ring at rest at `degrees`; with no kick a spin coasts nowhere and reads that slot.
    static void Park(SpinnerRing* ring, float degrees) {
        // A range of 0 to 0 takes the chance out of the kick. It stays on the ring until a test
        // sets another range. The slot is degrees / 45 + 1 for multiples of 45 below 360: 90 gives
        // slot 3, 180 gives slot 5.
        ring->m_forceMinMax = quill::Vec2(0.0f, 0.0f);
        ring->Body()->Teleport(ring->Body()->Position(), quill::AngleAxis(degrees, quill::Vec3(0, 0, 1)));
    }

    // Steps frames until the wheel is in `state` (at most `seconds`).
    bool StepUntil(Spinner::State state, double seconds = 30.0) {
        // Counts 60 steps to the second, so the default of 30 allows 1800 frames. The test comes
        // before the step: a wheel already at rest in `state` costs no frame. Reaching the state
        // early is not enough to leave the loop while the spin sequence still runs.
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            if (State() == state && !spinner->IsSpinSequenceRunning()) return true;
            Step();
        }
        return State() == state;
    }

    // Each of these three queues one event and steps one frame, so press, move and release arrive
    // in separate frames as from a real finger.
    void Press(float x, float y) { quill::InputState::Current().Queue(quill::InputEvent::PointerDown(x, y)); Step(); }
    void Move(float x, float y) { quill::InputState::Current().Queue(quill::InputEvent::PointerMove(x, y)); Step(); }
    void Release(float x, float y) { quill::InputState::Current().Queue(quill::InputEvent::PointerUp(x, y)); Step(); }

    // Plain pointers to components that belong to the scene; the fixture deletes none of them.
    Spinner* spinner = nullptr;
    SpinnerRing* top = nullptr;
    SpinnerRing* bottom = nullptr;
    SpinnerPage* page = nullptr;
    SpinnerTimer* timer = nullptr;
    SpinnerOpenButton* open = nullptr;
};

}  // namespace game::test
