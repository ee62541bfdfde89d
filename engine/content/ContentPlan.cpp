/*
 * Turns scene and template JSON into a flat plan, then builds live objects from it. Expansion
 * walks the JSON recursively, copies template contents in place and appends nodes and components
 * that refer to one another by index. Only when the whole tree exists are child names indexed and
 * field values checked, because a value may refer to an object written later. Each value keeps the
 * file and scope it was written in: scope -1 means scene paths, a node index means paths below
 * that template root. Errors are collected instead of stopping the work, so a returned plan is
 * usable only if none were recorded.
 */
#include "engine/content/ContentPlan.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/Layers.h"

namespace quill::detail {

namespace {

// Bounds the recursion of Expand. A template instance uses two levels, one for the instance and
// one for the template's root, so a chain of nested templates reaches the limit after about 128
// steps.
constexpr int kMaxDepth = 256;
// Templates instancing templates multiply: a few small files could otherwise ask for billions of objects.
constexpr size_t kMaxObjects = 100000;
// Text for error messages only. The keys really accepted are those of IsPoseKey plus "components"
// and "children", so a new key has to be added in both places.
constexpr const char* kObjectKeys = "name, tag, layer, active, position, rotation, scale, components, children";

// These keys are allowed directly on a plain object and inside "overrides", but are reported as
// misplaced when written directly on a template instance.
bool IsPoseKey(std::string_view k) {
    return k == "name" || k == "tag" || k == "layer" || k == "active" || k == "position" || k == "rotation" ||
           k == "scale";
}

// Reads values of a plan: checking (no live objects) or building (references resolve to `live`).
class PlanReader : public ContentReader {
public:
    // Both lists run parallel to the plan: objects[i] belongs to plan.nodes[i] and components[i]
    // to plan.components[i]. A component entry stays null when the object returned none.
    struct Live {
        std::vector<GameObject*> objects;
        std::vector<Component*> components;
    };

    // A null `live` selects checking, where lookups only prove that a target exists and leave
    // `out` untouched. A null `source` turns off the asset check.
    PlanReader(const Plan& plan, std::vector<ContentError>& errors, DocumentSource* source, const Live* live)
        : ContentReader(live == nullptr), m_plan(plan), m_errors(errors), m_source(source), m_live(live) {}

    // Must be called before each value is read: lookups start from this scope, and errors take
    // their file and object path from these three indices.
    void At(int file, int node, int scope) {
        m_file = file;
        m_node = node;
        m_scope = scope;
    }

    bool FindObject(std::string_view path, Ref<GameObject>& out) override {
        int n = m_plan.FindPath(path, m_scope);
        if (n < 0) return Error(NotFound(path));
        if (m_live) out = m_live->objects[n];
        return true;
    }

    bool FindComponent(std::string_view path, const TypeInfo* named, const TypeQuery& query,
                       Ref<Component>& out) override {
        int n = m_plan.FindPath(path, m_scope);
        if (n < 0) return Error(NotFound(path));
        // Takes the first match in the order components were added, so with two components of a
        // fitting type on one object the later one can't be reached by path.
        for (int ci : m_plan.nodes[n].components) {
            const TypeInfo* t = m_plan.components[ci].type;
            if (named ? t->IsA(*named) : t->IsA(query)) {
                if (m_live) out = m_live->components[ci];
                return true;
            }
        }
        return Error("no " + (named ? named->Name() : query.Name()) + " on \"" + std::string(path) + "\"");
    }

    bool AssetExists(AssetKind kind, std::string_view name) override {
        // BuildPlan passes no source, so assets are looked up while compiling and not again on
        // each build.
        return !m_source || m_source->AssetExists(kind, name);
    }

protected:
    void Report(const std::string& field, std::string message) override {
        m_errors.push_back({m_plan.documents[m_file]->file, m_plan.DisplayPath(m_node, m_scope), field,
                            std::move(message)});
    }

private:
    std::string NotFound(std::string_view path) const {
        // A negative scope means the value was written in a scene file; otherwise the message
        // explains where template paths start.
        if (m_scope < 0) return "no object \"" + std::string(path) + "\" in the scene";
        return "no object \"" + std::string(path) + "\" in the template (paths start below its root; \".\" is the root)";
    }

