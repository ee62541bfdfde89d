/*
 * Fills the map's two star texts from the save data and the story catalogue, on the first frame
 * and whenever ShowMaxStars is called again.
 */
#include "game/menus/StarsIndicator.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Trace.h"
#include "game/progress/LevelDefinitions.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<StarsIndicator>("StarsIndicator", [](auto& t) {
    t.Field("m_currentStarsText", &StarsIndicator::m_currentStarsText);
    t.Field("m_maxStarsText", &StarsIndicator::m_maxStarsText);
    t.Operation("ShowMaxStars", &StarsIndicator::ShowMaxStars);
});
}  // namespace

void StarsIndicator::ShowMaxStars() {
    const int stars = SaveData::GetStarCount();
    // The maximum follows the story table: its 44 levels give 132.
    const int max = LevelDefinitions::GetStoryLevelCount() * 3;
    // Each text is optional: a missing one is skipped, and the trace event is still emitted.
    if (quill::Text* text = m_currentStarsText.Get()) text->SetText(std::to_string(stars));
    if (quill::Text* text = m_maxStarsText.Get()) text->SetText(std::to_string(max));
    quill::Trace::Emit("stars", {{"stars", stars}, {"max", max}});
}

}  // namespace game
