// The game's one-stop facade for making objects: templates by name or reference (from the current content
// library, ContentLibrary::Current(), set by the app) and copies of live objects.
#pragma once

#include <string_view>

#include "engine/content/AssetRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace quill {

class Resources {
public:
    // Templates (see ContentLibrary::Instantiate): nullptr, logged, when there is no library or the template
    // is missing or has content errors. Creation and enable callbacks run inside the call.
    static GameObject* Instantiate(std::string_view templateName);
    static GameObject* Instantiate(std::string_view templateName, Vec3 position, Quat rotation,
                                   Transform* parent = nullptr);
    static GameObject* InstantiateUnder(std::string_view templateName, Transform& parent);
    static GameObject* Instantiate(const TemplateRef& templateRef);
    static GameObject* Instantiate(const TemplateRef& templateRef, Vec3 position, Quat rotation,
                                   Transform* parent = nullptr);
    static GameObject* InstantiateUnder(const TemplateRef& templateRef, Transform& parent);

    // Copies of live objects (see ObjectCopy.h).
    static GameObject* Instantiate(const GameObject& original);
    static GameObject* Instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                   Transform* parent = nullptr);
    static GameObject* InstantiateUnder(const GameObject& original, Transform& parent);

    // Whether the current library has that asset.
    static bool Exists(const AssetRef& asset);
};

}  // namespace quill
