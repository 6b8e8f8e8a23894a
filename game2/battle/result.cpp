// The result screen. Every wait is bounded by its state's frames, and the
// item page keeps to its eight entries whatever the drops say.
#include "game2/battle/result.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/battle/scene.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/menu/file.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// These three tables live in the CD arena only while battleResultScene runs, and their pointers
// are set to null when the screen closes.
PC_OVL_BSS(01) BattleResultEntry *battleResultEntries;
PC_OVL_BSS(01) BattleResultRow *battleResultRows;
// The first index picks the value: 0 the experience needed, 1 reward3, 2 reward2, 3 the
// experience. The second is the member.
PC_OVL_BSS(01) s32 (*battleResultStats)[RESULT_STATS_MEMBERS];
// battleResultScoreMax is the largest single gain of any member. It is both the length of the
// count in timer steps and the divisor in counted().
PC_OVL_BSS(01) s32 battleResultMemberCount, battleResultEntryCount, battleResultScoreMax, battleResultClearFrames,
    battleResultState, battleResultStateTimer, battleResultCdServiceResult;
}

namespace {

// Written by hand and not taken from the types, so they must grow with the structs and with the
// number of entries, rows or members.
constexpr u32 ENTRIES_BYTES = 128, ROWS_BYTES = 280, STATS_BYTES = 64;
constexpr s32 ROWS_SHOWN_FRAMES = 180, HOLD_ENDS_TOTALS = 30, HOLD_ENDS_ITEMS = 15;
constexpr u16 CONFIRM = ZGL_PAD_CIRCLE;
constexpr u32 SOUND_TICK = 0x100000A, SOUND_LEVEL_UP = 0x1000009, SOUND_PAGE = 0x1000002;
constexpr s32 T_ITEM_HEADING = 229, T_ITEM_UNIT = 230, T_FULL_NOTE = 231, T_CONTINUE = 232, T_NEXT_PAGE = 233;
constexpr s32 KEY_CHARACTER_LAST = 10;
// Thirty frames make a second. 200000 frames come to 1 hour, 51 minutes and 6 seconds.
constexpr s32 FRAMES_HOUR = 108000, FRAMES_MINUTE = 1800, FRAMES_SECOND = 30;
constexpr u32 PRINT_ORDER = 0xFFFFFFFF;
constexpr u32 SCREEN_CLEAR = 0x80000000u;  // black, opaque
const char STYLE[] = "$init;$bg2;$shadow+1,+3,000000;$zoom13;$han1;$prop1;$colc0c0c0;";

void real_frame() { zglSleep(); }
const ResultCalls REAL = {real_frame, seVoiceStartDefault};
const ResultCalls *calls = &REAL;

s32 heldFrames = 0, tickCount = 0;
bool levelSounded = false;

const char *menu_text(s32 n) {
  // A missing text becomes an empty one, so callers can print the result without a test.
  const char *t = menuMainTxdEntry(n);
  return t ? t : "";
}
void print(s32 x, s32 y, const char *text) { save_print(x, y, text, STYLE); }

const char *item_name(s32 category, s32 index) {
  const char *t = category == 1   ? hitActionTextGet(index, 0)
                  : category == 2 ? itemTextGet(index, 0)
                  : category == 3 ? dataBoxCategory3TextGet(index, 0)
                  : category == 4 ? dataBoxCategory4TextGet(index, 0)
                                  : nullptr;
  return t ? t : "";
}

s32 members_in_snapshot() {
  BattleEntry *snap[SNAPSHOT_PLACES] = {};
  partySnapshotGet(snap);
  s32 n = 0;
  for (BattleEntry *e : snap) n += e != nullptr;
  return n;
}

// A value t / max of the way from `from` by `gain`, capped.
s32 counted(s32 from, s32 gain, s32 t, s32 cap) {
  // Works in 64 bits since gain times t can pass the 32-bit range. From 1000 with a gain of 300,
  // at t 50 of 200, it gives 1075; at t equal to the maximum it is exactly from + gain.
  const s64 v = (s64)from + (s64)gain * t / (battleResultScoreMax > 0 ? battleResultScoreMax : 1);
  return (s32)std::min<s64>(v, cap);
}

void draw_row(s32 x, s32 y, s32 member, s32 t) {
  if (member < 0 || member >= SNAPSHOT_PLACES) return;
  const BattleResultRow &r = battleResultRows[member];
  const BattleEntry *e = battleSlotGet(r.key);
  // A key of 0 marks an unused row. The tables start zeroed, so rows that were never filled are
  // left out here.
  if (!r.key || !e) return;
  const bool mech = r.key > KEY_CHARACTER_LAST;
  if (mech) x -= 8;
  const bool done = t >= battleResultScoreMax;
  char line[96];
  const char *name = batUnitNameGet(r.key);
  // The record's level is treated as the new one, so the gained levels are taken off until the
  // count is done. With level 12 and 2 levels gained the row shows 10, then 12 with the note.
  snprintf(line, sizeof line, "%s  Lv %d%s", name ? name : "", (int)(e->record.level - (done ? 0 : r.levels)),
           done && r.levels ? "  LEVEL UP" : "");
  print(x + 16, y + 8, line);
  const s32 s = member < RESULT_STATS_MEMBERS ? member : 0;
  // The total climbs while the number after the plus sign runs down: halfway through a gain of 300
  // it shows +150.
  snprintf(line, sizeof line, "EXP %d  +%d", (int)counted(battleResultStats[3][s], r.experience, t, 99999999),
           (int)(r.experience - counted(0, r.experience, t, 99999999)));
  print(x + 16, y + 40, line);
  if (mech) {
    print(x + 16, y + 72, "-----  ------");
  } else {
    // second pairs with stats row 2 and third with row 1, the order in which battleResultScene
    // stores them.
    snprintf(line, sizeof line, "%d  +%d   %d  +%d", (int)counted(battleResultStats[2][s], r.second, t, 99999),
             (int)(r.second - counted(0, r.second, t, 99999)), (int)counted(battleResultStats[1][s], r.third, t, 99999),
             (int)(r.third - counted(0, r.third, t, 99999)));
    print(x + 16, y + 72, line);
  }
}

void draw_entries(s32 x, s32 y) {
  print(x + 64, y + 8, menu_text(T_ITEM_HEADING));
  bool full = false;
  const s32 n = std::min(battleResultEntryCount, RESULT_ENTRIES);
  for (s32 i = 0; i < n; ++i) {
    const BattleResultEntry &e = battleResultEntries[i];
    print(x + 20, y + 42 + 20 * i, item_name(e.category, e.index));
    char count[48];
    snprintf(count, sizeof count, "%d%s", (int)e.count, menu_text(T_ITEM_UNIT));
    print(x + 182, y + 42 + 20 * i, count);
    if (e.full) print(x + 230, y + 42 + 20 * i, "*");
    // One full entry is enough to bring up the note below the list, which explains the star.
    full = full || e.full;
  }
  if (full) print(x - 32 + 16, y + 20 * n + 64 + 10, menu_text(T_FULL_NOTE));
}

}  // namespace

