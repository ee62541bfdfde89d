/*
 * Switches a star between its two looks and reads the earned state back from them, with no flag of
 * its own.
 */
#include "game/menus/LevelButtonStar.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<LevelButtonStar>("LevelButtonStar", [](auto& t) {
    t.Field("m_active", &LevelButtonStar::m_active);
    t.Field("m_deactive", &LevelButtonStar::m_deactive);
    t.Operation("SetActive", &LevelButtonStar::SetActive);
});
}  // namespace

void LevelButtonStar::SetActive(bool active) {
    quill::SetActive(m_active, active);
    quill::SetActive(m_deactive, !active);
}

// Without an earned look this is false, even after SetActive(true). Hidden parents do not matter,
// since ActiveSelf looks at the object's own state.
bool LevelButtonStar::IsEarned() const {
    const quill::GameObject* on = m_active.Get();
    return on && on->ActiveSelf();
}

}  // namespace game
