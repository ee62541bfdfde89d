// A four-way swipe detector: from a press on, every frame in which the pointer is more than 10 pixels from
// where it was pressed raises `OnSwipe` with the dominant direction (the press point does not move, so the event
// repeats while the pointer stays away). The dash does not use it; it is there for scenes that want it.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class SwipeInput : public SingletonBehaviour<SwipeInput> {
public:
    enum class Direction : int { Up = 0, Down = 1, Right = 2, Left = 3 };

    SwipeInput() { m_dontDestroyOnLoad = false; }

    static inline quill::Event<Direction> OnSwipe;
    static constexpr float kMinDistance = 10.0f;  // screen pixels

    // The direction of a drag `d` (screen axes), or nothing when it is 10 pixels or shorter.
    static bool Classify(quill::Vec2 d, Direction& out);

    quill::Vec2 m_lastPos{0.0f, 0.0f};
    bool wasDown = false;

protected:
    void OnUpdate() override;

private:
    quill::Routine CheckSwipe();
    quill::RoutineSlot m_swipeRoutine;
};

}  // namespace game
