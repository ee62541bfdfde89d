// Base of every dialog page: a scene object whose visible part is a child (`m_content`) that opening shows and
// closing hides, with optional appear and disappear clips. While a popup animates, its scene's PopupManager
// holds its acting flag, which blocks new popup requests; while it plays its way out, taps go through it. Expects `m_content` to be a child of this object.
#pragma once

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/ingame_ui/OverlayAnimation.h"

namespace game {

class PopupManager;

class Popup : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_content;
    quill::Ref<quill::Animation> m_animator;  // optional
    quill::ClipRef m_appearAnimation;         // optional
    quill::ClipRef m_disappearAnimation;      // optional

    // False until the popup has initialised itself on its first frame.
    virtual bool ReadyToOpen() const { return m_readyToOpen; }
    // Shows the content and plays the appear clip; ignored until ReadyToOpen.
    virtual void Open();
    // Plays the disappear clip and hides the content once it has played (at once without one). Closing a
    // popup that is not open is allowed.
    virtual void Close();

    // Stores the animation component and registers each given clip with it under the clip's own name.
    void SetClips(quill::Animation* animator, const quill::ClipRef& appear, const quill::ClipRef& disappear);
    void SetReadiness(bool ready) { m_readyToOpen = ready; }
    // Plays the clip by its name when an animation component is set.
    void PlayAnimation(const quill::ClipRef& clip);
    void StopOnGoingRoutine();
    // Ends a running open or close at once: the clips stop, the content takes the appear clip's end pose and the
    // popup no longer acts. For callers that show the content themselves, without motion.
    void SettleShown();

    PopupManager* Manager() const { return m_popupManager.Get(); }
    // The content is shown.
    bool IsShown() const;
    // An open or close routine runs.
    bool IsActing() const { return m_onGoingRoutine.IsRunning(); }

    // The designer fields every popup type shares; each concrete type registers them with its own.
    template <class T>
    static void RegisterFields(quill::TypeBuilder<T>& t) {
        t.Field("m_content", &Popup::m_content);
        t.Field("m_animator", &Popup::m_animator);
        t.Field("m_appearAnimation", &Popup::m_appearAnimation);
        t.Field("m_disappearAnimation", &Popup::m_disappearAnimation);
        t.Operation("Open", &Popup::Open);
        t.Operation("Close", &Popup::Close);
    }

protected:
    // Finds the scene's PopupManager, registers the clips, checks the content and hides it. Overrides call it.
    void OnFirstFrame() override;

private:
    quill::Routine OpenRoutine();
    quill::Routine CloseRoutine();
    // Runs `routine` as the popup's open or close routine; when the popup's object is inactive (no routine can
    // run on it) the animation wait is skipped and `finish` runs at once.
    void Run(quill::Routine routine, void (Popup::*finish)());
    bool Animating() const;
    void SetActing(bool acting) const;
    void FinishOpen();
    void FinishClose();
    void TraceShown(bool open) const;

    bool m_readyToOpen = false;
    quill::Ref<PopupManager> m_popupManager;
    quill::RoutineHandle m_onGoingRoutine{};
    TapPassThrough m_leaving;
};

}  // namespace game
