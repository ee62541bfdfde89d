/*
 * Keeps the list of refused footholds short and ordered by time: Refuse merges or appends at the
 * back, Forget drops what has expired.
 */
#include "game/bot/BotIntent.h"

#include <algorithm>

namespace game {

void BotIntent::Refuse(quill::Vec3 at, Refusal reason, double now) {
    for (auto it = refused.begin(); it != refused.end(); ++it)
        if (it->reason == reason && glm::distance(it->position, at) <= kMergeDistance) {
            // Renewed: it moves to the back, as the newest.
            Refused renewed = *it;
            // Only the time changes; the first position stays, so repeated merges can't make the
            // mark creep along.
            renewed.time = now;
            refused.erase(it);
            refused.push_back(renewed);
            return;
        }
    if (refused.size() >= kMaxRefused) refused.erase(refused.begin());
    refused.push_back({at, reason, now});
}

void BotIntent::Forget(double now) {
    std::erase_if(refused, [now](const Refused& r) { return now - r.time > kKeepSeconds; });
}

}  // namespace game
