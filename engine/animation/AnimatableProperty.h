// The registry of float channels that clips can animate: ("Transform", "position.x"), ("GameObject", "active"),
// ("Image", "color.a"), ... each with a getter and a setter. Modules register their own from a static in their .cpp:
//
//     const bool kAnimatable = quill::AnimatableProperty::RegisterColor<Image>("Image", "color", &Image::color);
//     quill::AnimatableProperty::Register<Light>("Light", "intensity",
//         [](const Light& l) { return l.intensity; }, [](Light& l, float v) { l.SetIntensity(v); });
//
// The type name is the component's registered content name; a clip names it as "component". Expects
// registration before clips are bound (static initialisers do that).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace quill {

class AnimatableProperty {
public:
    // What a channel writes. Transform rotation axes are written together (Euler angles composed once).
    enum class Kind { Float, RotationAxis, Stepped };

    const std::string& TypeName() const { return m_type; }
    const std::string& Property() const { return m_property; }
    Kind GetKind() const { return m_kind; }
    int Axis() const { return m_axis; }  // RotationAxis: 0 x, 1 y, 2 z

    // The object the channel lives on (a component of the type, the transform or the object itself), or nullptr.
    void* Find(GameObject& object) const { return m_find(object); }
    float Get(void* target) const { return m_get(target); }
    void Set(void* target, float value) const { m_set(target, value); }
    // Whether the target is a component (so a weak handle can watch it).
    bool TargetIsComponent() const { return m_isComponent; }

    // Registers a float channel of component T. False (and a registration problem) when taken.
    template <class T>
    static bool Register(std::string type, std::string property, std::function<float(const T&)> get,
                         std::function<void(T&, float)> set, Kind kind = Kind::Float) {
        static_assert(std::is_base_of_v<Component, T>, "animatable properties belong to components");
        AnimatableProperty p;
        p.m_type = std::move(type);
        p.m_property = std::move(property);
        p.m_kind = kind;
        p.m_isComponent = true;
        p.m_find = [](GameObject& o) -> void* { return static_cast<Component*>(o.GetComponent<T>()); };
        p.m_get = [get = std::move(get)](void* t) { return get(static_cast<const T&>(*static_cast<Component*>(t))); };
        p.m_set = [set = std::move(set)](void* t, float v) { set(static_cast<T&>(*static_cast<Component*>(t)), v); };
        return Add(std::move(p));
    }
    template <class T, class B>
    static bool RegisterFloat(std::string type, std::string property, float B::*member) {
        return Register<T>(std::move(type), std::move(property), [member](const T& c) { return c.*member; },
                           [member](T& c, float v) { c.*member = v; });
    }
    // "<property>.r", ".g", ".b", ".a".
    template <class T, class B>
    static bool RegisterColor(const std::string& type, const std::string& property, Color B::*member) {
        bool ok = true;
        for (int i = 0; i < 4; ++i) {
            static const char* kSuffix[] = {".r", ".g", ".b", ".a"};
            ok = Register<T>(type, property + kSuffix[i], [member, i](const T& c) { return Channel(c.*member, i); },
                             [member, i](T& c, float v) { Channel(c.*member, i) = v; }) && ok;
        }
        return ok;
    }
    // "<property>.x", ".y" (and ".z").
    template <class T, class B, class V>
        requires(std::is_same_v<V, Vec2> || std::is_same_v<V, Vec3>)
    static bool RegisterVector(const std::string& type, const std::string& property, V B::*member) {
        bool ok = true;
        for (int i = 0; i < V::length(); ++i) {
            static const char* kSuffix[] = {".x", ".y", ".z"};
            ok = Register<T>(type, property + kSuffix[i], [member, i](const T& c) { return (c.*member)[i]; },
                             [member, i](T& c, float v) { (c.*member)[i] = v; }) && ok;
        }
        return ok;
    }

    static const AnimatableProperty* Find(std::string_view type, std::string_view property);
    // Every registered channel, sorted by type and property (for messages and tools).
    static std::vector<const AnimatableProperty*> All();
    // The properties registered for a type, "color.a, color.b, ..." (for messages).
    static std::string PropertiesOf(std::string_view type);

private:
    friend struct TransformChannels;
    static bool Add(AnimatableProperty property);
    static float& Channel(Color& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }
    static float Channel(const Color& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a; }

    std::string m_type;
    std::string m_property;
    Kind m_kind = Kind::Float;
    int m_axis = -1;
    bool m_isComponent = false;
    std::function<void*(GameObject&)> m_find;
    std::function<float(void*)> m_get;
    std::function<void(void*, float)> m_set;
};

}  // namespace quill
