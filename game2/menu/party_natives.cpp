/*
 * Gives scripts eleven natives that change or query the party, loads the two menu text tables and
 * stores the quest and citizen flags. Each native checks its argument count first, then passes the
 * work to the roster functions. Those that alter who travels or in what order finish by reloading
 * the party's models and refreshing the current member. The text tables are queued together,
 * waited for together, and published through their pointers only after the disc has gone quiet.
 */
#include "game2/menu/party_natives.h"

#include <cstdio>

#include "common/engine/cd_within.h"
#include "game2/battle/entry.h"
#include "game2/data_folders.h"
#include "game2/engine/cd_read.h"
#include "game2/field/player.h"
#include "game2/menu/party.h"
#include "game2/script/sb_native.h"
#include "game2/ui/text_markup.h"
#include "platform/console/log.h"

namespace {

constexpr u32 PATH_BYTES = 128;
constexpr s32 MOST_SET_IDS = 7;

// Without hi the count must equal lo exactly; with it, lo to hi inclusive is accepted. On a
// mismatch the script thread is asked to jump to its bad-arguments slot, so the caller must return
// at once without touching the party.
bool count_is(SbThread *t, s32 lo, s32 hi = -1) {
  const s32 n = VM_PLUGIN_CNT_GET(t);
  if (n >= lo && n <= (hi < 0 ? lo : hi)) return true;
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return false;
}

void models_and_player() {
  ptLoadPartyModels();
  ptRefreshCurrent();
}

s32 pt_init(SbThread *t, s32 *) {
  if (!count_is(t, 0)) return 0;
  ptStateInit();
  return 1;
}

s32 pt_clear(SbThread *t, s32 *) {
  if (!count_is(t, 0)) return 0;
  ptResetSlots();
  return 1;
}

s32 pt_join(SbThread *t, s32 *) {
  if (!count_is(t, 1)) return 0;
  ptAddMember(vmArgGet(t, 1));
  models_and_player();
  return 1;
}

s32 pt_leave(SbThread *t, s32 *) {
  if (!count_is(t, 1)) return 0;
  ptRemoveMember(vmArgGet(t, 1));
  models_and_player();
  return 1;
}

s32 pt_change_mode(SbThread *t, s32 *) {
  if (!count_is(t, 1)) return 0;
  const s32 mode = vmArgGet(t, 1);
  // 0 selects characters and 1 mechs; another value toggles. A 2 given in character mode enters
  // the split, the same 2 in mech mode leaves it.
  const bool mechs = mode == 1 || (mode != 0 && ptState.mode == PARTY_MODE_CHARACTERS);
  if (mechs) ptEnterSplit();
  else ptLeaveSplit();
  playerSlotSkipHeaderFlag = 1;
  models_and_player();
  return 1;
}

s32 pt_set(SbThread *t, s32 *) {
  if (!count_is(t, 1, MOST_SET_IDS)) return 0;
  const s32 n = VM_PLUGIN_CNT_GET(t);
  // The characters are all taken out before the first is added, so the new order follows the
  // arguments alone. Mechs, ids 11-13, are not removed.
  for (s32 id = 1; id <= PARTY_CHARACTERS; ++id) ptRemoveMember(id);
  for (s32 i = 1; i <= n; ++i) ptAddMember(vmArgGet(t, i));
  models_and_player();
  return 1;
}

s32 pt_set_pilot(SbThread *t, s32 *) {
  if (!count_is(t, 2)) return 0;
  const s32 mech = vmArgGet(t, 1), member = vmArgGet(t, 2);
  if (ptState.mode != PARTY_MODE_MECHS) return 0;
  const s32 s = ptFindSlot(mech);
  // Rejects both an absent mech (-1) and a character's id (slots 0-6).
  if (s < PARTY_FIRST_MECH) return 0;
  // The search starts at the copilots, so a main pilot in positions 0-2 cannot be pulled from his
  // mech.
  for (s32 p = PARTY_FIRST_COPILOT; p < PARTY_SLOTS; ++p) {
    const PartyMember *m = ptState.pilots[p];
    if (!m || (s32)m->id != member) continue;
    // Mech slots 7-9 map to copilot positions 3-5: a mech in slot 8 gives 8 - 4 = 4. It is a swap,
    // so the former copilot takes the place the new one came from.
    ptSwapRosterEntries(s - 4, p);
    ptRefresh();
    return 1;
  }
  return 0;
}

s32 pt_get_leader(SbThread *t, s32 *) {
  if (!count_is(t, 1)) return 0;
  // A non-zero argument asks for the current mech, zero for the current character; an empty place
  // gives 0.
  const PartyMember *m = vmArgGet(t, 1) ? ptGetMember(PARTY_FIRST_MECH + ptState.currentMechPosition)
                                        : ptGetMember(ptState.currentCharacterSlot);
  return m ? (s32)m->id : 0;
}

s32 pt_set_array(SbThread *t, s32 *) {
  if (!count_is(t, 2)) return 0;
  const s32 id = vmArgGet(t, 1), position = vmArgGet(t, 2);
  const s32 s = ptFindSlot(id);
  // Positions count from zero. The last test keeps a character out of mech slots 7-9 even when
  // memberCount is above seven.
  if (s < 0 || s >= PARTY_CHARACTERS || position < 0 || position >= ptState.memberCount ||
      position >= PARTY_CHARACTERS)
    return 0;
  if (position == s) return 1;
  ptSwapSlots(s, position);
  ptRefresh();
  models_and_player();
  return 1;
}

s32 pt_tent(SbThread *t, s32 *) {
  if (!count_is(t, 0)) return 0;
  battleSlotsRestoreAll();
  return 1;
}

s32 oxa_return(SbThread *t, s32 *) {
  if (!count_is(t, 0)) return 0;
  uwamonoDetachCurrent();
  return 1;
}

// One table into its buffer from the menu designer's folder: queued; its
// size once queued, else negative (said).
s32 queue_table(const char *name, u8 *buffer, u32 room) {
  const char *folder = data_folder(DATA_FOLDER_MENU);
  if (!folder[0]) return -1;
  char path[PATH_BYTES];
  // snprintf returns the length it wanted, so a result equal to the buffer size already means the
  // path was cut.
  if (snprintf(path, sizeof path, "%s%s", folder, name) >= (int)sizeof path) {
    pc_log("menu: the path %s%s is too long: not read", folder, name);
    return -1;
  }
  s32 size = 0;
  const CdWithinCalls &cd = zgl_cd_within_calls();
  const s32 r = zgl_cd_queue_within(cd, path, buffer, room, cd.silentCallback, &size);
  if (r == CD_WITHIN_TOO_BIG)
    pc_log("menu: %s is %d bytes, more than its %u: not read, its texts are empty", path, (int)size, (unsigned)room);
  else if (r < 0)
    pc_log("menu: %s cannot be read: its texts are empty", path);
  else
    pc_log("menu: reading %s (%d bytes)", path, (int)r);
  return r < 0 ? -1 : size;
}

}  // namespace

