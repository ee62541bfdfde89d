/*
 * Hands the whole list to the shared PlayAll helper on Activate, so the loop over the systems is
 * kept there.
 */
#include "game/level/EventPlayParticles.h"

#include "engine/content/TypeRegistry.h"
#include "game/level/SceneLists.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<EventPlayParticles>("EventPlayParticles", [](auto& t) {
    t.Field("m_particles", &EventPlayParticles::m_particles);
    t.Operation("Activate", &EventPlayParticles::Activate);
});
}  // namespace

void EventPlayParticles::Activate() { PlayAll(m_particles); }

}  // namespace game
