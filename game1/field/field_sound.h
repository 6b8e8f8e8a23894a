// The field's sound banks freed and reloaded around battles, menus and the
// network terminal, which share the sound driver's memory with the field:
// bank 1 the field's system sounds, 2 the leader's footsteps, 3 the map's
// environment, 4-11 the scene's enemies and characters.
#pragma once
#include "platform/console/types.h"

constexpr s32 FIELD_SOUND_SEGMENT = 0x70000;   // where the driver allocates in the field
constexpr s32 BATTLE_SOUND_SEGMENT = 0xA8000;  // and outside it
constexpr s32 SOUND_SEGMENT_STEP = 0x10000;

extern "C" {
// Bit i: sequence slot i was playing when a menu purged the sounds.
extern u8 GameCFSoundMenuPurgeFlag;

// Frees banks 2, 3 and 4-11.
void GameCFSoundPurgeSub(void);
// Leaving the field for a battle.
void GameCFSoundPurge(void);
// Back to the field: "REGISTCF" in bank 1.
void GameCFSoundReload(void);
// Opening a menu (keepMusic 0) or the network terminal (1: the music is
// stopped and remembered, bank 3 freed).
void GameCFSoundMenuPurge(s32 keepMusic);
// Closing it: the environment and enemy banks again, the stopped music
// restarted.
void GameCFSoundMenuReload(void);
}
