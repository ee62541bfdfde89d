/*
 * Reads and changes the sugar-cube balance through SaveData, holding no copy of its own. AddSC and
 * DeductSC both end in Change, which stores, traces and announces.
 */
#include "game/progress/ResourceManager.h"

#include "engine/content/TypeRegistry.h"
#include "engine/core/Trace.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ResourceManager>("ResourceManager", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &ResourceManager::m_dontDestroyOnLoad);
});
}  // namespace

int ResourceManager::CurrentSCAmount() { return SaveData::GetSCAmount(); }

bool ResourceManager::HasEnoughSC(int price) { return CurrentSCAmount() >= price; }

namespace {
// The new balance must be stored before the event is raised, because listeners read it back
// through CurrentSCAmount. With 200 in the store, DeductSC(50) arrives as -50 and stores 150.
void Change(int delta) {
    const int balance = ResourceManager::CurrentSCAmount() + delta;
    SaveData::SaveSCAmount(balance);
    quill::Trace::Emit("currency", {{"balance", balance}, {"delta", delta}});
    ResourceManager::OnSCAmountChanged.Raise();
}
}  // namespace

void ResourceManager::AddSC(int amount) { Change(amount); }

void ResourceManager::DeductSC(int amount) { Change(-amount); }

}  // namespace game
