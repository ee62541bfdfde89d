#include "game/progress/ResourceManager.h"

#include "engine/content/TypeRegistry.h"
#include "game/progress/SaveData.h"

namespace game {
namespace {
const bool kRegistered = quill::TypeRegistry::Register<ResourceManager>("ResourceManager", [](auto& t) {
    t.Field("m_dontDestroyOnLoad", &ResourceManager::m_dontDestroyOnLoad);
});
}  // namespace

int ResourceManager::CurrentSCAmount() { return SaveData::GetSCAmount(); }

bool ResourceManager::HasEnoughSC(int price) { return CurrentSCAmount() >= price; }

void ResourceManager::AddSC(int amount) {
    SaveData::SaveSCAmount(CurrentSCAmount() + amount);
    OnSCAmountChanged.Raise();
}

void ResourceManager::DeductSC(int amount) {
    SaveData::SaveSCAmount(CurrentSCAmount() - amount);
    OnSCAmountChanged.Raise();
}

}  // namespace game
