/*
 * Turns the JSON forms of object, component and asset references into Ref and AssetRef values, and
 * keeps the path of the field being read so that a message can say where it went wrong. Each Read
 * function checks the shape of the JSON first, then leaves the lookup to the virtual FindObject,
 * FindComponent or AssetExists, so the same parsing serves every kind of reader. Failures go
 * through Error, which counts them and hands path and message to the reader's Report.
 * LiveContentReader, at the end, looks things up in the current Runtime and ContentLibrary and
 * gathers its messages in a list.
 */
#include "engine/content/ContentReader.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/content/ContentLibrary.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Runtime.h"

namespace quill {

namespace detail {

// __cxa_demangle returns a buffer from malloc, hence std::free as the deleter. When it fails, the
// raw type.name() is used, so messages still have some name to show.
std::string ReadableTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string ShortJson(const nlohmann::json& value) { return JsonPrefix(value, 60); }

std::string Quoted(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 2);
    s += '"';
    s += text;
    s += '"';
    return s;
}

std::string IndexSegment(size_t index) {
    std::string s = "[";
    s += std::to_string(index);
    s += ']';
    return s;
}

}  // namespace detail

std::string TypeQuery::Name() const {
    if (const TypeInfo* info = TypeRegistry::Find(*type)) return info->Name();
    return detail::ReadableTypeName(*type);
}

// The count goes up here rather than in Report, so ErrorCount is right whatever a derived reader
// does with the message.
bool ContentReader::Error(std::string_view message) {
    ++m_errorCount;
    Report(m_fieldPath, std::string(message));
    return false;
}

bool ContentReader::Expected(std::string_view what, const nlohmann::json& got) {
    return Error("expected " + std::string(what) + ", got " + detail::ShortJson(got));
}

// After "Spinner.m_items", the segment "[2]" gives "Spinner.m_items[2]", and "m_clip" then gives
// "Spinner.m_items[2].m_clip". m_size is taken before anything is appended, so the destructor
// removes the dot as well. Scopes must end in the reverse order of their creation, because each
// one simply cuts the path back to its own length.
ContentReader::FieldScope::FieldScope(ContentReader& reader, std::string_view segment)
    : m_reader(reader), m_size(reader.m_fieldPath.size()) {
    if (!segment.empty() && segment.front() != '[' && !m_reader.m_fieldPath.empty()) m_reader.m_fieldPath += '.';
    m_reader.m_fieldPath += segment;
}

bool ContentReader::ReadObjectRef(const nlohmann::json& value, Ref<GameObject>& out) {
    if (value.is_null()) {
        out.Reset();
        return true;
    }
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
        return Expected("an object path (\"Level/Goal/Cage\")", value);
    // The lookup fills a local first, so a failed read leaves `out` as it was.
    Ref<GameObject> found;
    if (!FindObject(value.get_ref<const std::string&>(), found)) return false;
    out = found;
    return true;
}

