/*
 * Runs the settings popup and keeps its two sign-in buttons in step with the game service. Being
 * enabled binds two menu seams to SignIn and SignOut, and being disabled drops them. Opening reads
 * the service state afresh, while SignOut saves the refusal and swaps the buttons.
 */
#include "game/menus/SettingsPopup.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/GameService.h"
#include "game/menus/MenuSeams.h"
#include "game/progress/SaveData.h"
#include "game/services/AdManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<SettingsPopup>("SettingsPopup", [](auto& t) {
    Popup::RegisterFields(t);
    t.Field("signInGoogleButton", &SettingsPopup::signInGoogleButton);
    t.Field("signOutGoogleButton", &SettingsPopup::signOutGoogleButton);
    t.Field("m_buttonsContent", &SettingsPopup::m_buttonsContent);
    t.Operation("ShowGoogleSignInButton", &SettingsPopup::ShowGoogleSignInButton);
    t.Operation("HideGoogleSignInButton", &SettingsPopup::HideGoogleSignInButton);
    t.Operation("PrivacyPolicyButton", &SettingsPopup::PrivacyPolicyButton);
});
}  // namespace

void SettingsPopup::OnEnable() {
    // SignIn returns a bool, which the lambda drops, so this handler returns nothing, as SignOut
    // does.
    m_signInHook = MenuSeams::SignInGameService.Bind(this, [this] { SignIn(); });
    m_signOutHook = MenuSeams::SignOutGameService.Bind(this, &SettingsPopup::SignOut);
}

void SettingsPopup::OnDisable() {
    m_signInHook.Disconnect();
    m_signOutHook.Disconnect();
}

void SettingsPopup::Open() {
    // The check comes first, so a refused opening requests no interstitial and changes no object.
    if (!ReadyToOpen()) return;
    AdManager::ShowInterstitial("game", "打开设置界面-------------");
    quill::SetActive(m_buttonsContent, true);
    quill::SetActive(m_content, true);
    Popup::Open();
    if (quill::GameService::IsSignedIn()) {
        HideGoogleSignInButton();
    } else {
        quill::SetActive(signInGoogleButton, true);
    }
}

void SettingsPopup::Close() { Popup::Close(); }

void SettingsPopup::ShowGoogleSignInButton() {
    quill::SetActive(signInGoogleButton, true);
    quill::SetActive(signOutGoogleButton, false);
}

void SettingsPopup::HideGoogleSignInButton() {
    quill::SetActive(signInGoogleButton, false);
    quill::SetActive(signOutGoogleButton, true);
}

void SettingsPopup::SignOut() {
    SaveData::SaveAuthenticationChoice(false);
    ShowGoogleSignInButton();
}

bool SettingsPopup::SignIn() {
    // Reads the state once, so the log line and the returned value agree; the buttons stay as they
    // are.
    const bool signedIn = quill::GameService::IsSignedIn();
    quill::Log::Info(signedIn ? "Game service: signed in" : "Game service: not signed in");
    return signedIn;
}

}  // namespace game
