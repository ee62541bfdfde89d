/*
 * Looks a named setting up in layers and returns the first hit: an override, an environment
 * variable, then values merged from two JSON files. The files are read at the first look-up that
 * gets that far and kept as text until Reload. One mutex guards the shared state, and the number
 * and host forms both build on Get.
 */
#include "engine/platform/PlatformSettings.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Json.h"

namespace quill {

namespace {

constexpr size_t kMaxSettingsBytes = 64 * 1024;

struct SettingsState {
    std::mutex mutex;
    bool loaded = false;
    std::map<std::string, std::string> file;       // data folder over content folder
    std::map<std::string, std::string> overrides;
};

// Created on first use, so a look-up during static initialization also finds it constructed.
SettingsState& State() {
    static SettingsState s;
    return s;
}

void ReadFile(const std::string& path, std::map<std::string, std::string>& into) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened is no error: it simply adds no settings.
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    JsonParseResult parsed = Json::ParseObject(text.str(), kMaxSettingsBytes);
    if (!parsed) {
        Log::Error(path + ": settings ignored: " + parsed.error);
        return;
    }
    for (auto it = parsed.value->begin(); it != parsed.value->end(); ++it) {
        const nlohmann::json& v = it.value();
        // Text is kept without its quotes, while numbers and booleans keep their JSON spelling: 30
        // becomes "30" and true becomes "true". Null, lists and objects are reported and skipped.
        if (v.is_string()) into[it.key()] = v.get<std::string>();
        else if (v.is_number() || v.is_boolean()) into[it.key()] = v.dump();
        else Log::Error(path + ": setting \"" + it.key() + "\" ignored: expected text or a number");
    }
}

// The caller holds the mutex. The flag is set before reading, so missing or refused files are not
// tried again at each look-up.
void LoadLocked(SettingsState& s) {
    if (s.loaded) return;
    s.loaded = true;
    s.file.clear();
    std::map<std::string, std::string> content;
    if (const ContentLibrary* library = ContentLibrary::Current()) ReadFile((library->Folder() / "settings.json").string(), content);
    ReadFile(Application::PersistentDataPath() + "/settings.json", s.file);
    for (auto& [k, v] : content) s.file.emplace(k, v);  // the data folder's value wins
}

std::string EnvName(const std::string& name) {
    std::string env = "QUILLBROOK_";
    // Characters other than letters and digits become '_', so "ads.delay" and "ads_delay" share
    // one variable. The cast matters because the character functions accept no negative values.
    for (char c : name) env += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
    return env;
}

}  // namespace

std::optional<std::string> PlatformSettings::Get(const std::string& name) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    if (auto it = s.overrides.find(name); it != s.overrides.end()) return it->second;
    // An empty variable counts as unset and falls through to the files. The environment is asked
    // each time, so Reload is not needed for it.
    if (const char* env = std::getenv(EnvName(name).c_str()); env && *env) return std::string(env);
    LoadLocked(s);
    if (auto it = s.file.find(name); it != s.file.end()) return it->second;
    return std::nullopt;
}

std::optional<double> PlatformSettings::GetNumber(const std::string& name) {
    std::optional<std::string> text = Get(name);
    if (!text) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text->c_str(), &end);
    // The whole text must be used up: "3s" and "" are both refused and logged.
    if (end == text->c_str() || *end != '\0') {
        Log::Error("setting \"" + name + "\": expected a number, got \"" + *text + "\"");
        return std::nullopt;
    }
    return v;
}

std::optional<std::string> PlatformSettings::HostAddress(const std::string& name) {
    std::optional<std::string> host = Get(name);
    if (!host || host->empty()) return std::nullopt;
    std::string address = *host;
    // A value that already names a scheme keeps it, so a plain http server can be set explicitly.
    if (address.find("://") == std::string::npos) address = "https://" + address;
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

void PlatformSettings::Reload() {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    // Overrides survive; the next look-up that reaches the files clears and refills the file
    // values.
    s.loaded = false;
}

void PlatformSettings::SetOverride(const std::string& name, std::optional<std::string> value) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    if (value) s.overrides[name] = *value;
    else s.overrides.erase(name);
}

}  // namespace quill