bool ContentReader::ReadComponentRef(const nlohmann::json& value, const TypeQuery& query, Ref<Component>& out) {
    if (value.is_null()) {
        out.Reset();
        return true;
    }
    if (value.is_string() && !value.get_ref<const std::string&>().empty()) {
        Ref<Component> found;
        if (!FindComponent(value.get_ref<const std::string&>(), nullptr, query, found)) return false;
        out = found;
        return true;
    }
    if (value.is_object()) {
        auto object = value.find("object");
        auto component = value.find("component");
        // An unknown key is reported but doesn't end the loop, so one pass can report several
        // mistakes: {"objct": "A"} gives both the unknown key and the missing "object". `ok` stops
        // the read later, before the lookup.
        bool ok = true;
        for (auto it = value.begin(); it != value.end(); ++it)
            if (it.key() != "object" && it.key() != "component")
                ok = Error("unknown key \"" + it.key() + "\" in a component reference (use \"object\" and \"component\")");
        if (object == value.end() || !object->is_string() || object->get_ref<const std::string&>().empty())
            return Error("a component reference needs \"object\": an object path");
        if (component == value.end() || !component->is_string())
            return Error("a component reference needs \"component\": a component type name");
        const std::string& typeName = component->get_ref<const std::string&>();
        const TypeInfo* named = TypeRegistry::Find(typeName);
        if (!named) return Error("unknown component type \"" + typeName + "\"");
        // The named type is tested against the field's type here, without an instance, because
        // FindComponent no longer looks at the query once it is given a named type.
        if (!query.Matches(*named)) return Error("\"" + typeName + "\" is not a " + query.Name());
        if (!ok) return false;
        Ref<Component> found;
        if (!FindComponent(object->get_ref<const std::string&>(), named, query, found)) return false;
        out = found;
        return true;
    }
    return Expected("a reference to a " + query.Name() +
                        " (an object path, or {\"object\": path, \"component\": type})",
                    value);
}

bool ContentReader::ReadAssetRef(const nlohmann::json& value, const AssetKind* kind, AssetRef& out) {
    std::string form = kind ? std::string("\"@") + AssetKindName(*kind) + "/Name\"" : "\"@kind/Name\"";
    if (value.is_null()) {
        // An empty reference in a field of a fixed kind still carries that kind.
        out = kind ? AssetRef(*kind, {}) : AssetRef();
        return true;
    }
    if (!value.is_string()) return Expected("an asset reference " + form, value);
    auto parsed = AssetRef::Parse(value.get_ref<const std::string&>());
    if (!parsed) return Expected("an asset reference " + form, value);
    if (kind && parsed->Kind() != *kind)
        return Error("expected a " + std::string(AssetKindName(*kind)) + " reference " + form + ", got " +
                     detail::ShortJson(value));
    // Files are consulted only while checking; a build stores the reference without asking again.
    if (Checking() && !AssetExists(parsed->Kind(), parsed->Name()))
        return Error("no " + std::string(AssetKindName(parsed->Kind())) + " \"" + parsed->Name() + "\" in " +
                     AssetKindFolder(parsed->Kind()) + "/");
    out = *parsed;
    return true;
}

// --- live ------------------------------------------------------------------

bool LiveContentReader::FindObject(std::string_view path, Ref<GameObject>& out) {
    Runtime* runtime = Runtime::Current();
    // Having no current runtime is reported the same way as an unknown path.
    GameObject* o = runtime ? runtime->FindByPath(path) : nullptr;
    if (!o) return Error("no object \"" + std::string(path) + "\" in the loaded scenes");
    out = o;
    return true;
}

bool LiveContentReader::FindComponent(std::string_view path, const TypeInfo* named, const TypeQuery& query,
                                      Ref<Component>& out) {
    Ref<GameObject> object;
    if (!FindObject(path, object)) return false;
    for (const auto& c : object->Components()) {
        // A component already marked for destruction is passed over, so the reference goes to a
        // later match or the read fails.
        if (c->IsDestroyPending()) continue;
        if (named ? named->Matches(*c) : query.Matches(*c)) {
            out = c.get();
            return true;
        }
    }
    return Error("no " + (named ? named->Name() : query.Name()) + " on \"" + std::string(path) + "\"");
}

bool LiveContentReader::AssetExists(AssetKind kind, std::string_view name) {
    ContentLibrary* library = ContentLibrary::Current();
    // With no library there is nothing to check against, so every asset counts as present.
    return !library || library->AssetExists(kind, name);
}

void LiveContentReader::Report(const std::string& field, std::string message) {
    m_errors.push_back(field.empty() ? std::move(message) : field + ": " + message);
}

std::string LiveContentReader::ErrorText() const {
    std::string s;
    for (const auto& e : m_errors) s += (s.empty() ? "" : "; ") + e;
    return s;
}

}  // namespace quill
