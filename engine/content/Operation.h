// An operation that content may call on a component by name (callback lists, keyframe events, SendMessage):
// a member function with no parameter or one bool, int, float, string, GameObject*, component pointer or Ref.
// A constant from content is converted to the parameter's type once, when the call is resolved.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/content/ContentReader.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace quill {

// A converted constant argument: nothing, a bool, int, float, string, or a reference to an object/component.
using OperationArgument = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>, Ref<Component>>;

enum class ParameterKind { None, Bool, Int, Float, String, Object, Component };

struct OperationInfo {
    std::string name;
    std::string ownerName;  // the registered type ("LoadingScreen"), for messages
    ParameterKind parameter = ParameterKind::None;
    TypeQuery parameterType;  // for ParameterKind::Component: what the argument must be
    std::function<void(Object& target, const OperationArgument& argument)> invoke;

    // Converts a constant from content: null gives the parameter's default (false, 0, 0.0, "", none); an
    // object path gives the object, or the first component of the parameter's type on it. A value of the
    // wrong type is reported naming the operation and the type it takes.
    bool Convert(const nlohmann::json& value, ContentReader& reader, OperationArgument& out) const;
    // Calls it on `target` (a component of the owning type, or an object for GameObject operations).
    void Invoke(Object& target, const OperationArgument& argument) const { invoke(target, argument); }
    // "a string", "a LoadingScreen", "no argument".
    std::string ParameterName() const;
    // "LoadingScreen.StartLoad"
    std::string FullName() const { return ownerName + "." + name; }
};

// The content form of a converted argument (null for none).
nlohmann::json ArgumentToJson(const OperationArgument& argument);

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class A>
constexpr ParameterKind KindOf() {
    using D = std::remove_cvref_t<A>;
    static_assert(!std::is_lvalue_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>,
                  "an operation's parameter is taken by value or by const reference");
    if constexpr (std::is_same_v<D, bool>)
        return ParameterKind::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return ParameterKind::Int;
    else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>)
        return ParameterKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ParameterKind::String;
    else if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, const GameObject*> ||
                       std::is_same_v<D, Ref<GameObject>>)
        return ParameterKind::Object;
    else if constexpr (std::is_pointer_v<D> && std::is_polymorphic_v<std::remove_pointer_t<D>>)
        return ParameterKind::Component;
    else if constexpr (IsRef<D>::value)
        return ParameterKind::Component;
    else
        static_assert(sizeof(A) == 0,
                      "an operation takes nothing or one bool, int, float, std::string, GameObject*, "
                      "component pointer or Ref");
}

template <class A>
TypeQuery ParameterQuery() {
    using D = std::remove_cvref_t<A>;
    if constexpr (KindOf<A>() != ParameterKind::Component)
        return TypeQuery::For<Component>();
    else if constexpr (std::is_pointer_v<D>)
        return TypeQuery::For<std::remove_const_t<std::remove_pointer_t<D>>>();
    else
        return TypeQuery::For<typename IsRef<D>::Target>();
}

inline const std::string& EmptyString() {
    static const std::string empty;
    return empty;
}

// The stored argument as the parameter's type.
template <class A>
decltype(auto) ArgumentAs(const OperationArgument& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        const bool* p = std::get_if<bool>(&a);
        return p ? *p : false;
    } else if constexpr (std::is_same_v<D, int>) {
        const int* p = std::get_if<int>(&a);
        return p ? *p : 0;
    } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
        const float* p = std::get_if<float>(&a);
        return p ? static_cast<D>(*p) : D(0);
    } else if constexpr (std::is_same_v<D, std::string>) {
        const std::string* p = std::get_if<std::string>(&a);
        return static_cast<const std::string&>(p ? *p : EmptyString());
    } else if constexpr (std::is_same_v<D, std::string_view>) {
        const std::string* p = std::get_if<std::string>(&a);
        return std::string_view(p ? *p : EmptyString());
    } else if constexpr (std::is_same_v<D, Ref<GameObject>>) {
        const Ref<GameObject>* p = std::get_if<Ref<GameObject>>(&a);
        return p ? *p : Ref<GameObject>();
    } else if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, const GameObject*>) {
        const Ref<GameObject>* p = std::get_if<Ref<GameObject>>(&a);
        return static_cast<D>(p ? p->Get() : nullptr);
    } else if constexpr (std::is_pointer_v<D>) {
        const Ref<Component>* p = std::get_if<Ref<Component>>(&a);
        return p ? dynamic_cast<D>(p->Get()) : static_cast<D>(nullptr);
    } else {
        using X = typename IsRef<D>::Target;
        const Ref<Component>* p = std::get_if<Ref<Component>>(&a);
        return p ? p->template As<X>() : Ref<X>();
    }
}

// The class and parameters of a member function pointer (const and noexcept ones included).
template <class... A>
struct FirstOf {
    using Type = void;
};
template <class A0, class... A>
struct FirstOf<A0, A...> {
    using Type = A0;
};
template <class F>
struct MemberFunction;
template <class R, class B, class... A>
struct MemberFunction<R (B::*)(A...)> {
    using Class = B;
    using First = typename FirstOf<A...>::Type;
    static constexpr size_t kArity = sizeof...(A);
};
template <class R, class B, class... A>
struct MemberFunction<R (B::*)(A...) const> : MemberFunction<R (B::*)(A...)> {};
template <class R, class B, class... A>
struct MemberFunction<R (B::*)(A...) noexcept> : MemberFunction<R (B::*)(A...)> {};
template <class R, class B, class... A>
struct MemberFunction<R (B::*)(A...) const noexcept> : MemberFunction<R (B::*)(A...)> {};

template <class T, class Fn>
OperationInfo MakeOperation(std::string name, std::string ownerName, Fn fn) {
    OperationInfo op;
    op.name = std::move(name);
    op.ownerName = std::move(ownerName);
    op.parameterType = TypeQuery::For<Component>();
    op.invoke = [fn](Object& target, const OperationArgument&) {
        if (auto* t = dynamic_cast<T*>(&target)) (t->*fn)();
    };
    return op;
}

template <class T, class A, class Fn>
OperationInfo MakeOperation1(std::string name, std::string ownerName, Fn fn) {
    OperationInfo op;
    op.name = std::move(name);
    op.ownerName = std::move(ownerName);
    op.parameter = KindOf<A>();
    op.parameterType = ParameterQuery<A>();
    op.invoke = [fn](Object& target, const OperationArgument& argument) {
        if (auto* t = dynamic_cast<T*>(&target)) (t->*fn)(ArgumentAs<A>(argument));
    };
    return op;
}

}  // namespace detail
}  // namespace quill
