/*
 * Keeps one process-wide table of animatable channels, keyed by type name and property name, and
 * fills it with the transform channels and the active flag during static initialisation. A caller
 * finds a channel by its two names, asks it for the target on a given object, then reads or writes
 * floats through that untyped pointer. The getter and setter cast the pointer back, so a target
 * may only be used with the channel that returned it.
 */
#include "engine/animation/AnimatableProperty.h"

#include <algorithm>
#include <map>
#include <memory>

#include "engine/content/FieldCodec.h"
#include "engine/core/Transform.h"

namespace quill {
namespace {
using Table = std::map<std::pair<std::string, std::string>, std::unique_ptr<AnimatableProperty>, std::less<>>;
// A function-local static is built on first use, so a static initialiser in another .cpp can
// register a channel before this file's own statics have run.
Table& Properties() {
    static Table table;
    return table;
}
}  // namespace

// The first registration of a name pair wins. A second one records a problem and returns false,
// leaving the existing entry as it was.
bool AnimatableProperty::Add(AnimatableProperty property) {
    auto key = std::make_pair(property.m_type, property.m_property);
    auto& table = Properties();
    if (table.count(key)) {
        detail::AddRegistrationProblem("the animatable property " + key.first + "." + key.second +
                                       " is registered twice");
        return false;
    }
    // Entries live on the heap and nothing here removes or replaces them, so the pointers given
    // out by Find and All stay valid while the table grows.
    table.emplace(std::move(key), std::make_unique<AnimatableProperty>(std::move(property)));
    return true;
}

const AnimatableProperty* AnimatableProperty::Find(std::string_view type, std::string_view property) {
    const auto& table = Properties();
    auto it = table.find(std::make_pair(std::string(type), std::string(property)));
    return it == table.end() ? nullptr : it->second.get();
}

std::vector<const AnimatableProperty*> AnimatableProperty::All() {
    std::vector<const AnimatableProperty*> out;
    for (const auto& [key, p] : Properties()) out.push_back(p.get());
    return out;
}

std::string AnimatableProperty::PropertiesOf(std::string_view type) {
    std::string out;
    for (const auto& [key, p] : Properties())
        if (key.first == type) out += (out.empty() ? "" : ", ") + key.second;
    return out;
}

// The channels of every object: local position, local rotation (Euler degrees) and local scale per axis, and
// the active flag (stepped: on at 0.5 and above).
struct TransformChannels {
    using Kind = AnimatableProperty::Kind;
    // The struct stands in quill itself, not in the unnamed namespace, because the friend
    // declaration in AnimatableProperty names it there; that friendship gives access to Add and
    // the private fields.
    static bool Register() {
        bool ok = true;
        static const char* kAxis[] = {"x", "y", "z"};
        for (int axis = 0; axis < 3; ++axis) {
            // The call comes before "&& ok" so that it runs even after an earlier failure; the
            // other way round, one taken name would skip the remaining channels.
            ok = AddTransform("position." + std::string(kAxis[axis]), Kind::Float, axis,
                              [axis](void* t) { return static_cast<Transform*>(t)->LocalPosition()[axis]; },
                              [axis](void* t, float v) {
                                  auto* tr = static_cast<Transform*>(t);
                                  // The transform takes whole vectors, so the setter reads all
                                  // three axes, replaces one and writes them back, which keeps the
                                  // other two.
                                  Vec3 p = tr->LocalPosition();
                                  p[axis] = v;
                                  tr->SetLocalPosition(p);
                              }) && ok;
            ok = AddTransform("scale." + std::string(kAxis[axis]), Kind::Float, axis,
                              [axis](void* t) { return static_cast<Transform*>(t)->LocalScale()[axis]; },
                              [axis](void* t, float v) {
                                  auto* tr = static_cast<Transform*>(t);
                                  Vec3 s = tr->LocalScale();
                                  s[axis] = v;
                                  tr->SetLocalScale(s);
                              }) && ok;
            // Rotation axes are composed by the player (one FromEuler per object); these serve single writes.
            ok = AddTransform("rotation." + std::string(kAxis[axis]), Kind::RotationAxis, axis,
                              [axis](void* t) { return static_cast<Transform*>(t)->LocalEulerAngles()[axis]; },
                              [axis](void* t, float v) {
                                  auto* tr = static_cast<Transform*>(t);
                                  Vec3 e = tr->LocalEulerAngles();
                                  e[axis] = v;
                                  tr->SetLocalEulerAngles(e);
                              }) && ok;
        }
        AnimatableProperty active;
        active.m_type = "GameObject";
        active.m_property = "active";
        active.m_kind = Kind::Stepped;
        // The target is the object itself, and m_isComponent stays false, so TargetIsComponent
        // tells callers not to treat the pointer as a component.
        active.m_find = [](GameObject& o) -> void* { return &o; };
        active.m_get = [](void* o) { return static_cast<GameObject*>(o)->ActiveSelf() ? 1.0f : 0.0f; };
        active.m_set = [](void* o, float v) {
            auto* obj = static_cast<GameObject*>(o);
            bool on = v >= 0.5f;
            // SetActive is called just on a change: writing 0.7 to an object that is already
            // active does nothing, while 0.49 switches it off.
            if (obj->ActiveSelf() != on) obj->SetActive(on);
        };
        return AnimatableProperty::Add(std::move(active)) && ok;
    }

private:
    static bool AddTransform(std::string property, Kind kind, int axis, std::function<float(void*)> get,
                             std::function<void(void*, float)> set) {
        AnimatableProperty p;
        p.m_type = "Transform";
        p.m_property = std::move(property);
        p.m_kind = kind;
        p.m_axis = axis;
        p.m_find = [](GameObject& o) -> void* { return &o.GetTransform(); };
        p.m_get = std::move(get);
        p.m_set = std::move(set);
        return AnimatableProperty::Add(std::move(p));
    }
};

namespace {
const bool kTransformChannels = TransformChannels::Register();
}  // namespace

}  // namespace quill
