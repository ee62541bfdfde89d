// Relays a happening of a component beside it to the level: when the breakable object on its object breaks,
// it shows and hides objects, plays clips and invokes a callback list. Expects a DestroyableObject on its own
// object (its only kind so far).
#pragma once

#include <vector>

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "game/level/AnimationData.h"

namespace game {

class DestroyableObject;

class ActionProxy : public quill::Component {
public:
    enum class ActionType : int { DestroyableObject = 0 };

    ActionType m_type = ActionType::DestroyableObject;
    std::vector<quill::Ref<quill::GameObject>> m_showObjects;
    std::vector<quill::Ref<quill::GameObject>> m_hideObjects;
    std::vector<AnimationData> m_playAnimations;
    quill::CallbackList m_customEvents;
    quill::Ref<::game::DestroyableObject> dObj;  // runtime: the breakable listened to

    // Shows, hides, plays the clips, then invokes the callback list.
    void Trigger();
    void StartCustomEvents();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    quill::Connection m_connection;
};

}  // namespace game
