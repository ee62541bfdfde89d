// A designer-wired callback list: ordered bindings {target, component, operation, optional constant
// argument}, resolved by name once at load. Invoke() calls every binding in order at once, skipping those
// whose target is gone.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/content/Operation.h"

namespace quill {

// Content form (a field of type CallbackList):
//   [{"target": "Level/Door", "component": "Door", "operation": "Open"},
//    {"target": "Level/Lamp", "component": "GameObject", "operation": "SetActive", "argument": false},
//    {"target": ".", "component": "Spawner", "operation": "SpawnAt", "argument": "Level/SpawnPoint"}]
// "target" is an object path (from the scene root, or from the template root; "." is the template root);
// "component" a registered type on it (its first component of that type), or "GameObject" for the object's
// own operations (SetActive); "argument" an optional constant of the operation's parameter type (an object
// path for object and component parameters). Every part is checked when the content is loaded.
class CallbackList {
public:
    struct Binding {
        Ref<Object> target;  // the component, or the object for GameObject operations
        const OperationInfo* operation = nullptr;
        OperationArgument argument;
        std::function<void()> listener;  // set instead of `operation` for listeners added from code
    };

    // Calls every binding in order; bindings whose target has been freed are skipped.
    void Invoke() const;

    bool Empty() const { return m_bindings.empty(); }
    size_t Size() const { return m_bindings.size(); }
    const std::vector<Binding>& Bindings() const { return m_bindings; }
    void Clear() { m_bindings.clear(); }

    // Bindings made in code, resolved at once through the registry; logs and returns false when the
    // operation doesn't exist or the argument doesn't fit it.
    bool Add(Component& target, std::string_view operation, const nlohmann::json& argument = nullptr);
    bool Add(GameObject& target, std::string_view operation, const nlohmann::json& argument = nullptr);
    // A listener from code, skipped once `owner` is freed.
    void AddListener(const Object& owner, std::function<void()> listener);

private:
    friend struct FieldCodec<CallbackList>;
    bool AddResolved(Object& target, const OperationInfo& op, const nlohmann::json& argument, const std::string& where);
    std::vector<Binding> m_bindings;
};

template <>
struct FieldCodec<CallbackList> {
    static std::string Describe() {
        return "a callback list [{\"target\": path, \"component\": type, \"operation\": name, \"argument\": value}]";
    }
    static bool Read(const nlohmann::json& value, CallbackList& out, ContentReader& reader);
    static nlohmann::json Write(const CallbackList& value);
    static void Copy(const CallbackList& from, CallbackList& to, const CopyMap& map);
};

}  // namespace quill
