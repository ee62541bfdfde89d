// Multicast events without ownership: static game events and per-component notifications. Subscriptions are
// scoped connections; handlers bound to a component are skipped once it is destroyed; raising is safe while
// handlers subscribe or unsubscribe.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace quill {

namespace detail {
struct SlotBase {
    bool connected = true;
    virtual ~SlotBase() = default;
};
}  // namespace detail

// Ends its subscription when destroyed or disconnected. Movable, not copyable.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotBase> slot) : m_slot(std::move(slot)) {}
    Connection(Connection&& o) noexcept : m_slot(std::move(o.m_slot)) {}
    Connection& operator=(Connection&& o) noexcept {
        if (this != &o) {
            Disconnect();
            m_slot = std::move(o.m_slot);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto s = m_slot.lock()) s->connected = false;
        m_slot.reset();
    }
    bool Connected() const {
        auto s = m_slot.lock();
        return s && s->connected;
    }

private:
    std::weak_ptr<detail::SlotBase> m_slot;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    [[nodiscard]] Connection Subscribe(Handler handler) { return Add(std::move(handler), nullptr); }
    // Bound to a target object: skipped (and dropped) once the target is freed.
    template <class C>
    [[nodiscard]] Connection Subscribe(C* target, void (C::*method)(Args...)) {
        Ref<C> ref(target);
        return Add([ref, method](Args... args) {
            if (C* t = ref.Get()) (t->*method)(args...);
        }, target ? static_cast<const Object*>(target)->LifeToken() : nullptr);
    }
    // A handler owned by an object (typically a lambda capturing a component): skipped once the owner is freed.
    [[nodiscard]] Connection Subscribe(const Object* owner, Handler handler) {
        return Add(std::move(handler), owner ? owner->LifeToken() : nullptr);
    }
    // Removes every handler and subscribes this one alone.
    [[nodiscard]] Connection ReplaceAll(Handler handler) {
        Clear();
        return Subscribe(std::move(handler));
    }

    void Raise(Args... args) {
        // Handlers added during the raise wait for the next one; removed ones are skipped at once.
        std::vector<std::shared_ptr<Slot>> snapshot = m_slots;
        for (auto& s : snapshot) {
            if (!s->connected) continue;
            if (s->life && !s->life->alive) {
                s->connected = false;
                continue;
            }
            s->handler(args...);
        }
        Prune();
    }

    bool HasSubscribers() const {
        for (auto& s : m_slots)
            if (s->connected && (!s->life || s->life->alive)) return true;
        return false;
    }
    void Clear() {
        for (auto& s : m_slots) s->connected = false;
        m_slots.clear();
    }

private:
    struct Slot : detail::SlotBase {
        Handler handler;
        std::shared_ptr<detail::Life> life;
    };

    Connection Add(Handler handler, std::shared_ptr<detail::Life> life) {
        Prune();
        auto slot = std::make_shared<Slot>();
        slot->handler = std::move(handler);
        slot->life = std::move(life);
        m_slots.push_back(slot);
        return Connection(std::weak_ptr<detail::SlotBase>(slot));
    }
    void Prune() {
        std::erase_if(m_slots, [](const std::shared_ptr<Slot>& s) { return !s->connected; });
    }

    std::vector<std::shared_ptr<Slot>> m_slots;
};

}  // namespace quill