// Null puts the real calls back.
void result_calls_for_tests(const ResultCalls *c) { calls = c ? c : &REAL; }

void battle_result_clear_time(s32 frames, s32 *hours, s32 *minutes, s32 *seconds) {
  const s32 f = std::clamp(frames, 0, RESULT_CLEAR_FRAMES_MAX);
  *hours = f / FRAMES_HOUR;
  *minutes = f / FRAMES_MINUTE % 60;
  *seconds = f / FRAMES_SECOND % 60;
}

s32 battle_result_step(bool held, bool pressed, bool repeated, bool released, s32 levelSum, s32 rewardSum) {
  s32 &state = battleResultState, &timer = battleResultStateTimer;
  // Counts the unbroken frames the button is down; letting go starts it again from 0.
  heldFrames = held ? heldFrames + 1 : 0;
  switch (state) {
    case RESULT_ROWS_APPEAR:
      ++timer;
      // A fresh press alone doesn't skip the wait. Letting go does, and so does a repeat from
      // holding on, as does the passing of 180 frames.
      if (timer > ROWS_SHOWN_FRAMES || released || (repeated && !pressed)) {
        state = RESULT_COUNTING;
        timer = 0;
        tickCount = 0;
        if (rewardSum) calls->sound(SOUND_TICK);
      }
      break;
    case RESULT_COUNTING:
      // Holding shortens the count to about 32 frames: with a maximum of 3200 the step is 102,
      // against 1 per frame otherwise. The added 2 keeps holding faster even when the maximum is
      // small.
      timer += held ? battleResultScoreMax / 32 + 2 : 1;
      if (rewardSum && (++tickCount % 4) == 0) calls->sound(SOUND_TICK);
      if (timer > battleResultScoreMax) {
        // Brought back to the exact maximum, since draw_row takes that as finished and the final
        // numbers must not overshoot.
        timer = battleResultScoreMax;
        state = RESULT_TOTALS;
        pc_log("battle: result totals shown");
        levelSounded = false;
        // The hold that sped up the count doesn't carry over: it has to last another 30 frames to
        // leave the totals.
        heldFrames = 0;
      }
      break;
    case RESULT_TOTALS:
      if (!levelSounded && levelSum) {
        for (s32 i = 0; i < 3; ++i) calls->sound(SOUND_LEVEL_UP);
      }
      // Set whether or not a level was gained, so the sound is considered on the first frame of
      // this state only.
      levelSounded = true;
      if (pressed || heldFrames >= HOLD_ENDS_TOTALS) {
        // Without items the second page is skipped and the screen ends from here.
        if (battleResultEntryCount > 0) {
          state = RESULT_ITEMS;
          timer = 0;
          heldFrames = 0;
          calls->sound(SOUND_PAGE);
        } else {
          state = RESULT_DONE;
        }
      }
      break;
    case RESULT_ITEMS:
      if (pressed) {
        state = RESULT_DONE;
      } else if (held && repeated && ++timer > HOLD_ENDS_ITEMS) {
        state = RESULT_DONE;
      }
      break;
    default:
      state = RESULT_DONE;
      break;
  }
  return state;
}

