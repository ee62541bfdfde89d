/*
 * Keeps a text label in step with the wallet by subscribing to its change event while enabled. The
 * event carries no amount, so UpdateText reads the balance anew each time.
 */
#include "game/progress/ResourceIndicator.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/progress/ResourceManager.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ResourceIndicator>("ResourceIndicator", [](auto& t) {
    t.Field("m_text", &ResourceIndicator::m_text);
    t.Operation("UpdateText", &ResourceIndicator::UpdateText);
});
}  // namespace

void ResourceIndicator::OnCreate() {
    if (!m_text) m_text = GetGameObject().GetComponent<quill::Text>();
    if (!m_text) quill::Log::Error("Couldn't find the Text of the ResourceIndicator on \"" + GetGameObject().Path() + "\"");
}

// Subscribing alone would leave an old number on screen if the balance changed while the label was
// disabled, hence the immediate refresh.
void ResourceIndicator::OnEnable() {
    m_changed = ResourceManager::OnSCAmountChanged.Subscribe(this, &ResourceIndicator::UpdateText);
    UpdateText();
}

void ResourceIndicator::OnFirstFrame() { UpdateText(); }

void ResourceIndicator::OnDisable() { m_changed.Disconnect(); }

// Does nothing without a Text; OnCreate has already logged that case.
void ResourceIndicator::UpdateText() {
    if (quill::Text* text = m_text.Get()) text->SetText(std::to_string(ResourceManager::CurrentSCAmount()));
}

}  // namespace game
