// Around the effect records: the centres of group effects that several units
// start in one frame, the gates (the pe350 effects with the battle units'
// lights), and the handles naming the effect files loaded, so that the same
// files load again after a battle or a mode change.
#pragma once
#include "platform/console/types.h"

struct BattleUnit;
struct ZorvActor;

constexpr s32 SEF_GROUPS = 8, SEF_GROUP_FRAMES = 600, SEF_HANDLE_SLOTS = 48, SEF_HANDLE_TABLE = 32;
constexpr s32 SEF_GATE_FILE = 350;

struct SefGroup {
  f32 centre[4];
  s32 key;
  s16 timer;  // frames left; 0: free
  s16 groupKey;
};

struct SefHandleSlot {
  void *fileData;  // null: from the disc
  s32 key;         // 0: free
};

// The actor of a battle unit (none when it has none); unbound no unit has one.
void sef_gate_unit_actor_bind(ZorvActor *(*actor_of)(BattleUnit *unit));

extern "C" {
extern SefGroup sefGroupTable[SEF_GROUPS];
extern const s16 sefGateIdList[4], sefDefaultGateIdList[4];
extern s32 sefGateOwnerZeroFlag;
extern SefHandleSlot sefHandleSlots[SEF_HANDLE_SLOTS];
extern void *sefHandleTable[SEF_HANDLE_TABLE];

// The centre of the attachments of the key's members started in frame
// `group`, kept ten seconds; its index, SEF_GROUPS when the table is full.
s32 sefRegisterGroupCenter(s32 key, s32 group);
// (0, 0, 0, 1) when no entry has this key and group, whatever its timer.
void sefGetGroupCenter(f32 *out, s32 key, s32 group);
void sefTickGroupTimers(void);

void sefSetGateForId(s32 open, s32 id);
void sefSetGateDefault(s32 open, s32 id);
void sefUpdateGroupGate(s32 open, s32 id, s32 clear);
void sefSetGateBlocks(s32 open, s32 clear);

void sefRegisterHandle(s32 key, void *fileData);
void sefPruneHandleSlots(void);
void sefResetHandleSlots(void);
void sefDispatchHandleSlots(void);
void sefClearHandleTable(void);
// p's index (present already or placed); SEF_HANDLE_TABLE when full.
s32 sefAddHandle(void *p);
void sefRemoveHandle(void *p);
}
