// A single-target call slot: one subsystem calls it, a later one binds it while it exists. Expects the bound
// owner to be an Object (the binding reads as unbound once it is freed); the Connection ends the binding.
#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace quill {

template <class Signature>
class Hook;

// `Hook<R(Args...)>` holds at most one binding. Binding again replaces the binding before; the Connection of
// the replaced one then ends nothing (only the current binding's Connection unbinds). `Call` runs the binding
// when there is one whose owner is alive: for a value-returning hook it gives the value, or nothing when
// unbound; for a void hook it gives whether something ran.
template <class R, class... Args>
class Hook<R(Args...)> {
public:
    using Result = std::conditional_t<std::is_void_v<R>, bool, std::optional<R>>;

    Hook() = default;
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    // Binds a method of `owner` (`Bind(this, &T::Method)`), a callable taking the owner first, or a callable that
    // the owner's lifetime guards (typically a lambda capturing it). A null owner leaves the hook unbound.
    template <class T, class F>
        requires std::is_base_of_v<Object, T> &&
                 (std::is_invocable_r_v<R, F&, T*, Args...> || std::is_invocable_r_v<R, F&, Args...>)
    [[nodiscard]] Connection Bind(T* owner, F fn) {
        if (!owner) {
            Unbind();
            return Connection();
        }
        std::shared_ptr<detail::Life> life = static_cast<const Object*>(owner)->LifeToken();
        if constexpr (std::is_invocable_r_v<R, F&, Args...>) {
            return Set(std::function<R(Args...)>(std::move(fn)), std::move(life));
        } else {
            auto call = [owner, fn = std::move(fn)](Args... args) mutable -> R {
                return std::invoke(fn, owner, std::forward<Args>(args)...);
            };
            return Set(std::move(call), std::move(life));
        }
    }

    // Binds a callable with no owner object: bound until its Connection ends (or another binding replaces it).
    // For callers that hold the Connection for a known span, such as a run of the program or a test.
    template <class F>
        requires std::is_invocable_r_v<R, F&, Args...>
    [[nodiscard]] Connection Bind(F fn) {
        return Set(std::function<R(Args...)>(std::move(fn)), nullptr);
    }

    bool IsBound() const { return Live(m_slot); }

    Result Call(Args... args) const {
        // A copy keeps the binding alive while it runs, even if it rebinds or unbinds the hook.
        std::shared_ptr<Slot> slot = m_slot;
        if constexpr (std::is_void_v<R>) {
            if (!Live(slot)) return false;
            slot->fn(std::forward<Args>(args)...);
            return true;
        } else {
            if (!Live(slot)) return std::nullopt;
            return std::optional<R>(slot->fn(std::forward<Args>(args)...));
        }
    }

private:
    struct Slot : detail::SlotBase {
        std::function<R(Args...)> fn;
        std::shared_ptr<detail::Life> life;
    };

    static bool Live(const std::shared_ptr<Slot>& s) { return s && s->connected && (!s->life || s->life->alive); }

    void Unbind() {
        if (m_slot) m_slot->connected = false;
        m_slot.reset();
    }

    Connection Set(std::function<R(Args...)> fn, std::shared_ptr<detail::Life> life) {
        Unbind();
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(fn);
        slot->life = std::move(life);
        m_slot = slot;
        return Connection(std::weak_ptr<detail::SlotBase>(slot));
    }

    std::shared_ptr<Slot> m_slot;
};

}  // namespace quill
