/*
 * Prepares a character model for a level or a menu, mainly by handling its shadow projectors. In a
 * level they are detached from the model, so from then on they must be shown and hidden through
 * SetShadowProjectorVisibility, as the model's own active state no longer covers them.
 */
#include "game/character/Character.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadow.h"
#include "game/character/CharacterAnimController.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<Character>("Character", [](auto& t) {
    t.Field("m_name", &Character::m_name);
    t.Field("m_stepTilt", &Character::m_stepTilt);
    t.Field("m_shadowProjectors", &Character::m_shadowProjectors);
    t.Field("m_animController", &Character::m_animController);
});
}  // namespace

void Character::OnCreate() {
    if (!m_animController.Get())
        if (CharacterAnimController* anim = GetGameObject().GetComponentInChildren<CharacterAnimController>(true))
            m_animController = anim;
}

void Character::InitializeIngame() {
    // Empty references are skipped, and a shadow that already follows something keeps it; only
    // those without a follow target get this object.
    for (const auto& ref : m_shadowProjectors)
        if (quill::GameObject* projector = ref.Get()) {
            projector->GetTransform().SetParent(nullptr, true);
            // Apart from the model the disc lies flat; it still marks the ground under the model's body.
            for (quill::BlobShadow* shadow : projector->GetComponentsInChildren<quill::BlobShadow>(true))
                if (!shadow->follow.Get()) shadow->follow = &GetGameObject();
        }
    SetShadowProjectorVisibility(true);
}

void Character::InitializeMenu() { SetShadowProjectorVisibility(false); }

void Character::SetShadowProjectorVisibility(bool visible) {
    quill::SetActive(m_shadowProjectors, visible);
}

}  // namespace game
