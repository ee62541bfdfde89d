// Reading designer values: where an error is reported (file, object, field) and how references resolve.
// The loader reads every value twice, first to check a file (references resolve, nothing is written to live
// objects), then to build (references resolve to the objects just created); codecs don't need to care which.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace quill {

class TypeInfo;

namespace detail {
// Whether a thrown pointer of the thrower's type is caught as X*: tells whether a registered type is an X
// (a public base or the type itself) without an instance at hand. A type query, not error handling.
template <class X>
bool CatchAs(void (*thrower)()) {
    try {
        thrower();
    } catch (X*) {
        return true;
    } catch (...) {
    }
    return false;
}
// The readable C++ name of a type ("game::LoadingScreen").
std::string ReadableTypeName(const std::type_info& type);
// A JSON value shortened for a message.
std::string ShortJson(const nlohmann::json& value);
// "\"text\"" and "[3]", built by appending (which also keeps g++ 12's -Wrestrict false alarm quiet).
std::string Quoted(std::string_view text);
std::string IndexSegment(size_t index);
}  // namespace detail

// "A component of C++ type X", usable for registered types (in a check) and for live components (in a build).
struct TypeQuery {
    const std::type_info* type = nullptr;
    bool (*catches)(void (*thrower)()) = nullptr;
    bool (*matchesLive)(const Component&) = nullptr;

    template <class X>
    static TypeQuery For() {
        return {&typeid(X), &detail::CatchAs<X>, [](const Component& c) {
                    if constexpr (std::is_base_of_v<X, Component>)
                        return true;
                    else
                        return dynamic_cast<const X*>(&c) != nullptr;
                }};
    }
    // Whether components of that registered type are X.
    bool Matches(const TypeInfo& info) const;
    bool Matches(const Component& c) const { return matchesLive(c); }
    // The registered name of X, else its C++ name.
    std::string Name() const;
};

// Originals to copies while a live object is copied: references into the copied tree are re-pointed to the
// copy, references to anything else are kept.
class CopyMap {
public:
    void Add(const Object& original, Object& copy) { m_map[&original] = &copy; }
    Object* Find(const Object* original) const {
        auto it = m_map.find(original);
        return it == m_map.end() ? nullptr : it->second;
    }
    template <class T>
    Ref<T> Remap(const Ref<T>& ref) const {
        T* p = ref.Get();
        if (!p) return ref;
        const Object* o = nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            o = p;
        else
            o = dynamic_cast<const Object*>(p);
        Object* mapped = Find(o);
        if (!mapped) return ref;
        return Ref<T>(dynamic_cast<T*>(mapped));
    }

private:
    std::unordered_map<const Object*, Object*> m_map;
};

class ContentReader {
public:
    explicit ContentReader(bool checking) : m_checking(checking) {}
    virtual ~ContentReader() = default;
    ContentReader(const ContentReader&) = delete;
    ContentReader& operator=(const ContentReader&) = delete;

    // True while a file is only checked: references are resolved but read as empty.
    bool Checking() const { return m_checking; }

    // Reports an error at the current field. Returns false, so a codec can `return reader.Error(...)`.
    bool Error(std::string_view message);
    // Reports "expected <what>, got <value>" and returns false.
    bool Expected(std::string_view what, const nlohmann::json& got);
    int ErrorCount() const { return m_errorCount; }

    // The field being read, for messages: "LoadingScreen.m_items[2].m_clip".
    const std::string& FieldPath() const { return m_fieldPath; }
    void SetFieldPath(std::string path) { m_fieldPath = std::move(path); }
    // Appends a segment ("m_clip" is joined with '.', "[2]" as is) for its lifetime.
    class FieldScope {
    public:
        FieldScope(ContentReader& reader, std::string_view segment);
        ~FieldScope() { m_reader.m_fieldPath.resize(m_size); }
        FieldScope(const FieldScope&) = delete;
        FieldScope& operator=(const FieldScope&) = delete;

    private:
        ContentReader& m_reader;
        size_t m_size;
    };

    // References in the forms content uses. null reads as an empty reference.
    // An object: its path from the scene root, or from the template root ("." is the template root itself).
    bool ReadObjectRef(const nlohmann::json& value, Ref<GameObject>& out);
    // A component: an object path (the first component on it that is a `query`), or
    // {"object": path, "component": "Type"} (the first component of that registered type).
    bool ReadComponentRef(const nlohmann::json& value, const TypeQuery& query, Ref<Component>& out);
    // "@kind/Name" (only `kind` when given), checked against the content's files while checking.
    bool ReadAssetRef(const nlohmann::json& value, const AssetKind* kind, AssetRef& out);

    // The lookups behind the reads; each reports its own error and returns false when nothing is found.
    virtual bool FindObject(std::string_view path, Ref<GameObject>& out) = 0;
    // The first component on the object at `path` of the registered type `named` (when given), else the first
    // that matches `query`.
    virtual bool FindComponent(std::string_view path, const TypeInfo* named, const TypeQuery& query,
                               Ref<Component>& out) = 0;
    virtual bool AssetExists(AssetKind kind, std::string_view name) = 0;

protected:
    virtual void Report(const std::string& field, std::string message) = 0;

private:
    bool m_checking;
    int m_errorCount = 0;
    std::string m_fieldPath;
};

// Resolves against the live runtime (paths from a scene root, active scene first) and collects its errors:
// for operations called by name from code, and bindings added at run time.
class LiveContentReader : public ContentReader {
public:
    LiveContentReader() : ContentReader(false) {}
    bool FindObject(std::string_view path, Ref<GameObject>& out) override;
    bool FindComponent(std::string_view path, const TypeInfo* named, const TypeQuery& query,
                       Ref<Component>& out) override;
    bool AssetExists(AssetKind kind, std::string_view name) override;
    // Every error so far, joined with "; ".
    std::string ErrorText() const;

protected:
    void Report(const std::string& field, std::string message) override;

private:
    std::vector<std::string> m_errors;
};

}  // namespace quill
