/*
 * Looks up the Button on the owner's own object and adds the action with the owner attached;
 * without a Button it logs and drops the action.
 */
#include "game/services/ButtonBinding.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace game {

bool BindToButton(quill::Component& owner, std::function<void()> action) {
    quill::Button* button = owner.GetGameObject().GetComponent<quill::Button>();
    if (!button) {
        quill::Log::Error("Couldn't find Button on " + owner.GetGameObject().Name() + "!");
        return false;
    }
    button->AddListener(owner, std::move(action));
    return true;
}

}  // namespace game
