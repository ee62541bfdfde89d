/*
 * Runs a popup's open and close as a clip plus a routine that waits for the clip to end. Open and
 * Close raise the manager's acting flag, start the clip and hand over to Run, which replaces any
 * routine still going; the matching Finish method then lowers the flag, and after a close also
 * hides the content. The first frame must have run before Open does anything.
 */
#include "game/menus/Popup.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "game/ingame_ui/OverlayAnimation.h"
#include "game/menus/PopupManager.h"

namespace game {
namespace {
const bool kRegistered =
    quill::TypeRegistry::Register<Popup>("Popup", [](auto& t) { Popup::RegisterFields(t); });
}  // namespace

void Popup::OnFirstFrame() {
    m_popupManager = PopupManager::Find(GetRuntime());
    if (!m_popupManager) quill::Log::Error("Couldn't find Popup Manager!");
    if (quill::Animation* animator = m_animator.Get()) SetClips(animator, m_appearAnimation, m_disappearAnimation);
    if (m_content.Get() == &GetGameObject())
        quill::Log::Error("Popup Content node cannot be the same than the Popup itself. Define a child under this one.");
    m_readyToOpen = true;
    // Hiding the popup's own object would stop its routines for good, so a misconfigured popup stays visible.
    if (quill::GameObject* content = m_content.Get(); content && content != &GetGameObject())
        content->SetActive(false);
}

void Popup::SetClips(quill::Animation* animator, const quill::ClipRef& appear, const quill::ClipRef& disappear) {
    m_animator = animator;
    if (animator) {
        // Clips the animator already knows are skipped, so calling SetClips before the first frame
        // does not register them twice.
        for (const quill::ClipRef* clip : {&appear, &disappear})
            if (!clip->Empty() && !animator->State(clip->Name())) animator->AddClip(*clip);
    }
    m_appearAnimation = appear;
    m_disappearAnimation = disappear;
}

void Popup::PlayAnimation(const quill::ClipRef& clip) { PlayOverlayClip(m_animator.Get(), clip); }

void Popup::StopOnGoingRoutine() { StopRoutine(m_onGoingRoutine); }

void Popup::SettleShown() {
    m_leaving.End();
    // The flag is shared by the scene's popups, so it is lowered only if this popup's own routine
    // was running; otherwise another popup's animation would lose its block on new requests.
    if (IsActing()) {
        StopOnGoingRoutine();
        SetActing(false);
    }
    quill::Animation* animator = m_animator.Get();
    if (!animator) return;
    animator->Stop();
    // Sampling at the full length gives the end pose: a clip 0.5 long is sampled at 0.5. A clip
    // the animator does not know leaves the pose alone.
    if (const quill::ClipState* appear = animator->State(m_appearAnimation.Name()))
        animator->Sample(m_appearAnimation.Name(), appear->Length());
}

bool Popup::IsShown() const {
    const quill::GameObject* content = m_content.Get();
    return content && content->ActiveSelf();
}

// A clip without an animation component to play it counts as not playing, and so does one whose player is hidden
// or switched off: it would not advance, and the popup would stay acting for good.
bool Popup::Animating() const {
    const quill::Animation* animator = m_animator.Get();
    return animator && animator->IsActiveAndEnabled() && animator->IsPlaying();
}

void Popup::SetActing(bool acting) const {
    if (PopupManager* manager = m_popupManager.Get()) manager->SetPopupActing(acting);
}

void Popup::TraceShown(bool open) const {
    const quill::TypeInfo* type = quill::TypeRegistry::Of(*this);
    quill::Trace::Emit("popup", {{"name", type ? type->Name() : GetGameObject().Name()}, {"open", open}});
}

void Popup::Open() {
    if (!ReadyToOpen()) return;
    m_leaving.End();
    // The content is activated before the clip plays because an animator inside hidden content
    // would count as not animating, and the wait would end at once.
    quill::SetActive(m_content, true);
    SetActing(true);
    PlayAnimation(m_appearAnimation);
    TraceShown(true);
    Run(OpenRoutine(), &Popup::FinishOpen);
}

void Popup::Close() {
    // Closing a popup that is not shown emits no trace, but the rest of the close still runs and
    // ends with the content hidden.
    if (IsShown()) TraceShown(false);
    SetActing(true);
    PlayAnimation(m_disappearAnimation);
    if (quill::GameObject* content = m_content.Get(); content && content != &GetGameObject())
        m_leaving.Begin(content);
    Run(CloseRoutine(), &Popup::FinishClose);
}

void Popup::Run(quill::Routine routine, void (Popup::*finish)()) {
    // Stopping the old routine first keeps an interrupted close from reaching FinishClose and
    // hiding content that Open has just shown. The acting flag stays up, as the new call has
    // already raised it.
    StopOnGoingRoutine();
    if (!GetGameObject().ActiveInHierarchy()) {
        (this->*finish)();
        return;
    }
    m_onGoingRoutine = StartRoutine(std::move(routine));
}

void Popup::FinishOpen() { SetActing(false); }

void Popup::FinishClose() {
    SetActing(false);
    m_leaving.End();
    if (quill::GameObject* content = m_content.Get(); content && content != &GetGameObject())
        content->SetActive(false);
}

quill::Routine Popup::OpenRoutine() {
    // With no appear clip the wait is skipped, even if the animator is busy with something else.
    if (!m_appearAnimation.Empty())
        while (Animating()) co_await quill::NextFrame{};
    FinishOpen();
}

quill::Routine Popup::CloseRoutine() {
    if (!m_disappearAnimation.Empty())
        while (Animating()) co_await quill::NextFrame{};
    FinishClose();
}

}  // namespace game
