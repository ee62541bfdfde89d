/*
 * Keeps a list of matching components for each searched type. A list is filled from the registered
 * components on the first request for its slot, and from then on Add and Remove maintain it. Bits
 * in m_started mark the slots in use, and each component's m_searchLists marks the lists it is in.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "engine/core/Component.h"

namespace quill {

size_t ComponentRegistry::NextSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

const std::vector<Component*>* ComponentRegistry::Of(size_t slot, Matches matches,
                                                      const std::vector<Component*>& registered) {
    // Slots beyond the limit get no list, and the slot must also stay below 64 for the shifts into
    // the 64-bit masks.
    if (slot >= kMaxTypes) return nullptr;
    if (m_lists.size() <= slot) m_lists.resize(slot + 1);
    List& list = m_lists[slot];
    if (!list.matches) {
        list.matches = matches;
        m_started |= std::uint64_t{1} << slot;
        for (Component* c : registered)
            if (c && matches(*c)) {
                list.members.push_back(c);
                c->m_searchLists |= std::uint64_t{1} << slot;
            }
    }
    return &list.members;
}

void ComponentRegistry::Add(Component& c) {
    for (std::uint64_t left = m_started; left;) {
        const int slot = std::countr_zero(left);
        // Clears the lowest set bit, so only started slots are visited: 20 (binary 10100) gives
        // slot 2, then 16 gives slot 4, then 0 ends the loop.
        left &= left - 1;
        List& list = m_lists[static_cast<size_t>(slot)];
        if (!list.matches(c)) continue;
        list.members.push_back(&c);
        c.m_searchLists |= std::uint64_t{1} << slot;
    }
}

// Only the lists the component is in: its type can no longer be asked (it may be half destroyed).
void ComponentRegistry::Remove(Component& c) {
    for (std::uint64_t left = c.m_searchLists; left;) {
        const int slot = std::countr_zero(left);
        left &= left - 1;
        std::erase(m_lists[static_cast<size_t>(slot)].members, &c);
    }
    c.m_searchLists = 0;
}

}  // namespace quill