    const Plan& m_plan;
    std::vector<ContentError>& m_errors;
    DocumentSource* m_source;
    const Live* m_live;
    int m_file = 0;
    int m_node = -1;
    int m_scope = -1;
};

// Gives a template's default object name: "Props/SugarCube" becomes "SugarCube", and a name
// without a slash is returned whole. Object names can't contain '/', so the folder part has to go.
std::string LastSegment(std::string_view name) {
    size_t slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

}  // namespace

// --- plan ------------------------------------------------------------------------

int Plan::FindPath(std::string_view path, int scope) const {
    if (path.empty()) return -1;
    // In a template this is the root's node index. In a scene the scope is -1, which callers read
    // as not found, so "." names nothing there.
    if (path == ".") return scope;
    int parent = scope;  // -1: the roots
    int current = -1;
    size_t start = 0;
    while (true) {
        // Takes one segment per turn. "Level/Goal" from scope -1 looks for "Level" among the
        // roots, then for "Goal" among the children of the node found. "A//B" and "A/" give an
        // empty segment and fail.
        size_t slash = path.find('/', start);
        std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty()) return -1;
        current = -1;
        // An indexed parent has all its children in the map, so a name missing there is final.
        // During expansion the index is still empty and the scan below does the work.
        if (auto list = childIndex.find(parent); list != childIndex.end()) {
            if (auto it = list->second.find(seg); it != list->second.end()) current = it->second;
        } else {
            for (int c : parent >= 0 ? nodes[parent].children : roots)
                if (nodes[c].name == seg) {
                    current = c;
                    break;
                }
        }
        if (current < 0 || slash == std::string_view::npos) return current;
        parent = current;
        start = slash + 1;
    }
}

// Has to run after expansion: overrides can rename nodes and instances can add children, and
// either would leave an earlier index out of date.
void Plan::IndexChildren() {
    // Short lists are searched faster in order than through a map.
    constexpr size_t kIndexFrom = 16;
    childIndex.clear();
    auto index = [&](int parent, const std::vector<int>& children) {
        if (children.size() < kIndexFrom) return;
        auto& names = childIndex[parent];
        for (int c : children) names.emplace(nodes[c].name, c);  // the first of a name wins, as in order
    };
    index(-1, roots);
    for (size_t n = 0; n < nodes.size(); ++n) index(static_cast<int>(n), nodes[n].children);
}

// Names a node as the author of the file in question sees it. Take a template root "SugarCube"
// that a scene renames to "Cube1" under "Level": its child "Model" shows as "SugarCube/Model" in
// the template's scope and as "Level/Cube1/Model" in scope -1. The walk goes upwards, so the names
// are joined in reverse.
std::string Plan::DisplayPath(int node, int scope) const {
    std::vector<const std::string*> names;
    for (int n = node; n >= 0; n = nodes[n].parent) {
        if (n == scope) {
            names.push_back(&nodes[n].originalName);
            break;
        }
        names.push_back(&nodes[n].name);
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
    return path;
}

// --- compiler --------------------------------------------------------------------

int PlanCompiler::AddDocument(const DocumentPtr& doc) {
    // Compares pointers, so a document that the source hands out again keeps its first index. The
    // list also holds on to the documents whose JSON the plan's values point into.
    auto& docs = m_plan->documents;
    auto it = std::find(docs.begin(), docs.end(), doc);
    if (it != docs.end()) return static_cast<int>(it - docs.begin());
    docs.push_back(doc);
    return static_cast<int>(docs.size() - 1);
}

void PlanCompiler::Error(int file, int node, int scope, std::string field, std::string message) {
    // With kSelfScope the file's own root node doesn't exist yet, and `node` is at most the parent
    // in the instancing file. Its path would mean nothing in this file, so the path is left empty.
    std::string path = scope == kSelfScope || node < 0 ? std::string() : m_plan->DisplayPath(node, scope);
    m_errors.push_back({m_plan->documents[file]->file, std::move(path), std::move(field), std::move(message)});
}

// Loads the named file of a scene or template into a fresh plan; nullptr (the error recorded) when the name
// is unsafe, the file is missing or it doesn't parse.
DocumentPtr PlanCompiler::StartPlan(const char* folder, const char* kind, std::string_view name, int& file) {
    // Starts a new plan before anything can fail. `file` is set only once the document has been
    // loaded, so callers must test the returned pointer before using it.
    m_plan = std::make_shared<Plan>();
    std::string path = std::string(folder) + "/" + std::string(name) + ".json";
    if (!AssetRef::IsSafeName(name)) {
        m_errors.push_back({path, "", "", std::string("not a valid ") + kind + " name"});
        return nullptr;
    }
    DocumentPtr doc = m_source.Load(folder, name);
    if (!doc) {
        m_errors.push_back({path, "", "", std::string("there is no such ") + kind + " file"});
        return nullptr;
    }
    file = AddDocument(doc);
    if (!doc->error.empty()) {
        m_errors.push_back({doc->file, "", "", doc->error});
        return nullptr;
    }
    return doc;
}

// Returns null when there is no object to read, but otherwise returns the plan even if errors were
// recorded. Callers have to look at the error list as well as the pointer.
std::shared_ptr<Plan> PlanCompiler::CompileScene(std::string_view name) {
    int f = -1;
    DocumentPtr doc = StartPlan("scenes", "scene", name, f);
    if (!doc) return nullptr;
    const nlohmann::json& root = doc->root;
    if (!root.is_object()) {
        m_errors.push_back({doc->file, "", "", "a scene file is {\"objects\": [...]}"});
        return nullptr;
    }
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "objects") m_errors.push_back({doc->file, "", it.key(), "unknown key of a scene file (it has \"objects\")"});
    auto objects = root.find("objects");
    if (objects == root.end() || !objects->is_array()) {
        m_errors.push_back({doc->file, "", "objects", "a scene file is {\"objects\": [...]}"});
        return m_plan;
    }
    for (size_t i = 0; i < objects->size(); ++i)
        Expand((*objects)[i], -1, f, -1, "objects[" + std::to_string(i) + "]", "");
    m_plan->IndexChildren();
    CheckValues();
    return m_plan;
}

std::shared_ptr<Plan> PlanCompiler::CompileTemplate(std::string_view name) {
    int f = -1;
    DocumentPtr doc = StartPlan("templates", "template", name, f);
    if (!doc) return nullptr;
    if (!doc->root.is_object()) {
        m_errors.push_back({doc->file, "", "", "a template file is one object {\"name\": .., \"components\": [..], ...}"});
        return nullptr;
    }
    // The template's own name opens the stack, so a chain such as A using B using A is caught when
    // the inner A is reached.
    m_templateStack.assign(1, std::string(name));
    // The root's node index isn't known yet, so kSelfScope stands in until the node has been
    // created and its index can be used.
    Expand(doc->root, -1, f, kSelfScope, "", LastSegment(name));
    m_templateStack.clear();
    m_plan->IndexChildren();
    CheckValues();
    return m_plan;
}

// The "components" and "children" of an object or template instance, added to plan node `n`.
void PlanCompiler::ExpandComponentsAndChildren(const nlohmann::json& j, int n, int file, int scope) {
    if (auto comps = j.find("components"); comps != j.end()) {
        if (!comps->is_array())
            Error(file, n, scope, "components", "expected an array of components, got " + ShortJson(*comps));
        else
            for (size_t i = 0; i < comps->size(); ++i)
                AddComponent((*comps)[i], n, file, scope, "components[" + std::to_string(i) + "]");
    }
    if (auto children = j.find("children"); children != j.end()) {
        if (!children->is_array())
            Error(file, n, scope, "children", "expected an array of objects, got " + ShortJson(*children));
        else
            for (size_t i = 0; i < children->size(); ++i)
                Expand((*children)[i], n, file, scope, "children[" + std::to_string(i) + "]", "");
    }
}

// Adds one JSON object and everything below it, and returns its node index, or -1 when nothing was
// added. A parent is appended before its children, so its index is always the smaller one;
// BuildPlan depends on that order.
int PlanCompiler::Expand(const nlohmann::json& j, int parent, int file, int scope, const std::string& label,
                         const std::string& defaultName) {
    if (!j.is_object()) {
        Error(file, parent, scope, label, "expected an object {\"name\": .., ...}, got " + ShortJson(j));
        return -1;
    }
    // Lowers the depth again on each of the return paths below.
    struct DepthGuard {
        int& depth;
        ~DepthGuard() { --depth; }
    } guard{++m_depth};
    if (m_depth > kMaxDepth) {
        Error(file, parent, scope, label, "objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return -1;
    }
    if (j.contains("template")) return ExpandTemplate(j, parent, file, scope, label);

    std::string name = defaultName;
    auto nameIt = j.find("name");
    if (nameIt != j.end()) {
        // A slash would make the name unreachable, since FindPath splits on it. After a bad name
        // the default or a placeholder such as "(unnamed objects[2])" is used, so the rest of the
        // object still gets checked.
        if (nameIt->is_string() && !nameIt->get_ref<const std::string&>().empty() &&
            nameIt->get_ref<const std::string&>().find('/') == std::string::npos)
            name = nameIt->get<std::string>();
        else
            Error(file, parent, scope, label.empty() ? "name" : label + ".name",
                  "expected a name (a non-empty string without '/'), got " + ShortJson(*nameIt));
    } else if (name.empty()) {
        Error(file, parent, scope, label, "an object needs a \"name\"");
    }
    if (name.empty()) name = "(unnamed " + label + ")";

    Plan& plan = *m_plan;
    if (plan.nodes.size() >= kMaxObjects) {
        // Reported once per compiler. After that each further object is refused silently, which
        // ends the expansion quickly without a flood of messages.
        if (!m_tooManyObjects) {
            std::string chain;
            for (const std::string& t : m_templateStack) chain += (chain.empty() ? "" : " > ") + t;
            Error(file, parent, scope, label.empty() ? "name" : label,
                  "builds more than " + std::to_string(kMaxObjects) + " objects" +
                      (chain.empty() ? std::string() : " (through the templates " + chain + ")"));
        }
        m_tooManyObjects = true;
        return -1;
    }
    // The node is addressed by index throughout, because the recursion below keeps appending to
    // the same list and could invalidate a reference held across it.
    int n = static_cast<int>(plan.nodes.size());
    plan.nodes.emplace_back();
    plan.nodes[n].name = name;
    plan.nodes[n].originalName = name;
    plan.nodes[n].parent = parent;
    if (parent >= 0)
        plan.nodes[parent].children.push_back(n);
    else
        plan.roots.push_back(n);
    // From here on the paths in this file start at the new node, and errors can show a path below
    // it.
    if (scope == kSelfScope) scope = n;

    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (IsPoseKey(k) || k == "components" || k == "children") continue;
        if (k == "overrides")
            Error(file, n, scope, k, "\"overrides\" belongs to a template instance (an object with \"template\")");
        else
            Error(file, n, scope, k, std::string("unknown key of an object (an object has ") + kObjectKeys + ")");
    }
    // The empty prefix tells ReadPose to leave the name alone, since it was settled above.
    ReadPose(j, n, file, scope, "");

    ExpandComponentsAndChildren(j, n, file, scope);
    return n;
}

// Expands the template file in place below `parent`, then applies the instance's own additions and
// overrides to the resulting root. The template's content is read with its own file and a new
// scope, the instance's content with the caller's.
int PlanCompiler::ExpandTemplate(const nlohmann::json& j, int parent, int file, int scope, const std::string& label) {
    auto field = [&](const std::string& k) { return label.empty() ? k : label + "." + k; };
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "template" || k == "overrides" || k == "components" || k == "children") continue;
        if (IsPoseKey(k))
            Error(file, parent, scope, field(k), "\"" + k + "\" of a template instance belongs in \"overrides\"");
        else
            Error(file, parent, scope, field(k),
                  "unknown key of a template instance (it has template, overrides, components, children)");
    }
    const nlohmann::json& t = j["template"];
    if (!t.is_string()) {
        Error(file, parent, scope, field("template"), "expected a template name, got " + ShortJson(t));
        return -1;
    }
    std::string name = t.get<std::string>();
    // Accepts the reference form too: "@template/SugarCube" loses its ten leading characters and
    // becomes "SugarCube".
    if (name.rfind("@template/", 0) == 0) name = name.substr(10);
    if (!AssetRef::IsSafeName(name)) {
        Error(file, parent, scope, field("template"), "not a valid template name: " + ShortJson(t));
        return -1;
    }
    // The stack holds only the templates being expanded at this moment, so two instances of one
    // template side by side are fine, while one inside itself is refused.
    if (std::find(m_templateStack.begin(), m_templateStack.end(), name) != m_templateStack.end()) {
        Error(file, parent, scope, field("template"), "the template \"" + name + "\" contains itself");
        return -1;
    }
    DocumentPtr doc = m_source.Load("templates", name);
    if (!doc) {
        Error(file, parent, scope, field("template"), "no template \"" + name + "\" (templates/" + name + ".json)");
        return -1;
    }
    int tf = AddDocument(doc);
    if (!doc->error.empty()) {
        // Recorded against the template's file, not the instance. Several instances of one broken
        // template add the same error again; AppendUnique drops such repeats when lists are
        // merged.
        m_errors.push_back({doc->file, "", "", doc->error});
        return -1;
    }
    if (!doc->root.is_object()) {
        m_errors.push_back({doc->file, "", "", "a template file is one object {\"name\": .., \"components\": [..], ...}"});
        return -1;
    }
    m_templateStack.push_back(name);
    int n = Expand(doc->root, parent, tf, kSelfScope, "", LastSegment(name));
    m_templateStack.pop_back();
    if (n < 0) return -1;
    // Reached when a template file's root is itself a template instance. Both files then share
    // this node as the start of their paths.
    if (scope == kSelfScope) scope = n;

    // Additions made by the instance, then its overrides.
    ExpandComponentsAndChildren(j, n, file, scope);
    // Since additions come first, an override can also address a component or child that this same
    // instance adds.
    auto overrides = j.find("overrides");
    if (overrides == j.end()) return n;
    if (!overrides->is_object()) {
        Error(file, n, scope, "overrides", "expected an object {\"name\": .., \"components\": {..}}, got " +
                                               ShortJson(*overrides));
        return n;
    }
    for (auto it = overrides->begin(); it != overrides->end(); ++it) {
        const std::string& k = it.key();
        if (IsPoseKey(k) || k == "components") continue;
        Error(file, n, scope, "overrides." + k,
              "unknown key of overrides (name, tag, layer, active, position, rotation, scale, components)");
    }
    // Only the keys present are written, so a pose override that gives just "position" keeps the
    // template's rotation and scale.
    ReadPose(*overrides, n, file, scope, "overrides.");
    if (auto comps = overrides->find("components"); comps != overrides->end()) {
        if (!comps->is_object()) {
            Error(file, n, scope, "overrides.components",
                  "expected an object {\"Path/In/Template:Type\": {field: value}}, got " + ShortJson(*comps));
        } else {
            for (auto it = comps->begin(); it != comps->end(); ++it)
                ApplyComponentOverride(it.key(), it.value(), n, file, scope);
        }
    }
    return n;
}

