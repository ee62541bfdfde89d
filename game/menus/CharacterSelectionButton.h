// The current character's model on the button that opens the selection page: made on its first frame and again
// each time the page closes while the button is enabled, scaled by `m_scale`, on the render layer "UI" (drawn
// by the menu's UI camera over the button's image). Expects `m_characterNode` set.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace game {

class Character;
class CharacterAnimController;

class CharacterSelectionButton : public quill::Component {
public:
    quill::Ref<quill::GameObject> m_characterNode;
    float m_scale = 1.0f;
    quill::Ref<Character> m_character;
    quill::Ref<quill::GameObject> m_characterObj;
    quill::Ref<CharacterAnimController> m_animController;

    // Replaces the shown model with the current character's.
    void InitializeCharacter();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override { InitializeCharacter(); }

private:
    quill::Connection m_pageClosed;
};

}  // namespace game
