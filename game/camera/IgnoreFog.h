// Draws what its camera sees without fog: fog is switched off just before that camera renders and put back
// right after, so other cameras still draw with fog. Expects a Camera on its own object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace quill {
class Camera;
}

namespace game {

class IgnoreFog : public quill::Component {
public:
    bool revertFogState = true;  // the fog switch as it was before the camera rendered

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BeforeRender(quill::Camera& camera);
    void AfterRender(quill::Camera& camera);

    quill::Connection m_before;
    quill::Connection m_after;
};

}  // namespace game