// Used for an object's own keys (empty prefix) and again for an instance's overrides
// ("overrides."). A value that fails is reported and the remaining keys are still read.
bool PlanCompiler::ReadPose(const nlohmann::json& j, int n, int file, int scope, const std::string& prefix) {
    PlanReader reader(*m_plan, m_errors, &m_source, nullptr);
    reader.At(file, n, scope);
    bool ok = true;
    // Holding a pointer is fine here because nothing in this method adds nodes.
    PlanNode* node = &m_plan->nodes[n];
    if (!prefix.empty()) {
        if (auto it = j.find("name"); it != j.end()) {
            // Only `name` changes. `originalName` keeps what the template file called its root,
            // which DisplayPath needs for errors in that file.
            if (it->is_string() && !it->get_ref<const std::string&>().empty() &&
                it->get_ref<const std::string&>().find('/') == std::string::npos)
                node->name = it->get<std::string>();
            else
                ok = false, Error(file, n, scope, prefix + "name",
                                  "expected a name (a non-empty string without '/'), got " + ShortJson(*it));
        }
    }
    if (auto it = j.find("tag"); it != j.end()) {
        if (it->is_string())
            node->tag = it->get<std::string>();
        else
            ok = false, Error(file, n, scope, prefix + "tag", "expected a tag (a string), got " + ShortJson(*it));
    }
    if (auto it = j.find("layer"); it != j.end()) {
        // Stays -1 for anything unusable, such as 32, -3 or 8.0, and then ends in the error below.
        // Names become numbers at this point, so the layer names must be loaded before a plan is
        // compiled.
        int layer = -1;
        if (it->is_string()) layer = Layers::NameToLayer(it->get_ref<const std::string&>());
        if (it->is_number_integer() && it->get<long long>() >= 0 && it->get<long long>() <= 31)
            layer = it->get<int>();
        if (layer >= 0)
            node->layer = layer;
        else
            ok = false, Error(file, n, scope, prefix + "layer",
                              "expected a layer name from layers.json or an index 0-31, got " + ShortJson(*it));
    }
    if (auto it = j.find("active"); it != j.end()) {
        if (it->is_boolean())
            node->active = it->get<bool>();
        else
            ok = false, Error(file, n, scope, prefix + "active", "expected a boolean, got " + ShortJson(*it));
    }
    if (auto it = j.find("position"); it != j.end()) {
        reader.SetFieldPath(prefix + "position");
        // Read stands before `&& ok` so that it runs even after an earlier failure; the other way
        // round, later fields would go unchecked.
        ok = FieldCodec<Vec3>::Read(*it, node->position, reader) && ok;
    }
    if (auto it = j.find("rotation"); it != j.end()) {
        reader.SetFieldPath(prefix + "rotation");
        ok = FieldCodec<Quat>::Read(*it, node->rotation, reader) && ok;
    }
    if (auto it = j.find("scale"); it != j.end()) {
        reader.SetFieldPath(prefix + "scale");
        ok = FieldCodec<Vec3>::Read(*it, node->scale, reader) && ok;
    }
    return ok;
}

