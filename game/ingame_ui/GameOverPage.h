// The level-end page: the walking result (completed: next level and restart; failed: menu and restart) or the
// race result panel followed by menu and restart, with the rewarded-video offer or the cross-promotion square
// by the level-count rules, and the back key acting as its menu or next-level button. Expects the two result
// panels, the five buttons as objects, the screenshot image and the scene's IngameMissionsPage.
#pragma once

#include <string>

#include "engine/animation/Animation.h"
#include "engine/content/AssetRef.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/platform/PixelBuffer.h"
#include "engine/ui/Image.h"
#include "game/menus/Popup.h"

namespace game {

class IngameMissionsPage;

class GameOverPage : public Popup {
public:
    quill::Ref<quill::GameObject> m_endContent;
    quill::Ref<quill::GameObject> m_racingContent;
    quill::Ref<quill::Animation> m_racingAnimator;
    quill::ClipRef m_racingAppear;
    quill::ClipRef m_racingDisappear;
    quill::Ref<quill::GameObject> m_nextLevelButton;
    quill::Ref<quill::GameObject> m_restartButtonBig;
    quill::Ref<quill::GameObject> m_restartButtonSmall;
    quill::Ref<quill::GameObject> m_buttonMenu;
    quill::Ref<quill::GameObject> m_rewardedAdButton;
    quill::Ref<quill::GameObject> m_crossPromoSquare;
    quill::Color m_completedTextColor{0.30f, 0.69f, 0.31f, 1.0f};
    quill::Color m_failedTextColor{0.90f, 0.30f, 0.24f, 1.0f};
    quill::Ref<quill::Image> m_screenshotImage;

    static inline const std::string kCompletedTopic = "关卡完成！";
    static inline const std::string kFailedTopic = "关卡失败！";
    // The name the level end's screenshot is kept under for the renderer.
    static constexpr const char* kScreenshotPicture = "LevelEndScreenshot";
    static constexpr double kRacingPanelSwap = 0.1;  // seconds between the race panel's exit and the buttons

    void Open() override;
    void OpenEnd();
    void OpenRacing();
    void OpenRacingEnd();
    void CheckAds();
    void OnLevelCompleted();
    void OnLevelFailed();
    void SetFinalRacingStats(float time, int rank, int points);
    // Shows the level end's screenshot on the page's image (the page keeps its own copy of the picture).
    void SetScreenshot(const quill::PixelBuffer& picture);
    void PressedBackButton();

    const quill::PixelBuffer& Screenshot() const { return m_screenshot; }

protected:
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    quill::Routine RacingEndSequence();
    // The result as the level ended: the interstitial request, the page, the panel's title and two buttons.
    void ShowResult(const std::string& logLine, const std::string& topic, quill::Color colour,
                    const quill::Ref<quill::GameObject>& first, const quill::Ref<quill::GameObject>& second);
    void HideAllButtons();
    void ShowCurrency();
    static bool Shown(const quill::Ref<quill::GameObject>& object);

    quill::Ref<IngameMissionsPage> m_ingameMissionsPage;
    quill::RoutineHandle m_racingEnd{};
    quill::PixelBuffer m_screenshot;
};

}  // namespace game
