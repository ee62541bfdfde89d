// Keyframe targets of an animation for code and for designers: three notifications that code subscribes to
// and three callback lists. Expects nothing.
#pragma once

#include "engine/content/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace game {

class GenericAnimationProxy : public quill::Component {
public:
    quill::Event<> OnAction01;
    quill::Event<> OnAction02;
    quill::Event<> OnAction03;
    quill::CallbackList CustomEvent01;
    quill::CallbackList CustomEvent02;
    quill::CallbackList CustomEvent03;

    void OnAction001();
    void OnAction002();
    void OnAction003();
    void OnCustomEvent001() { CustomEvent01.Invoke(); }
    void OnCustomEvent002() { CustomEvent02.Invoke(); }
    void OnCustomEvent003() { CustomEvent03.Invoke(); }
};

}  // namespace game
