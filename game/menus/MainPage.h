// The title page's bottom buttons: their appear and disappear clips, the racing button the map switches with
// its page, and the buttons of pages that may not exist in a build (character, prize wheel, settings), which
// stay hidden until their page is there. Expects the animator with both clips and the buttons as objects.
#pragma once

#include <initializer_list>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class MainPage : public quill::Component {
public:
    quill::Ref<quill::Animation> m_bottomButtonsAnimator;
    quill::ClipRef m_animBottomButtonsAppear;
    quill::ClipRef m_animBottomButtonsDisappear;
    quill::Ref<quill::GameObject> m_buttonRacing;
    quill::Ref<quill::GameObject> m_buttonCharacter;
    quill::Ref<quill::GameObject> m_buttonSpinner;
    quill::Ref<quill::GameObject> m_buttonSettings;

    void ShowButtons();
    void HideButtons();
    // Shown only while the racing menu exists.
    void SetRacingButton(bool enabled);
    // The prize-wheel and racing buttons' clicks.
    void OpenSpinner();
    void OpenRacing();
    // Hides the buttons whose page is missing and shows those whose page is there.
    void RefreshPageButtons();

    // Registers each set clip with the animator under its own name; plays one by name. Shared by the menu's
    // animated parts.
    static void RegisterClips(quill::Animation* animator, std::initializer_list<const quill::ClipRef*> clips);
    static void PlayClip(quill::Animation* animator, const quill::ClipRef& clip);

protected:
    void OnFirstFrame() override;
};

}  // namespace game
