// A headless runtime whose audio runs on the null backend, with clips made in code and helpers to read the
// voices the backend holds.
#pragma once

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
#include "tests/engine/content/ContentFixture.h"

namespace quill::test {

class AudioFixture : public ContentFixture {
protected:
    AudioFixture() : m_previous(AudioSystem::ForcedBackend()) { AudioSystem::ForceBackend(AudioBackendChoice::Null); }
    ~AudioFixture() override {
        AudioSystem::ForceBackend(m_previous);
        AudioClip::ClearCache();
    }

    // A silent clip of `seconds` at 1000 frames per second.
    static std::shared_ptr<const AudioClip> Clip(const std::string& name, double seconds, int channels = 1) {
        return AudioClip::FromSamples(name, channels, 1000,
                                      std::vector<int16_t>(static_cast<size_t>(seconds * 1000) * channels, 0));
    }

    AudioSource* MakeSource(const std::string& name, std::shared_ptr<const AudioClip> clip = nullptr,
                            Transform* parent = nullptr) {
        GameObject* o = runtime->CreateObject(name, parent);
        auto* s = o->AddComponent<AudioSource>();
        if (clip) s->SetClip(std::move(clip));
        return s;
    }

    NullAudioBackend& Null() {
        NullAudioBackend* n = AudioSystem::Of(*runtime)->Null();
        EXPECT_TRUE(n);
        return *n;
    }

private:
    AudioBackendChoice m_previous;
};

}  // namespace quill::test
