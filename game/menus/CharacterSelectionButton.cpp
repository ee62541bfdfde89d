/*
 * Shows CharacterLibrary::CurrentCharacter by destroying the old model and placing a new one, not
 * by changing it in place. The first frame and the page-closed event both lead to
 * InitializeCharacter, and the subscription lasts from OnEnable to OnDisable. The three model
 * references are cleared and set together, so they describe the same model.
 */
#include "game/menus/CharacterSelectionButton.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/character/Character.h"
#include "game/character/CharacterAnimController.h"
#include "game/core/LevelHooks.h"
#include "game/menus/CharacterDisplay.h"
#include "game/progress/CharacterLibrary.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CharacterSelectionButton>("CharacterSelectionButton", [](auto& t) {
    t.Field("m_characterNode", &CharacterSelectionButton::m_characterNode);
    t.Field("m_scale", &CharacterSelectionButton::m_scale);
    t.Operation("InitializeCharacter", &CharacterSelectionButton::InitializeCharacter);
});
}  // namespace

void CharacterSelectionButton::OnEnable() {
    m_pageClosed = MenuHooks::OnCharacterSelectionPageClosed.Subscribe(this, &CharacterSelectionButton::InitializeCharacter);
    // On the first enable there is no model yet and this does nothing; it matters when the button
    // is switched off and on again with its model kept.
    if (CharacterAnimController* anim = m_animController.Get()) anim->PlayIdle();
}

void CharacterSelectionButton::OnDisable() { m_pageClosed.Disconnect(); }

void CharacterSelectionButton::InitializeCharacter() {
    if (quill::GameObject* old = m_characterObj.Get()) GetRuntime().Destroy(*old);
    // Cleared before the early returns below, so a missing node or character leaves no reference
    // to the destroyed model.
    m_characterObj = nullptr;
    m_character = nullptr;
    m_animController = nullptr;
    quill::GameObject* node = m_characterNode.Get();
    if (!node) {
        quill::Log::Error("CharacterSelectionButton on \"" + GetGameObject().Path() + "\" has no m_characterNode");
        return;
    }
    // No current character (a scene run without the boot scene's library): nothing to show.
    if (CharacterLibrary::CurrentCharacter.Empty()) return;
    // A negative result means there is no layer of that name; layer 0 is used then.
    const int ui = quill::Layers::NameToLayer("UI");
    Character* model = PlaceCharacterModel(CharacterLibrary::CurrentCharacter, *node, m_scale, ui < 0 ? 0 : ui);
    if (!model) return;
    m_character = model;
    m_characterObj = &model->GetGameObject();
    m_animController = model->m_animController.Get();
    // Applied from the button's own object downwards, after the model is placed, so a model below
    // it is included.
    GetGameObject().SetLayerRecursively(ui < 0 ? 0 : ui);
}

}  // namespace game
