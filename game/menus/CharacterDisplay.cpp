/*
 * Puts a character model on a carousel page and keeps it aligned with that page. Initialize has
 * PlaceCharacterModel build the copy, then stores references to it, which PlayIdle relies on
 * later; AnchorTo works on the node alone and needs no model. PlaceCharacterModel is a free
 * function that keeps no state, so code without a page can use it too.
 */
#include "game/menus/CharacterDisplay.h"

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/RectAnchor.h"
#include "engine/core/Runtime.h"
#include "game/character/Character.h"
#include "game/character/CharacterAnimController.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<CharacterDisplay>("CharacterDisplay", [](auto& t) {
    t.Field("Index", &CharacterDisplay::Index);
    t.Field("m_characterNode", &CharacterDisplay::m_characterNode);
});

const bool kChecked = quill::ContentLibrary::AddComponentCheck<CharacterDisplay>(
    [](const CharacterDisplay& display, const quill::ContentLibrary::ObjectReport& report) {
        if (!display.m_characterNode) report("CharacterDisplay.m_characterNode", "the page needs the node its model stands on");
    });
}  // namespace

Character* PlaceCharacterModel(const quill::TemplateRef& character, quill::GameObject& node, float scale, int layer) {
    if (character.Empty()) {
        quill::Log::Error("No character template for \"" + node.Path() + "\"");
        return nullptr;
    }
    quill::GameObject* copy = quill::Resources::InstantiateUnder(character, node.GetTransform());
    if (!copy) {
        quill::Log::Error("Couldn't create the character \"" + character.Name() + "\" under \"" + node.Path() + "\"");
        return nullptr;
    }
    Character* model = copy->GetComponent<Character>();
    if (!model) {
        quill::Log::Error("The template \"" + character.Name() + "\" holds no Character; \"" + node.Path() +
                          "\" shows none");
        // The copy already stands under the node, so it has to be destroyed for a failed call to
        // leave nothing behind.
        if (quill::Runtime* runtime = quill::Runtime::Current()) runtime->Destroy(*copy);
        return nullptr;
    }
    quill::Transform& t = copy->GetTransform();
    t.SetLocalPose(quill::Vec3(0.0f), quill::Quat(1.0f, 0.0f, 0.0f, 0.0f), quill::Vec3(scale));
    model->SetShadowProjectorVisibility(false);
    // A model without a controller is still accepted; it simply gets no idle.
    if (CharacterAnimController* anim = model->m_animController.Get()) {
        anim->Initialize();
        anim->PlayIdle();
    }
    // Applied last and to the whole subtree, so the model's children end up on the requested layer
    // whatever the template gave them.
    copy->SetLayerRecursively(layer);
    return model;
}

bool CharacterDisplay::Initialize(const quill::TemplateRef& character, int index) {
    // Index is stored even if the placement fails; the model references change only on success.
    Index = index;
    quill::GameObject* node = m_characterNode.Get();
    if (!node) {
        quill::Log::Error("CharacterDisplay on \"" + GetGameObject().Path() + "\" has no m_characterNode");
        return false;
    }
    Character* model = PlaceCharacterModel(character, *node, 1.0f, node->Layer());
    if (!model) return false;
    m_character = model;
    m_characterObj = &model->GetGameObject();
    m_animController = model->m_animController.Get();
    return true;
}

void CharacterDisplay::AnchorTo(quill::Camera* camera) {
    quill::GameObject* node = m_characterNode.Get();
    quill::RectAnchor* anchor = node ? node->GetComponent<quill::RectAnchor>() : nullptr;
    if (!anchor) return;
    // Only unset fields are filled, so a rectangle or camera already given to the anchor wins;
    // both are settled before Place runs.
    if (!anchor->rect) anchor->rect = GetGameObject().GetComponent<quill::RectTransform>();
    if (!anchor->camera) anchor->camera = camera;
    anchor->Place();
}

void CharacterDisplay::PlayIdle() {
    if (CharacterAnimController* anim = m_animController.Get()) anim->PlayIdle();
}

}  // namespace game
