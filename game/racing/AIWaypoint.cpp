/*
 * Gives AICar a point to drive to and the straight-line distance to it, both taken from the
 * object's current position, so a moved marker counts at once.
 */
#include "game/racing/AIWaypoint.h"

#include <glm/glm.hpp>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<AIWaypoint>("AIWaypoint", [](auto&) {});
}

quill::Vec3 AIWaypoint::Destination() const { return GetTransform().Position(); }

float AIWaypoint::DistanceToWaypoint(quill::Vec3 position) const { return glm::distance(position, Destination()); }

}  // namespace game
