#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"

namespace quill::detail {

void IndexedPairCache::Link(btBroadphaseProxy* proxy, int slot) { m_slots[proxy].push_back(slot); }

void IndexedPairCache::Unlink(btBroadphaseProxy* proxy, int slot) {
    auto it = m_slots.find(proxy);
    if (it == m_slots.end()) return;
    std::vector<int>& slots = it->second;
    auto at = std::find(slots.begin(), slots.end(), slot);
    if (at != slots.end()) {
        *at = slots.back();
        slots.pop_back();
    }
    if (slots.empty()) m_slots.erase(it);
}

void IndexedPairCache::Move(btBroadphaseProxy* proxy, int from, int to) {
    auto it = m_slots.find(proxy);
    if (it == m_slots.end()) return;
    for (int& slot : it->second)
        if (slot == from) {
            slot = to;
            return;
        }
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() > before) {  // a new pair, appended last
        const btBroadphasePair& added = getOverlappingPairArray()[before];
        Link(added.m_pProxy0, before);
        Link(added.m_pProxy1, before);
    }
    return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) {
    btBroadphasePair* pair = findPair(proxy0, proxy1);
    if (!pair) return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    const int slot = static_cast<int>(pair - &pairs[0]);
    const int last = pairs.size() - 1;
    btBroadphaseProxy* a = pair->m_pProxy0;
    btBroadphaseProxy* b = pair->m_pProxy1;
    btBroadphaseProxy* movedA = pairs[last].m_pProxy0;
    btBroadphaseProxy* movedB = pairs[last].m_pProxy1;
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    Unlink(a, slot);
    Unlink(b, slot);
    if (slot != last) {  // Bullet moved the last pair into the freed slot
        Move(movedA, last, slot);
        Move(movedB, last, slot);
    }
    return info;
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // Bullet walks the slots upwards and looks again at a slot that received the last pair: that removes, each
    // time, the proxy's pair in the lowest slot.
    for (;;) {
        auto it = m_slots.find(proxy);
        if (it == m_slots.end() || it->second.empty()) return;
        const int slot = *std::min_element(it->second.begin(), it->second.end());
        const btBroadphasePair& pair = getOverlappingPairArray()[slot];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
    }
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto it = m_slots.find(proxy);
    if (it == m_slots.end()) return;
    std::vector<int> slots = it->second;
    std::sort(slots.begin(), slots.end());  // Bullet's walk cleans them in slot order
    for (int slot : slots) cleanOverlappingPair(getOverlappingPairArray()[slot], dispatcher);
}

void IndexedDynamicsWorld::Indexed(btRigidBody* body, int before) {
    if (m_nonStaticRigidBodies.size() > before && m_nonStaticRigidBodies[before] == body) m_places[body] = before;
}

void IndexedDynamicsWorld::addRigidBody(btRigidBody* body) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    Indexed(body, before);
}

void IndexedDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Indexed(body, before);
}

void IndexedDynamicsWorld::removeRigidBody(btRigidBody* body) {
    // As Bullet's own removal: out of the moving bodies' list (swapped with the last), then out of the world.
    auto it = m_places.find(body);
    if (it != m_places.end()) {
        const int place = it->second;
        const int last = m_nonStaticRigidBodies.size() - 1;
        m_places.erase(it);
        m_nonStaticRigidBodies.swap(place, last);
        m_nonStaticRigidBodies.pop_back();
        if (place < last) m_places[m_nonStaticRigidBodies[place]] = place;
    }
    btCollisionWorld::removeCollisionObject(body);
}

}  // namespace quill::detail
