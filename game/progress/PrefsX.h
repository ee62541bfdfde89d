// Boolean values on the preferences store: true is stored as the integer 1, false as 0.
// Every flag of the save data goes through here, so the stored format stays integers.
#pragma once

#include <string_view>

namespace game {

struct PrefsX {
    static bool SetBool(std::string_view name, bool value);
    // True exactly when the stored integer is 1; an absent key reads as false.
    static bool GetBool(std::string_view name);
    // An absent key yields `defaultValue`; any stored value other than 1 yields false.
    static bool GetBool(std::string_view name, bool defaultValue);
};

}  // namespace game
