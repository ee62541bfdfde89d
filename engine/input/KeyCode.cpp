/*
 * Interns lower-cased key names in one mutex-guarded, process-wide table, where Of adds missing
 * names and Find only looks.
 */
#include "engine/input/KeyCode.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "engine/core/AsciiText.h"

namespace quill {
namespace {

struct KeyTable {
    std::mutex mutex;
    std::unordered_map<std::string, uint32_t> ids;  // by lower-case name; ids start at 1
};

KeyTable& Table() {
    static KeyTable table;
    return table;
}

}  // namespace

KeyCode KeyCode::Of(std::string_view name) {
    if (name.empty()) return {};
    KeyTable& table = Table();
    std::lock_guard lock(table.mutex);
    // The size is read before the insertion, so the first name gets 1 and 0 stays free for no key;
    // a known name keeps its number.
    auto [it, added] = table.ids.try_emplace(AsciiLower(name), static_cast<uint32_t>(table.ids.size() + 1));
    return KeyCode(it->second);
}

KeyCode KeyCode::Find(std::string_view name) {
    if (name.empty()) return {};
    KeyTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.ids.find(AsciiLower(name));
    return it == table.ids.end() ? KeyCode() : KeyCode(it->second);
}

}  // namespace quill
