// Base of every component that exists once: `Instance` is a weak handle to the registered one, so a singleton
// whose scene was unloaded reads as absent. A second instance destroys its own object on creation.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace game {

std::string DemangledTypeName(const char* mangled);

template <class T>
class SingletonBehaviour : public quill::Component {
public:
    // The registered instance, or empty.
    static inline quill::Ref<T> Instance;

    // The registered instance, or nullptr after logging that there is none: the way to call through it.
    static T* Get() {
        T* t = Instance.Get();
        if (!t) quill::Log::Error("Couldn't find " + DemangledTypeName(typeid(T).name()) + " instance!");
        return t;
    }

    // Whether the object survives scene loads; designers clear it per object.
    bool m_dontDestroyOnLoad = true;

    // True for a copy that found a live instance and destroyed itself.
    bool IsDuplicate() const { return m_duplicate; }

protected:
    // Registration; derived classes put their creation logic in OnRegistered, which a duplicate never runs.
    void OnCreate() final {
        if (m_dontDestroyOnLoad) GetRuntime().DontDestroyOnLoad(GetGameObject());
        if (T* live = Instance.Get(); live && live != this) {
            m_duplicate = true;
            GetRuntime().Destroy(GetGameObject());
            return;
        }
        Instance = static_cast<T*>(this);
        OnRegistered();
    }
    virtual void OnRegistered() {}

private:
    bool m_duplicate = false;
};

}  // namespace game
