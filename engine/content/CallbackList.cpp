/*
 * Binds named operations and plain listeners to target objects and calls them in order. Bindings
 * made in code are resolved through the registry and AddResolved, while those in content go
 * through FieldCodec::Read and ReadBinding; both end as entries of m_bindings, which Invoke walks.
 * The operation is looked up once, at binding time, so Invoke does no name look-up and tests only
 * whether the target still exists. Write turns operation bindings back into JSON, and Copy points
 * a duplicated list at the duplicated objects.
 */
#include "engine/content/CallbackList.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"

namespace quill {

// The size is read again on each pass: a binding appended by a callback still runs in this call,
// and clearing the list ends the loop after the current callback. The copy also keeps a running
// listener alive when its entry is removed.
void CallbackList::Invoke() const {
    // By index with a copy of each binding: an operation may change this very list.
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        Binding b = m_bindings[i];
        Object* target = b.target.Get();
        if (!target) continue;
        // A listener takes precedence and receives no target; its target serves only as the
        // lifetime test above. A binding with neither does nothing.
        if (b.listener)
            b.listener();
        else if (b.operation)
            b.operation->Invoke(*target, b.argument);
    }
}

bool CallbackList::AddResolved(Object& target, const OperationInfo& op, const nlohmann::json& argument,
                               const std::string& where) {
    // The argument is converted before anything is stored, so a failed bind leaves the list as it
    // was. The reader only supplies the error text here.
    LiveContentReader reader;
    Binding b;
    if (!op.Convert(argument, reader, b.argument)) {
        Log::Error("Couldn't bind " + where + ": " + reader.ErrorText());
        return false;
    }
    b.target = &target;
    // Only the address is kept, so the OperationInfo has to outlive every list that uses it.
    b.operation = &op;
    m_bindings.push_back(std::move(b));
    return true;
}

bool CallbackList::Add(Component& target, std::string_view operation, const nlohmann::json& argument) {
    const TypeInfo* info = TypeRegistry::Of(target);
    std::string where = detail::Quoted(operation) + " on " + detail::Quoted(target.GetGameObject().Path());
    if (!info) {
        Log::Error("Couldn't bind " + where + ": the component's type isn't registered");
        return false;
    }
    const OperationInfo* op = info->FindOperation(operation);
    if (!op) {
        Log::Error("Couldn't bind " + where + ": " + info->Name() + " has no operation of that name");
        return false;
    }
    return AddResolved(target, *op, argument, where);
}

bool CallbackList::Add(GameObject& target, std::string_view operation, const nlohmann::json& argument) {
    std::string where = detail::Quoted(operation) + " on " + detail::Quoted(target.Path());
    const OperationInfo* op = TypeRegistry::FindGameObjectOperation(operation);
    if (!op) {
        Log::Error("Couldn't bind " + where + ": GameObject has no operation of that name");
        return false;
    }
    return AddResolved(target, *op, argument, where);
}

void CallbackList::AddListener(const Object& owner, std::function<void()> listener) {
    Binding b;
    // The reference type holds a non-const Object. The cast doesn't lead to a change of the owner,
    // since Invoke hands the target to operations only.
    b.target = const_cast<Object*>(&owner);
    b.listener = std::move(listener);
    m_bindings.push_back(std::move(b));
}

// --- content form ----------------------------------------------------------------

namespace {

// Reports as many problems of one binding as it can before giving up. On false, `out` may be
// partly filled and the caller has to discard it.
bool ReadBinding(const nlohmann::json& v, CallbackList::Binding& out, ContentReader& r) {
    if (!v.is_object())
        return r.Expected("a binding {\"target\": path, \"component\": type, \"operation\": name}", v);
    bool ok = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& k = it.key();
        if (k != "target" && k != "component" && k != "operation" && k != "argument") {
            ContentReader::FieldScope scope(r, k);
            // An unknown key doesn't stop the reading, so errors in the other keys are reported
            // too; `ok` makes the binding fail at the end.
            ok = r.Error("unknown key of a binding (use target, component, operation, argument)");
        }
    }
    // The pointer returned leads into `v` itself and is valid only as long as that JSON value. An
    // empty string counts as missing.
    auto text = [&](const char* key) -> const std::string* {
        auto it = v.find(key);
        if (it == v.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
            ContentReader::FieldScope scope(r, key);
            r.Error(std::string("a binding needs \"") + key + "\" (a string)");
            return nullptr;
        }
        return &it->get_ref<const std::string&>();
    };
    const std::string* target = text("target");
    const std::string* component = text("component");
    const std::string* operation = text("operation");
    // Tested only after all three look-ups, so a binding that lacks two keys gets two errors.
    if (!target || !component || !operation) return false;

