/*
 * Fills one mission row and switches it between its achieved and not-achieved looks. Initialize
 * writes the definition into the widgets and keeps it in Mission, which UpdateTexts and Shows read
 * later. The text, icon and count are lists, and every entry gets the same content, so both looks
 * can carry their own copies.
 */
#include "game/ingame_ui/MissionUIItem.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "game/ingame_ui/PageHelpers.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<MissionUIItem>("MissionUIItem", [](auto& t) {
    t.Field("m_descText", &MissionUIItem::m_descText);
    t.Field("m_descIcon", &MissionUIItem::m_descIcon);
    t.Field("m_descCount", &MissionUIItem::m_descCount);
    t.Field("m_contentAchieved", &MissionUIItem::m_contentAchieved);
    t.Field("m_contentNotAchieved", &MissionUIItem::m_contentNotAchieved);
    t.Field("m_activationParticle", &MissionUIItem::m_activationParticle);
    t.Operation("ShowCompleteVisuals", &MissionUIItem::ShowCompleteVisuals);
    t.Operation("ShowNotCompleteVisuals", &MissionUIItem::ShowNotCompleteVisuals);
});

}  // namespace

void MissionUIItem::Initialize(const MissionDefinition& mDef) {
    for (const quill::Ref<quill::Text>& t : m_descText)
        if (quill::Text* text = t.Get()) text->SetText(mDef.Text);
    for (const quill::Ref<quill::Image>& i : m_descIcon) {
        quill::Image* icon = i.Get();
        if (!icon) continue;
        icon->GetGameObject().SetActive(mDef.ShowIcon);
        // A definition without a sprite keeps the image already set on the icon.
        if (mDef.Sprite) icon->SetSprite(*mDef.Sprite);
        icon->GetTransform().SetLocalScale(quill::Vec3(mDef.IconScaleFactor));
    }
    for (const quill::Ref<quill::Text>& c : m_descCount) {
        quill::Text* count = c.Get();
        if (!count) continue;
        count->GetGameObject().SetActive(mDef.ShowCount);
        // Only the target is shown at first, such as 10; the 4/10 form appears with the first
        // UpdateTexts.
        count->SetText(std::to_string(mDef.Count));
    }
    Mission = mDef;
}

void MissionUIItem::Initialize(const MissionDefinition& mDef, bool completed) {
    Initialize(mDef);
    // A mission already completed gets its star look without particles, since nothing was earned
    // just now.
    if (completed) ShowCompleteVisuals(false);
    else ShowNotCompleteVisuals();
}

void MissionUIItem::UpdateTexts(int newCount) {
    // Before Initialize there is no mission, so the target reads 0 instead of being looked up.
    const int target = Mission ? Mission->Count : 0;
    const std::string text = std::to_string(newCount) + "/" + std::to_string(target);
    for (const quill::Ref<quill::Text>& c : m_descCount)
        if (quill::Text* count = c.Get()) count->SetText(text);
}

void MissionUIItem::ShowCompleteVisuals(bool animate) {
    quill::SetActive(m_contentAchieved, true);
    quill::SetActive(m_contentNotAchieved, false);
    // The particles play after the achieved content is activated, which matters if they sit inside
    // it.
    if (quill::ParticleSystem* particle = m_activationParticle.Get(); animate && particle) particle->Play();
}

void MissionUIItem::ShowNotCompleteVisuals() {
    quill::SetActive(m_contentAchieved, false);
    quill::SetActive(m_contentNotAchieved, true);
}

bool MissionUIItem::Shows(const MissionDefinition& mDef) const {
    // The target count is part of the identity: collecting 10 and collecting 20 of the same kind
    // are different rows. A row that was never initialised matches nothing.
    return Mission && Mission->Type == mDef.Type && Mission->SubType == mDef.SubType && Mission->Count == mDef.Count;
}

}  // namespace game
