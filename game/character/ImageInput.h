// A press-and-hold steering button of the racing mode: a finger pressing it or sliding onto it steers the
// player's car that way until it lifts or slides off. With multi-touch on, two buttons can be held at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "game/racing/PlayerCar.h"

namespace game {

class ImageInput : public quill::Component,
                   public quill::PointerDownHandler,
                   public quill::PointerUpHandler,
                   public quill::PointerEnterHandler,
                   public quill::PointerExitHandler {
public:
    Direction m_direction = Direction::Left;

    void OnPointerDown(const quill::PointerEvent& e) override;
    void OnPointerUp(const quill::PointerEvent& e) override;
    void OnPointerEnter(const quill::PointerEvent& e) override;
    void OnPointerExit(const quill::PointerEvent& e) override;

private:
    PlayerCar* Car() const;
};

}  // namespace game
