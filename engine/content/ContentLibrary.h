// The content folder: scenes and templates loaded by name (files parsed once and cached), checked against the
// type registry and built into the current Runtime; the whole-folder check; the layer names of layers.json.
// Expects component types to be registered (TypeRegistry) before anything is loaded. File format:
// docs/content-format.md; in short:
//
//   scenes/<Name>.json      {"objects": [object, ...]}
//   templates/<Name>.json   object (the template's root; its name defaults to the file's name)
//   object                  {"name": "Goal", "tag": "Untagged", "layer": "Ground" | 8, "active": true,
//                            "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//                            "components": [{"type": "GoalCage", "enabled": true, "<field>": value, ...}],
//                            "children": [object, ...]}
//   template instance       {"template": "SugarCube",
//                            "overrides": {"name": .., "tag": .., "layer": .., "active": ..,
//                                          "position": .., "rotation": .., "scale": ..,
//                                          "components": {"Path/In/Template:Type": {"<field>": value, ...},
//                                                         "Type": {...}   (a component of the template root)}},
//                            "components": [...]  (added to the copy's root), "children": [...] (added under it)}
//   layers.json             {"layers": {"0": "Default", "5": "UI", "8": "Ground", ...}}
//
// Paths in a scene file start at the scene's root objects ("Level/Goal/Cage"); paths in a template file
// start below the template's root object ("Model/Cage"; "." is the root itself). A value always resolves in
// the file it is written in: overrides written in a scene use scene paths.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/AssetRef.h"
#include "engine/content/ContentError.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace quill {

namespace detail {
struct Plan;
}

class ContentLibrary : public SceneSource {
public:
    // Reads layers.json (when present) into quill::Layers; its errors are logged and kept for CheckAll.
    explicit ContentLibrary(std::filesystem::path folder);
    ~ContentLibrary() override;
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    // The library the current runtime uses (Resources, run-time asset checks): the one its setup's content folder
    // names, or one set by the app (without a runtime: one kept for that case). A destroyed library unsets itself.
    static ContentLibrary* Current();
    static void SetCurrent(ContentLibrary* library);

    const std::filesystem::path& Folder() const { return m_folder; }

    // Parses and checks the whole scene. Returns a builder that creates every object inside one build (fields
    // set and references resolved before any creation callback), or logs every error and returns an empty
    // function.
    std::function<void()> Prepare(const std::string& name) override;
    bool HasScene(std::string_view name) const;
    // The same for a folder, without reading it.
    static bool HasScene(const std::filesystem::path& folder, std::string_view name);
    bool HasTemplate(std::string_view name) const;

    // Instances of templates. Creation and enable callbacks of the copy run inside the call. On a content error
    // (logged) they return nullptr. Instances keep the template root's name.
    // At the template's own pose, at the active scene's root.
    GameObject* Instantiate(std::string_view templateName);
    // At a world position and rotation (scale from the template), under `parent` when given.
    GameObject* Instantiate(std::string_view templateName, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // Under `parent` with local position zero, no rotation and scale 1.
    GameObject* InstantiateUnder(std::string_view templateName, Transform& parent);

    // Checks every scene, template and clip file (clips: that they are JSON objects), layers.json and the type
    // registrations. Each error once, with file, object path and field.
    // A check of the files a module owns (clip files, sprite sheets), run by CheckAll over the content folder.
    // Registered from a static initialiser: `const bool k = ContentLibrary::AddFolderCheck(&CheckClips);`.
    using FolderCheck = std::function<std::vector<ContentError>(const std::filesystem::path& folder)>;
    static bool AddFolderCheck(FolderCheck check);
    // A rule over objects as built, for what a single field's check can't see ("a StaticObject needs a
    // non-kinematic body"). Each scene and template without other errors is built, templates applied,
    // designer values set and references resolved, into a scratch runtime where no creation callback runs;
    // every check then sees every object of it and reports through `report(field, message)`, and the
    // library adds the file and the object's path. Registered like folder checks:
    // `const bool k = ContentLibrary::AddObjectCheck(&CheckWall);`.
    using ObjectReport = std::function<void(std::string field, std::string message)>;
    using ObjectCheck = std::function<void(const GameObject& object, const ObjectReport& report)>;
    static bool AddObjectCheck(ObjectCheck check);
    // The same for every component of type T (or derived from it) on an object.
    template <class T>
    static bool AddComponentCheck(std::function<void(const T& component, const ObjectReport& report)> check) {
        return AddObjectCheck([check = std::move(check)](const GameObject& object, const ObjectReport& report) {
            for (const T* c : object.GetComponents<T>()) check(*c, report);
        });
    }
    std::vector<ContentError> CheckAll();
    std::vector<ContentError> CheckScene(std::string_view name);
    std::vector<ContentError> CheckTemplate(std::string_view name);
    const std::vector<ContentError>& LayerErrors() const { return m_layerErrors; }

    // Whether an asset exists: templates/<Name>.json, clips/<Name>.json, sounds/<Name>.<any extension>,
    // sprites/<Sheet>/<Name>.<any extension> (or a sheet: a file or folder sprites/<Sheet>), unless a module
    // has set its own resolver for that kind.
    bool AssetExists(AssetKind kind, std::string_view name) const;
    using AssetResolver = std::function<bool(const ContentLibrary& library, std::string_view name)>;
    // Process-wide: how names of that kind are checked (the sprite module knows what is inside a sheet). An
    // empty resolver restores the default.
    static void SetAssetResolver(AssetKind kind, AssetResolver resolver);
    // The names of every file of that kind (relative path without extension), sorted.
    std::vector<std::string> AssetNames(AssetKind kind) const;

    // Forgets parsed files and compiled scenes and templates (tools, benchmarks; content doesn't change while a
    // game runs).
    void ClearCache();

private:
    static std::vector<FolderCheck>& FolderChecks();
    static std::vector<ObjectCheck>& ObjectChecks();
    void CheckBuiltObjects(const detail::Plan& plan, std::vector<ContentError>& errors);
    class Source;
    using PlanCache = std::map<std::string, std::shared_ptr<const detail::Plan>, std::less<>>;
    // The compiled plan of a scene or a template, kept once it compiles without errors (else `errors` says why
    // and null comes back), so a repeat load reads and checks nothing again.
    std::shared_ptr<const detail::Plan> CompiledPlan(bool scene, std::string_view name, std::vector<ContentError>& errors);
    std::shared_ptr<const detail::Plan> TemplatePlan(std::string_view name);
    void LoadLayers();
    void IndexAssets() const;

    std::filesystem::path m_folder;
    std::unique_ptr<Source> m_source;
    PlanCache m_templatePlans;
    PlanCache m_scenePlans;
    std::vector<ContentError> m_layerErrors;
    mutable bool m_indexed = false;
    mutable std::map<AssetKind, std::set<std::string, std::less<>>> m_assets;
};

}  // namespace quill
