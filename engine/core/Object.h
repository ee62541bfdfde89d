// Base of everything the runtime owns (objects and components) and the weak handle `Ref<T>` to it.
// A Ref reads as empty once its target has been freed, which happens only in the end-of-frame clean-up.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace quill {

namespace detail {
// Shared between an object and every handle to it; `alive` flips when the object is freed.
struct Life {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    Object() : m_life(std::make_shared<detail::Life>()) {}
    virtual ~Object() { m_life->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<detail::Life>& LifeToken() const { return m_life; }

private:
    std::shared_ptr<detail::Life> m_life;
};

// Weak handle to an object or component (or to an interface a component implements).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(U* target) : m_ptr(target), m_life(target ? LifeOf(target) : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : m_ptr(other.m_ptr), m_life(other.m_life) {}

    T* Get() const { return (m_life && m_life->alive) ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    // True when the handle was set to something (alive or not): "assigned but destroyed" tests.
    bool WasSet() const { return m_life != nullptr; }
    void Reset() {
        m_ptr = nullptr;
        m_life.reset();
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // A handle to the same target seen as another type (empty when the target isn't one).
    template <class U>
    Ref<U> As() const {
        Ref<U> r;
        if (U* p = dynamic_cast<U*>(Get())) {
            r.m_ptr = p;
            r.m_life = m_life;
        }
        return r;
    }

private:
    template <class U>
    friend class Ref;

    template <class U>
    static std::shared_ptr<detail::Life> LifeOf(U* target) {
        if constexpr (std::is_base_of_v<Object, U>) {
            return target->LifeToken();
        } else {
            auto* obj = dynamic_cast<Object*>(target);
            return obj ? obj->LifeToken() : nullptr;
        }
    }

    T* m_ptr = nullptr;
    std::shared_ptr<detail::Life> m_life;
};

}  // namespace quill
