#include "engine/render/Renderer.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace quill {
namespace {
// Registered without fields so content and bindings can name any renderer ({"component": "Renderer"}); each
// concrete renderer registers its own fields, the material included.
const bool kRegistered = TypeRegistry::Register<Renderer>("Renderer");
}  // namespace

const Material& Renderer::SharedMaterial() const {
    static const Material kDefault;
    return material ? *material : kDefault;
}

void Renderer::SetSharedMaterial(MaterialPtr shared) {
    material = shared ? std::move(shared) : std::make_shared<Material>();
    m_instanced = false;
}

Material& Renderer::MaterialInstance() {
    if (!m_instanced || !material) {
        material = std::make_shared<Material>(SharedMaterial());
        m_instanced = true;
    }
    return *material;
}

void Renderer::OnEnable() {
    if (RenderSystem* s = RenderSystem::Of(GetRuntime())) s->AddRenderer(*this);
}

void Renderer::OnDisable() {
    if (RenderSystem* s = RenderSystem::Of(GetRuntime())) s->RemoveRenderer(*this);
}

}  // namespace quill
