// Game fixture for the audio tests: a temporary content folder with silent sounds of exact lengths as the
// current library, and a scene builder for an audio manager with its five sources (optionally a level's data).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/content/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/audio/AudioManager.h"
#include "game/progress/LevelData.h"
#include "support/GameFixture.h"

namespace game::test {

// Builds a throwaway content library of silent WAV files and a scene whose audio manager plays
// from it. The constructor writes the files, then makes the library current, so a test can name a
// sound as soon as its body starts. LoadManagerScene registers a scene builder, loads the scene
// and hands back the manager; the test then steps frames itself and reads the manager, the null
// backend's voices or the captured log. Frame counts in the tests depend on the clip lengths set
// here.
class GameAudioFixture : public GameFixture {
protected:
    GameAudioFixture() {
        static int counter = 0;
        // The process id keeps parallel test processes apart and the counter keeps fixtures within
        // one process apart.
        m_folder = std::filesystem::temp_directory_path() /
                   ("quill_game_audio_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "sounds");
        for (auto [name, seconds] : std::vector<std::pair<std::string, double>>{
                 {"Short", 0.5}, {"Jingle", 2.5}, {"Interrupt", 3.0}, {"Track", 4.0}, {"Track2", 4.0},
                 {"Ambient", 2.0}, {"Click", 0.05}, {"ClickNegative", 0.05}})
            WriteSilence(name, seconds);
        m_library = std::make_unique<quill::ContentLibrary>(m_folder);
        quill::ContentLibrary::SetCurrent(m_library.get());
        // The cache is cleared through a static call, not through the library, so clips from an
        // earlier fixture's folder must go before the same names are looked up again.
        quill::AudioClip::ClearCache();
    }
    ~GameAudioFixture() override {
        // The runtime goes first, so its sources are gone before the clips and the library they
        // play from.
        runtime.reset();
        quill::AudioClip::ClearCache();
        m_library.reset();
        // The error_code overload keeps a failed delete from throwing out of the destructor, which
        // would end the test process.
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    static AudioClipData Data(const std::string& sound, float volume = 1.0f, float radius = 45.0f) {
        AudioClipData d;
        d.Clip = quill::SoundRef(sound);
        d.Volume = volume;
        d.Radius = radius;
        return d;
    }

    struct LevelSounds {
        std::string track, ambient, jingle;  // empty: no clip
    };

    // Loads a scene holding the manager (pool of `poolSize`), and with `level` a LevelData with those sounds;
    // `configure` edits the manager before its creation runs. The manager's first frame has not run yet.
    AudioManager* LoadManagerScene(int poolSize = 10, const LevelSounds* level = nullptr,
                                   std::function<void(AudioManager&)> configure = {}) {
        // Copied because the builder captures by value and must not depend on the caller's struct.
        // Whether a level was given is kept apart: one with three empty names still gets a
        // LevelData.
        LevelSounds sounds = level ? *level : LevelSounds{};
        bool withLevel = level != nullptr;
        scenes.Add("Audio", [=] {
            quill::GameObject* root = quill::GameObject::Create("AudioManager");
            auto source = [&](const char* name, bool loop) {
                auto* s = quill::GameObject::Create(name, &root->GetTransform())->AddComponent<quill::AudioSource>();
                // Nothing may start by itself, or tests that count voices would see more than the
                // manager started.
                s->playOnAwake = false;
                s->loop = loop;
                return s;
            };
            auto* manager = root->AddComponent<AudioManager>();
            manager->m_dontDestroyOnLoad = false;
            manager->m_sfxSourceCount = poolSize;
            manager->m_musicSourcePrimary = source("MusicPrimary", true);
            manager->m_ambientSourcePrimary = source("Ambient", true);
            manager->m_musicSourceSecondary = source("MusicSecondary", false);
            manager->m_sfxSourceFlat = source("SFXFlat", false);
            auto* world = source("SFXWorld", false);
            // The positional playback test expects these exact values on a pooled source, so
            // change both together.
            world->spatialBlend = 1.0f;
            world->rolloffMode = quill::AudioRolloffMode::Linear;
            world->minDistance = 2.0f;
            world->dopplerLevel = 0.5f;
            world->spread = 90.0f;
            manager->m_sfxSourceWorld = world;
            manager->GenericUIAudioClips.ButtonClickPositive = Data("Click");
            manager->GenericUIAudioClips.ButtonClickNegative = Data("ClickNegative");
            if (withLevel) {
                auto* data = quill::GameObject::Create("LevelData")->AddComponent<LevelData>();
                // The volume of 0.7 differs from the default 1.0, so a test can see the record's
                // volume arrive at the source.
                auto clip = [](const std::string& s) { return s.empty() ? AudioClipData{} : Data(s, 0.7f); };
                data->BackgroundTrack = clip(sounds.track);
                data->BackgroundAmbient = clip(sounds.ambient);
                data->LevelStartClip = clip(sounds.jingle);
            }
            // Runs last, so it can override anything set above.
            if (configure) configure(*manager);
        });
        runtime->LoadSceneNow("Audio");
        return AudioManager::Instance.Get();
    }

    quill::NullAudioBackend& Backend() { return *quill::AudioSystem::Of(*runtime)->Null(); }
    // Names of the clips of every live voice, oldest first.
    std::vector<std::string> VoiceClips() {
        std::vector<std::string> out;
        // A voice without a clip gives an empty name and isn't skipped, so the list's size is the
        // number of voices.
        for (const auto& v : Backend().Voices()) out.push_back(v.clip ? v.clip->Name() : "");
        return out;
    }
    int CountLogged(const std::string& text) const {
        int n = 0;
        // Counts whole-text matches; a message that merely contains the text adds nothing.
        for (const auto& l : log) n += l.text == text;
        return n;
    }

    static inline const std::string kPoolWarning =
        "Creating new Audio Source. There are a lot of simultaneous SFX playing, consider optimizing.";

private:
    // Silent 8-bit mono PCM at 1000 Hz: `seconds` × 1000 frames, so lengths are exact.
    void WriteSilence(const std::string& name, double seconds) {
        const uint32_t rate = 1000, frames = static_cast<uint32_t>(seconds * rate);
        std::ofstream f(m_folder / "sounds" / (name + ".wav"), std::ios::binary);
        // Writes the value's bytes in machine order, which fits RIFF on a little-endian machine.
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF", 4);
        // The RIFF size leaves out its own first 8 bytes: the 2.5 s Jingle has 2500 one-byte
        // frames, so 2536.
        u32(36 + frames);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        u32(rate);
        u16(1);
        u16(8);
        f.write("data", 4);
        u32(frames);
        // Unsigned 8-bit PCM rests at 128; zero bytes would be a full negative swing, not silence.
        std::string samples(frames, static_cast<char>(128));
        f.write(samples.data(), static_cast<std::streamsize>(samples.size()));
    }

    std::filesystem::path m_folder;
    std::unique_ptr<quill::ContentLibrary> m_library;
};

}  // namespace game::test
