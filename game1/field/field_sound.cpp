// The field's sound banks in their least form until they land: a menu keeps
// the field's banks.
#include "game1/field/field_sound.h"

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

extern "C" void GameCFSoundMenuPurge(s32 keep_music) {
  PC_STUB("field", "GameCFSoundMenuPurge");
  field_note_call("GameCFSoundMenuPurge(%d)", keep_music);
}
