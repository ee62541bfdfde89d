// Scene changes of the game: every load resets the time scale to 1, and loads between the menu and the levels
// go behind the "LoadingScreen" overlay. Loads take effect at the start of the next frame.
#pragma once

#include <string>

namespace game {

struct SceneController {
    static inline const std::string InitSceneName = "Init";

    static void LoadSceneWithLoadingScreen(const std::string& scene);
    static void LoadSceneWithoutLoadingScreen(const std::string& scene);
    static void RestartWithLoadingScreen();
    static void RestartWithoutLoadingScreen();
    static void LoadMainMenu();
    static void ResetTimeScale();
    // Deletes every stored key and boots again from the boot scene.
    static void WipeProgressAndRestart();
};

}  // namespace game
