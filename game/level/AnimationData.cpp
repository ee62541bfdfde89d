#include "game/level/AnimationData.h"

#include "engine/content/FieldCodec.h"
#include "engine/core/Log.h"

namespace game {
namespace {
const bool kRecord = quill::RegisterRecord<AnimationData>("AnimationData", [](auto& r) {
    r.Field("Animation", &AnimationData::Animation);
    r.Field("Clip", &AnimationData::Clip);
});

// The component when both parts are set; an entry with a component but no clip is a content mistake.
quill::Animation* Usable(const AnimationData& data) {
    quill::Animation* animation = data.Animation.Get();
    if (!animation) return nullptr;
    if (data.Clip.Empty()) {
        quill::Log::Error("AnimationData on \"" + animation->GetGameObject().Path() + "\" has no clip");
        return nullptr;
    }
    return animation;
}
}  // namespace

void AnimationData::Play() const {
    if (quill::Animation* animation = Usable(*this)) animation->Play(Clip.Name());
}

void AnimationData::Rewind() const {
    if (quill::Animation* animation = Usable(*this)) animation->Sample(Clip.Name(), 0.0f);
}

}  // namespace game
