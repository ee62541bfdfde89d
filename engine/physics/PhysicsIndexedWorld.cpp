#include <algorithm>

#include "engine/physics/PhysicsWorldImpl.h"

namespace quill::detail {
namespace {

btBroadphaseProxy* Side(const btBroadphasePair& pair, int side) { return side == 0 ? pair.m_pProxy0 : pair.m_pProxy1; }
}  // namespace

// Adds the pair in `slot` to both its proxies' lists.
void IndexedPairCache::Link(int slot) {
    const btBroadphasePair& pair = getOverlappingPairArray()[slot];
    if (static_cast<int>(m_place.size()) <= slot) m_place.resize(static_cast<size_t>(slot) + 1);
    for (int side = 0; side < 2; ++side) {
        std::vector<Entry>& list = m_pairsOf[Side(pair, side)];
        m_place[static_cast<size_t>(slot)][static_cast<size_t>(side)] = static_cast<int>(list.size());
        list.push_back(Entry{slot, side});
    }
}

// Takes the pair in `slot` out of both its proxies' lists (before Bullet frees the slot).
void IndexedPairCache::Unlink(int slot) {
    const btBroadphasePair& pair = getOverlappingPairArray()[slot];
    for (int side = 0; side < 2; ++side) {
        auto it = m_pairsOf.find(Side(pair, side));
        if (it == m_pairsOf.end()) continue;
        std::vector<Entry>& list = it->second;
        const int at = m_place[static_cast<size_t>(slot)][static_cast<size_t>(side)];
        list[static_cast<size_t>(at)] = list.back();
        m_place[static_cast<size_t>(list[static_cast<size_t>(at)].slot)][static_cast<size_t>(list[static_cast<size_t>(at)].side)] = at;
        list.pop_back();
        if (list.empty()) m_pairsOf.erase(it);
    }
}

// The pair in `from` now sits in `to` (Bullet moved the last pair into a freed slot).
void IndexedPairCache::Move(int from, int to) {
    const btBroadphasePair& pair = getOverlappingPairArray()[to];
    for (int side = 0; side < 2; ++side) {
        const int at = m_place[static_cast<size_t>(from)][static_cast<size_t>(side)];
        m_pairsOf[Side(pair, side)][static_cast<size_t>(at)].slot = to;
        m_place[static_cast<size_t>(to)][static_cast<size_t>(side)] = at;
    }
}

btBroadphasePair* IndexedPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() > before) Link(before);  // a new pair, appended last
    return pair;
}

void* IndexedPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher) {
    btBroadphasePair* pair = findPair(proxy0, proxy1);
    if (!pair) return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    const int slot = static_cast<int>(pair - &getOverlappingPairArray()[0]);
    const int last = getNumOverlappingPairs() - 1;
    Unlink(slot);
    void* info = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (slot != last) Move(last, slot);  // Bullet moved the last pair into the freed slot
    return info;
}

void IndexedPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto it = m_pairsOf.find(proxy);
    if (it == m_pairsOf.end()) return;
    // Bullet walks the slots upwards and looks again at a slot that received the last pair. So: the proxy's
    // slots in ascending order, and when the pair moved into a freed slot is the proxy's too (it was in the
    // highest slot, the list's last), that slot comes again.
    std::vector<int> order;
    order.reserve(it->second.size());
    for (const Entry& e : it->second) order.push_back(e.slot);
    std::sort(order.begin(), order.end());
    const btBroadphasePairArray& pairs = getOverlappingPairArray();
    for (size_t front = 0; front < order.size();) {
        const int slot = order[front];
        const int last = pairs.size() - 1;
        const bool movedIsOurs = slot != last && (pairs[last].m_pProxy0 == proxy || pairs[last].m_pProxy1 == proxy);
        removeOverlappingPair(pairs[slot].m_pProxy0, pairs[slot].m_pProxy1, dispatcher);
        if (movedIsOurs) {
            order.pop_back();
            order[front] = slot;
        } else {
            ++front;
        }
    }
}

void IndexedPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    auto it = m_pairsOf.find(proxy);
    if (it == m_pairsOf.end()) return;
    std::vector<int> slots;
    slots.reserve(it->second.size());
    for (const Entry& e : it->second) slots.push_back(e.slot);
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
