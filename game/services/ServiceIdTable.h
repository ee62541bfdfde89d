// The game-service ids of an enum's values (achievements, leaderboards): entry i is the platform setting
// prefix + name i, read on first use, unset reading as empty. Expects the enum's values to be 0..Count-1.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PlatformSettings.h"

namespace game {

template <class Enum, size_t Count>
class ServiceIdTable {
public:
    // `kind` and `aKind` name the table in errors ("leaderboard", "a leaderboard"); entries before
    // `firstSetting` never name anything and stay empty.
    ServiceIdTable(const char* kind, const char* aKind, const char* prefix, std::array<const char*, Count> names,
                   size_t firstSetting = 0)
        : m_kind(kind), m_aKind(aKind), m_prefix(prefix), m_names(names), m_firstSetting(firstSetting) {}

    // The id of each value, by value (filled on first use).
    std::array<std::string, Count> ids{};

    // The entry of `id`; a value outside the enum is logged and reads as empty.
    const std::string& Get(Enum id) {
        static const std::string kNone;
        const int i = static_cast<int>(id);
        if (i < 0 || i >= static_cast<int>(Count)) {
            quill::Log::Error("Couldn't find " + std::string(m_kind) + " " + std::to_string(i) + ": not " + m_aKind);
            return kNone;
        }
        if (!m_loaded) Reload();
        return ids[static_cast<size_t>(i)];
    }
    // The enum name of `id`; empty outside the enum.
    const char* Name(Enum id) const {
        const int i = static_cast<int>(id);
        return i >= 0 && i < static_cast<int>(Count) ? m_names[static_cast<size_t>(i)] : "";
    }
    // The platform setting that holds the id of `id` ("achievement_ImFine"); empty outside the enum.
    std::string Setting(Enum id) const {
        const char* name = Name(id);
        return *name ? m_prefix + name : std::string();
    }
    // Reads the settings (again).
    void Reload() {
        m_loaded = true;
        for (size_t i = 0; i < Count; ++i)
            ids[i] = i < m_firstSetting ? std::string()
                                        : quill::PlatformSettings::Get(m_prefix + std::string(m_names[i])).value_or("");
    }

private:
    const char* m_kind;
    const char* m_aKind;
    std::string m_prefix;
    std::array<const char*, Count> m_names;
    size_t m_firstSetting;
    bool m_loaded = false;
};

}  // namespace game
