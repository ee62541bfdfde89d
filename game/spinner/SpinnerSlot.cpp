/*
 * Finds the slot's TextMesh and writes the label into it; creation and Initialize both run the
 * lookup, so a label can be set whichever comes first.
 */
#include "game/spinner/SpinnerSlot.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<SpinnerSlot>("SpinnerSlot", [](auto&) {});
}  // namespace

void SpinnerSlot::OnCreate() { FindText(); }

void SpinnerSlot::FindText() {
    // A found pointer is kept; after a miss, the next call searches again.
    if (!m_text) m_text = GetGameObject().GetComponentInChildren<quill::TextMesh>(true);
}

void SpinnerSlot::Initialize(const std::string& text) {
    FindText();
    if (!m_text) {
        quill::Log::Error("Couldn't find a TextMesh for the spinner slot " + GetGameObject().Name());
        return;
    }
    m_text->text = text;
}

}  // namespace game
