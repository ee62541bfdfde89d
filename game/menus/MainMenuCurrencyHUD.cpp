/*
 * Plays the counter's show and hide clips through the clip helpers it shares with MainPage, and
 * opens the currency store from the menu. The first frame registers both clips with the animator,
 * because Show and Hide later play them by name.
 */
#include "game/menus/MainMenuCurrencyHUD.h"

#include "engine/content/TypeRegistry.h"
#include "game/ingame_ui/CurrencyStorePage.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainPage.h"
#include "game/services/AdManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<MainMenuCurrencyHUD>("MainMenuCurrencyHUD", [](auto& t) {
    t.Field("m_animator", &MainMenuCurrencyHUD::m_animator);
    t.Field("m_appearClip", &MainMenuCurrencyHUD::m_appearClip);
    t.Field("m_disappearclip", &MainMenuCurrencyHUD::m_disappearclip);
    t.Operation("Show", &MainMenuCurrencyHUD::Show);
    t.Operation("Hide", &MainMenuCurrencyHUD::Hide);
    t.Operation("OpenStore", &MainMenuCurrencyHUD::OpenStore);
});
}  // namespace

void MainMenuCurrencyHUD::OnFirstFrame() {
    MainPage::RegisterClips(m_animator.Get(), {&m_appearClip, &m_disappearclip});
}

void MainMenuCurrencyHUD::Show() { MainPage::PlayClip(m_animator.Get(), m_appearClip); }

void MainMenuCurrencyHUD::Hide() { MainPage::PlayClip(m_animator.Get(), m_disappearclip); }

void MainMenuCurrencyHUD::OpenStore() {
    CurrencyStorePage* store = CurrencyStorePage::Get();
    // Without a store page the click ends here, so no interstitial is requested and the title page
    // keeps its bottom buttons.
    if (!store) return;
    AdManager::ShowInterstitial("1", "打开商店界面-------------");
    store->OpenStore();
    if (MainMenu* menu = MainMenu::Instance.Get()) menu->HideMainPage(false);
}

}  // namespace game
