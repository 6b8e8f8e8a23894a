/*
 * Reads and steps the option record by menu row, and holds the pending action and quit hooks in
 * one shared static record. The option functions work on the caller's record, while row 8 goes to
 * the platform's button layout instead. An action waits in the static record until zmodTakeAction
 * clears it.
 */
#include "common/menu/mod_record.h"

#include <cstring>

#include "platform/console/buttons.h"
#include "platform/console/display.h"

namespace {

struct ModRecord {
  s32 pendingAction = ZMOD_ACTION_NONE;
  void (*frame_end)(void) = nullptr;
  void (*quit)(void) = nullptr;  // tests only
};
ModRecord mr;

// Rows 4-6: the cheat bits.
const u8 kCheatBit[3] = {PC_MOD_CHEAT_HP, PC_MOD_CHEAT_EP, PC_MOD_CHEAT_ONE_HIT};
// Indexed by difficulty; entry 0 applies when the bonus byte is clear.
const ZmodMul kMul[4] = {{1, 1}, {4, 6}, {2, 4}, {1, 1}};
const ZmodMul kBonusMul = {2, 3};

}  // namespace

bool zmod_options_valid(const sModOptions &r) {
  return r.marker == PC_MOD_MARKER && r.difficulty <= PC_MOD_MAX_DIFFICULTY;
}

const ZmodMul &zmod_multipliers(const sModOptions &r) {
  // A difficulty above 3 falls back to entry 0 rather than reading past the table, and gets no
  // bonus.
  return r.difficulty == 0 && r.bonus ? kBonusMul : kMul[r.difficulty <= PC_MOD_MAX_DIFFICULTY ? r.difficulty : 0];
}

void zmod_record_bind(void (*frame_end)(void)) { mr.frame_end = frame_end; }

void zmod_record_reset_for_tests(void (*quit)(void)) {
  // The bound frame_end stays in place.
  mr.pendingAction = ZMOD_ACTION_NONE;
  mr.quit = quit;
}

extern "C" {

void zmodOptDefaults(sModOptions *record) {
  memset(record, 0, sizeof *record);
  record->marker = PC_MOD_MARKER;
}

s32 rowValue(const sModOptions *r, s32 row) {
  switch (row) {
    case 0: return r->difficulty;
    case 1: return r->bonus != 0;
    case 2: return r->battleSpeed != 0;
    case 3: return r->mash != 0;
    case 4:
    case 5:
    case 6: return (r->cheats & kCheatBit[row - 4]) != 0;
    // The stored flag is inverted, so a zeroed record shows autosave as on.
    case 7: return r->autosaveOff == 0;
    case 8: return pc_buttons_layout();
    default: return 0;
  }
}

void rowStep(sModOptions *r, s32 row, s32 delta) {
  switch (row) {
    // The inner remainder brings a stray stored value into range first (9 counts as 1), and the
    // added 4 keeps a step down from going negative: 0 with -1 gives 3.
    case 0: r->difficulty = (u8)((r->difficulty % 4 + 4 + delta) % 4); break;
    case 1: r->bonus = !r->bonus; break;
    case 2: r->battleSpeed = !r->battleSpeed; break;
    case 3: r->mash = !r->mash; break;
    case 4:
    case 5:
    case 6: r->cheats ^= kCheatBit[row - 4]; break;
    case 7: r->autosaveOff = !r->autosaveOff; break;
    // Adding 3 does the same for the layout: 0 with -1 gives 2.
    case 8: pc_buttons_set_layout((pc_buttons_layout() + 3 + delta) % 3); break;
    default: break;
  }
}

void zmodRequestAction(s32 action) { mr.pendingAction = action; }
s32 zmodPendingAction(void) { return mr.pendingAction; }

s32 zmodTakeAction(void) {
  const s32 a = mr.pendingAction;
  mr.pendingAction = ZMOD_ACTION_NONE;
  return a;
}

void zmodQuitGame(void) {
  if (mr.quit) {
    mr.quit();
    return;
  }
  pc_request_quit();
  // The platform ends the program from its own thread; frames go on until then.
  for (;;)
    if (mr.frame_end) mr.frame_end();
}
}
