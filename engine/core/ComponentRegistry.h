// Lists of the live components of the few types that are searched every frame, each in creation order, so that
// a search walks only its type's components. Expects its runtime to report every component it registers and frees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quill {

class Component;

class ComponentRegistry {
public:
    // The registered components that are a T, in creation order (destroyed ones included until freed). The
    // list starts at the first call for T, from `registered` (the runtime's creation-order list, freed entries
    // null); null when the registry holds as many types as it can, and the caller searches everything.
    template <class T>
    const std::vector<Component*>* Of(const std::vector<Component*>& registered) {
        static const size_t slot = NextSlot();
        return Of(slot, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, registered);
    }

    // A component registered with the runtime, whole (its type is known), and one being freed.
    void Add(Component& c);
    void Remove(Component& c);

    static constexpr size_t kMaxTypes = 64;

private:
    using Matches = bool (*)(const Component&);
    struct List {
        Matches matches = nullptr;  // null until the type's first search
        std::vector<Component*> members;
    };
    static size_t NextSlot();
    const std::vector<Component*>* Of(size_t slot, Matches matches, const std::vector<Component*>& registered);

    std::vector<List> m_lists;  // by the type's slot
    std::uint64_t m_started = 0;  // one bit per slot whose list exists
};

}  // namespace quill
