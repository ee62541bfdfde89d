// A playable character model's identity and staging: the name the character library knows it by, how far its
// body rolls while walking, and the blob-shadow projectors under it (detached in a level so they stay flat on
// the ground; hidden in the menus' displays).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class CharacterAnimController;

class Character : public quill::Component {
public:
    std::string m_name;
    float m_stepTilt = 7.0f;  // largest roll while walking, degrees
    std::vector<quill::Ref<quill::GameObject>> m_shadowProjectors;
    quill::Ref<CharacterAnimController> m_animController;

    // In a level: the projectors leave the model (world pose kept) and show.
    void InitializeIngame();
    // In a menu display: no shadows.
    void InitializeMenu();
    void SetShadowProjectorVisibility(bool visible);

protected:
    // The model's animation controller, when the content names none.
    void OnCreate() override;
};

}  // namespace game
