#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <optional>

namespace quill {

using namespace detail;

Vec3 PhysicsWorld::Impl::VelocityOf(const ColliderRecord& r) { return r.body ? r.body->preVelocity : Vec3(0.0f); }

Collision PhysicsWorld::Impl::MakeCollision(const PendingEvent& e, int side) const {
    Collision c;
    Collider* self = (side == 0 ? e.a : e.b).Get();
    Collider* other = (side == 0 ? e.b : e.a).Get();
    c.collider = other;
    c.gameObject = &other->GetGameObject();
    c.rigidbody = side == 0 ? e.bodyB : e.bodyA;
    c.thisCollider = self;
    c.relativeVelocity = side == 0 ? e.velocityA - e.velocityB : e.velocityB - e.velocityA;
    size_t count = 0;
    for (uint32_t r = e.foundBegin; r < e.foundEnd; ++r) count += found[r].pointCount;
    c.contacts.reserve(count);
    for (uint32_t r = e.foundBegin; r < e.foundEnd; ++r)
        for (uint32_t i = 0; i < found[r].pointCount; ++i) {
            ContactPoint p = foundPoints[found[r].pointBegin + i];
            if (side == 1) p.normal = -p.normal;
            p.thisCollider = self;
            p.otherCollider = other;
            c.contacts.push_back(p);
        }
    std::stable_sort(c.contacts.begin(), c.contacts.end(),
                     [](const ContactPoint& x, const ContactPoint& y) { return x.separation < y.separation; });
    return c;
}

PendingEvent PhysicsWorld::Impl::MakeEvent(EventKind kind, const PairKey& key, ColliderRecord& a, ColliderRecord& b) {
    PendingEvent e;
    e.kind = kind;
    e.key = key;
    e.listened = Listened(a) || Listened(b);
    if (e.listened) {
        e.a = a.collider;
        e.b = b.collider;
    }
    e.recordA = &a;
    e.recordB = &b;
    e.bodyA = a.body ? a.body->rb : nullptr;
    e.bodyB = b.body ? b.body->rb : nullptr;
    e.velocityA = VelocityOf(a);
    e.velocityB = VelocityOf(b);
    return e;
}

bool PhysicsWorld::Impl::Listened(ColliderRecord& r) {
    GameObject& own = r.collider->GetGameObject();
    if (!ReceiversOf(own, &r.receivers, &r.receiversGeneration).empty()) return true;
    if (BodyRecord* b = r.body) {
        GameObject& carrier = b->rb->GetGameObject();
        if (&carrier != &own && !ReceiversOf(carrier, &b->receivers, &b->receiversGeneration).empty()) return true;
    }
    return false;
}

// Serials unregistered by this step's callbacks (the list is emptied at the start of each step's contacts).
bool PhysicsWorld::Impl::DroppedThisStep(uint64_t serial) const {
    return std::find(droppedSerials.begin(), droppedSerials.end(), serial) != droppedSerials.end();
}

bool PhysicsWorld::Impl::KeyLess(const PairKey& x, const PairKey& y) {
    return (x.first < y.first) | ((x.first == y.first) & (x.second < y.second));
}

// Branch-free binary search over the packed keys (the resting manifolds look up a pair each, every step).
PairEntry* PhysicsWorld::Impl::FindPair(const PairKey& key) {
    size_t n = pairKeys.size();
    if (n == 0) return nullptr;
    const PairKey* base = pairKeys.data();
    while (n > 1) {
        const size_t half = n >> 1;
        base = KeyLess(base[half - 1], key) ? base + half : base;
        n -= half;
    }
    if (KeyLess(*base, key)) ++base;
    const size_t index = static_cast<size_t>(base - pairKeys.data());
    return index < pairs.size() && pairKeys[index] == key ? &pairs[index] : nullptr;
}

// FindPair for a resting manifold: its pair rarely moves in the list between steps, so try the last place first.
PairEntry* PhysicsWorld::Impl::FindPairHinted(const PairKey& key, size_t slot) {
    if (slot >= manifoldHint.size()) manifoldHint.resize(slot + 1, 0);
    const uint32_t hint = manifoldHint[slot];
    if (hint < pairKeys.size() && pairKeys[hint] == key) return &pairs[hint];
    PairEntry* e = FindPair(key);
    if (e) manifoldHint[slot] = static_cast<uint32_t>(e - pairs.data());
    return e;
}

void PhysicsWorld::Impl::RebuildPairKeys() {
    pairKeys.resize(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i) pairKeys[i] = pairs[i].key;
}

void PhysicsWorld::Impl::Contacts(uint64_t step) {
    CompactDroppedPairs();
    const float reach = owner.m_settings.contactDistance;
    found.clear();
    foundPoints.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Both sides asleep (or static): the pair holds as it is, with no stay callbacks until one wakes.
        const bool resting = !o0->isActive() && !o1->isActive();
        if (resting && o0->getUserIndex() > 0 && o1->getUserIndex() > 0) {
            // Single-collider objects carry their collider's serial: no need to look further.
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= reach) {
                    const uint64_t a = static_cast<uint64_t>(o0->getUserIndex());
                    const uint64_t b = static_cast<uint64_t>(o1->getUserIndex());
                    if (PairEntry* held = FindPairHinted({std::min(a, b), std::max(a, b)}, static_cast<size_t>(i)))
                        held->state.lastStep = step;
                    break;
                }
            continue;
        }
        auto* p0 = static_cast<Proxy*>(o0->getUserPointer());
        auto* p1 = static_cast<Proxy*>(o1->getUserPointer());
        if (!p0 || !p1) continue;
        // The points of one manifold nearly always belong to one collider pair: one run per change of pair.
        PairKey lastKey{0, 0};
        FoundPair* run = nullptr;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > reach) continue;
            ColliderRecord* c0 = p0->ColliderAt(pt.m_index0);
            ColliderRecord* c1 = p1->ColliderAt(pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            Vec3 normal = FromBt(pt.m_normalWorldOnB);  // from body 1 toward body 0
            if (c0->serial > c1->serial) {
                std::swap(c0, c1);
                normal = -normal;
            }
            const PairKey key{c0->serial, c1->serial};
            if (key == lastKey) {
                if (resting) continue;
            } else {
                lastKey = key;
                if (resting) {
                    if (PairEntry* held = FindPairHinted(key, static_cast<size_t>(i))) held->state.lastStep = step;
                    continue;
                }
                found.push_back(FoundPair{key, c0, c1, static_cast<uint32_t>(foundPoints.size()), 0});
                run = &found.back();
            }
            // Trigger pairs report no points.
            if (c0->trigger || c1->trigger) continue;
            ContactPoint cp;
            cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            cp.normal = normal;
            cp.separation = pt.getDistance();
            foundPoints.push_back(cp);
            ++run->pointCount;
        }
    }
    // Runs of one pair end up next to each other in the order they were found (their points in that order).
    std::stable_sort(found.begin(), found.end(), [](const FoundPair& x, const FoundPair& y) { return x.key < y.key; });

    exits.clear();
    enters.clear();
    stays.clear();
    newPairs.clear();
    for (size_t g = 0; g < found.size();) {
        size_t groupEnd = g + 1;
        while (groupEnd < found.size() && found[groupEnd].key == found[g].key) ++groupEnd;
        const FoundPair& f = found[g];
        const size_t first = g;
        g = groupEnd;
        const bool trigger = f.a->trigger || f.b->trigger;
        if (trigger ? !(f.a->body || f.b->body)
                    : !((f.a->body && !f.a->body->kinematic) || (f.b->body && !f.b->body->kinematic)))
            continue;
        PairEntry* held = FindPair(f.key);
        bool isNew = held == nullptr;
        if (!isNew && held->state.trigger != trigger) {
            exits.push_back(MakeEvent(held->state.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, f.key, *f.a, *f.b));
            held->state = PairState{trigger, step, f.a, f.b};
            isNew = true;
        } else if (isNew) {
            newPairs.push_back(PairEntry{f.key, PairState{trigger, step, f.a, f.b}});
        } else {
            held->state.lastStep = step;
        }
        const EventKind kind = trigger ? (isNew ? EventKind::TriggerEnter : EventKind::TriggerStay)
                                       : (isNew ? EventKind::CollisionEnter : EventKind::CollisionStay);
        PendingEvent e = MakeEvent(kind, f.key, *f.a, *f.b);
        if (!trigger) {
            e.foundBegin = static_cast<uint32_t>(first);
            e.foundEnd = static_cast<uint32_t>(groupEnd);
        }
        (isNew ? enters : stays).push_back(std::move(e));
    }
    // Pairs not seen this step end (kept in key order, compacted in place).
    size_t kept = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        PairEntry& entry = pairs[i];
        if (entry.state.lastStep != step) {
            exits.push_back(MakeEvent(entry.state.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, entry.key,
                                      *entry.state.a, *entry.state.b));
            continue;
        }
        if (kept != i) pairs[kept] = std::move(entry);
        ++kept;
    }
    const bool keysChanged = kept != pairs.size() || !newPairs.empty();
    pairs.resize(kept);
    if (!newPairs.empty()) {
        // New pairs come sorted by key (from the found runs) and are not in the list yet.
        const size_t mid = pairs.size();
        for (PairEntry& e : newPairs) pairs.push_back(std::move(e));
        std::inplace_merge(pairs.begin(), pairs.begin() + mid, pairs.end(),
                           [](const PairEntry& x, const PairEntry& y) { return x.key < y.key; });
        newPairs.clear();
    }
    if (keysChanged) RebuildPairKeys();
    std::sort(exits.begin(), exits.end(), [](const PendingEvent& x, const PendingEvent& y) { return x.key < y.key; });
    for (auto* list : {&exits, &enters, &stays})
        for (PendingEvent& e : *list) {
            if (!e.listened) {
                // Nobody listened when the step gathered it; an earlier callback may have added a receiver.
                // The key holds the two serials (the records of dropped colliders may be freed already).
                if (DroppedThisStep(e.key.first) || DroppedThisStep(e.key.second) ||
                    (!Listened(*e.recordA) && !Listened(*e.recordB)))
                    continue;
                e.listened = true;
                e.a = e.recordA->collider;
                e.b = e.recordB->collider;
            }
            Deliver(e);
        }
    if (step % 256 == 0) {
        for (auto it = receiverCache.begin(); it != receiverCache.end();) {
            if (it->second.object) {
                ++it;
            } else {
                it = receiverCache.erase(it);
                ++receiverGeneration;
            }
        }
    }
}

