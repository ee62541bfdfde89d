#include "game/core/FPSPrinter.h"

#include <cmath>

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<FPSPrinter>("FPSPrinter", [](auto& t) {
    t.Field("m_updateInterval", &FPSPrinter::m_updateInterval);
});

std::string WithThousands(long long n) {
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
    return digits;
}
}  // namespace

std::string FPSPrinter::Format(double frameSeconds) {
    // A frame of no length has no rate (dividing would give infinity).
    if (!(frameSeconds > 0.0)) return {};
    return "FPS: " + WithThousands(std::llround(1.0 / frameSeconds));
}

void FPSPrinter::OnFirstFrame() {
    if (!GetGameObject().GetComponent<quill::Text>()) {
        quill::Log::Error("Couldn't find the Text of FPSPrinter on \"" + GetGameObject().Path() + "\"");
        return;
    }
    StartRoutine(PrintLoop());
}

quill::Routine FPSPrinter::PrintLoop() {
    while (true) {
        const std::string text = Format(quill::Time::UnscaledDeltaTime());
        quill::Text* label = GetGameObject().GetComponent<quill::Text>();
        if (label && !text.empty()) label->SetText(text);
        co_await quill::Seconds{m_updateInterval};
    }
}

}  // namespace game
