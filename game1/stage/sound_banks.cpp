// The sound banks of a scene's enemies and NPCs: eight records tied to
// model ids, banks 4-11 of the sound layer; emptied with the resource
// slots.
#include "game1/stage/sound_banks.h"

#include "game1/engine/sound.h"
#include "game1/stage/resource_internal.h"

void res_sound_reset() {
  for (sEnemySeBank &b : EnemySeBank) {
    b.model = 0;
    b.kind = 0;
    b.name[0] = '\0';
  }
  for (s32 bank = FIRST_SE_BANK; bank < FIRST_SE_BANK + SCENE_SE_BANKS; ++bank) {
    const sSoundSlot &s = SoundWork.effect[bank];
    if (s.bank != ZGL_SOUND_NONE || s.data != ZGL_SOUND_NONE) zglSoundSendEffect(nullptr, nullptr, bank);
  }
}

extern "C" {

sEnemySeBank EnemySeBank[SCENE_SE_BANKS];

s32 RES_GetEnemySeBank(u32 id) {
  for (s32 r = 0; r < SCENE_SE_BANKS; ++r)
    if (EnemySeBank[r].model && (u16)EnemySeBank[r].model == (u16)id) return (r + FIRST_SE_BANK) << 16;
  return -1;
}

s32 RES_GetEnemySeType(u32 id) {
  for (const sEnemySeBank &b : EnemySeBank)
    if (b.model && (u16)b.model == (u16)id) return b.kind;
  return -1;
}

s32 RES_GetEnemySeFoot(u32 id) {
  for (const sEnemySeBank &b : EnemySeBank)
    if (b.model && (u16)b.model == (u16)id) return b.footstep;
  return -1;
}

const char *RES_GetEnemySeName(s32 record) {
  return record >= 0 && record < SCENE_SE_BANKS ? EnemySeBank[record].name : nullptr;
}

}  // extern "C"
