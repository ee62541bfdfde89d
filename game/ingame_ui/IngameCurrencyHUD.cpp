/*
 * Keeps the on-screen cube count in step with the wallet while collected cubes fly into it.
 * CollectSC starts a Flight for each cube and, when the counter is down, a ShowSequence that
 * raises it and lowers it after m_delay seconds. The shared m_flying count links them: while it is
 * above zero, Show and OnAfterFrame leave the text alone and the landing flight writes it.
 * OnGameOver ends the timed hiding and makes the text follow each balance change directly.
 */
#include "game/ingame_ui/IngameCurrencyHUD.h"

#include <string>
#include <utility>

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/ingame_ui/OverlayAnimation.h"
#include "game/progress/ResourceManager.h"
#include "game/ingame_ui/PageHelpers.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<IngameCurrencyHUD>("IngameCurrencyHUD", [](auto& t) {
    t.Field("m_scAmountText", &IngameCurrencyHUD::m_scAmountText);
    t.Field("m_scContent", &IngameCurrencyHUD::m_scContent);
    t.Field("m_scParentAnimator", &IngameCurrencyHUD::m_scParentAnimator);
    t.Field("m_scClipAppear", &IngameCurrencyHUD::m_scClipAppear);
    t.Field("m_scClipDisappear", &IngameCurrencyHUD::m_scClipDisappear);
    t.Field("m_scHighlightAnimator", &IngameCurrencyHUD::m_scHighlightAnimator);
    t.Field("m_highlightClip", &IngameCurrencyHUD::m_highlightClip);
    t.Field("m_flyingSCPrefab", &IngameCurrencyHUD::m_flyingSCPrefab);
    t.Field("m_scIcon", &IngameCurrencyHUD::m_scIcon);
    t.Field("m_parentRect", &IngameCurrencyHUD::m_parentRect);
    t.Field("m_moreButton", &IngameCurrencyHUD::m_moreButton);
    t.Field("m_storeTapArea", &IngameCurrencyHUD::m_storeTapArea);
    t.Field("m_animSpeed", &IngameCurrencyHUD::m_animSpeed);
    t.Field("m_delay", &IngameCurrencyHUD::m_delay);
    t.Operation("Show", &IngameCurrencyHUD::Show);
    t.Operation("Hide", &IngameCurrencyHUD::Hide);
    t.Operation("CollectSC", &IngameCurrencyHUD::CollectSC);
    t.Operation("ShowCurrencyButton", &IngameCurrencyHUD::ShowCurrencyButton);
});

}  // namespace

void IngameCurrencyHUD::OnFirstFrame() {
    if (!m_parentRect) m_parentRect = GetGameObject().GetComponent<quill::RectTransform>();
    quill::SetActive(m_scContent, false);
    SetBalanceText();
    quill::SetActive(m_moreButton, false);
    quill::SetActive(m_storeTapArea, false);
}

void IngameCurrencyHUD::OnEnable() {
    m_balanceConnection = ResourceManager::OnSCAmountChanged.Subscribe(this, &IngameCurrencyHUD::OnBalanceChanged);
}

void IngameCurrencyHUD::OnDisable() {
    m_amountConnection.Disconnect();
    m_balanceConnection.Disconnect();
}

void IngameCurrencyHUD::OnAfterFrame() {
    // Waiting until the end of the frame lets a cube collected just after the balance changed be
    // counted as in flight first. Clearing the flag during a flight loses nothing, since landing
    // reads the whole balance.
    if (!m_balanceChanged) return;
    m_balanceChanged = false;
    if (*m_flying == 0) SetBalanceText();
}

void IngameCurrencyHUD::SetBalanceText() {
    if (quill::Text* text = m_scAmountText.Get()) text->SetText(std::to_string(ResourceManager::CurrentSCAmount()));
}

void IngameCurrencyHUD::Show() {
    m_visible = true;
    if (*m_flying == 0) SetBalanceText();
    quill::SetActive(m_scContent, true);
    PlayOverlayClip(m_scParentAnimator.Get(), m_scClipAppear);
}

void IngameCurrencyHUD::Hide() {
    PlayOverlayClip(m_scParentAnimator.Get(), m_scClipDisappear);
    // Cleared as soon as the slide-out starts, so a cube collected during it brings the counter
    // back up.
    m_visible = false;
}

