// An on-screen frame-rate read-out: every interval it writes "FPS: " and the real frame rate of that frame
// (thousands separators, no decimals) into the UI text on its object. Expects a Text on its object.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game {

class FPSPrinter : public quill::Component {
public:
    float m_updateInterval = 0.1f;

    // "FPS: 1,234" for a frame of `frameSeconds` real seconds; empty for a frame of no length.
    static std::string Format(double frameSeconds);

protected:
    void OnFirstFrame() override;

private:
    quill::Routine PrintLoop();
};

}  // namespace game
