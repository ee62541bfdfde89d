/*
 * Spills one nail when the player touches the bucket or Trigger is called, hands the nail's
 * collider to the boss manager as an obstacle and then destroys the bucket. The steps that can
 * refuse come before any sound or particle, and the bucket counts as used only once the nail
 * exists, so a failed attempt can be repeated. The nail template is checked by the same function
 * in the content check and again at run time.
 */
#include "game/enemies/NailBucket.h"

#include <string>

#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/audio/AudioManager.h"
#include "game/enemies/PuzzleBoss004Manager.h"
#include "game/level/DestroyObjectAfterParticleFinish.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<NailBucket>("NailBucket", [](auto& t) {
    t.Field("m_nailPrefab", &NailBucket::m_nailPrefab);
    t.Field("m_explosionParticle", &NailBucket::m_explosionParticle);
    t.Field("m_hitAudio", &NailBucket::m_hitAudio);
    t.Field("m_used", &NailBucket::m_used);
    t.Operation("Trigger", &NailBucket::Trigger);
});

const bool kChecked = level_setup::CheckContent<NailBucket>(&NailBucket::Problem);

constexpr const char* kColliderTypes[] = {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider"};
}  // namespace

// The trigger collider is required only here. Trigger is also a registered operation that needs no
// contact, so it repeats just the nail part.
std::optional<level_setup::Problem> NailBucket::Problem(const NailBucket& bucket) {
    if (std::optional<level_setup::Problem> p = level_setup::NeedTriggerCollider(bucket.GetGameObject(), "NailBucket"))
        return p;
    return NailProblem(bucket);
}

std::optional<level_setup::Problem> NailBucket::NailProblem(const NailBucket& bucket) {
    const std::string nail = bucket.m_nailPrefab.Name();
    if (bucket.m_nailPrefab.Empty())
        return level_setup::Problem{"NailBucket.m_nailPrefab", "NailBucket needs a nail template (m_nailPrefab)"};
    // Without a current library the template cannot be looked up, so an empty name is then the
    // only problem reported.
    const quill::ContentLibrary* library = quill::ContentLibrary::Current();
    if (library && !library->HasTemplate(nail))
        return level_setup::Problem{"NailBucket.m_nailPrefab", "NailBucket's nail template \"" + nail + "\" does not exist"};
    if (library && !level_setup::TemplateRootHas(nail, "Rigidbody"))
        return level_setup::Problem{"NailBucket.m_nailPrefab", "NailBucket's nail template \"" + nail +
                                                        "\" has no Rigidbody on its root (the nail could not be thrown)"};
    // Starts as true without a library, which makes the collider test pass. With one, a single
    // match among the listed types is enough.
    bool collider = !library;
    for (const char* type : kColliderTypes) collider = collider || level_setup::TemplateRootHas(nail, type);
    if (!collider)
        return level_setup::Problem{"NailBucket.m_nailPrefab", "NailBucket's nail template \"" + nail +
                                                        "\" has no collider on its root (the boss could never hit it)"};
    return std::nullopt;
}

void NailBucket::OnTriggerEnter(quill::Collider& other) {
    if (other.GetGameObject().CompareTag("Player")) Trigger();
}

void NailBucket::Trigger() {
    // Keeps a second contact or call from spilling another nail. The flag is also a content field,
    // so a bucket can be set up as already used.
    if (m_used) return;
    // Looked up before the nail is created, since a nail without a manager could not be registered
    // as an obstacle.
    m_bossManager = GetRuntime().FindFirst<PuzzleBoss004Manager>();
    PuzzleBoss004Manager* manager = m_bossManager.Get();
    if (!manager) {
        quill::Log::Error(GetGameObject().Path() + ": NailBucket found no PuzzleBoss004Manager in the scene; "
                                                   "no nail spilled");
        return;
    }
    if (!level_setup::Accept(NailProblem(*this), GetGameObject())) return;
    const quill::Transform& self = GetTransform();
    quill::GameObject* nail = quill::Resources::Instantiate(m_nailPrefab.Name(), self.Position(), quill::Quat(1, 0, 0, 0));
    if (!nail) return;  // Resources has logged why
    m_used = true;
    if (AudioManager* audio = AudioManager::Instance.Get(); audio && m_hitAudio.IsValid())
        audio->PlaySFX(m_hitAudio, self.Position());
    // The bucket is destroyed at the end of this method, so a burst played in place would be lost
    // with it if it sits below the bucket.
    if (quill::ParticleSystem* burst = m_explosionParticle.Get()) DestroyObjectAfterParticleFinish::PlayDetached(*burst);
    if (quill::Rigidbody* body = nail->GetComponent<quill::Rigidbody>()) {
        // The lift is along the world's up axis, while the torque is built from the bucket's own
        // axes, so the bucket's orientation decides how the nail spins.
        body->AddForce(quill::Vec3(0.0f, kNailLift, 0.0f), quill::ForceMode::Force);
        body->AddTorque(self.Forward() * kSpinForward + self.Right() * kSpinRight + self.Up() * kSpinUp,
                        quill::ForceMode::Force);
    }
    // The collider is taken from the nail's root object, which is why NailProblem insists on one
    // there.
    manager->AddObstacle(nail->GetComponent<quill::Collider>());
    GetRuntime().Destroy(GetGameObject());
}

}  // namespace game
