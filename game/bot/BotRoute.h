// The autoplay bot's hints for one level: the waypoints it walks through in order, each with an optional action
// on arrival (dash towards a point, wait for an object, a trigger, a hazard's harmless phase, a shot that has
// landed, an enemy's hit or a chaser lured over a spot, stand still, pick up, deliver), the missions the route is meant to complete and how many revives it may use. Expects
// object references to name objects of the same scene; the content check (over the scene as built) rejects
// routes and waypoints whose action lacks what it needs.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/progress/MissionType.h"

namespace game {

struct BotWaypoint {
    enum class Action : int {
        None = 0,
        Dash = 1,          // swipe towards m_towards once the dash is ready
        WaitActive = 2,    // until m_object is active in the hierarchy
        WaitInactive = 3,  // until m_object is inactive (or gone)
        WaitTrigger = 4,   // until the TriggerEvent on m_object has fired
        StandStill = 5,    // m_seconds without a step
        PickUp = 6,        // until the character carries m_object's CarriableObject
        Deliver = 7,       // until nothing is carried any more, once walked into here carrying something
        WaitClear = 8,     // until m_object's hazard turns from deadly to harmless (a whole harmless phase ahead)
        WaitShot = 9,      // until a shot (projectile or toast) leaving m_object has turned harmless
        WaitHit = 10,      // until the EnemyFollower on m_object loses a hit point or dies
        Ride = 11,         // on m_object's moving ground: walk on towards the next waypoint until it stops at m_towards
        WaitNear = 12,     // stand until m_object is within m_distance of m_towards (lure a chaser over a spot)
    };

    std::string m_name;
    quill::Vec3 m_position{0.0f};
    // When set, the waypoint is where this object stands (read each frame, so it may move).
    quill::Ref<quill::GameObject> m_target;
    // Horizontal distance from the character's body that counts as arrived.
    float m_radius = 0.5f;
    Action m_action = Action::None;
    quill::Ref<quill::GameObject> m_object;
    quill::Vec3 m_towards{0.0f};
    // StandStill: how long; the waits: the longest wait before giving up (0: the route's m_stuckTime).
    float m_seconds = 0.0f;
    // WaitNear: how close (horizontally) m_object must come to m_towards.
    float m_distance = 1.0f;

    // Where the waypoint is now.
    quill::Vec3 Position() const;
};

class BotRoute : public quill::Component {
public:
    std::vector<BotWaypoint> m_waypoints;
    // The missions this route is meant to complete (by type); checked when the level ends.
    std::vector<MissionType> m_targetMissions;
    int m_allowedRevives = 0;
    // Simulated seconds from the first touch before the bot gives up.
    float m_timeLimit = 120.0f;
    // Seconds without getting closer to the next waypoint (or waiting for an action) before the bot gives up.
    float m_stuckTime = 8.0f;
    // Racing: how far ahead along the track the bot aims the car, in world units.
    float m_lookAhead = 6.0f;

    // "2 \"Plank\"": a waypoint as reports name it.
    std::string Describe(size_t index) const;
};

}  // namespace game
