/*
 * Does the start-up work common to the popup buttons: looks up the manager, attaches the click
 * handler and returns the manager for the caller to keep. The two lookups fail independently, so a
 * handler is still attached without a manager, and callers must check the result for null.
 */
#include "game/menus/PopupButtonWiring.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "game/menus/PopupManager.h"

namespace game {

PopupManager* WirePopupButton(quill::Component& button, const char* typeName, std::function<void()> onClick) {
    PopupManager* manager = PopupManager::Find(button.GetRuntime());
    if (!manager) quill::Log::Error("Couldn't find Popup Manager!");
    if (quill::Button* b = button.GetGameObject().GetComponent<quill::Button>())
        b->AddListener(button, std::move(onClick));
    else
        quill::Log::Error(std::string(typeName) + " on " + button.GetGameObject().Name() + " has no Button to wire");
    return manager;
}

}  // namespace game
