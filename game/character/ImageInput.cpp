/*
 * Turns pointer events on a button into steering calls on the player's car: down and enter both
 * press the button's direction, up and exit both release it.
 */
#include "game/character/ImageInput.h"

#include "engine/content/FieldCodec.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Runtime.h"

namespace game {
namespace {
const bool kDirections = quill::RegisterEnum<Direction>(
    {{"Left", Direction::Left}, {"Right", Direction::Right}, {"Straight", Direction::Straight}});
const bool kRegistered = quill::TypeRegistry::Register<ImageInput>("ImageInput", [](auto& t) {
    t.Field("m_direction", &ImageInput::m_direction);
});
}  // namespace

// Looked up anew at every event instead of being kept, so the button holds no reference to a car
// that may go away. Without a car the event is dropped.
PlayerCar* ImageInput::Car() const { return GetRuntime().FindFirst<PlayerCar>(); }

void ImageInput::OnPointerDown(const quill::PointerEvent&) {
    if (PlayerCar* car = Car()) car->OnInputDown(m_direction);
}

void ImageInput::OnPointerUp(const quill::PointerEvent&) {
    if (PlayerCar* car = Car()) car->OnInputUp(m_direction);
}

// Only pressed pointers are routed, so entering means a finger slid onto the button.
void ImageInput::OnPointerEnter(const quill::PointerEvent&) {
    if (PlayerCar* car = Car()) car->OnInputDown(m_direction);
}

void ImageInput::OnPointerExit(const quill::PointerEvent&) {
    if (PlayerCar* car = Car()) car->OnInputUp(m_direction);
}

}  // namespace game
