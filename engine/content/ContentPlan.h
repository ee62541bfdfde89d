// The loader's inside: a content file expanded into a plan (objects, their components and the designer values
// to set, templates expanded), checked as a whole, then built into live objects inside one build.
// Used by ContentLibrary; nothing here is for game code.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/AssetRef.h"
#include "engine/content/ContentError.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace quill::detail {

// One parsed content file. `error` is set (and `root` null) when it isn't valid JSON.
struct ContentDocument {
    std::string file;  // "scenes/Level1.json"
    nlohmann::json root;
    std::string error;
};
using DocumentPtr = std::shared_ptr<const ContentDocument>;

// Where the compiler gets files and asset checks from (the library and its cache).
class DocumentSource {
public:
    virtual ~DocumentSource() = default;
    // `folder` is "scenes" or "templates"; nullptr when there is no such file.
    virtual DocumentPtr Load(std::string_view folder, std::string_view name) = 0;
    virtual bool AssetExists(AssetKind kind, std::string_view name) = 0;
};

// A designer value to set: which field, the JSON (owned by a document the plan keeps), and where it was written:
// the file and the scope its paths start from (-1: the scene root; else the node of the template root).
struct PlanValue {
    const FieldInfo* field = nullptr;
    const nlohmann::json* value = nullptr;
    int file = 0;
    int scope = -1;
};

struct PlanComponent {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    int node = -1;
    std::vector<PlanValue> values;  // in order: a later value of a field overrides an earlier one
};

struct PlanNode {
    std::string name;
    std::string originalName;  // as written where the node was made (shown in that template's errors)
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    int parent = -1;
    std::vector<int> children;
    std::vector<int> components;
};

// Nodes are in creation order (every parent before its children).
struct Plan {
    std::vector<PlanNode> nodes;
    std::vector<PlanComponent> components;
    std::vector<int> roots;
    std::vector<DocumentPtr> documents;  // indexed by PlanValue::file

    // The node at `path` from `scope` (-1: from the scene's roots; else from that node, "." being itself).
    int FindPath(std::string_view path, int scope) const;
    // Indexes long child lists by name for FindPath; call once the nodes and their names are final (any later
    // change to them must call it again). Without it FindPath searches the lists in order.
    void IndexChildren();

    // Per parent (-1: the roots) with many children: each child name's first node (looked up by string_view).
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<int, std::unordered_map<std::string, int, NameHash, std::equal_to<>>> childIndex;
    // The node's path as the file of `scope` sees it.
    std::string DisplayPath(int node, int scope) const;
};

// Expands and checks files into plans; every problem is appended to `errors`.
class PlanCompiler {
public:
    PlanCompiler(DocumentSource& source, std::vector<ContentError>& errors) : m_source(source), m_errors(errors) {}
    // nullptr when the file doesn't exist or isn't valid JSON; else a plan, valid when no error was added.
    std::shared_ptr<Plan> CompileScene(std::string_view name);
    std::shared_ptr<Plan> CompileTemplate(std::string_view name);

private:
    static constexpr int kSelfScope = -2;  // "the node about to be made is the scope" (a template's root)

    int AddDocument(const DocumentPtr& doc);
    void ExpandComponentsAndChildren(const nlohmann::json& j, int n, int file, int scope);
    DocumentPtr StartPlan(const char* folder, const char* kind, std::string_view name, int& file);
    void Error(int file, int node, int scope, std::string field, std::string message);
    int Expand(const nlohmann::json& j, int parent, int file, int scope, const std::string& label,
               const std::string& defaultName);
    int ExpandTemplate(const nlohmann::json& j, int parent, int file, int scope, const std::string& label);
    // name (only with a prefix: an object's own name is read by Expand), tag, layer, active, position,
    // rotation, scale.
    bool ReadPose(const nlohmann::json& j, int node, int file, int scope, const std::string& fieldPrefix);
    void AddComponent(const nlohmann::json& j, int node, int file, int scope, const std::string& label);
    void ApplyComponentOverride(const std::string& key, const nlohmann::json& fields, int root, int file, int scope);
    void CheckValues();

    DocumentSource& m_source;
    std::vector<ContentError>& m_errors;
    std::shared_ptr<Plan> m_plan;
    std::vector<std::string> m_templateStack;
    int m_depth = 0;  // nesting of objects, limited so hostile files can't exhaust the stack
    bool m_tooManyObjects = false;  // the object cap was reached (reported once)
};

// Creates the plan's objects (its roots under `parent`, or at the active scene's root) with every component and
// field set, and returns its roots. Call it inside a Runtime::BuildScope so callbacks see everything set.
std::vector<GameObject*> BuildPlan(const Plan& plan, Runtime& runtime, Transform* parent,
                                   std::vector<ContentError>& errors);

// Appends errors not already present (the same template error is found once per use).
void AppendUnique(std::vector<ContentError>& into, const std::vector<ContentError>& from);

}  // namespace quill::detail
