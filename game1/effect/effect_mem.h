// Effect memory: a best-fit allocator of 16-byte cells over one static
// arena, and the 40 memory slots that each hold one loaded effect file and
// feed the image mapper of the same number.
#pragma once
#include <cstddef>

#include "common/effect/cell_pool.h"
#include "platform/console/types.h"

struct sBattlePrm;

constexpr u32 EFT_BUFFER_BYTES = 870400;
constexpr u32 SM_MAGIC_FREE = CELL_POOL_FREE, SM_MAGIC_USED = CELL_POOL_USED;

// The header cell in front of every block, a whole 16-byte cell.
using sMemCell = CellHead;
static_assert(offsetof(sMemCell, next) == 12);

// Written at initialisation only.
struct sMemInfo {
  void *arena;
  u32 cells;
  u32 used;
  u32 bytes;
  u32 usedPeak;
  u32 bytesPeak;
};
static_assert(sizeof(sMemInfo) == 24);

constexpr int SRS_SLOTS = 40;
constexpr int SRS_FIELD_SLOT = 16;  // field slots 16-39
enum : int {
  SRS_SLOT_COMMON = 0,
  SRS_SLOT_SHARED = 1,
  SRS_SLOT_PARTY = 2,  // three per member: 2 + 3 i
  SRS_SLOT_ENEMY = 11,
  SRS_SLOT_BATTLE = 14,
  SRS_SLOT_FIELD_COMMON = 15,
};

// Sizes of the fixed slots.
constexpr u32 SRS_COMMON_BYTES = 153600;
constexpr u32 SRS_MEMBER_BYTES = 75776;  // weapon packs at +0, +0x6000, +0xC000
constexpr u32 SRS_WEAPON_PART = 0x6000;
constexpr u32 SRS_ENEMY_BYTES = 73728;
constexpr u32 SRS_BATTLE_BYTES = 0x40000;
constexpr u32 SRS_FIELD_COMMON_BYTES = 253952;

struct sSrsMemRes {
  void *memory[SRS_SLOTS];  // null: empty
  s16 pending[SRS_SLOTS];   // non-zero: to be mapped, with this owner id
  s16 loaded[SRS_SLOTS];    // the effect number held; -1 none
  u32 extra[SRS_SLOTS - SRS_FIELD_SLOT];
};
static_assert(sizeof(sSrsMemRes) == 416);
static_assert(offsetof(sSrsMemRes, loaded) == 240);

extern "C" {
extern u8 _eftBuffer[EFT_BUFFER_BYTES];
extern sMemCell *pmcHead;
extern u32 nMemCell;
extern sMemInfo stMemInfo;
extern sSrsMemRes _srsMemRes;

void smInitilize(void *arena, s32 bytes);
// Whole 2,048-byte units; null when no free block is large enough.
void *smAlloc(s32 bytes);
void smFree(void *data);
// The first header of the block list that is neither free nor used, or null.
sMemCell *smPrintInfo(void);

void sresInitMemoryRes(void);
void sresFreeMemoryRes(void);
// "esp/default.esp" into slot 0 and the name pack; 0 or the pack's size.
s32 sresLoadCommonMemory(void);
// "esp/cf_def.esp" into slot 15: its size, 0 without memory, -1 when it
// cannot be read.
s32 sresLoadCfMemory(void);
// Queues the party's and the enemies' packs the cast marks as pending.
s32 sresLoadBattleData(sBattlePrm *cast);
void sresFreeReloaderMemory(s32 all);
void sresFreeReloaderMemoryNo(s32 n);
// Maps every slot that holds memory and waits to be mapped, in slot order.
void sresDataMapping(void);
// A field effect's file into a field slot (15 for the field common pack,
// 0 when it is loaded already, else its size; -1 when it cannot be).
s32 srsFileLoadCf(s32 ignored, s32 eftNo);
s32 srsMemoryLoadCf(const void *source, s32 eftNo, s32 length);
}