extern "C" {

const char menuModuleName[] = "menu";
const SbNativeMethod menuNativeTable[12] = {
    {"ptInit", pt_init},
    {"ptClear", pt_clear},
    {"ptJoin", pt_join},
    {"ptLeave", pt_leave},
    {"ptChangeMode", pt_change_mode},
    {"ptSet", pt_set},
    {"ptSetPilot", pt_set_pilot},
    {"ptGetLeader", pt_get_leader},
    {"ptSetArray", pt_set_array},
    {"ptTent", pt_tent},
    {"oxaReturn", oxa_return},
    {nullptr, nullptr},
};

alignas(64) u8 menuMainTxdBuffer[MENU_MAIN_TXD_BYTES];
alignas(64) u8 menuTutorialTxdBuffer[MENU_TUTORIAL_TXD_BYTES];
const u8 *menuMainTxd;
u32 menuMainTxdBytes;
const u8 *menuTutorialTxd;
u32 menuTutorialTxdBytes;
u8 menuLoadPending = 1;
u8 questFlags[QUEST_FLAGS];
u8 citizenFlags[CITIZEN_FLAGS];

void menuRegisterNatives(void) { sbNativeOwnerAdd(menuModuleName, menuNativeTable); }

void menuRequestLoad(void) { menuLoadPending = 1; }

void menuLoadTxds(void) {
  // Cleared first, so that a failed or timed-out load leaves no table in use rather than a
  // half-filled buffer.
  menuMainTxd = menuTutorialTxd = nullptr;
  menuMainTxdBytes = menuTutorialTxdBytes = 0;
  const s32 tutorial = queue_table("Tutorial.txd", menuTutorialTxdBuffer, sizeof menuTutorialTxdBuffer);
  const s32 main = queue_table("MainMenu.txd", menuMainTxdBuffer, sizeof menuMainTxdBuffer);
  s32 polls = 0;
  // Both reads are only queued above; this loop drives them to their end, at most 4096 polls.
  while (zglCdServiceIfPending() && ++polls < MENU_TXD_SERVICE_POLLS) {
  }
  if (polls >= MENU_TXD_SERVICE_POLLS) {
    pc_log("menu: the disc stayed busy over %d polls: the menu texts are empty", (int)MENU_TXD_SERVICE_POLLS);
    return;
  }
  // A table that could not be queued keeps its null pointer without holding back the other one.
  if (tutorial >= 0) {
    menuTutorialTxd = menuTutorialTxdBuffer;
    menuTutorialTxdBytes = (u32)tutorial;
  }
  if (main >= 0) {
    menuMainTxd = menuMainTxdBuffer;
    menuMainTxdBytes = (u32)main;
  }
  pc_log("menu: text tables read: MainMenu.txd %d entries, Tutorial.txd %d entries",
         (int)txdTableCount(menuMainTxd, menuMainTxdBytes), (int)txdTableCount(menuTutorialTxd, menuTutorialTxdBytes));
}

const char *menuMainTxdEntry(s32 n) { return txdTableEntry(menuMainTxd, menuMainTxdBytes, n); }
const char *menuTutorialTxdEntry(s32 n) { return txdTableEntry(menuTutorialTxd, menuTutorialTxdBytes, n); }

void questFlagSet(s32 index, s32 value) {
  if (index < 0 || index >= QUEST_FLAGS) return;
  u8 v = (u8)value;
  // States 2 and 3 are stored as 0x12 and 0x13. Setting the state again puts the mark back even if
  // it had been cleared.
  if (value == 2 || value == 3) v |= QUEST_FLAG_MARK;
  questFlags[index] = v;
}

// Strips the mark, so a stored 0x12 reads as 2. An index out of range reads as 0.
s32 questFlagGet(s32 index) {
  return index >= 0 && index < QUEST_FLAGS ? (s32)(questFlags[index] & ~QUEST_FLAG_MARK) : 0;
}

void citizenFlagSet(s32 index, s32 value) {
  if (index >= 0 && index < CITIZEN_FLAGS) citizenFlags[index] = (u8)value;
}
}