extern "C" {

s32 battleResultBuildEntries(const BattleRewards *rewards) {
  // Cleared before the checks, so a call that fails leaves no entries from an earlier battle.
  battleResultEntryCount = 0;
  if (!rewards || !battleResultEntries) return 0;
  // Keeps a bad drop count from reading past the reward arrays.
  const s32 drops = std::clamp(rewards->drops, 0, BATTLE_DROPS);
  for (s32 i = 0; i < drops; ++i) {
    const s32 c = rewards->category[i], x = rewards->index[i];
    // Equal drops share a line: 2/5, 2/5 and 1/3 as category/index give two entries, with counts 2
    // and 1. Once the page is full new kinds are left out, but those already listed still count
    // up.
    BattleResultEntry *same = nullptr;
    for (s32 k = 0; k < battleResultEntryCount; ++k)
      if (battleResultEntries[k].category == c && battleResultEntries[k].index == x) same = &battleResultEntries[k];
    if (same) {
      ++same->count;
    } else if (battleResultEntryCount < RESULT_ENTRIES) {
      battleResultEntries[battleResultEntryCount++] = {c, x, 1, 0};
    }
  }
  // A second pass, because the full mark needs the final count of each entry.
  for (s32 k = 0; k < battleResultEntryCount; ++k) {
    BattleResultEntry &e = battleResultEntries[k];
    e.full = e.count + dataBoxChk(e.category, e.index) >= RESULT_FULL_AT;
  }
  return battleResultEntryCount;
}

void battleResultDrawScreen(void) {
  print(18, 19, "RESULT");
  print(167, 31, "ClearTime");
  print(247, 31, "/      :      :");
  s32 h, m, s;
  battle_result_clear_time(battleResultClearFrames, &h, &m, &s);
  char n[8];
  snprintf(n, sizeof n, "%02d", (int)h);
  print(261, 31, n);
  snprintf(n, sizeof n, "%02d", (int)m);
  print(293, 31, n);
  snprintf(n, sizeof n, "%02d", (int)s);
  print(325, 31, n);
  // The item page takes the place of the member rows.
  if (battleResultState == RESULT_ITEMS) {
    if (!battleResultCdServiceResult) print(414, 410, menu_text(T_CONTINUE));
    draw_entries(133, 140);
    return;
  }
  const s32 c = std::min(battleResultMemberCount, (s32)SNAPSHOT_PLACES);
  // Fewer members start lower and further right, which keeps the block centred: three begin at 47,
  // 64 and a single one at 69, 160. Each row then steps 22 right and 111 down.
  for (s32 i = 0; i < c; ++i)
    draw_row(80 - 11 * c + 22 * i, (9 - 3 * c) * 16 + 64 + 111 * i, i,
             battleResultState == RESULT_ROWS_APPEAR ? 0 : battleResultStateTimer);
  if (battleResultState == RESULT_TOTALS) {
    if (battleResultEntryCount > 0)
      print(414, 410, menu_text(T_NEXT_PAGE));
    else if (!battleResultCdServiceResult)
      print(414, 410, menu_text(T_CONTINUE));
  }
}

void battleResultDrawCallback(void) { battleResultDrawScreen(); }

s32 unitPlayVoiceCueId(void) { return 80; }
s32 unitActionVoiceCueId(void) { return 115; }

void battleResultScene(s32) {
  // Every return after this point has to close the arena again.
  if (!zglCdArenaOpen(nullptr, 0)) {  // the default block of the work area
    pc_log("battle: no room for the result screen: not shown");
    return;
  }
  // The counters change width as they count: without a cleared screen each
  // frame's digits would stay under the next's, and the arena under them.
  const ZglScreenClear clear(SCREEN_CLEAR);
  calls->frame();
  battleResultClearFrames = ov01SceneFrameCount();
  battleResultEntries = (BattleResultEntry *)zglCdSectorAlloc(ENTRIES_BYTES);
  battleResultRows = (BattleResultRow *)zglCdSectorAlloc(ROWS_BYTES);
  battleResultStats = (s32(*)[RESULT_STATS_MEMBERS])zglCdSectorAlloc(STATS_BYTES);
  if (!battleResultEntries || !battleResultRows || !battleResultStats) {
    pc_log("battle: no room for the result screen: not shown");
    zglCdArenaClose();
    return;
  }
  memset(battleResultEntries, 0, ENTRIES_BYTES);
  memset(battleResultRows, 0, ROWS_BYTES);
  memset(battleResultStats, 0, STATS_BYTES);
  battleResultMemberCount = std::min(ptGroupCount(), members_in_snapshot());
  BattleEntry *snap[SNAPSHOT_PLACES] = {};
  partySnapshotGet(snap);
  // Must be read before calcResult below, since the counting starts from these values.
  for (s32 i = 0; i < SNAPSHOT_PLACES && i < RESULT_STATS_MEMBERS; ++i) {
    const SlotRecord *r = snap[i] ? slotRecordByIndex(snap[i]->key) : nullptr;
    if (!r) continue;
    battleResultStats[0][i] = r->experienceNeeded;
    battleResultStats[1][i] = r->reward3;
    battleResultStats[2][i] = r->reward2;
    battleResultStats[3][i] = r->experience;
  }
  battleResultBuildEntries(monsGainPtrGet());
  calcResult(battleResultRows);
  if (battleResultMemberCount <= 0) {
    zglCdArenaClose();
    return;
  }
  // The sums only decide whether there is a sound to play; the largest gain sets how long the
  // count lasts.
  s32 levelSum = 0, rewardSum = 0, most = 0;
  for (s32 i = 0; i < SNAPSHOT_PLACES; ++i) {
    const BattleResultRow &r = battleResultRows[i];
    levelSum += r.levels;
    rewardSum += r.experience + r.second + r.third;
    most = std::max({most, r.experience, r.second, r.third});
  }
  // At least 1, so that battles without any gain still have a valid count length.
  battleResultScoreMax = std::max(most, 1);
  // The button repeat is set for the confirm button alone while the screen is up, and set again
  // with another mask on the way out.
  zglPadSetRepeat(0, CONFIRM, 8, 1);
  battleResultState = RESULT_ROWS_APPEAR;
  battleResultStateTimer = 0;
  heldFrames = 0;
  pc_log("battle: result screen shown");
  bool quit = false;
  for (;;) {
    battleResultCdServiceResult = 0;
    const PadPort &p = PadData[0];
    // Leaving for the title is checked first in each frame and works in any state; it also skips
    // the closing sound and the 16 frames at the end.
    if (ov01SoftResetPressed() || (gameWork.flags & GAME_FLAG_TO_TITLE)) {
      gameWork.flags |= GAME_FLAG_TO_TITLE;
      quit = true;
      break;
    }
    if (battleResultState == RESULT_DONE) break;
    battle_result_step(p.buttons & CONFIRM, p.pressed & CONFIRM, p.repeat & CONFIRM, p.released & CONFIRM, levelSum,
                       rewardSum);
    // Leaves before drawing, so the finished state never appears on the screen.
    if (battleResultState == RESULT_DONE) {
      calls->sound(SOUND_PAGE);
      break;
    }
    battleResultDrawCallback();
    calls->frame();
  }
  zglPadSetRepeat(0, 0xF00C, 8, 1);
  // Runs sixteen more frames before the tables are given up, except on the way to the title.
  if (!quit)
    for (s32 i = 0; i < 16; ++i) calls->frame();
  calcDeadReset();
  zglCdArenaClose();
  // The arena is closed, so these would point at memory that is no longer theirs;
  // battleResultBuildEntries tests for the null.
  battleResultEntries = nullptr;
  battleResultRows = nullptr;
  battleResultStats = nullptr;
  pc_log("battle: result screen closed");
}
}
