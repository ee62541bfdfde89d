#include "game/character/DeathCause.h"

#include "engine/content/FieldCodec.h"

namespace game {
namespace {
const bool kNames = quill::RegisterEnum<DeathCause>({{"NotOnGround", DeathCause::NotOnGround},
                                                     {"Burnt", DeathCause::Burnt},
                                                     {"Squished", DeathCause::Squished},
                                                     {"Cut", DeathCause::Cut},
                                                     {"Drown", DeathCause::Drown},
                                                     {"Hit", DeathCause::Hit}});
}  // namespace

const char* DeathCauseName(DeathCause cause) {
    switch (cause) {
        case DeathCause::NotOnGround: return "NotOnGround";
        case DeathCause::Burnt: return "Burnt";
        case DeathCause::Squished: return "Squished";
        case DeathCause::Cut: return "Cut";
        case DeathCause::Drown: return "Drown";
        case DeathCause::Hit: break;
    }
    return "Hit";
}

}  // namespace game
