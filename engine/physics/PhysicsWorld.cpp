/*
 * Manages the physics world's lifetime, settings, registration and stepping. Components register
 * themselves, which only creates a record and marks the topology dirty; the Bullet objects come
 * with a later sync. Unregistering must take effect at once, so it removes objects, retires shapes
 * and rebuilds or postpones the affected body in a fixed order. Step then runs sync, preparation,
 * simulation, write-back and contacts, and Install hooks it into a runtime's PhysicsStep stage.
 */
#include "engine/physics/PhysicsWorld.h"

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/RuntimeModule.h"
#include "engine/core/JsonLimits.h"
#include "engine/platform/Json.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace quill {

using namespace detail;

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o) {
    // Bullet asks this object whether two overlapping proxies may form a pair.
    world.getPairCache()->setOverlapFilterCallback(this);
    world.setGravity(btVector3(0, 0, 0));  // gravity is set per body each step
    // Split impulse resolves penetration without adding the correction to the bodies' velocities.
    world.getSolverInfo().m_splitImpulse = 1;
    for (auto& m : matrix) m = 0xFFFFFFFFu;
}

// Objects leave the world before the records that own them are destroyed, and components lose
// their record pointers before these would dangle.
PhysicsWorld::Impl::~Impl() {
    for (auto& [s, b] : bodies)
        if (b->Body()) world.removeRigidBody(b->Body());
    for (auto& [s, c] : colliders)
        if (c->standalone && c->standalone->object) world.removeCollisionObject(c->standalone->object.get());
    for (auto& [s, b] : bodies) b->rb->SetRecord(nullptr);
    for (auto& [s, c] : colliders) c->collider->SetRecord(nullptr);
    bodies.clear();
    colliders.clear();
}

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>(*this)) {}
// Defined here because unique_ptr needs the complete Impl type to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(Runtime& runtime) { return runtime.Service<PhysicsWorld>(); }
PhysicsWorld* PhysicsWorld::Current() {
    Runtime* r = Runtime::Current();
    return r ? Of(*r) : nullptr;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Error("Physics layer collision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                   " must both be 0..31");
        return;
    }
    // Sets both halves, so the order of a lookup does not matter: for layers 2 and 5, bit 5 of row
    // 2 and bit 2 of row 5.
    auto set = [&](int x, int y) {
        if (collide)
            m_impl->matrix[x] |= 1u << y;
        else
            m_impl->matrix[x] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Bullet consults the filter when a pair first overlaps, so pairs it already holds would
    // otherwise miss the change.
    m_impl->refreshAllProxies = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return m_impl->LayersCollide(a, b); }

// A file that does not parse changes nothing. After that, errors are handled per entry: a bad
// value is logged and keeps its previous setting, while the good ones still apply.
bool PhysicsWorld::LoadSettings(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return true;
    const std::string where = file.string();
    std::stringstream text;
    text << in.rdbuf();
    JsonParseResult parsed = Json::ParseObject(text.str(), kContentJsonBytes, kContentJsonDepth);
    if (!parsed) {
        Log::Error(where + ": " + parsed.error + "; physics keeps its defaults");
        return false;
    }
    const nlohmann::json& j = *parsed.value;
    bool ok = true;
    auto number = [&](const char* key, float& out) {
        if (!j.contains(key)) return;
        if (j[key].is_number())
            out = j[key].get<float>();
        else {
            Log::Error(where + ": \"" + key + "\" must be a number");
            ok = false;
        }
    };
    PhysicsSettings s = m_settings;
    if (j.contains("gravity")) {
        const auto& g = j["gravity"];
        if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number())
            s.gravity = Vec3(g[0].get<float>(), g[1].get<float>(), g[2].get<float>());
        else {
            Log::Error(where + ": \"gravity\" must be [x, y, z]");
            ok = false;
        }
    }
    number("sleepLinearVelocity", s.sleepLinearVelocity);
    number("sleepAngularVelocity", s.sleepAngularVelocity);
    number("sleepTime", s.sleepTime);
    number("contactDistance", s.contactDistance);
    // Stored before the layer list is read, so an error there does not discard the numbers.
    m_settings = s;
    if (j.contains("ignoreLayerCollisions")) {
        const auto& list = j["ignoreLayerCollisions"];
        if (!list.is_array()) {
            Log::Error(where + ": \"ignoreLayerCollisions\" must be a list of [layerA, layerB]");
            return false;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& e = list[i];
            auto layerOf = [&](const nlohmann::json& v) {
                if (v.is_number_integer()) return v.get<int>();
                if (v.is_string()) return Layers::NameToLayer(v.get<std::string>());
                // Other types give -1, which the range check rejects: [3, true] is logged and
                // skipped, and the loop goes on with the next pair.
                return -1;
            };
            int a = e.is_array() && e.size() == 2 ? layerOf(e[0]) : -1;
            int b = e.is_array() && e.size() == 2 ? layerOf(e[1]) : -1;
            if (a < 0 || a > 31 || b < 0 || b > 31) {
                Log::Error(where + ": ignoreLayerCollisions[" + std::to_string(i) + "] " + e.dump() +
                           " is not a pair of known layers");
                ok = false;
                continue;
            }
            SetLayerCollision(a, b, false);
        }
    }
    return ok;
}

