/*
 * Takes a reward popup from a checked amount to its payment. Initialize stores the amount, Open
 * shows the content, and Collect pays and closes. m_isOpen guards the payment, while m_closing
 * holds the routine that waits for the disappear clip before hiding the content. With the time
 * scale at 0 the clips are skipped, and the popup shows and hides at once.
 */
#include "game/services/PimbraRewardUI.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/progress/ResourceManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PimbraRewardUI>("PimbraRewardUI", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &PimbraRewardUI::m_dontDestroyOnLoad);
    t.Field("m_sugarAmountText", &PimbraRewardUI::m_sugarAmountText);
    t.Field("m_sugarAmount", &PimbraRewardUI::m_sugarAmount);
    t.Field("m_content", &PimbraRewardUI::m_content);
    t.Field("m_animator", &PimbraRewardUI::m_animator);
    t.Field("m_appearClip", &PimbraRewardUI::m_appearClip);
    t.Field("m_disappearClip", &PimbraRewardUI::m_disappearClip);
    t.Operation("Initialize", &PimbraRewardUI::Initialize);
    t.Operation("Open", &PimbraRewardUI::Open);
    t.Operation("Collect", &PimbraRewardUI::Collect);
});
}  // namespace

void PimbraRewardUI::OnFirstFrame() {
    if (IsDuplicate()) return;
    // Play starts clips by name, so each clip that is set is added here unless the animation
    // already has a state of that name.
    if (quill::Animation* animator = m_animator.Get())
        for (const quill::ClipRef* clip : {&m_appearClip, &m_disappearClip})
            if (!clip->Empty() && !animator->State(clip->Name())) animator->AddClip(*clip);
}

void PimbraRewardUI::Initialize(int amount) {
    if (amount < 1 || amount > kMaxAmount) {
        quill::Log::Error("PimbraRewardUI on \"" + GetGameObject().Name() + "\": refused amount " +
                          std::to_string(amount) + " (expected 1 to " + std::to_string(kMaxAmount) + ")");
        // A refused amount leaves the earlier amount and its text in place.
        return;
    }
    m_sugarAmount = amount;
    if (quill::Text* text = m_sugarAmountText.Get()) text->SetText(std::to_string(amount));
}

void PimbraRewardUI::Play(const quill::ClipRef& clip) {
    quill::Animation* animator = m_animator.Get();
    if (animator && !clip.Empty()) animator->PlayRestart(clip.Name());
}

void PimbraRewardUI::Open() {
    StopRoutine(m_closing);  // reopening during the disappear animation keeps the popup up
    quill::SetActive(m_content, true);
    if (quill::Time::TimeScale() <= 0) {
        // The appear clip is not played in this branch, so the animated object is put at full
        // scale directly.
        if (quill::Animation* animator = m_animator.Get()) animator->GetTransform().SetLocalScale(quill::Vec3(1.0f));
    } else {
        Play(m_appearClip);
    }
    m_isOpen = true;
}

void PimbraRewardUI::Collect() {
    if (!m_isOpen) return;
    // Closed before paying: a second tap during the disappear animation pays nothing.
    m_isOpen = false;
    // The stored amount is not cleared: opening again without a new Initialize pays the same
    // amount once more.
    ResourceManager::AddSC(m_sugarAmount);
    PlayMenuSCParticle.Call();
    // The animated close is used only while time runs and the object is active; otherwise the
    // content is hidden at once.
    if (quill::Time::TimeScale() > 0 && GetGameObject().ActiveInHierarchy()) {
        // Until the clip ends the content is still visible, though IsOpen already returns false.
        m_closing.Restart(*this, CloseRoutine());
    } else {
        Hide();
    }
}

void PimbraRewardUI::Hide() {
    quill::SetActive(m_content, false);
}

quill::Routine PimbraRewardUI::CloseRoutine() {
    // The clip has to start before the wait, because the loop ends as soon as nothing is playing.
    Play(m_disappearClip);
    // Without an animation component there is nothing to wait for.
    while (m_animator.Get() && m_animator->IsPlaying()) co_await quill::NextFrame{};
    Hide();
}

}  // namespace game
