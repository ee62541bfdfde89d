// Calls the main menu makes into pages that come with later work: the prize-wheel page, the racing menu, the
// game-service sign-in of the settings, and the cross-promotion controller's "initialised" notification. Each
// page binds its hooks while it exists; an unbound hook does nothing, and the menu hides the button of a page
// whose opener is unbound (a button is never shown dead).
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Hook.h"

namespace game {

struct MenuSeams {
    // Prize-wheel page: its start-up on the menu's first frame, whether its content is shown (the back key
    // then leaves the quit popup alone), and opening it from the title page's button.
    static inline quill::Hook<void()> InitializeSpinnerPage;
    static inline quill::Hook<bool()> IsSpinnerPageContentShown;
    static inline quill::Hook<void()> OpenSpinnerPage;
    // Racing menu: opening it from the map's racing button.
    static inline quill::Hook<void()> OpenRacingMenuPage;
    // Game service sign-in and sign-out, as the settings offer them.
    static inline quill::Hook<void()> SignInGameService;
    static inline quill::Hook<void()> SignOutGameService;
    // Raised by the cross-promotion controller once its feed is loaded; the menu then offers its interstitial.
    static inline quill::Event<> OnCrossPromotionInitialized;
};

}  // namespace game
