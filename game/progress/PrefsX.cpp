/*
 * Reads succeed only on an exact 1, so the bool default is turned into 1 or 0 before the lookup
 * and then passes the same comparison.
 */
#include "game/progress/PrefsX.h"

#include "engine/platform/Preferences.h"

namespace game {

bool PrefsX::SetBool(std::string_view name, bool value) {
    quill::Preferences::Current().SetInt(name, value ? 1 : 0);
    return true;
}

bool PrefsX::GetBool(std::string_view name) { return quill::Preferences::Current().GetInt(name, 0) == 1; }

bool PrefsX::GetBool(std::string_view name, bool defaultValue) {
    return quill::Preferences::Current().GetInt(name, defaultValue ? 1 : 0) == 1;
}

}  // namespace game
