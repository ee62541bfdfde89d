// The currency store page of the menu and level scenes: sugar cubes for watching a rewarded video, with the
// result shown in its video result popup. It starts closed, drawn by its own camera (off while closed); its store
// body grows in and shrinks away with optional clips, letting taps through while it leaves. Expects its content
// and store body objects, its camera, the offer's label and the scene's VideoResultPopup.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "game/core/SingletonBehaviour.h"
#include "game/ingame_ui/OverlayAnimation.h"

namespace game {

class VideoResultPopup;

class CurrencyStorePage : public SingletonBehaviour<CurrencyStorePage> {
public:
    CurrencyStorePage() { m_dontDestroyOnLoad = false; }

    quill::Ref<quill::GameObject> m_content;
    quill::Ref<quill::GameObject> m_storeContent;
    quill::Ref<quill::Camera> m_camera;  // this object's camera when unset
    quill::Ref<quill::Text> m_adSCText;
    quill::Ref<VideoResultPopup> m_videoResultPopup;
    quill::Ref<quill::Animation> m_animator;  // optional, with the two optional clips
    quill::ClipRef m_appearAnimation;
    quill::ClipRef m_disappearAnimation;

    static constexpr float kLift = 20.0f;  // the page sits this far above its scene position, out of other views

    void OpenStore();
    void Close();
    // The video offer.
    void ShowAdToGetSC();
    void OnAdCompleted();
    void OnAdFailed();

    // Shown and not on its way out.
    bool IsOpen() const;

protected:
    void OnFirstFrame() override;

private:
    void SetCameraEnabled(bool enabled);
    void Hide();
    quill::Routine HideWhenStopped();

    quill::RoutineHandle m_hiding{};
    TapPassThrough m_leaving;
};

}  // namespace game
