/*
 * Sets the default clip to m_offset times its length on the first frame: 0.25 on a clip of 4
 * seconds starts it at 1 second. A failed lookup changes nothing.
 */
#include "game/level/SetAnimationStartTime.h"

#include "engine/content/TypeRegistry.h"
#include "game/level/RandomAnimationStartTime.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<SetAnimationStartTime>("SetAnimationStartTime", [](auto& t) {
    t.Field("m_offset", &SetAnimationStartTime::m_offset);
});
}  // namespace

void SetAnimationStartTime::OnFirstFrame() {
    if (quill::ClipState* state = DefaultClipStateOf(*this, m_anim)) state->SetTime(state->Length() * m_offset);
}

}  // namespace game
