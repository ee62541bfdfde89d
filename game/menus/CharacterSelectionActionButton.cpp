/*
 * Turns one button into three by storing the next press as a function: each Init method shows its
 * content and puts the matching call in PressAction, which OnPress runs. Using and unlocking go
 * through the CharacterSelectionPage found among the parents; the price and the video go through
 * ResourceManager and AdManager. A video is answered later, so PurchaseAd stores the entry and
 * leaves callbacks that lead to OnAdCompleted or OnAdFailed. Show and Hide share m_hidden, so a
 * clip plays only when the state changes.
 */
#include "game/menus/CharacterSelectionActionButton.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioManager.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "game/menus/CharacterSelectionPage.h"
#include "game/progress/ResourceManager.h"
#include "game/services/AdManager.h"

namespace game {
namespace {
const bool kRegistered =
    quill::TypeRegistry::Register<CharacterSelectionActionButton>("CharacterSelectionActionButton", [](auto& t) {
        t.Field("m_useContent", &CharacterSelectionActionButton::m_useContent);
        t.Field("m_buyAdContent", &CharacterSelectionActionButton::m_buyAdContent);
        t.Field("m_buySCContent", &CharacterSelectionActionButton::m_buySCContent);
        t.Field("m_SCPriceText", &CharacterSelectionActionButton::m_SCPriceText);
        t.Field("m_animator", &CharacterSelectionActionButton::m_animator);
        t.Field("m_appearAnim", &CharacterSelectionActionButton::m_appearAnim);
        t.Field("m_disappearAnim", &CharacterSelectionActionButton::m_disappearAnim);
        t.Field("m_purchaseAudio", &CharacterSelectionActionButton::m_purchaseAudio);
        t.Operation("OnPress", &CharacterSelectionActionButton::OnPress);
    });
}  // namespace

void CharacterSelectionActionButton::OnFirstFrame() {
    // The walk starts at the parent, not at this object, and ends at the nearest page; a reference
    // that is already set is kept.
    for (quill::Transform* t = GetTransform().Parent(); t && !m_characterSelection; t = t->Parent())
        m_characterSelection = t->GetGameObject().GetComponent<CharacterSelectionPage>();
    if (!m_characterSelection)
        quill::Log::Error("CharacterSelectionActionButton on \"" + GetGameObject().Path() +
                          "\" has no CharacterSelectionPage among its parents");
    // PlayClip plays by name, so both clips must be on the animator first. A name that already has
    // a state is left alone.
    if (quill::Animation* animator = m_animator.Get())
        for (const quill::ClipRef* clip : {&m_appearAnim, &m_disappearAnim})
            if (!clip->Empty() && !animator->State(clip->Name())) animator->AddClip(*clip);
}

CharacterSelectionPage* CharacterSelectionActionButton::Page() { return m_characterSelection.Get(); }

void CharacterSelectionActionButton::PlayClip(const quill::ClipRef& clip) {
    if (quill::Animation* animator = m_animator.Get(); animator && !clip.Empty()) animator->Play(clip.Name());
}

// m_hidden starts false, so a Show with no Hide before it plays nothing. The page calls Hide on
// each frame of a drag, and the same test keeps the clip from starting over every time.
void CharacterSelectionActionButton::Show() {
    if (m_hidden) PlayClip(m_appearAnim);
    m_hidden = false;
}

void CharacterSelectionActionButton::Hide() {
    if (!m_hidden) PlayClip(m_disappearAnim);
    m_hidden = true;
}

// Switches all three contents off before one goes on, so two are not left showing together. A null
// content leaves the button blank.
void CharacterSelectionActionButton::SetContentState(quill::GameObject* content) {
    quill::SetActive(m_useContent, false);
    quill::SetActive(m_buyAdContent, false);
    quill::SetActive(m_buySCContent, false);
    if (content) content->SetActive(true);
}

void CharacterSelectionActionButton::OnPress() {
    // Nothing set yet: the press does nothing.
    if (!PressAction) return;
    // The action can replace PressAction while it runs: PurchaseSC unlocks the character, the page
    // refreshes the button, and InitUse assigns a new function. Running a copy keeps the called
    // function and its captures alive until it returns.
    std::function<void()> action = PressAction;
    action();
    if (AudioManager* audio = AudioManager::Instance.Get())
        if (audio->GenericUIAudioClips.ButtonClickPositive.IsValid())
            audio->PlaySFX(audio->GenericUIAudioClips.ButtonClickPositive);
}

void CharacterSelectionActionButton::InitUse() {
    SetContentState(m_useContent.Get());
    PressAction = [this] { Use(); };
}

void CharacterSelectionActionButton::InitAd() {
    SetContentState(m_buyAdContent.Get());
    PressAction = [this] { PurchaseAd(); };
}

void CharacterSelectionActionButton::InitSC() {
    SetContentState(m_buySCContent.Get());
    if (quill::Text* price = m_SCPriceText.Get()) price->SetText(std::to_string(kPrice));
    PressAction = [this] { PurchaseSC(); };
}

void CharacterSelectionActionButton::PurchaseSC() {
    CharacterSelectionPage* page = Page();
    if (!page) return;
    if (!ResourceManager::HasEnoughSC(kPrice)) {
        if (CurrencyStorePage* store = CurrencyStorePage::Instance.Get()) store->OpenStore();
        return;
    }
    // By the time this returns the button has already become the use button, because the page
    // refreshes it as part of the unlock.
    page->UnlockCharacter();
    ResourceManager::DeductSC(kPrice);
    if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_purchaseAudio.IsValid())
        audio->PlaySFX(m_purchaseAudio);
}

void CharacterSelectionActionButton::PurchaseAd() {
    CharacterSelectionPage* page = Page();
    if (!page) return;
    m_adEntry = page->SelectedIndex();
    // The answer comes frames later; a button gone by then ignores it.
    quill::Ref<CharacterSelectionActionButton> self(this);
    // The callbacks are set before the video is requested, so they are in place however soon the
    // answer comes.
    AdManager::SetCallbacks([self] { if (self) self->OnAdCompleted(); }, [self] { if (self) self->OnAdFailed(); });
    AdManager::ShowRewardedAd(AdPlacement::Character);
}

// Takes the entry into a local and clears the member before unlocking, so one request unlocks at
// most once. With a video asked for at entry 3 and the carousel now at 5, entry 3 is unlocked and
// the button for 5 stays as it is.
void CharacterSelectionActionButton::OnAdCompleted() {
    AdManager::RemoveCallbacks();
    const std::optional<int> entry = m_adEntry;
    m_adEntry.reset();
    if (CharacterSelectionPage* page = Page(); page && entry) page->UnlockCharacterAt(*entry);
}

// Forgets the entry without unlocking it. PressAction is untouched, so another press can ask for a
// video again.
void CharacterSelectionActionButton::OnAdFailed() {
    AdManager::RemoveCallbacks();
    m_adEntry.reset();
}

void CharacterSelectionActionButton::Use() {
    if (CharacterSelectionPage* page = Page()) page->UseCharacter();
}

}  // namespace game
