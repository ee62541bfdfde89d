/*
 * Ties each death cause to the text name that content uses for it.
 */
#include "game/character/DeathCause.h"

#include "engine/content/FieldCodec.h"

namespace game {
namespace {
// The names are spelled out by hand, so a new enumerator needs a row here as well.
const bool kNames = quill::RegisterEnum<DeathCause>({{"NotOnGround", DeathCause::NotOnGround},
                                                     {"Burnt", DeathCause::Burnt},
                                                     {"Squished", DeathCause::Squished},
                                                     {"Cut", DeathCause::Cut},
                                                     {"Drown", DeathCause::Drown},
                                                     {"Hit", DeathCause::Hit}});
}  // namespace

std::string DeathCauseName(DeathCause cause) { return quill::EnumName(cause); }

}  // namespace game
