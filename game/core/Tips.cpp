/*
 * Picks a random hint for the loading screen from a pool that grows with the player's progress.
 */
#include "game/core/Tips.h"

#include "engine/core/Random.h"
#include "game/progress/SaveData.h"

namespace game {

const std::vector<std::string>& Tips::TipList() {
    static const std::vector<std::string> tips{
        "完成任务获得星星。", "尝试新角色！", "提示：轻触快速->快走。", "通过点击跳过动画。",
        "收集糖，很好！",     "希望你玩得开心。", "慢慢来，不着急（通常）",
    };
    return tips;
}

const std::vector<std::string>& Tips::TipDash() {
    static const std::vector<std::string> tips{
        "你可以刷卡冲刺！", "试过了吗？", "有些地方你只能用破折号才能到达。", "冲破障碍！",
    };
    return tips;
}

std::vector<std::string> Tips::Candidates() {
    // This is a copy: inserting the dash hints must not grow the static list, which lives for the
    // whole run.
    std::vector<std::string> all = TipList();
    if (SaveData::HasDashLevelCompleted())
        all.insert(all.end(), TipDash().begin(), TipDash().end());
    return all;
}

std::string Tips::GetRandomTip() {
    std::vector<std::string> all = Candidates();
    // The pool holds at least the seven general hints, so the range is not empty.
    return all[static_cast<size_t>(quill::Random::Range(0, static_cast<int>(all.size())))];
}

}  // namespace game