    const OperationInfo* op = nullptr;
    if (*component == "GameObject") {
        op = TypeRegistry::FindGameObjectOperation(*operation);
        if (!op) {
            ContentReader::FieldScope scope(r, "operation");
            return r.Error("GameObject has no operation \"" + *operation + "\" (it has SetActive)");
        }
        ContentReader::FieldScope scope(r, "target");
        Ref<GameObject> o;
        if (!r.FindObject(*target, o)) return false;
        out.target = o;
    } else {
        const TypeInfo* type = TypeRegistry::Find(*component);
        if (!type) {
            ContentReader::FieldScope scope(r, "component");
            return r.Error("unknown component type \"" + *component + "\"");
        }
        op = type->FindOperation(*operation);
        if (!op) {
            ContentReader::FieldScope scope(r, "operation");
            return r.Error(type->Name() + " has no operation \"" + *operation + "\"");
        }
        ContentReader::FieldScope scope(r, "target");
        Ref<Component> c;
        if (!r.FindComponent(*target, type, TypeQuery::For<Component>(), c)) return false;
        out.target = c;
    }
    out.operation = op;
    auto argument = v.find("argument");
    ContentReader::FieldScope scope(r, "argument");
    // A missing argument is converted as JSON null, the same value Add uses by default, so the
    // operation's own conversion decides whether it may be left out.
    if (!op->Convert(argument == v.end() ? nlohmann::json(nullptr) : *argument, r, out.argument)) return false;
    return ok;
}

}  // namespace

// All or nothing: one bad binding leaves `out` untouched, yet the rest are still read for their
// errors. Success replaces the whole list, including listeners added from code; null empties it.
bool FieldCodec<CallbackList>::Read(const nlohmann::json& value, CallbackList& out, ContentReader& reader) {
    if (value.is_null()) {
        out.m_bindings.clear();
        return true;
    }
    if (!value.is_array()) return reader.Expected(Describe(), value);
    std::vector<CallbackList::Binding> bindings;
    bool ok = true;
    for (size_t i = 0; i < value.size(); ++i) {
        // Puts the index into the field path, so an error names the entry it came from.
        ContentReader::FieldScope scope(reader, detail::IndexSegment(i));
        CallbackList::Binding b;
        if (ReadBinding(value[i], b, reader))
            bindings.push_back(std::move(b));
        else
            ok = false;
    }
    if (ok) out.m_bindings = std::move(bindings);
    return ok;
}

nlohmann::json FieldCodec<CallbackList>::Write(const CallbackList& value) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& b : value.m_bindings) {
        // Listeners have no content form and are left out, so the array can be shorter than the
        // list.
        if (!b.operation) continue;
        Object* target = b.target.Get();
        nlohmann::json j = nlohmann::json::object();
        if (auto* c = dynamic_cast<Component*>(target)) {
            j["target"] = c->GetGameObject().Path();
            j["component"] = detail::RegisteredTypeName(*c);
        } else if (auto* o = dynamic_cast<GameObject*>(target)) {
            j["target"] = o->Path();
            j["component"] = "GameObject";
        } else {
            // A null target fails both casts and ends here. The entry keeps its place in the
            // output, with the component name taken from the operation because there is no object
            // left to ask.
            j["target"] = nullptr;
            j["component"] = b.operation->ownerName;
        }
        j["operation"] = b.operation->name;
        if (!std::holds_alternative<std::monostate>(b.argument)) j["argument"] = ArgumentToJson(b.argument);
        out.push_back(std::move(j));
    }
    return out;
}

// References can sit in two places, the target and an object or component argument, and both have
// to be remapped, or the copy would go on acting on the source's objects. A listener's captures
// are copied as they are.
void FieldCodec<CallbackList>::Copy(const CallbackList& from, CallbackList& to, const CopyMap& map) {
    to.m_bindings = from.m_bindings;
    for (auto& b : to.m_bindings) {
        b.target = map.Remap(b.target);
        if (auto* r = std::get_if<Ref<GameObject>>(&b.argument)) *r = map.Remap(*r);
        if (auto* r = std::get_if<Ref<Component>>(&b.argument)) *r = map.Remap(*r);
    }
}

}  // namespace quill
