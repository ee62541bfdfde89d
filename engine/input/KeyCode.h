// A key as a small interned number: a name ("Space", "Y", "Escape") resolves once, case-insensitively, and the
// per-frame key polls compare numbers. Resolving is safe from any thread; ids hold for the whole process.
#pragma once

#include <cstdint>
#include <string_view>

namespace quill {

class KeyCode {
public:
    // No key: never held.
    KeyCode() = default;
    // The key of `name`, case-insensitive (interned on first use). The empty name is no key.
    static KeyCode Of(std::string_view name);
    // The key of `name` if any event or caller has named it before; no key otherwise (nothing is interned).
    static KeyCode Find(std::string_view name);

    bool IsNone() const { return m_id == 0; }
    uint32_t Id() const { return m_id; }
    friend bool operator==(KeyCode a, KeyCode b) { return a.m_id == b.m_id; }

private:
    explicit KeyCode(uint32_t id) : m_id(id) {}
    uint32_t m_id = 0;
};

}  // namespace quill
