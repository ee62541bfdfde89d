#include "game/core/LoadFailureNotice.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoadHooks.h"
#include "engine/core/Trace.h"
#include "engine/ui/Button.h"
#include "game/core/SceneController.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<LoadFailureNotice>("LoadFailureNotice", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &LoadFailureNotice::m_dontDestroyOnLoad);
    t.Field("m_popup", &LoadFailureNotice::m_popup);
    t.Field("m_menuScene", &LoadFailureNotice::m_menuScene);
    t.Operation("Close", &LoadFailureNotice::Close);
});
constexpr const char* kTraceName = "LoadFailedPopup";
// The closing clip of the notice's panel, when its Animation has one.
constexpr const char* kCloseClip = "Menu_PopupDisappear";
}  // namespace

void LoadFailureNotice::OnEnable() {
    if (IsDuplicate()) return;
    m_failed = quill::SceneLoadHooks::OnPendingLoadFailed.Bind(this, &LoadFailureNotice::OnLoadFailed);
}

void LoadFailureNotice::OnDisable() { m_failed.Disconnect(); }

void LoadFailureNotice::OnLoadFailed(const std::string& scene) {
    quill::Log::Warning("the scene \"" + scene + "\" couldn't be loaded; telling the player");
    if (!m_shown.Get()) {
        quill::GameObject* popup = m_popup ? quill::Resources::Instantiate(m_popup) : nullptr;
        if (popup) {
            // The notice stays over the way back to the menu until the player closes it.
            GetRuntime().DontDestroyOnLoad(*popup);
            m_shown = popup;
            if (quill::Button* button = popup->GetComponentInChildren<quill::Button>())
                button->AddListener(*this, [this] { Close(); });
            else
                quill::Log::Error("LoadFailureNotice: the notice \"" + m_popup.Name() + "\" has no button to close it");
            quill::Trace::Emit("popup", {{"name", kTraceName}, {"open", true}, {"scene", scene}});
        } else {
            quill::Log::Error("LoadFailureNotice: no notice template to show");
        }
    }
    // A load from the menu leaves the player on the menu; anywhere else (the boot going straight to a level) the
    // way back is the menu.
    if (GetRuntime().ActiveScene().Name() != m_menuScene && scene != m_menuScene)
        SceneController::LoadSceneWithLoadingScreen(m_menuScene);
}

void LoadFailureNotice::Close() {
    quill::GameObject* shown = m_shown.Get();
    if (!shown) return;
    m_shown = nullptr;
    quill::Trace::Emit("popup", {{"name", kTraceName}, {"open", false}});
    quill::Animation* clip = shown->GetComponentInChildren<quill::Animation>();
    if (clip && clip->Play(kCloseClip)) {
        // Its button is done: a second tap while it shrinks closes nothing more.
        if (quill::Button* button = shown->GetComponentInChildren<quill::Button>()) button->interactable = false;
        m_closing = shown;
        m_closingClip = clip;
        return;
    }
    GetRuntime().Destroy(*shown);
}

void LoadFailureNotice::OnUpdate() {
    quill::GameObject* closing = m_closing.Get();
    if (!closing) return;
    const quill::Animation* clip = m_closingClip.Get();
    if (clip && clip->IsPlaying(kCloseClip)) return;
    m_closing = nullptr;
    GetRuntime().Destroy(*closing);
}

}  // namespace game
