/*
 * Forwards requests for new objects to one of two back ends: names go to the current content
 * library, live originals to the copy functions. Template references are checked for emptiness and
 * then take the by-name path, so both forms share one library lookup and its error message. When
 * instantiating a template, a missing library or an empty reference is logged and gives nullptr.
 */
#include "engine/content/Resources.h"

#include "engine/content/ContentLibrary.h"
#include "engine/content/ObjectCopy.h"
#include "engine/core/Log.h"

namespace quill {

namespace {

// Asks for the current library on each call, so one set later is picked up. The name serves only
// the error message.
ContentLibrary* Library(std::string_view templateName) {
    ContentLibrary* library = ContentLibrary::Current();
    if (!library)
        Log::Error("Couldn't instantiate \"" + std::string(templateName) + "\": no content library is in use");
    return library;
}

bool Usable(const TemplateRef& ref) {
    if (ref.Empty()) Log::Error("Couldn't instantiate a template: the template reference is empty");
    return !ref.Empty();
}

}  // namespace

GameObject* Resources::Instantiate(std::string_view templateName) {
    ContentLibrary* library = Library(templateName);
    return library ? library->Instantiate(templateName) : nullptr;
}

GameObject* Resources::Instantiate(std::string_view templateName, Vec3 position, Quat rotation, Transform* parent) {
    ContentLibrary* library = Library(templateName);
    return library ? library->Instantiate(templateName, position, rotation, parent) : nullptr;
}

GameObject* Resources::InstantiateUnder(std::string_view templateName, Transform& parent) {
    ContentLibrary* library = Library(templateName);
    return library ? library->InstantiateUnder(templateName, parent) : nullptr;
}

GameObject* Resources::Instantiate(const TemplateRef& ref) {
    // An empty reference stops here, before the library is looked up. The explicit string_view
    // selects the by-name overload.
    return Usable(ref) ? Instantiate(std::string_view(ref.Name())) : nullptr;
}

GameObject* Resources::Instantiate(const TemplateRef& ref, Vec3 position, Quat rotation, Transform* parent) {
    return Usable(ref) ? Instantiate(std::string_view(ref.Name()), position, rotation, parent) : nullptr;
}

GameObject* Resources::InstantiateUnder(const TemplateRef& ref, Transform& parent) {
    return Usable(ref) ? InstantiateUnder(std::string_view(ref.Name()), parent) : nullptr;
}

GameObject* Resources::Instantiate(const GameObject& original) { return InstantiateCopy(original); }

GameObject* Resources::Instantiate(const GameObject& original, Vec3 position, Quat rotation, Transform* parent) {
    return InstantiateCopy(original, position, rotation, parent);
}

GameObject* Resources::InstantiateUnder(const GameObject& original, Transform& parent) {
    return InstantiateCopyUnder(original, parent);
}

bool Resources::Exists(const AssetRef& asset) {
    ContentLibrary* library = ContentLibrary::Current();
    // Evaluated left to right: without a library, or for an empty reference, the answer is false
    // and the lookup is skipped. Neither case is logged here.
    return library && !asset.Empty() && library->AssetExists(asset.Kind(), asset.Name());
}

}  // namespace quill
