// The prize wheel's page in the main menu: its states over the wheel, the swipes that spin the rings, the videos
// that grant spins, the free spin when the countdown has run out, and opening and closing. Binds the menu's
// wheel seams while enabled. Expects the Spinner, the page content with its animator and clips, the buttons,
// the swipe hint with its hand, the ad-failed popup, SpinnerTimer on its object, the menu's open button and the wheel's camera.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/render/Camera.h"
#include "game/core/SingletonBehaviour.h"
#include "game/spinner/Spinner.h"

namespace game {

class SpinnerButtonCollect;
class SpinnerOpenButton;
class SpinnerTimer;
class SpinnerAudio;

class SpinnerPage : public SingletonBehaviour<SpinnerPage> {
public:
    enum class SwipeDirection { Left = 0, Right = 1 };

    static constexpr float kDefaultSwipeThreshold = 40.0f;
    // How long after a resume a still unanswered video counts as failed.
    static constexpr double kVideoAnswerWait = 2.0;

    SpinnerPage() { m_dontDestroyOnLoad = false; }

    quill::Ref<Spinner> m_spinner;
    quill::Ref<quill::GameObject> m_content;
    quill::Ref<quill::Animation> m_animator;
    quill::ClipRef m_appearClip;
    quill::ClipRef m_disappearClip;
    quill::Ref<quill::GameObject> m_buttonSpin;
    quill::Ref<quill::GameObject> m_buttonBonusSpin;
    quill::Ref<SpinnerButtonCollect> m_buttonCollect;
    quill::Ref<quill::GameObject> m_buttonClose;
    quill::Ref<quill::GameObject> m_swipeTutorial;
    quill::Ref<quill::GameObject> m_swipeFinger;
    quill::Ref<quill::GameObject> m_adFailedPopup;
    quill::Ref<SpinnerOpenButton> m_openSpinnerButton;
    quill::Ref<quill::Camera> m_camera;  // the wheel's own camera, enabled while the content is shown
    float m_swipeThreshold = kDefaultSwipeThreshold;

    Spinner::SpinType m_currentSpinType = Spinner::SpinType::Prize;
    bool m_hadFreeSpin = false;

    void Initialize();
    void Open();
    void Close();
    void InitializeState(Spinner::State state, int collectPrize);
    void ActivateSpinThroughVideo();
    void OnVideoSuccess();
    void OnVideoFailed();
    void CloseAdResult();
    void Swipe(SwipeDirection dir);
    void CheckFreeSpinWhenActive();

    // Whether the page's content is shown (the back key then leaves the quit popup alone).
    bool IsContentShown() const;

protected:
    void OnRegistered() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;
    void OnAppResume() override;

private:
    void HandleSwipe();
    float SwipeThreshold() const;
    quill::Routine SwipeHintRoutine();
    quill::Routine HideWhenClosed();
    quill::Routine VideoAnswerWatch();

    SpinnerTimer* m_spinTimer = nullptr;
    SpinnerAudio* m_audio = nullptr;
    bool m_down = false;
    bool m_wasDown = false;
    bool m_swiped = false;
    quill::Vec2 m_downPos{0.0f, 0.0f};
    bool m_videoPending = false;  // a video was asked for and neither answer has come
    quill::RoutineSlot m_swipeHintRoutine;
    quill::RoutineSlot m_closeRoutine;
    quill::RoutineSlot m_videoWatch;
    quill::Connection m_initializeHook;
    quill::Connection m_contentShownHook;
    quill::Connection m_openHook;
};

}  // namespace game