// Resolves the type and the field names now but leaves the values unread. A component with an
// unusable type is not added at all, while an unknown field is reported and the others are kept.
void PlanCompiler::AddComponent(const nlohmann::json& j, int node, int file, int scope, const std::string& label) {
    if (!j.is_object()) {
        Error(file, node, scope, label, "expected a component {\"type\": .., <field>: value}, got " + ShortJson(j));
        return;
    }
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) {
        Error(file, node, scope, label + ".type", "a component needs \"type\": a registered component type name");
        return;
    }
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        Error(file, node, scope, label + ".type", "unknown component type \"" + typeName + "\"");
        return;
    }
    if (!type->CanCreate()) {
        Error(file, node, scope, label + ".type", typeName + " can't be created from content (it is abstract)");
        return;
    }
    Plan& plan = *m_plan;
    int ci = static_cast<int>(plan.components.size());
    plan.components.push_back({type, true, node, {}});
    plan.nodes[node].components.push_back(ci);
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "type") continue;
        if (k == "enabled") {
            if (it->is_boolean())
                plan.components[ci].enabled = it->get<bool>();
            else
                Error(file, node, scope, typeName + ".enabled", "expected a boolean, got " + ShortJson(*it));
            continue;
        }
        const FieldInfo* f = type->FindField(k);
        if (!f) {
            Error(file, node, scope, typeName + "." + k, typeName + " has no field \"" + k + "\"");
            continue;
        }
        // Stores a pointer into the document's JSON, not a copy, together with the file and scope
        // in which a reference in the value has to be resolved.
        plan.components[ci].values.push_back({f, &it.value(), file, scope});
    }
}

