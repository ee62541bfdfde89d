// The registry of component types that content can name: each type's name, factory, designer fields and the
// operations content may call. Component types register themselves from their own .cpp with a static:
//
//     namespace {
//     const bool kRegistered = quill::TypeRegistry::Register<LoadingScreen>("LoadingScreen",
//         [](quill::TypeBuilder<LoadingScreen>& t) {
//             t.Field("m_bg", &LoadingScreen::m_bg);                  // Ref<quill::Image>
//             t.Field("m_delayBeforeLoad", &LoadingScreen::m_delayBeforeLoad);
//             t.Field("m_dontDestroyOnLoad", &LoadingScreen::m_dontDestroyOnLoad);  // declared in a base
//             t.Operation("StartLoad", &LoadingScreen::StartLoad);    // void(const std::string&)
//         });
//     }
//
// A field's code default is its member's initializer: content only overrides what it names. Field types are
// those with a quill::FieldCodec (engine/content/FieldCodec.h). Fields shared by a base class are registered
// by each concrete type (a function template taking TypeBuilder<T>& keeps that in one place). An overloaded
// member function needs a cast to pick the overload. `&Type::m_field` must be accessible where the registration
// is written: make designer fields public, or register from a static member function of the type. Registering
// abstract types is allowed: content can then name them in references and bindings but not create them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/CallbackList.h"
#include "engine/content/FieldCodec.h"
#include "engine/content/Operation.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace quill {

template <class T>
class TypeBuilder;
class TypeInfo;

namespace detail {
void AddField(TypeInfo& info, FieldInfo field);
void AddOperation(TypeInfo& info, OperationInfo operation);
const std::string& TypeNameOf(const TypeInfo& info);
}  // namespace detail

class TypeInfo {
public:
    const std::string& Name() const { return m_name; }
    const std::type_info& Type() const { return *m_type; }

    // Abstract types (and types without a public default constructor) can't be created from content.
    bool CanCreate() const { return m_factory != nullptr; }
    std::unique_ptr<Component> Create() const { return m_factory ? m_factory() : nullptr; }

    const std::vector<FieldInfo>& Fields() const { return m_fields; }
    const FieldInfo* FindField(std::string_view name) const;
    const std::vector<OperationInfo>& Operations() const { return m_operations; }
    const OperationInfo* FindOperation(std::string_view name) const;

    // Calls an operation by name with an optional constant argument converted to its parameter type. Logs an
    // error naming the operation and type (and returns false) when there is no such operation or the argument
    // doesn't fit.
    bool Call(Component& target, std::string_view operation, const nlohmann::json& argument = nullptr) const;

    // Whether components of this type are also `base` (the same type or derived from it).
    bool IsA(const TypeInfo& base) const;
    bool IsA(const TypeQuery& query) const;
    template <class X>
    bool IsA() const {
        return IsA(TypeQuery::For<X>());
    }
    // Whether a live component is of this type (or derived from it).
    bool Matches(const Component& c) const { return m_matches(c); }

    // The component as its registered C++ type, which is what field accessors expect.
    void* Self(Component& c) const { return m_self(&c); }
    const void* Self(const Component& c) const { return m_self(const_cast<Component*>(&c)); }

    // The component's designer values in content form: {"type": .., "enabled": .., "<field>": value, ...}.
    nlohmann::json Write(const Component& c) const;
    // Sets one field from a content value, resolving references against the loaded scenes. Logs and returns
    // false when the field doesn't exist or the value doesn't fit.
    bool SetField(Component& c, std::string_view field, const nlohmann::json& value) const;
    // Copies every designer field (references re-pointed through `map`).
    void CopyFields(const Component& from, Component& to, const CopyMap& map) const;

private:
    friend class TypeRegistry;
    friend void detail::AddField(TypeInfo& info, FieldInfo field);
    friend void detail::AddOperation(TypeInfo& info, OperationInfo operation);