void IngameCurrencyHUD::UpdateCurrencyText() {
    SetBalanceText();
    PlayOverlayClip(m_scHighlightAnimator.Get(), m_highlightClip);
}

void IngameCurrencyHUD::CollectSC() {
    // An inactive object gets no flight: the total is written at once and m_delay is left alone.
    if (!GetGameObject().ActiveInHierarchy()) {
        SetBalanceText();
        return;
    }
    // Extends a counter that is already up. For the first cube ShowSequence then overwrites the
    // value with 3; two more while it is up make it 5.
    m_delay += kExtendSeconds;
    StartRoutine(Flight());
    // At the level end the counter is up for good; a cube earned there only flies in.
    if (m_gameOver) {
        if (!m_visible) Show();
        return;
    }
    if (!m_visible) {
        m_showRoutine.Restart(*this, ShowSequence());
    }
}

void IngameCurrencyHUD::OnGameOver() {
    m_gameOver = true;
    // A timed ShowSequence still running would hide the counter during the level-end page.
    StopRoutine(m_showRoutine);
    if (*m_flying == 0) SetBalanceText();
    // From here a balance change updates the text and plays the highlight at once, even with cubes
    // in flight.
    m_amountConnection = ResourceManager::OnSCAmountChanged.Subscribe(this, &IngameCurrencyHUD::UpdateCurrencyText);
}

void IngameCurrencyHUD::ShowCurrencyButton() {
    quill::SetActive(m_moreButton, true);
    quill::SetActive(m_storeTapArea, true);
}

quill::Routine IngameCurrencyHUD::ShowSequence() {
    Show();
    m_delay = kShowSeconds;
    double shown = 0.0;
    // m_delay is read again each frame, which is how cubes collected meanwhile lengthen the wait.
    while (shown <= m_delay) {
        co_await quill::NextFrame{};
        shown += quill::Time::DeltaTime();
    }
    Hide();
}

quill::Routine IngameCurrencyHUD::Flight() {
    // Counted off when the flight ends, however it ends (a routine stopped with its object frees its frame).
    struct InFlight {
        // Sharing ownership keeps the count alive for the destructor even if the counter object
        // goes first.
        std::shared_ptr<int> count;
        explicit InFlight(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
        ~InFlight() { --*count; }
    };
    const InFlight inFlight(m_flying);
    quill::RectTransform* parent = m_parentRect.Get();
    const quill::GameObject* original = m_flyingSCPrefab.Get();
    quill::GameObject* cube = parent && original ? quill::Resources::InstantiateUnder(*original, parent->GetTransform())
                                                 : nullptr;
    if (!cube) {  // nothing to fly: count up at once
        UpdateCurrencyText();
        co_return;
    }
    cube->SetActive(true);
    cube->GetTransform().SetLocalPosition(quill::Vec3(0.0f));
    cube->GetTransform().SetLocalScale(quill::Vec3(1.0f));
    quill::RectTransform* rect = cube->GetComponent<quill::RectTransform>();
    if (!rect) rect = cube->AddComponent<quill::RectTransform>();
    rect->anchoredPosition = quill::Vec2(0.0f, 0.0f);
    // The cube can be destroyed between frames, so it is looked up again after each wait.
    quill::Ref<quill::RectTransform> flying(rect);
    const quill::Vec2 start = rect->Position();
    float t = 0.0f;
    while (t <= 1.0f) {
        quill::RectTransform* f = flying.Get();
        if (!f) break;
        const quill::RectTransform* icon = m_scIcon.Get();
        // Read each frame because the icon may move while the counter slides in. Without an icon
        // the cube stays at its start for the usual time.
        const quill::Vec2 end = icon ? icon->Position() : start;
        f->SetPosition(start + (end - start) * t);
        // At speed 2 a flight takes about half a second. With steps of 0.3 the cube is placed at
        // 0, 0.3, 0.6 and 0.9 of the way, and 1.2 ends the loop.
        t += static_cast<float>(quill::Time::DeltaTime()) * m_animSpeed;
        co_await quill::NextFrame{};
    }
    if (quill::RectTransform* f = flying.Get()) GetRuntime().Destroy(f->GetGameObject());
    // Also reached when the cube vanished early, so its amount still shows. This flight is still
    // in m_flying here, which doesn't matter because UpdateCurrencyText doesn't test the count.
    UpdateCurrencyText();
}

}  // namespace game
