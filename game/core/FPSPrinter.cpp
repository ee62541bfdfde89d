/*
 * Samples a single frame per interval, so the read-out is a snapshot and not an average.
 * OnFirstFrame starts PrintLoop only if a label exists, and the loop looks it up again on each
 * pass.
 */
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

// Built by appending (GCC 12 warns, -Wrestrict, on the inlined string inserts of the obvious form).
std::string WithThousands(long long n) {
    // A comma goes before a digit when the digits left are a multiple of three: 1234567 gets one
    // at i = 1 and i = 4, giving 1,234,567. Testing i > sign keeps "-123" from becoming "-,123".
    const std::string digits = std::to_string(n);
    const size_t sign = digits[0] == '-' ? 1 : 0;
    std::string out = digits.substr(0, sign);
    for (size_t i = sign; i < digits.size(); ++i) {
        if (i > sign && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
}  // namespace

// The rate is rounded: 0.0167 s gives 59.88, shown as 60. The negated comparison also turns away
// NaN.
std::string FPSPrinter::Format(double frameSeconds) {
    // A frame of no length has no rate (dividing would give infinity).
    if (!(frameSeconds > 0.0)) return {};
    return std::string("FPS: ").append(WithThousands(std::llround(1.0 / frameSeconds)));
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
        // Unscaled time keeps the figure real when the game runs fast or slow.
        const std::string text = Format(quill::Time::UnscaledDeltaTime());
        quill::Text* label = GetGameObject().GetComponent<quill::Text>();
        if (label && !text.empty()) label->SetText(text);
        co_await quill::Seconds{m_updateInterval};
    }
}

}  // namespace game