void PlanCompiler::ApplyComponentOverride(const std::string& key, const nlohmann::json& fields, int root, int file,
                                          int scope) {
    // Splits at the last colon, because object names may contain one: "A:B:GoalCage" is the object
    // "A:B" and the type "GoalCage". Without a colon the whole key is a type on the template's
    // root.
    size_t colon = key.rfind(':');
    std::string path = colon == std::string::npos ? std::string() : key.substr(0, colon);
    std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
    std::string label = "overrides.components[" + key + "]";
    Plan& plan = *m_plan;
    // The path is looked up below the template's root, although errors are reported in the scope
    // of the file that holds the override.
    int target = path.empty() || path == "." ? root : plan.FindPath(path, root);
    if (target < 0) {
        Error(file, root, scope, label, "no object \"" + path + "\" in the template (paths start below its root)");
        return;
    }
    const TypeInfo* named = TypeRegistry::Find(typeName);
    if (!named) {
        Error(file, target, scope, label, "unknown component type \"" + typeName + "\"");
        return;
    }
    int ci = -1;
    for (int c : plan.nodes[target].components)
        if (plan.components[c].type->IsA(*named)) {
            ci = c;
            break;
        }
    if (ci < 0) {
        Error(file, target, scope, label, "no " + typeName + " on that object of the template");
        return;
    }
    if (!fields.is_object()) {
        Error(file, target, scope, label, "expected an object {field: value}, got " + ShortJson(fields));
        return;
    }
    const TypeInfo* type = plan.components[ci].type;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& k = it.key();
        if (k == "enabled") {
            if (it->is_boolean())
                plan.components[ci].enabled = it->get<bool>();
            else
                Error(file, target, scope, type->Name() + ".enabled", "expected a boolean, got " + ShortJson(*it));
            continue;
        }
        const FieldInfo* f = type->FindField(k);
        if (!f) {
            Error(file, target, scope, type->Name() + "." + k, type->Name() + " has no field \"" + k + "\"");
            continue;
        }
        // Appended behind the template's own values. BuildPlan reads the values in order, so the
        // override is read last into the same field.
        plan.components[ci].values.push_back({f, &it.value(), file, scope});
    }
}

