// The settings popup: the sound switches (their own buttons) and the game-service sign-in and sign-out buttons,
// of which opening shows the one that fits the player's sign-in state. It also answers the menu's sign-in and
// sign-out seams while it exists. Expects the two button objects and the button group set (each may be missing).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/menus/Popup.h"

namespace game {

class SettingsPopup : public Popup {
public:
    quill::Ref<quill::GameObject> signInGoogleButton;
    quill::Ref<quill::GameObject> signOutGoogleButton;
    quill::Ref<quill::GameObject> m_buttonsContent;

    // Requests the menu's interstitial, shows the buttons and the popup, then the game-service button that fits:
    // signed in, only sign-out; signed out, sign-in (the sign-out button then keeps its visibility).
    void Open() override;
    void Close() override;
    // Sign-in shown, sign-out hidden.
    void ShowGoogleSignInButton();
    // Sign-out shown, sign-in hidden.
    void HideGoogleSignInButton();
    // The privacy notice is reached from the map's own button, so this one does nothing.
    void PrivacyPolicyButton() {}

    // The sign-out button: remembers the player's choice and swaps the buttons. The sign-in button only reads
    // the service's state; the game starts no sign-in flow.
    void SignOut();
    bool SignIn();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    quill::Connection m_signInHook;
    quill::Connection m_signOutHook;
};

}  // namespace game
