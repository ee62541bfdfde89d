/*
 * Listens for GameManager's revive event while enabled and answers it by moving the default clip's
 * time back, never below zero. The Animation is cached on the first frame and looked up again if a
 * revive finds no cached one.
 */
#include "game/character/RewindAnimationOnRevive.h"

#include <algorithm>

#include "engine/animation/Animation.h"
#include "engine/animation/ClipMixer.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"

namespace game {

namespace {
const bool kRegistered = quill::TypeRegistry::Register<RewindAnimationOnRevive>("RewindAnimationOnRevive", [](auto& t) {
    t.Field("m_rewindByPercent", &RewindAnimationOnRevive::m_rewindByPercent);
});
}

void RewindAnimationOnRevive::OnFirstFrame() { m_animation = GetGameObject().GetComponent<quill::Animation>(); }

void RewindAnimationOnRevive::OnEnable() {
    m_revive = GameManager::OnRevive.Subscribe(this, &RewindAnimationOnRevive::Rewind);
}

void RewindAnimationOnRevive::OnDisable() { m_revive.Disconnect(); }

void RewindAnimationOnRevive::Rewind() {
    quill::Animation* animation = m_animation.Get();
    if (!animation) animation = GetGameObject().GetComponent<quill::Animation>();
    quill::ClipState* state = animation ? animation->DefaultState() : nullptr;
    if (!state) return;
    // With a 4 s clip at 3 s, 50 percent gives 3 - 2 = 1 s; 100 percent gives -1, which the max
    // lifts to 0.
    state->SetTime(std::max(0.0f, state->Time() - state->Length() * m_rewindByPercent / 100.0f));
}

}  // namespace game
