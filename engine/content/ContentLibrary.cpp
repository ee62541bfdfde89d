/*
 * Turns the JSON files of a content folder into live objects. Source parses a file once,
 * PlanCompiler makes a plan from the parsed documents, and BuildPlan creates the plan's objects in
 * a runtime; documents and error-free plans are cached until ClearCache. The check methods follow
 * the same path but return the errors and build into a throwaway runtime. Each runtime has a slot
 * naming its current library, while asset resolvers and registered checks are shared by all
 * libraries. Layer names are read once, when a library is constructed.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "engine/content/ContentPlan.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/RunWide.h"

namespace quill {

namespace fs = std::filesystem;

namespace {

// The current library of one runtime: the one its setup names (owned here) or one set by the app.
struct ContentSlot {
    // Without a content folder in the setup the slot starts empty, and Current() gives null until
    // SetCurrent is called.
    explicit ContentSlot(const RuntimeSetup& setup) {
        Slots().push_back(this);
        if (!setup.contentFolder.empty()) {
            owned = std::make_unique<ContentLibrary>(setup.contentFolder);
            current = owned.get();
        }
    }
    ~ContentSlot() {
        // The slot leaves the list first, because destroying the owned library walks that list to
        // clear every slot that still points at it.
        std::erase(Slots(), this);
        current = nullptr;
        owned.reset();
    }
    // The list holds this slot's address, so a copy would be unknown to it.
    ContentSlot(const ContentSlot&) = delete;
    ContentSlot& operator=(const ContentSlot&) = delete;

    // Every slot alive, so that a library going away can unset itself wherever it is current.
    static std::vector<ContentSlot*>& Slots() {
        static std::vector<ContentSlot*> slots;
        return slots;
    }

    ContentLibrary* current = nullptr;
    std::unique_ptr<ContentLibrary> owned;
};

// Installed with the run-wide services: the setup's library also becomes the runtime's scene source.
const bool kInstalled = RuntimeModule::Register("content", RuntimeModule::kRunWideOrder, [](Runtime& runtime) {
    ContentSlot& slot = runtime.AddService(std::make_unique<ContentSlot>(runtime.Setup()));
    if (slot.owned) runtime.SetSceneSource(slot.owned.get());
});

// A static inside the function exists from its first use, so resolvers can be set during static
// initialisation whatever the order of the source files.
std::map<AssetKind, ContentLibrary::AssetResolver>& Resolvers() {
    static std::map<AssetKind, ContentLibrary::AssetResolver> resolvers;
    return resolvers;
}

// nlohmann's message without its "[json.exception.parse_error.101] " prefix.
std::string CleanJsonError(const std::string& what) {
    // The rfind from position 0 is a starts-with test. A message without the prefix is returned
    // whole.
    size_t close = what.find("] ");
    return what.rfind("[json.exception.", 0) == 0 && close != std::string::npos ? what.substr(close + 2) : what;
}

// The result is never null: a failure is told by a non-empty `error`, with the root left null.
// Callers have to look at `error` before using the root.
std::shared_ptr<detail::ContentDocument> ParseFile(const fs::path& path, std::string file) {
    auto doc = std::make_shared<detail::ContentDocument>();
    doc->file = std::move(file);
    std::error_code ec;
    // Tested before opening, so a folder or pipe that bears a content file's name isn't opened.
    if (!fs::is_regular_file(path, ec)) {
        doc->error = "not a regular file";
        return doc;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        doc->error = "the file couldn't be read";
        return doc;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        doc->error = "the file couldn't be read";
        return doc;
    }
    // The depth is measured on the raw text, so a file over the limit is refused before a JSON
    // tree is built from it.
    if (!JsonDepthWithin(text, kContentJsonDepth)) {
        doc->error = "nested deeper than " + std::to_string(kContentJsonDepth) + " levels";
        return doc;
    }
    try {
        doc->root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        doc->root = nullptr;
        doc->error = "not valid JSON: " + CleanJsonError(e.what());
    }
    return doc;
}

// Every *.json below `dir`, as names relative to it without the extension, sorted.
std::vector<std::string> JsonNames(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing folder counts as one with no files, not as an error.
    if (!fs::is_directory(dir, ec)) return names;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), dir, ec);
        if (ec) continue;
        // Only the last extension goes: "world/Level.v2.json" becomes "world/Level.v2".
        rel.replace_extension();
        names.push_back(rel.generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void LogAll(const std::vector<ContentError>& errors) {
    for (const auto& e : errors) Log::Error(e.ToString());
}

}  // namespace

// The library's files, parsed once.
class ContentLibrary::Source : public detail::DocumentSource {
public:
    explicit Source(ContentLibrary& library) : m_library(library) {}

    // Null means there is no such file; a file that exists but can't be used gives a document with
    // its `error` set. Such failed documents are cached as well, so a corrected file is seen only
    // after ClearCache. Missing files aren't cached and are looked for again each time.
    detail::DocumentPtr Load(std::string_view folder, std::string_view name) override {
        std::string file = std::string(folder) + "/" + std::string(name) + ".json";
        // The cache can be asked before the name is checked, since only names that passed the
        // check get into it.
        if (auto it = m_cache.find(file); it != m_cache.end()) return it->second;
        if (!AssetRef::IsSafeName(name)) return nullptr;
        fs::path path = m_library.m_folder / std::string(folder) / (std::string(name) + ".json");
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return nullptr;
        detail::DocumentPtr doc = ParseFile(path, file);
        m_cache.emplace(file, doc);
        return doc;
    }
    bool AssetExists(AssetKind kind, std::string_view name) override { return m_library.AssetExists(kind, name); }
    void Clear() { m_cache.clear(); }

private:
    ContentLibrary& m_library;
    std::unordered_map<std::string, detail::DocumentPtr> m_cache;
};

ContentLibrary::ContentLibrary(fs::path folder) : m_folder(std::move(folder)), m_source(std::make_unique<Source>(*this)) {
    LoadLayers();
}

ContentLibrary::~ContentLibrary() {
    // The library may be current in several runtimes at once, so all slots are searched; one left
    // out would keep a dangling pointer.
    for (ContentSlot* slot : ContentSlot::Slots())
        if (slot->current == this) slot->current = nullptr;
}

ContentLibrary* ContentLibrary::Current() { return RunWide<ContentSlot>::Get().current; }
void ContentLibrary::SetCurrent(ContentLibrary* library) { RunWide<ContentSlot>::Get().current = library; }

bool ContentLibrary::HasScene(std::string_view name) const { return HasScene(m_folder, name); }

// The error_code form makes a file system failure read as "no such scene" instead of throwing.
bool ContentLibrary::HasScene(const fs::path& folder, std::string_view name) {
    std::error_code ec;
    return AssetRef::IsSafeName(name) && fs::is_regular_file(folder / "scenes" / (std::string(name) + ".json"), ec);
}

bool ContentLibrary::HasTemplate(std::string_view name) const {
    std::error_code ec;
    return AssetRef::IsSafeName(name) &&
           fs::is_regular_file(m_folder / "templates" / (std::string(name) + ".json"), ec);
}

// --- scenes ----------------------------------------------------------------------

std::shared_ptr<const detail::Plan> ContentLibrary::CompiledPlan(bool scene, std::string_view name,
                                                                std::vector<ContentError>& errors) {
    // Scenes and templates have separate caches because the two may share a name.
    PlanCache& cache = scene ? m_scenePlans : m_templatePlans;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::vector<ContentError> found;
    detail::PlanCompiler compiler(*m_source, found);
    std::shared_ptr<const detail::Plan> plan = scene ? compiler.CompileScene(name) : compiler.CompileTemplate(name);
    detail::AppendUnique(errors, found);
    // This tests the caller's whole list, not just the new errors, so `errors` has to be empty on
    // entry or a good plan is refused too. A refused plan isn't cached and is compiled again on
    // the next request, from the documents already parsed.
    if (!plan || !errors.empty()) return nullptr;
    cache.emplace(std::string(name), plan);
    return plan;
}

// Splits loading in two: everything that can fail in the files happens now, and the returned
// function only builds. An empty function means the scene can't be loaded and the errors have been
// logged.
std::function<void()> ContentLibrary::Prepare(const std::string& name) {
    std::vector<ContentError> errors;
    std::shared_ptr<const detail::Plan> plan = CompiledPlan(true, name, errors);
    if (!plan) {
        LogAll(errors);
        Log::Error("Couldn't load scene \"" + name + "\": " + std::to_string(errors.size()) + " content error" +
                   (errors.size() == 1 ? "" : "s"));
        return {};
    }
    // The captured pointer keeps the plan alive, even if ClearCache drops it from the cache before
    // the function is called.
    return [plan] {
        // Looked up when the function is called, so the scene goes into the runtime current then,
        // not the one at the time of Prepare.
        Runtime* runtime = Runtime::Current();
        if (!runtime) {
            Log::Error("Couldn't build a scene: there is no runtime");
            return;
        }
        std::vector<ContentError> buildErrors;
        {
            Runtime::BuildScope scope(*runtime);
            detail::BuildPlan(*plan, *runtime, nullptr, buildErrors);
        }
        LogAll(buildErrors);
    };
}

// --- templates -----------------------------------------------------------------------

std::shared_ptr<const detail::Plan> ContentLibrary::TemplatePlan(std::string_view name) {
    // Logs the content errors here and returns null; BuildInstance then adds the line that names
    // the template.
    std::vector<ContentError> errors;
    std::shared_ptr<const detail::Plan> plan = CompiledPlan(false, name, errors);
    if (!plan) LogAll(errors);
    return plan;
}

namespace {

// Builds one instance inside its own build, so its creation and enable callbacks run before this returns,
// after `place` has put it where it belongs.
GameObject* BuildInstance(const std::shared_ptr<const detail::Plan>& plan, std::string_view name, Transform* parent,
                          const std::function<void(GameObject&)>& place) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        Log::Error("Couldn't instantiate the template \"" + std::string(name) + "\": there is no runtime");
        return nullptr;
    }
    if (!plan) {
        Log::Error("Couldn't instantiate the template \"" + std::string(name) + "\"");
        return nullptr;
    }
    GameObject* root = nullptr;
    std::vector<ContentError> errors;
    {
        Runtime::BuildScope scope(*runtime);
        std::vector<GameObject*> roots = detail::BuildPlan(*plan, *runtime, parent, errors);
        // Only the first root is placed and returned.
        root = roots.empty() ? nullptr : roots.front();
        // Has to stay inside the scope: the callbacks run when it closes, and they would otherwise
        // see the object at the template's own position.
        if (root && place) place(*root);
    }
    LogAll(errors);
    return root;
}

}  // namespace

GameObject* ContentLibrary::Instantiate(std::string_view templateName) {
    // With no `place` function, the root keeps the pose stored in the template.
    return BuildInstance(TemplatePlan(templateName), templateName, nullptr, {});
}

GameObject* ContentLibrary::Instantiate(std::string_view templateName, Vec3 position, Quat rotation,
                                        Transform* parent) {
    return BuildInstance(TemplatePlan(templateName), templateName, parent, [&](GameObject& o) {
        // Scale isn't given here and stays as the template has it.
        o.GetTransform().SetPositionAndRotation(position, rotation);
    });
}

GameObject* ContentLibrary::InstantiateUnder(std::string_view templateName, Transform& parent) {
    return BuildInstance(TemplatePlan(templateName), templateName, &parent, [](GameObject& o) {
        // Replaces the root's own position, rotation and scale, so the instance coincides with its
        // parent whatever pose the template was saved with.
        o.GetTransform().SetLocalPose(Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f), Vec3(1.0f));
    });
}

// --- checks ------------------------------------------------------------------------------

std::vector<ContentError> ContentLibrary::CheckScene(std::string_view name) {
    // Compiles afresh instead of using the plan cache, but from the same parsed documents: a file
    // edited since it was first read needs ClearCache before its check means anything. An empty
    // result means no problem was found.
    std::vector<ContentError> found, errors;
    detail::PlanCompiler compiler(*m_source, found);
    std::shared_ptr<const detail::Plan> plan = compiler.CompileScene(name);
    detail::AppendUnique(errors, found);
    // Objects are built only from a plan without errors, so the object checks never run on a plan
    // that failed to compile.
    if (plan && errors.empty()) CheckBuiltObjects(*plan, errors);
    return errors;
}

std::vector<ContentError> ContentLibrary::CheckTemplate(std::string_view name) {
    std::vector<ContentError> found, errors;
    detail::PlanCompiler compiler(*m_source, found);
    std::shared_ptr<const detail::Plan> plan = compiler.CompileTemplate(name);
    detail::AppendUnique(errors, found);
    if (plan && errors.empty()) CheckBuiltObjects(*plan, errors);
    return errors;
}

namespace {

// A parent comes before its children, depth first, and the root itself is included. The pointers
// last only as long as the runtime that holds the objects.
void CollectObjects(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.GetTransform().Children()) CollectObjects(child->GetGameObject(), out);
}

// The object's path as its file shows it: names from the file's root object down.
std::string FilePath(const GameObject& object) {
    // Grows from the object upwards: "Cage", then "Goal/Cage", then "Level/Goal/Cage".
    std::string path = object.Name();
    for (const Transform* p = object.GetTransform().Parent(); p; p = p->Parent())
        path = p->GetGameObject().Name() + "/" + path;
    return path;
}

}  // namespace

void ContentLibrary::CheckBuiltObjects(const detail::Plan& plan, std::vector<ContentError>& errors) {
    // With no rule registered there is no reason to set up a runtime. The second test also guards
    // the front() below.
    if (ObjectChecks().empty() || plan.documents.empty()) return;
    // Every object is reported under the plan's first document, even when it comes from a template
    // that document uses.
    const std::string& file = plan.documents.front()->file;
    std::vector<ContentError> found;
    {
        // The scratch runtime's build is never closed, so no creation or enable callback runs: the objects
        // are only looked at, then freed with the runtime (which restores the current one).
        Runtime scratch;
        // Rules that look into other files (the template a spawner makes) read them from the library checked.
        SetCurrent(this);
        scratch.BeginBuild();
        std::vector<ContentError> buildErrors;
        std::vector<GameObject*> objects;
        for (GameObject* root : detail::BuildPlan(plan, scratch, nullptr, buildErrors)) CollectObjects(*root, objects);
        detail::AppendUnique(found, buildErrors);
        for (GameObject* object : objects) {
            const std::string path = FilePath(*object);
            // The function refers to this object's path and to the local list, so a check may call
            // it only while it runs and mustn't keep it.
            const ObjectReport report = [&](std::string field, std::string message) {
                found.push_back({file, path, std::move(field), std::move(message)});
            };
            for (const ObjectCheck& check : ObjectChecks()) check(*object, report);
        }
    }
    // The errors are plain strings gathered outside the block, so they outlive the scratch runtime
    // and its objects.
    detail::AppendUnique(errors, found);
}

std::vector<ContentError> ContentLibrary::CheckAll() {
    std::vector<ContentError> errors;
    // Registration problems belong to no content file, so a bracketed label stands in the file's
    // place.
    for (const auto& p : TypeRegistry::Problems()) errors.push_back({"(component registration)", "", "", p});
    // These date from the library's construction; layers.json isn't read again here, nor by
    // ClearCache.
    detail::AppendUnique(errors, m_layerErrors);
    for (const auto& name : JsonNames(m_folder / "scenes")) detail::AppendUnique(errors, CheckScene(name));
    for (const auto& name : JsonNames(m_folder / "templates")) detail::AppendUnique(errors, CheckTemplate(name));
    // Files owned by other modules (clips, sprite sheets, ...) are checked by those modules.
    for (const auto& check : FolderChecks()) detail::AppendUnique(errors, check(m_folder));
    return errors;
}

std::vector<ContentLibrary::FolderCheck>& ContentLibrary::FolderChecks() {
    static std::vector<FolderCheck> checks;
    return checks;
}

bool ContentLibrary::AddFolderCheck(FolderCheck check) {
    // Nothing looks for duplicates or removes an entry: a check added twice runs twice.
    FolderChecks().push_back(std::move(check));
    // The constant result lets a registration be the initialiser of a namespace-scope variable,
    // which runs it at start-up.
    return true;
}

std::vector<ContentLibrary::ObjectCheck>& ContentLibrary::ObjectChecks() {
    static std::vector<ObjectCheck> checks;
    return checks;
}

bool ContentLibrary::AddObjectCheck(ObjectCheck check) {
    ObjectChecks().push_back(std::move(check));
    return true;
}

// --- layers --------------------------------------------------------------------------------

void ContentLibrary::LoadLayers() {
    // The layer table isn't part of the library, so constructing another library replaces the
    // names set by this one. The reset comes before the look for the file, so a folder without
    // layers.json doesn't inherit earlier names.
    Layers::Reset();
    m_layerErrors.clear();
    fs::path path = m_folder / "layers.json";
    std::error_code ec;
    // The file is optional; its absence is no error.
    if (!fs::exists(path, ec)) return;
    auto doc = ParseFile(path, "layers.json");
    auto error = [&](std::string field, std::string message) {
        m_layerErrors.push_back({"layers.json", "", std::move(field), std::move(message)});
    };
    if (!doc->error.empty()) {
        error("", doc->error);
    } else if (!doc->root.is_object() || !doc->root.contains("layers") || !doc->root["layers"].is_object()) {
        error("", "layers.json is {\"layers\": {\"<index 0-31>\": \"Name\", ...}}");
    } else {
        for (auto it = doc->root.begin(); it != doc->root.end(); ++it)
            if (it.key() != "layers") error(it.key(), "unknown key (layers.json has \"layers\")");
        // Maps each accepted name to its index, for the message about a duplicate.
        std::map<std::string, int> seen;
        for (auto it = doc->root["layers"].begin(); it != doc->root["layers"].end(); ++it) {
            std::string field = "layers." + it.key();
            int index = -1;
            const std::string& k = it.key();
            if (!k.empty() && k.size() <= 2 && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; }))
                index = std::stoi(k);
            // Text that isn't one or two digits leaves -1 and fails here along with 32 to 99. A
            // leading zero is accepted: "07" is layer 7.
            if (index < 0 || index > 31) {
                error(field, "a layer index is 0-31");
                continue;
            }
            if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
                error(field, "expected a layer name (a non-empty string), got " + detail::ShortJson(*it));
                continue;
            }
            const std::string& name = it->get_ref<const std::string&>();
            // The first index met keeps the name, and keys come in text order, not by number: if
            // "2" and "10" share a name, "10" is met first and the error goes to "layers.2".
            if (auto s = seen.find(name); s != seen.end()) {
                error(field, "the layer name \"" + name + "\" is also layer " + std::to_string(s->second));
                continue;
            }
            seen[name] = index;
            // Each good entry takes effect even when others in the file are wrong.
            Layers::Define(index, name);
        }
    }
    LogAll(m_layerErrors);
}

// --- assets ----------------------------------------------------------------------------------

void ContentLibrary::IndexAssets() const {
    if (m_indexed) return;
    // Set before the walk, so missing or unreadable folders aren't walked again at every question;
    // files added later show up only after ClearCache.
    m_indexed = true;
    // ClearCache lowers only the flag, so names from the earlier walk are still here and would
    // survive deleted files.
    m_assets.clear();
    for (AssetKind kind : {AssetKind::Template, AssetKind::Clip, AssetKind::Sound, AssetKind::Sprite}) {
        // Taking the entry before the folder test leaves a missing folder with an empty set of
        // names.
        auto& names = m_assets[kind];
        fs::path dir = m_folder / AssetKindFolder(kind);
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) continue;
        bool jsonOnly = kind == AssetKind::Template || kind == AssetKind::Clip;
        // The walk's paths all start with `dir` and a separator: the name is what follows (no look-up on disk).
        const size_t prefix = dir.native().size() + (dir.native().ends_with('/') ? 0 : 1);
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const std::string& full = it->path().native();
            if (full.size() <= prefix) continue;
            // For a `dir` of "c/art" the prefix is 6, so "c/art/hero/run.png" gives "hero/run.png"
            // and, further down, the name "hero/run".
            fs::path rel(full.substr(prefix));
            if (it->is_directory(ec)) {
                // For sprites a folder is a name of its own, in addition to the files inside it.
                if (kind == AssetKind::Sprite) names.insert(rel.generic_string());
                continue;
            }
            if (!it->is_regular_file(ec)) continue;
            if (jsonOnly && rel.extension() != ".json") continue;
            rel.replace_extension();
            // Files that differ only in their extension fall together into one name.
            names.insert(rel.generic_string());
        }
    }
}

bool ContentLibrary::AssetExists(AssetKind kind, std::string_view name) const {
    // Comes first, so a resolver is only ever asked about names that passed this check.
    if (!AssetRef::IsSafeName(name)) return false;
    auto& resolvers = Resolvers();
    // A resolver's answer is final: the index isn't consulted after a false.
    if (auto it = resolvers.find(kind); it != resolvers.end() && it->second) return it->second(*this, name);
    IndexAssets();
    const auto& names = m_assets[kind];
    return names.find(name) != names.end();
}

// Applies to every library, which is why the resolver is handed the library that asks. An empty
// function restores the look-up by files.
void ContentLibrary::SetAssetResolver(AssetKind kind, AssetResolver resolver) {
    if (resolver)
        Resolvers()[kind] = std::move(resolver);
    else
        Resolvers().erase(kind);
}

std::vector<std::string> ContentLibrary::AssetNames(AssetKind kind) const {
    // Lists what the walk found and doesn't ask a resolver, so for a kind that has one this may
    // differ from what AssetExists accepts.
    IndexAssets();
    const auto& names = m_assets[kind];
    return {names.begin(), names.end()};
}

void ContentLibrary::ClearCache() {
    // Documents and plans have to go together: plans compiled from kept documents would repeat the
    // old content. Plans still held by a function from Prepare live on until it is released.
    m_source->Clear();
    m_templatePlans.clear();
    m_scenePlans.clear();
    m_indexed = false;
}

}  // namespace quill
