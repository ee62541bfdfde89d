/*
 * Registers a character entry as a record of three fields, along with the text names of its unlock
 * kinds, whose values are 0, 1 and 3.
 */
#include "game/progress/CharacterLibraryItem.h"

#include "engine/content/FieldCodec.h"

namespace game {
namespace {
using U = CharacterLibraryItem::UnlockType;
const bool kUnlockNames = quill::RegisterEnum<U>({{"Free", U::Free}, {"Ad", U::Ad}, {"SC", U::SC}});
const bool kRecord =
    quill::RegisterRecord<CharacterLibraryItem>("CharacterLibraryItem", [](auto& r) {
        r.Field("Character", &CharacterLibraryItem::Character);
        r.Field("Name", &CharacterLibraryItem::Name);
        r.Field("Unlock", &CharacterLibraryItem::Unlock);
    });
}  // namespace
}  // namespace game