// A zero, negative or NaN dt does nothing, and the step count stays as it is.
void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f)) return;
    // A postponed body still has a compound with a removed collider's shape, so it is rebuilt
    // before Bullet uses it.
    m_impl->BuildPending();
    // This is a Bullet global shared by all worlds, so each step sets it anew.
    gDeactivationTime = m_settings.sleepTime;
    m_impl->Sync(false);
    m_impl->Prepare(dt);
    // With zero substeps Bullet advances by exactly dt instead of accumulating time.
    m_impl->world.stepSimulation(dt, 0, dt);
    // Raised before Contacts, which thus receives the number of the step just simulated, starting
    // at 1.
    ++m_stepCount;
    m_impl->WriteBack(dt);
    m_impl->Contacts(m_stepCount);
}

void PhysicsWorld::SyncTransforms() { m_impl->Sync(true); }

void PhysicsWorld::StepSimulationOnly(float dt) {
    m_impl->BuildPending();
    m_impl->world.stepSimulation(dt, 0, dt);
}

void PhysicsWorld::Register(Collider& c) {
    if (c.Record()) return;
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
    r->serial = c.Serial();
    c.SetRecord(r.get());
    // std::move is only a cast, so r->serial is still readable as the key; ownership passes with
    // the assignment.
    m_impl->colliders[r->serial] = std::move(r);
    m_impl->topologyDirty = true;
    m_impl->listsDirty = true;
}

void PhysicsWorld::Unregister(Collider& c) {
    ColliderRecord* r = c.Record();
    if (!r) return;
    // Set only when the collider may sit in a body's compound; read now because the record is
    // erased below.
    BodyRecord* body = r->placed && !r->trigger ? r->body : nullptr;
    // Finishes a rebuild postponed for another body. One for this same body stays postponed, so an
    // object losing several colliders does not rebuild its body for each.
    if (m_impl->pendingRebuild != body) m_impl->BuildPending();
    m_impl->DropPairs(r->serial);
    m_impl->RemoveStandalone(*r);
    // Leaves the member list first, so the rebuild below no longer includes this collider.
    Impl::SetBody(*r, nullptr);
    // Must precede the erase, which would otherwise free a shape the compound still points to.
    m_impl->Retire(*r);
    c.SetRecord(nullptr);
    m_impl->colliders.erase(r->serial);
    m_impl->listsDirty = true;
    // The body's compound referred to the collider's shape: rebuild it, or leave that to the body's own removal
    // when its object is going.
    if (body && body->proxy) {
        if (body->rb->GetGameObject().IsDestroyPending())
            m_impl->pendingRebuild = body;
        else
            m_impl->BuildBody(*body);
    }
    // Frees nothing if the rebuild was just postponed.
    m_impl->ClearGarbage();
}

void PhysicsWorld::Register(Rigidbody& b) {
    if (b.Record()) return;
    auto r = std::make_unique<BodyRecord>();
    r->rb = &b;
    r->serial = m_impl->nextBodySerial++;
    b.SetRecord(r.get());
    m_impl->bodies[r->serial] = std::move(r);
    // Colliders at or below this object may now belong to the new body.
    m_impl->topologyDirty = true;
    m_impl->listsDirty = true;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    BodyRecord* r = b.Record();
    if (!r) return;
    if (m_impl->pendingRebuild == r)
        m_impl->pendingRebuild = nullptr;  // going anyway: the rebuilt body would only be removed again
    else
        m_impl->BuildPending();
    if (btRigidBody* body = r->Body()) m_impl->world.removeRigidBody(body);
    for (ColliderRecord* c : r->members) {
        m_impl->RemoveStandalone(*c);
        // Assigned directly, since SetBody would erase from the list being looped over. With
        // placed false, ResolveTopology rebuilds the shape, so a mesh forced into a hull by the
        // body can become concave again.
        c->body = nullptr;
        c->placed = false;
    }
    r->members.clear();
    b.SetRecord(nullptr);
    m_impl->bodies.erase(r->serial);
    m_impl->listsDirty = true;
    m_impl->topologyDirty = true;
    // Comes after the erase, when the body's compound is gone.
    m_impl->ClearGarbage();
}

bool PhysicsWorld::ApplyAngularImpulseNow(Rigidbody& b, Vec3 angularImpulse) {
    m_impl->BuildPending();
    BodyRecord* r = b.Record();
    if (!r || !r->Body() || r->kinematic || r->dirty) return false;
    Vec3 dw = FromBt(r->Body()->getInvInertiaTensorWorld() * ToBt(angularImpulse));
    b.State().angularVelocity += dw * AngularMask(b.m_constraints);
    b.State().velocityWritten = true;
    return true;
}

bool PhysicsWorld::IsSleeping(const Rigidbody& b) const {
    m_impl->BuildPending();
    BodyRecord* r = b.Record();
    // A kinematic body never counts as sleeping.
    return r && r->Body() && !r->kinematic && r->Body()->getActivationState() == ISLAND_SLEEPING;
}

namespace {
void Install(Runtime& runtime) {
    PhysicsWorld& world = runtime.AddService(std::make_unique<PhysicsWorld>());
    if (ContentLibrary* lib = ContentLibrary::Current()) world.LoadSettings(lib->Folder() / "physics.json");
    Runtime* r = &runtime;
    PhysicsWorld* w = &world;
    // The step length is read on each call, so a later change of the fixed step takes effect.
    runtime.AddStageHook(FrameStage::PhysicsStep, [r, w] { w->Step(static_cast<float>(r->GetTime().fixedDeltaTime)); });
}
// Initialising this constant performs the registration during static initialisation.
const bool kInstalled = RuntimeModule::Register("physics", 100, Install);
}  // namespace

}  // namespace quill
