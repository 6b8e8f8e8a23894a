/*
 * Empties and refills the sound driver's banks and sequence slots as the game passes between the
 * field, battles and menus. The purges and reloads work in pairs: the full pair also swaps the
 * driver's allocation segment, and its reload fills bank 1 only, leaving banks 2-11 empty. The
 * menu pair shares GameCFSoundMenuPurgeFlag, written when music is stopped and read when it is
 * restarted.
 */
#include "game1/field/field_sound.h"

#include "game1/engine/sound.h"
#include "game1/engine/thread.h"
#include "game1/field/enepc.h"
#include "game1/field/scene.h"
#include "game1/stage/resource.h"
#include "game1/stage/sound_banks.h"
#include "game1/world/game_loop_state.h"

namespace {

constexpr s32 SYSTEM_BANK = 1, FOOT_BANK = 2, ENV_BANK = 3, FIRST_ENEMY_BANK = 4, LAST_BANK = 11;
constexpr s32 MENU_ENEMY_BANK = 8;  // the banks a menu takes from
constexpr s32 MENU_SEQUENCE = 4;    // the sequence slot a menu takes
constexpr s32 PLAYING = 1;
constexpr s32 VOLUME = 127;

void free_banks(s32 from, s32 to) {
  for (s32 b = from; b <= to; ++b) zglSoundSendEffect(nullptr, nullptr, b);
}

void free_sequences() {
  for (s32 i = 0; i < ZGL_SOUND_SEQUENCES; ++i) {
    // This call names the slot by its complement (slot 4 goes out as -5), while the next takes it
    // plain.
    zglSoundSendSwd(nullptr, ~i);
    zglSoundSendSmd2(nullptr, i);
  }
}

}  // namespace

extern "C" {

u8 GameCFSoundMenuPurgeFlag;

void GameCFSoundPurgeSub(void) {
  free_banks(FOOT_BANK, ENV_BANK);
  free_banks(FIRST_ENEMY_BANK, LAST_BANK);
}

void GameCFSoundPurge(void) {
  free_sequences();
  free_banks(SYSTEM_BANK, SYSTEM_BANK);
  GameCFSoundPurgeSub();
  TsdResetSegmentAllocMode(FIELD_SOUND_SEGMENT);
  TsdSetSegmentAllocMode(BATTLE_SOUND_SEGMENT, SOUND_SEGMENT_STEP);
}

void GameCFSoundReload(void) {
  free_sequences();
  TsdResetSegmentAllocMode(BATTLE_SOUND_SEGMENT);
  TsdSetSegmentAllocMode(FIELD_SOUND_SEGMENT, SOUND_SEGMENT_STEP);
  // The load buffer starts at WorkEnd rounded up to 64 bytes: 0x1001 gives 0x1040.
  zglSoundLoadEffect("REGISTCF", (void *)(uintptr_t)((WorkEnd + 63u) & ~63u), SYSTEM_BANK);
  GameCFSoundPurgeSub();
}

void GameCFSoundMenuPurge(s32 keepMusic) {
  if (keepMusic == 1) {
    GameCFSoundMenuPurgeFlag = 0;
    free_banks(ENV_BANK, ENV_BANK);
    for (s32 i = 0; i < ZGL_SOUND_SEQUENCES; ++i) {
      const u16 seq = SoundWork.sequence[i].data;
      if (seq == ZGL_SOUND_NONE) continue;
      TsdGetSeqPlayStatus(seq);
      // A driver that never answers leaves the slot as not playing.
      if (scene_sound_answer() != PLAYING) continue;
      // Slots 0 and 2 playing leave the value 5.
      GameCFSoundMenuPurgeFlag |= (u8)(1u << i);
      zglSoundSequenceStop2(i);
    }
  }
  EnemySound_StopAll(1);
  free_banks(MENU_ENEMY_BANK, LAST_BANK);
}

void GameCFSoundMenuReload(void) {
  void *scratch = (void *)(uintptr_t)GameResourceGetFreeAddr();
  zglSoundSendSwd(nullptr, ~MENU_SEQUENCE);
  zglSoundSendSmd2(nullptr, MENU_SEQUENCE);
  char env[16];
  const bool has_env = RES_GetMapEnvSeName(env) > 0;
  zglSoundLoadEffect(has_env ? env : nullptr, scratch, ENV_BANK);
  if (!OxaSimulationNo && !MenuDrillCall)
    for (s32 i = 0; i < ZGL_SOUND_SEQUENCES; ++i)
      if (GameCFSoundMenuPurgeFlag & (1u << i)) zglSoundSequenceNormal2(i, VOLUME);
  // n runs from 4 to 7 and fills bank n + 4, the banks 8-11 that the menu purge freed; the first
  // empty name ends the list.
  for (s32 n = FIRST_ENEMY_BANK; n + FIRST_ENEMY_BANK <= LAST_BANK; ++n) {
    const char *name = RES_GetEnemySeName(n);
    if (!name || !name[0]) break;
    zglSoundLoadEffect(name, scratch, n + FIRST_ENEMY_BANK);
  }
}
}