// Runs each stored value through its field's check without live objects. A template value that an
// override replaces is checked as well, and each error names the file that value came from.
void PlanCompiler::CheckValues() {
    PlanReader reader(*m_plan, m_errors, &m_source, nullptr);
    for (const PlanComponent& comp : m_plan->components) {
        for (const PlanValue& v : comp.values) {
            reader.At(v.file, comp.node, v.scope);
            reader.SetFieldPath(comp.type->Name() + "." + v.field->name);
            v.field->check(*v.value, reader);
        }
    }
}

// --- building ----------------------------------------------------------------------

std::vector<GameObject*> BuildPlan(const Plan& plan, Runtime& runtime, Transform* parent,
                                   std::vector<ContentError>& errors) {
    PlanReader::Live live;
    live.objects.resize(plan.nodes.size(), nullptr);
    live.components.resize(plan.components.size(), nullptr);
    for (size_t i = 0; i < plan.nodes.size(); ++i) {
        const PlanNode& n = plan.nodes[i];
        // The parent's object already exists because parents come before children in plan.nodes.
        // Plan roots go under the `parent` argument, which may be null.
        Transform* p = n.parent >= 0 ? &live.objects[n.parent]->GetTransform() : parent;
        GameObject* o = runtime.CreateObject(n.name, p);
        o->SetTag(n.tag);
        o->SetLayer(n.layer);
        o->GetTransform().SetLocalPose(n.position, n.rotation, n.scale);
        live.objects[i] = o;
        for (int ci : n.components) {
            const PlanComponent& pc = plan.components[ci];
            Component* c = o->AddComponent(pc.type->Create(), pc.type->Name());
            if (c && !pc.enabled) c->SetEnabled(false);
            live.components[ci] = c;
        }
    }
    for (size_t i = 0; i < plan.nodes.size(); ++i)
        if (!plan.nodes[i].active) live.objects[i]->SetActive(false);

    PlanReader reader(plan, errors, nullptr, &live);
    // Starts only once every object and component has been created, so a field of the first object
    // can refer to a component of the last.
    for (size_t ci = 0; ci < plan.components.size(); ++ci) {
        const PlanComponent& pc = plan.components[ci];
        Component* c = live.components[ci];
        if (!c) continue;
        // Fields are read through an untyped pointer, so the type itself supplies the address that
        // its field readers expect.
        void* self = pc.type->Self(*c);
        for (const PlanValue& v : pc.values) {
            reader.At(v.file, pc.node, v.scope);
            reader.SetFieldPath(pc.type->Name() + "." + v.field->name);
            v.field->read(self, *v.value, reader);
        }
    }
    std::vector<GameObject*> roots;
    roots.reserve(plan.roots.size());
    // One entry for each plan root in file order: a template gives one, a scene with no objects
    // gives an empty list.
    for (int r : plan.roots) roots.push_back(live.objects[r]);
    return roots;
}

// Two errors count as equal when their full text is equal. The order is kept and repeats within
// `from` are dropped too, but repeats already in `into` stay.
void AppendUnique(std::vector<ContentError>& into, const std::vector<ContentError>& from) {
    std::unordered_set<std::string> seen;
    for (const auto& e : into) seen.insert(e.ToString());
    for (const auto& e : from)
        if (seen.insert(e.ToString()).second) into.push_back(e);
}

}  // namespace quill::detail
