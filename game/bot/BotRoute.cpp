/*
 * Makes bot routes loadable from content and rejects unusable ones before they are played. Static
 * initialisers register the action names, the waypoint record and the route component, then hook
 * CheckRoute into the content check. CheckRoute reports each broken rule under a field path and
 * carries on, so one pass can list several mistakes. Position and Describe serve callers that need
 * a waypoint's current place or its name in a report.
 */
#include "game/bot/BotRoute.h"

#include <algorithm>
#include <set>

#include "engine/content/ContentLibrary.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Transform.h"
#include "game/enemies/EnemyFollower.h"
#include "game/level/CarriableObject.h"

namespace game {
namespace {

using Action = BotWaypoint::Action;

// The bool exists so that its initialiser runs at program start. The enum is registered first,
// then the record with a field of that enum, then the component that lists the records. The
// strings are the names content uses, so renaming one breaks routes that already contain it.
const bool kRegistered = [] {
    quill::RegisterEnum<Action>({{"None", Action::None},
                                 {"Dash", Action::Dash},
                                 {"WaitActive", Action::WaitActive},
                                 {"WaitInactive", Action::WaitInactive},
                                 {"WaitTrigger", Action::WaitTrigger},
                                 {"StandStill", Action::StandStill},
                                 {"PickUp", Action::PickUp},
                                 {"Deliver", Action::Deliver},
                                 {"WaitClear", Action::WaitClear},
                                 {"WaitShot", Action::WaitShot},
                                 {"WaitHit", Action::WaitHit},
                                 {"Ride", Action::Ride},
                                 {"WaitNear", Action::WaitNear}});
    quill::RegisterRecord<BotWaypoint>("BotWaypoint", [](auto& r) {
        r.Field("m_name", &BotWaypoint::m_name);
        r.Field("m_position", &BotWaypoint::m_position);
        r.Field("m_target", &BotWaypoint::m_target);
        r.Field("m_radius", &BotWaypoint::m_radius);
        r.Field("m_action", &BotWaypoint::m_action);
        r.Field("m_object", &BotWaypoint::m_object);
        r.Field("m_towards", &BotWaypoint::m_towards);
        r.Field("m_seconds", &BotWaypoint::m_seconds);
        r.Field("m_distance", &BotWaypoint::m_distance);
    });
    return quill::TypeRegistry::Register<BotRoute>("BotRoute", [](auto& t) {
        t.Field("m_waypoints", &BotRoute::m_waypoints);
        t.Field("m_targetMissions", &BotRoute::m_targetMissions);
        t.Field("m_allowedRevives", &BotRoute::m_allowedRevives);
        t.Field("m_timeLimit", &BotRoute::m_timeLimit);
        t.Field("m_stuckTime", &BotRoute::m_stuckTime);
        t.Field("m_lookAhead", &BotRoute::m_lookAhead);
    });
}();

// The route rules the field types can't express, checked over the scene as built.
void CheckRoute(const BotRoute& route, const quill::ContentLibrary::ObjectReport& report) {
    auto error = [&](const std::string& field, const std::string& message) { report("BotRoute." + field, message); };
    // Written as !(x > 0) rather than x <= 0 so that a NaN is reported too: every comparison with
    // NaN is false.
    if (!(route.m_timeLimit > 0.0f)) error("m_timeLimit", "expected a number of seconds above 0");
    if (!(route.m_stuckTime > 0.0f)) error("m_stuckTime", "expected a number of seconds above 0");
    if (!(route.m_lookAhead > 0.0f)) error("m_lookAhead", "expected a distance above 0");
    if (route.m_allowedRevives < 0 || route.m_allowedRevives > 3)
        error("m_allowedRevives", "expected 0 to 3 (a level allows three revives)");
    if (route.m_waypoints.empty()) {
        error("m_waypoints", "a route needs at least one waypoint");
        // With no waypoints there is nothing left to check; the route-wide errors above have
        // already been reported.
        return;
    }
    std::set<std::string> names;
    for (size_t i = 0; i < route.m_waypoints.size(); ++i) {
        const BotWaypoint& w = route.m_waypoints[i];
        // Joined with the prefix in error, the third waypoint's radius is reported as
        // "BotRoute.m_waypoints[2].m_radius".
        const std::string at = "m_waypoints[" + std::to_string(i) + "]";
        // An empty name is never put in the set, so two unnamed waypoints are each reported as
        // unnamed, not as duplicates. Of two equal names, the later one gets the error.
        if (w.m_name.empty())
            error(at + ".m_name", "every waypoint needs a name, so that reports can point at it");
        else if (!names.insert(w.m_name).second)
            error(at + ".m_name", "the name \"" + w.m_name + "\" is used by an earlier waypoint");
        if (!(w.m_radius > 0.0f)) error(at + ".m_radius", "expected a distance above 0");
        const quill::GameObject* object = w.m_object.Get();
        switch (w.m_action) {
        case Action::WaitActive:
        case Action::WaitInactive:
        case Action::WaitTrigger:
        case Action::PickUp:
        case Action::WaitClear:
        case Action::WaitShot:
        case Action::WaitHit:
        case Action::Ride:
        case Action::WaitNear:
            // The object must exist in the scene as built, even for WaitInactive, whose object may
            // be gone later in play. The component tests sit behind this one in the else chain, so
            // they never dereference null.
            if (!object)
                error(at + ".m_object", "the action " + quill::EnumName(w.m_action) +
                                            " needs the object it concerns (m_object)");
            else if (w.m_action == Action::PickUp && !object->GetComponent<CarriableObject>())
                error(at + ".m_object", "PickUp needs an object with a CarriableObject, and \"" + object->Name() +
                                            "\" has none");
            else if (w.m_action == Action::WaitHit && !object->GetComponent<EnemyFollower>())
                error(at + ".m_object", "WaitHit needs an object with an EnemyFollower, and \"" + object->Name() +
                                            "\" has none");
            if (w.m_action == Action::WaitNear && !(w.m_distance > 0.0f))
                error(at + ".m_distance", "WaitNear needs a distance above 0 (m_distance)");
            break;
        case Action::Dash: {
            // Measured from Position(), not m_position, so a waypoint tied to a target object is
            // judged from where that object stands.
            const quill::Vec3 d = w.m_towards - w.Position();
            // Height is ignored because a dash needs a horizontal direction. From (2,0,3) towards
            // (2,5,3) the x and z differences are 0, so it is rejected although the points are 5
            // apart. The limit is on the squared length, which means about 0.001 units.
            if (d.x * d.x + d.z * d.z < 1e-6f)
                error(at + ".m_towards", "a Dash needs the point to dash towards (m_towards), away from the waypoint");
            break;
        }
        case Action::StandStill:
            if (!(w.m_seconds > 0.0f))
                error(at + ".m_seconds", "StandStill needs a number of seconds above 0 (m_seconds)");
            break;
        // These two need no extra fields, so nothing more is checked.
        case Action::None:
        case Action::Deliver:
            break;
        }
    }
}

const bool kChecked = quill::ContentLibrary::AddComponentCheck<BotRoute>(&CheckRoute);

}  // namespace

// The target wins whenever it resolves; m_position is used when no target is set or it no longer
// exists.
quill::Vec3 BotWaypoint::Position() const {
    if (const quill::GameObject* target = m_target.Get()) return target->GetTransform().Position();
    return m_position;
}

// An index past the end yields just the number, so a report can name a route's finished position
// without reading beyond the list.
std::string BotRoute::Describe(size_t index) const {
    std::string text = std::to_string(index);
    if (index < m_waypoints.size()) text += " \"" + m_waypoints[index].m_name + "\"";
    return text;
}

}  // namespace game
