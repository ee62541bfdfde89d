/*
 * Turns each scene change into a Runtime::LoadScene call, either at once or after an overlay has
 * appeared. The overlay path comes back here: LoadingScreen::StartLoad runs a routine that ends in
 * LoadSceneWithoutLoadingScreen, so the time scale is reset when the overlay starts and again when
 * the load is issued. If there is no current runtime, the direct load logs an error and does
 * nothing.
 */
#include "game/core/SceneController.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Preferences.h"
#include "game/core/LoadingScreen.h"

namespace game {
namespace {
quill::Runtime* CurrentRuntime() {
    quill::Runtime* r = quill::Runtime::Current();
    if (!r) quill::Log::Error("Couldn't load a scene: no runtime");
    return r;
}
}  // namespace

void SceneController::LoadSceneWithLoadingScreen(const std::string& scene) {
    ResetTimeScale();
    quill::GameObject* overlay = quill::Resources::Instantiate("LoadingScreen");
    LoadingScreen* screen = overlay ? overlay->GetComponent<LoadingScreen>() : nullptr;
    if (!screen) {
        // Without the overlay the player still gets where they asked to go.
        quill::Log::Error("Couldn't find LoadingScreen! Loading \"" + scene + "\" without it");
        // A LoadingScreen destroys its own object when its sequence ends; an overlay lacking that
        // component has to be removed here.
        if (overlay) overlay->GetRuntime().Destroy(*overlay);
        LoadSceneWithoutLoadingScreen(scene);
        return;
    }
    screen->StartLoad(scene);
}

void SceneController::LoadSceneWithoutLoadingScreen(const std::string& scene) {
    ResetTimeScale();
    if (quill::Runtime* r = CurrentRuntime()) r->LoadScene(scene);
}

void SceneController::RestartWithLoadingScreen() {
    if (quill::Runtime* r = CurrentRuntime()) LoadSceneWithLoadingScreen(r->ActiveScene().Name());
}

void SceneController::RestartWithoutLoadingScreen() {
    if (quill::Runtime* r = CurrentRuntime()) LoadSceneWithoutLoadingScreen(r->ActiveScene().Name());
}

void SceneController::LoadMainMenu() { LoadSceneWithLoadingScreen("MainMenu"); }

void SceneController::ResetTimeScale() { quill::Time::SetTimeScale(1.0); }

void SceneController::WipeProgressAndRestart() {
    ResetTimeScale();
    quill::Preferences::Current().DeleteAll();
    // The keys are deleted before the load, so the boot scene starts without the old progress.
    if (quill::Runtime* r = CurrentRuntime()) r->LoadScene(InitSceneName);
}

}  // namespace game
