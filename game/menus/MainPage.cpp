/*
 * Shows, hides and animates the title page's bottom buttons, matching their visibility to the
 * pages that can be opened. Visibility is read from whether a page's hook is bound, or for
 * settings from the menu's popup reference, on the first frame and again at each ShowButtons. The
 * clip helpers are static, and clips must be registered before they are played by name.
 */
#include "game/menus/MainPage.h"

#include "engine/content/TypeRegistry.h"
#include "game/core/LevelHooks.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuSeams.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<MainPage>("MainPage", [](auto& t) {
    t.Field("m_bottomButtonsAnimator", &MainPage::m_bottomButtonsAnimator);
    t.Field("m_animBottomButtonsAppear", &MainPage::m_animBottomButtonsAppear);
    t.Field("m_animBottomButtonsDisappear", &MainPage::m_animBottomButtonsDisappear);
    t.Field("m_buttonRacing", &MainPage::m_buttonRacing);
    t.Field("m_buttonCharacter", &MainPage::m_buttonCharacter);
    t.Field("m_buttonSpinner", &MainPage::m_buttonSpinner);
    t.Field("m_buttonSettings", &MainPage::m_buttonSettings);
    t.Operation("ShowButtons", &MainPage::ShowButtons);
    t.Operation("HideButtons", &MainPage::HideButtons);
    t.Operation("SetRacingButton", &MainPage::SetRacingButton);
    t.Operation("OpenSpinner", &MainPage::OpenSpinner);
    t.Operation("OpenRacing", &MainPage::OpenRacing);
});

}  // namespace

void MainPage::RegisterClips(quill::Animation* animator, std::initializer_list<const quill::ClipRef*> clips) {
    if (!animator) return;
    for (const quill::ClipRef* clip : clips)
        if (!clip->Empty()) animator->AddClip(*clip);
}

void MainPage::PlayClip(quill::Animation* animator, const quill::ClipRef& clip) {
    // A missing animator or an unset clip makes this a no-op, so callers need no checks of their
    // own.
    if (animator && !clip.Empty()) animator->Play(clip.Name());
}

void MainPage::OnFirstFrame() {
    RegisterClips(m_bottomButtonsAnimator.Get(), {&m_animBottomButtonsAppear, &m_animBottomButtonsDisappear});
    RefreshPageButtons();
}

void MainPage::RefreshPageButtons() {
    const MainMenu* menu = MainMenu::Instance.Get();
    quill::SetActive(m_buttonCharacter, MenuHooks::OpenCharacterSelectionPage.IsBound());
    quill::SetActive(m_buttonSpinner, MenuSeams::OpenSpinnerPage.IsBound());
    quill::SetActive(m_buttonSettings, menu && menu->settingsPopup);
    // The racing button is only ever hidden here, since whether it shows also depends on the last
    // SetRacingButton call. If the hook is bound after SetRacingButton(true) was refused, the
    // button stays hidden until SetRacingButton(true) is called again.
    if (!MenuSeams::OpenRacingMenuPage.IsBound()) quill::SetActive(m_buttonRacing, false);
}

void MainPage::ShowButtons() {
    // Hooks can be bound or unbound between two showings, so visibility is settled before the
    // buttons animate in.
    RefreshPageButtons();
    PlayClip(m_bottomButtonsAnimator.Get(), m_animBottomButtonsAppear);
}

void MainPage::HideButtons() { PlayClip(m_bottomButtonsAnimator.Get(), m_animBottomButtonsDisappear); }

void MainPage::SetRacingButton(bool enabled) {
    quill::SetActive(m_buttonRacing, enabled && MenuSeams::OpenRacingMenuPage.IsBound());
}

void MainPage::OpenSpinner() {
    MenuSeams::OpenSpinnerPage.Call();
}

void MainPage::OpenRacing() {
    MenuSeams::OpenRacingMenuPage.Call();
}

}  // namespace game
