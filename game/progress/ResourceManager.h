// The sugar-cube wallet: the balance lives in the save data, every change through here is announced.
// Callers test HasEnoughSC before they deduct; the wallet itself does not keep the balance non-negative.
#pragma once

#include "engine/core/Event.h"
#include "game/core/SingletonBehaviour.h"

namespace game {

class ResourceManager : public SingletonBehaviour<ResourceManager> {
public:
    // Raised after every change made by AddSC or DeductSC.
    static inline quill::Event<> OnSCAmountChanged;

    static int CurrentSCAmount();
    static bool HasEnoughSC(int price);
    static void AddSC(int amount);
    static void DeductSC(int amount);
};

}  // namespace game
