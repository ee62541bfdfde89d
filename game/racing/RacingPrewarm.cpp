/*
 * Runs the wait before a race and the countdown that ends it. OnCreate binds two UI hooks: one
 * fills in the best result, shows the steering hints and opens the popup; the other closes the
 * popup and starts the countdown as a routine. The routine's handle is kept so that a second start
 * can replace the first and IsCountingDown can answer. Texts, sounds and fades are checked before
 * use, so a missing one drops its own part and the countdown goes on.
 */
#include "game/racing/RacingPrewarm.h"

#include <string>

#include "engine/content/TypeRegistry.h"
#include "engine/core/Trace.h"
#include "game/audio/AudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameManager.h"
#include "game/core/LevelHooks.h"
#include "game/progress/SaveData.h"
#include "game/racing/ColorFadeEffect.h"
#include "game/racing/TimeFormat.h"

namespace game {
namespace {
// Runs during static initialisation. The base popup's fields are registered first, so this type
// carries them along with its own.
const bool kRegistered = quill::TypeRegistry::Register<RacingPrewarm>("RacingPrewarm", [](auto& t) {
    Popup::RegisterFields(t);
    t.Field("m_contentNormal", &RacingPrewarm::m_contentNormal);
    t.Field("m_buttonLeaderboard", &RacingPrewarm::m_buttonLeaderboard);
    t.Field("m_bestTimeText", &RacingPrewarm::m_bestTimeText);
    t.Field("m_bestScoreText", &RacingPrewarm::m_bestScoreText);
    t.Field("m_countdownContent", &RacingPrewarm::m_countdownContent);
    t.Field("m_countdown", &RacingPrewarm::m_countdown);
    t.Field("m_tutorialContent", &RacingPrewarm::m_tutorialContent);
    t.Field("m_tutorialFade", &RacingPrewarm::m_tutorialFade);
    t.Field("m_arrowsFade", &RacingPrewarm::m_arrowsFade);
    t.Field("m_countdownAudio3", &RacingPrewarm::m_countdownAudio3);
    t.Field("m_countdownAudio2", &RacingPrewarm::m_countdownAudio2);
    t.Field("m_countdownAudio1", &RacingPrewarm::m_countdownAudio1);
    t.Field("m_countdownAudioGo", &RacingPrewarm::m_countdownAudioGo);
    t.Operation("Initialize", &RacingPrewarm::Initialize);
    t.Operation("StartGame", &RacingPrewarm::StartGame);
    t.Operation("ShowTutorial", &RacingPrewarm::ShowTutorial);
});

void SetText(const quill::Ref<quill::Text>& text, const std::string& value) {
    if (quill::Text* t = text.Get()) t->SetText(value);
}

void Play(const AudioClipData& clip) {
    if (AudioManager* audio = AudioManager::Instance.Get(); audio && clip.IsValid()) audio->PlaySFX(clip);
}
}  // namespace

void RacingPrewarm::OnCreate() {
    // Bound for as long as the popup exists: the level's UI manager reaches it through these.
    m_hooks.push_back(RacingUIHooks::InitializePrewarm.Bind(this, &RacingPrewarm::Initialize));
    m_hooks.push_back(RacingUIHooks::StartPrewarm.Bind(this, &RacingPrewarm::StartGame));
}

void RacingPrewarm::Initialize() {
    quill::SetActive(m_contentNormal, true);
    quill::SetActive(m_buttonLeaderboard, true);
    std::string bestTime = "-";
    std::string bestScore = "-";
    if (const LevelDefinition* level = GameManager::CurrentLevel) {
        const LevelSaveData saved = SaveData::GetLevelSaveData(*level);
        // A best time of zero counts as no result: both texts then keep "-", even if a score is
        // saved.
        if (saved.BestTime > 0.0f) {
            bestTime = TimeFormat::GetTimeAsString(saved.BestTime, true, true, true);
            bestScore = std::to_string(saved.BestScore);
        }
    }
    SetText(m_bestTimeText, bestTime);
    SetText(m_bestScoreText, bestScore);
    quill::Trace::Emit("prewarm", {{"bestTime", bestTime}, {"bestScore", bestScore}});
    ShowTutorial();
    Open();
}

void RacingPrewarm::ShowTutorial() {
    // The hint and its steering arrows start hidden (a walking level's UI holds this popup too) and fade out
    // together when the countdown starts.
    quill::SetActive(m_tutorialContent, true);
    if (ColorFadeEffect* arrows = m_arrowsFade.Get()) arrows->GetGameObject().SetActive(true);
}

void RacingPrewarm::StartGame() {
    Close();
    // Ends a countdown left from an earlier start; two routines would write the same text and hide
    // the same content at different times.
    StopRoutine(m_countdownRoutine);
    // The routine is started on this object, so none begins while it is inactive; the popup is
    // closed and the old countdown stopped all the same.
    if (!GetGameObject().ActiveInHierarchy()) return;
    m_countdownRoutine = StartRoutine(Countdown());
}

quill::Routine RacingPrewarm::Countdown() {
    for (const quill::Ref<ColorFadeEffect>* fade : {&m_tutorialFade, &m_arrowsFade})
        if (ColorFadeEffect* f = fade->Get()) f->StartSequence();
    if (CameraManager* camera = CameraManager::Instance.Get()) camera->Shake(kShakePower, kShakeTime);
    quill::SetActive(m_countdownContent, true);
    const std::pair<const char*, const AudioClipData*> steps[] = {
        {"3", &m_countdownAudio3}, {"2", &m_countdownAudio2}, {"1", &m_countdownAudio1}, {"开始", &m_countdownAudioGo}};
    bool first = true;
    // The wait comes before each step but the first: with one-second steps "3" shows at 0 s, "2"
    // at 1 s, "1" at 2 s and the start word at 3 s. The wait after the loop keeps that word up
    // until 4 s.
    for (const auto& [text, clip] : steps) {
        if (!first) co_await quill::Seconds{kCountdownStep};
        first = false;
        SetText(m_countdown, text);
        Play(*clip);
    }
    co_await quill::Seconds{kCountdownStep};
    quill::SetActive(m_countdownContent, false);
}

}  // namespace game
