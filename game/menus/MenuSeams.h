// Calls the main menu makes into pages that come with later work: the prize-wheel page, the racing menu, the
// game-service sign-in of the settings, and the cross-promotion controller's "initialised" notification. Each
// page fills its hooks while it exists; an empty hook does nothing, and the menu hides the button of a page
// whose opener is empty (a button is never shown dead).
#pragma once

#include <functional>

#include "engine/core/Event.h"

namespace game {

struct MenuSeams {
    // Prize-wheel page: its start-up on the menu's first frame, whether its content is shown (the back key
    // then leaves the quit popup alone), and opening it from the title page's button.
    static inline std::function<void()> InitializeSpinnerPage;
    static inline std::function<bool()> IsSpinnerPageContentShown;
    static inline std::function<void()> OpenSpinnerPage;
    // Racing menu: opening it from the map's racing button.
    static inline std::function<void()> OpenRacingMenuPage;
    // Game service sign-in and sign-out, as the settings offer them.
    static inline std::function<void()> SignInGameService;
    static inline std::function<void()> SignOutGameService;
    // Raised by the cross-promotion controller once its feed is loaded; the menu then offers its interstitial.
    static inline quill::Event<> OnCrossPromotionInitialized;
};

}  // namespace game
