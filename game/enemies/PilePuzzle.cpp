/*
 * Switches on the entries of m_showObjects one call at a time. m_pileIndex is both the number of
 * pieces shown and the index of the next one. The size is read on the first frame, so earlier
 * calls of AddToPile return at once.
 */
#include "game/enemies/PilePuzzle.h"

#include "engine/content/TypeRegistry.h"
#include "game/level/LevelSetup.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<PilePuzzle>("PilePuzzle", [](auto& t) {
    t.Field("m_showObjects", &PilePuzzle::m_showObjects);
    t.Field("m_customEvents", &PilePuzzle::m_customEvents);
    t.Operation("AddToPile", &PilePuzzle::AddToPile);
    t.Operation("Done", &PilePuzzle::Done);
});

std::optional<level_setup::Problem> SetupProblem(const PilePuzzle& p) {
    if (p.m_showObjects.empty())
        return level_setup::Problem{"PilePuzzle.m_showObjects", "PilePuzzle needs its pieces (it can never be complete)"};
    return std::nullopt;
}
const bool kChecked = level_setup::CheckContent<PilePuzzle>(&SetupProblem);
}  // namespace

void PilePuzzle::OnFirstFrame() {
    level_setup::Accept(SetupProblem(*this), GetGameObject());
    m_pileSize = static_cast<int>(m_showObjects.size());
}

void PilePuzzle::AddToPile() {
    if (m_pileIndex >= m_pileSize) return;
    quill::SetActive(m_showObjects[static_cast<size_t>(m_pileIndex)], true);
    ++m_pileIndex;
    // With three pieces, the third call raises the index from 2 to 3 and invokes the callbacks; a
    // fourth stops at the guard above.
    if (m_pileIndex == m_pileSize) Done();
}

void PilePuzzle::Done() { m_customEvents.Invoke(); }

}  // namespace game
