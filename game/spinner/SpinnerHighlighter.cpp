/*
 * Registers the names of the highlight kinds and then the overlay component, whose m_type field
 * holds one of those kinds.
 */
#include "game/spinner/SpinnerHighlighter.h"

#include "engine/content/TypeRegistry.h"

namespace game {
namespace {
const bool kRegistered = [] {
    using H = Spinner::Highlight;
    quill::RegisterEnum<H>({{"Prize", H::Prize}, {"Multiplier", H::Multiplier}, {"Full", H::Full}});
    return quill::TypeRegistry::Register<SpinnerHighlighter>(
        "SpinnerHighlighter", [](auto& t) { t.Field("m_type", &SpinnerHighlighter::m_type); });
}();
}  // namespace
}  // namespace game
