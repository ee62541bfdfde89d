// One page of the character carousel: a copy of one library character standing at `m_characterNode`, on the
// node's render layer (the layer only the page's camera draws), without shadows, playing its idle. Expects
// `m_characterNode` set; a template without a Character component is refused (logged).
#pragma once

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace game {

class Character;
class CharacterAnimController;

class CharacterDisplay : public quill::Component {
public:
    int Index = 0;
    quill::Ref<quill::GameObject> m_characterNode;
    quill::Ref<Character> m_character;
    quill::Ref<quill::GameObject> m_characterObj;
    quill::Ref<CharacterAnimController> m_animController;

    // Creates the model of `character` as the node's child (scale 1, no offset, no rotation). False, logged,
    // when there is no node, the template does not exist or holds no Character.
    bool Initialize(const quill::TemplateRef& character, int index);
    // Keeps the node on this page's rectangle as `camera` sees it (the node's RectAnchor, when it has one).
    void AnchorTo(quill::Camera* camera);
    void PlayIdle();
};

// Places a copy of `character` under `node` (scale `scale`, no offset or rotation), hides its shadows, starts
// its idle and moves it all onto `layer`; the copy's Character, or nullptr (logged, nothing left) when the
// template is missing or holds no Character. Shared by the carousel pages and the menu's character button.
Character* PlaceCharacterModel(const quill::TemplateRef& character, quill::GameObject& node, float scale, int layer);

}  // namespace game
