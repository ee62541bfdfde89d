// Wiring a component's action to the Button on its own object, for the service buttons that bind themselves on
// their first frame. A missing Button is logged with the object's name.
#pragma once

#include <functional>

namespace quill {
class Component;
}

namespace game {

// Adds `action` to the click handlers of the Button on `owner`'s object (dropped once `owner` is freed).
// False, logged, when the object has no Button.
bool BindToButton(quill::Component& owner, std::function<void()> action);

}  // namespace game