// `hint`/`generation`: a record's remembered cache entry for this object (map nodes never move), which saves
// the map look-up on every event.
const std::vector<std::pair<Ref<Component>, ContactReceiver*>>& PhysicsWorld::Impl::ReceiversOf(
    GameObject& obj, void** hint, uint64_t* generation) {
    ReceiverCache* entry = hint && *generation == receiverGeneration ? static_cast<ReceiverCache*>(*hint) : nullptr;
    if (!entry || entry->key != &obj) {
        entry = &receiverCache[&obj];
        entry->key = &obj;
        if (hint) {
            *hint = entry;
            *generation = receiverGeneration;
        }
    }
    ReceiverCache& cache = *entry;
    const auto& comps = obj.Components();
    const Component* last = comps.empty() ? nullptr : comps.back().get();
    if (cache.object.Get() != &obj || cache.count != comps.size() || cache.last != last) {
        cache.object = &obj;
        cache.count = comps.size();
        cache.last = last;
        cache.receivers.clear();
        for (const auto& c : comps)
            if (auto* r = dynamic_cast<ContactReceiver*>(c.get())) cache.receivers.emplace_back(Ref<Component>(c.get()), r);
    }
    return cache.receivers;
}

void PhysicsWorld::Impl::Deliver(const PendingEvent& e) {
    const bool exit = e.kind == EventKind::TriggerExit || e.kind == EventKind::CollisionExit;
    const bool collision = e.kind == EventKind::CollisionEnter || e.kind == EventKind::CollisionStay || e.kind == EventKind::CollisionExit;
    for (int side = 0; side < 2; ++side) {
        // A pair dropped by an earlier callback (a collider disabled or destroyed) delivers nothing more.
        if (!exit && !FindPair(e.key)) return;
        Collider* self = (side == 0 ? e.a : e.b).Get();
        Collider* other = (side == 0 ? e.b : e.a).Get();
        if (!self || !other) return;
        Rigidbody* body = side == 0 ? e.bodyA : e.bodyB;
        GameObject* objects[2] = {&self->GetGameObject(), nullptr};
        if (body && &body->GetGameObject() != objects[0]) objects[1] = &body->GetGameObject();
        std::optional<Collision> col;
        for (int k = 0; k < 2; ++k) {
            GameObject* obj = objects[k];
            if (!obj) continue;
            void** hint = nullptr;
            uint64_t* generation = nullptr;
            if (k == 0) {
                if (ColliderRecord* r = self->Record()) {
                    hint = &r->receivers;
                    generation = &r->receiversGeneration;
                }
            } else if (BodyRecord* r = body->Record()) {
                hint = &r->receivers;
                generation = &r->receiversGeneration;
            }
            // By index: the list is only rebuilt by a later look-up, never inside these callbacks.
            const auto& receivers = ReceiversOf(*obj, hint, generation);
            for (size_t i = 0; i < receivers.size(); ++i) {
                ContactReceiver* r = receivers[i].second;
                Component* c = receivers[i].first.Get();
                if (!c || c->IsDestroyPending() || !c->GetGameObject().ActiveInHierarchy() ||
                    c->GetGameObject().IsDestroyPending())
                    continue;
                if (collision && !col) col = MakeCollision(e, side);
                switch (e.kind) {
                case EventKind::TriggerEnter: r->OnTriggerEnter(*other); break;
                case EventKind::TriggerStay: r->OnTriggerStay(*other); break;
                case EventKind::TriggerExit: r->OnTriggerExit(*other); break;
                case EventKind::CollisionEnter: r->OnCollisionEnter(*col); break;
                case EventKind::CollisionStay: r->OnCollisionStay(*col); break;
                case EventKind::CollisionExit: r->OnCollisionExit(*col); break;
                }
            }
        }
    }
}

// A collider's pairs end silently with it. They are dropped together at the start of the next step (before
// any pair is looked up), so that tearing down many colliders costs one pass over the pairs, not one each.
void PhysicsWorld::Impl::DropPairs(uint64_t serial) { droppedSerials.push_back(serial); }

void PhysicsWorld::Impl::CompactDroppedPairs() {
    if (droppedSerials.empty()) return;
    std::sort(droppedSerials.begin(), droppedSerials.end());
    auto dropped = [this](uint64_t serial) {
        return std::binary_search(droppedSerials.begin(), droppedSerials.end(), serial);
    };
    if (std::erase_if(pairs, [&](const PairEntry& e) { return dropped(e.key.first) || dropped(e.key.second); }))
        RebuildPairKeys();
    droppedSerials.clear();
}

}  // namespace quill