    std::string m_name;
    const std::type_info* m_type = nullptr;
    std::unique_ptr<Component> (*m_factory)() = nullptr;
    void* (*m_self)(Component*) = nullptr;
    void (*m_thrower)() = nullptr;
    bool (*m_catches)(void (*)()) = nullptr;
    bool (*m_matches)(const Component&) = nullptr;
    std::vector<FieldInfo> m_fields;
    std::vector<OperationInfo> m_operations;
    mutable std::unordered_map<std::type_index, bool> m_isA;
};

// Describes one component type T inside TypeRegistry::Register.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    // A designer field: its content name and the member (of T or one of its bases).
    template <class M, class B>
    TypeBuilder& Field(std::string name, M B::*member) {
        detail::AddField(m_info, FieldInfo::Make<T>(std::move(name), member));
        return *this;
    }

    // An operation content may call: a member function (of T or a base) with no parameter or one bool, int,
    // float, std::string / const std::string&, GameObject*, component pointer or Ref. The result is ignored.
    template <class F>
        requires std::is_member_function_pointer_v<F>
    TypeBuilder& Operation(std::string name, F fn) {
        using MF = detail::MemberFunction<F>;
        static_assert(std::is_base_of_v<typename MF::Class, T>, "the operation must belong to the type or a base");
        static_assert(MF::kArity <= 1, "an operation takes nothing or one argument");
        if constexpr (MF::kArity == 0)
            detail::AddOperation(m_info, detail::MakeOperation<T>(std::move(name), detail::TypeNameOf(m_info), fn));
        else
            detail::AddOperation(m_info, detail::MakeOperation1<T, typename MF::First>(
                                             std::move(name), detail::TypeNameOf(m_info), fn));
        return *this;
    }

private:
    TypeInfo& m_info;
};

class TypeRegistry {
public:
    // Registers T under `name` (no '/', ':' or '.'; unique). `describe(TypeBuilder<T>&)` adds its fields and
    // operations. Returns true, or false when the name or type is taken (reported by the content check).
    template <class T, class F>
    static bool Register(std::string name, F&& describe) {
        static_assert(std::is_base_of_v<Component, T>, "registered types are components");
        TypeInfo* info = Begin(std::move(name), typeid(T));
        if (!info) return false;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info->m_factory = [] { return std::unique_ptr<Component>(new T()); };
        info->m_self = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
        info->m_thrower = [] { throw static_cast<T*>(nullptr); };
        info->m_catches = &detail::CatchAs<T>;
        info->m_matches = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        TypeBuilder<T> builder(*info);
        describe(builder);
        return true;
    }
    template <class T>
    static bool Register(std::string name) {
        return Register<T>(std::move(name), [](TypeBuilder<T>&) {});
    }

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(const std::type_info& type);
    // The registered type of a live component (its dynamic type), or nullptr.
    static const TypeInfo* Of(const Component& component) { return Find(typeid(component)); }
    template <class T>
    static const TypeInfo* Of() {
        return Find(typeid(T));
    }
    // Every registered type, by name.
    static std::vector<const TypeInfo*> All();
    // Mistakes made while registering (names used twice, reserved field names, ...).
    static const std::vector<std::string>& Problems();

    // Adds a component of a registered type by name (its callbacks run as for GameObject::AddComponent).
    // Logs and returns nullptr for an unknown or abstract type.
    static Component* AddComponent(GameObject& object, std::string_view typeName);
    // Calls an operation by name on a component of a registered type (see TypeInfo::Call).
    static bool Call(Component& target, std::string_view operation, const nlohmann::json& argument = nullptr);

    // Operations of GameObject itself that bindings may name with "component": "GameObject" (SetActive).
    static const std::vector<OperationInfo>& GameObjectOperations();
    static const OperationInfo* FindGameObjectOperation(std::string_view name);

private:
    static TypeInfo* Begin(std::string name, const std::type_info& type);
};

}  // namespace quill
