/*
 * Implements the functions that battle scripts call by name, and keeps the settings they leave
 * behind in one shared block, bs. A native checks its argument count, then its values, and then
 * changes bs or calls the battle, sound, effect or light code; a bad count and many bad values
 * also request a jump to key 2. runtimeInitState clears bs and registers the samp and deb tables,
 * while batRegisterNatives registers the bat table. The getters at the end hand the stored
 * settings to the rest of the game.
 */
#include "game2/script/battle_natives.h"

#include <cstring>

#include "game2/battle/key_cmd.h"
#include "game2/battle/scene.h"
#include "game2/battle/script_events.h"
#include "game2/battle/stock.h"
#include "game2/battle/tables.h"
#include "game2/battle/unit.h"
#include "game2/effect/sef_light.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/sound.h"
#include "game2/render/pxy.h"
#include "platform/console/log.h"

namespace {

// posDataEntry and monsTblEntry point into a script thread's globals, not at copies, so they hold
// only while that image stays in place.
struct BatState {
  f32 runtimePos[4];
  s32 runtimeDir[3];
  sLightSet lightBlock;
  s32 bgmIndex;
  s32 runEffFirst, runEffSecond;
  s32 *posDataEntry;
  s32 *monsTblEntry;
  s32 posDataWords, monsTblWords;  // from the entry to the image's last global
  s32 cameraSetting;
};
BatState bs;

constexpr s32 kBgmSilent = 90;

s32 count(SbThread *t) { return VM_PLUGIN_CNT_GET(t); }
bool given(SbThread *t, s32 i) { return !vmArgTagIsZero(t, i); }
// Arguments count from 1, and one past the count reads as 0, so optional trailing arguments need
// no check of their own.
s32 arg(SbThread *t, s32 i) { return i <= count(t) ? vmArgGet(t, i) : 0; }

// Key 2 and 0 below the row's least count.
bool too_few(SbThread *t, s32 n) {
  // Callers return 0 at once when this is true; the jump has been requested by then.
  if (count(t) >= n) return false;
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return true;
}

// Global `index` of the thread's image, or null (with a line) outside it:
// no address is formed past the globals.
s32 *global_at(SbThread *t, s64 index, const char *what) {
  // The index is 64-bit so that a script's base plus an offset cannot wrap round before the test.
  if (index >= 0 && index < (s64)t->globalCount) return &t->globals[index];
  pc_log("bat: %s: global %lld lies outside the image's %u", what, (long long)index, (unsigned)t->globalCount);
  return nullptr;
}

// The globals from `entry` (one of the image's) to the last.
s32 words_from(SbThread *t, const s32 *entry) { return (s32)(t->globalCount - (u32)(entry - t->globals)); }

// The rows whose battle operation is not built: the count checked, a unit
// argument refused unless it names a live unit, then the least form.
struct Pending {
  const char *name;
  s32 least;
  s32 unitArg;  // 0 none
};
// The position is the row number that pending<Row> uses, so entries must not be moved without
// changing the BAT_PENDING numbers in batMethods. Rows with a native of their own are not read
// from here.
constexpr Pending kPending[BAT_NATIVES] = {
    {"posDataSet", 1, 0},     {"monsTblSet", 2, 0},    {"monsSetNoGet", 0, 0},  {"thinkSet", 4, 1},
    {"thinkSet2", 4, 1},      {"thinkSetEnd", 1, 1},   {"atkTbl", 2, 1},        {"atkTblGet", 3, 0},
    {"cameraSet", 1, 0},      {"actorGet", 1, 1},      {"unitParaGet", 2, 1},   {"unitParaSet", 3, 1},
    {"createEffect", 2, 0},   {"createEffectPos", 2, 0}, {"loadEffect", 2, 0}, {"loadWaitEffect", 0, 0},
    {"tecParaGet", 2, 0},     {"unitStatGet", 3, 1},   {"unitStatSet", 3, 1},   {"counterBoost", 1, 1},
    {"boost", 1, 1},          {"VPadEnable", 0, 0},    {"VPadDisable", 0, 0},   {"VPadSet", 1, 0},
    {"msgPut", 3, 0},         {"msgPutWait", 0, 0},    {"setFog", 8, 0},        {"setMoveCmd", 1, 0},
    {"initLight", 0, 0},      {"setLight", 1, 0},      {"pari", 4, 1},          {"partyDataGet", 2, 0},
    {"partyDataSet", 3, 0},   {"plPosInit", 2, 0},     {"plDirInit", 2, 0},     {"unitCreate", 5, 0},
    {"unitLoad", 1, 0},       {"unitLoadWait", 0, 0},  {"unitBind", 2, 2},      {"unitBind2", 2, 2},
    {"arrowOn", 3, 0},        {"arrowOff", 0, 0},      {"bgmPlay", 1, 0},       {"bgmStop", 0, 0},
    {"unitTblBitGet", 0, 0},  {"frameCntGet", 0, 0},   {"ETGet", 0, 0},         {"unitDirChk", 2, 1},
    {"runEffSet", 1, 0},      {"decoDisp", 1, 0},      {"decoDisp2", 1, 0},     {"namePut", 5, 0},
    {"scale", 2, 1},          {"streamPlay", 1, 0},    {"unitDirGet", 1, 1},    {"unitDefAreaGet", 1, 1},
    {"cfFlagSet", 1, 0},      {"bgmFade", 2, 0},       {"unitFade", 2, 1},      {"stockGet", 1, 0},
    {"unitMotWait", 1, 1},    {"partsHide", 2, 1},     {"partsShow", 2, 1},
};

template <int Row>
s32 pending(SbThread *t, s32 *) {
  const Pending &p = kPending[Row];
  if (too_few(t, p.least)) return 0;
  // unitArg is the argument's position, not a flag: for unitBind it is 2, so the second argument
  // must name a unit.
  if (p.unitArg && !unitPtrGet(arg(t, p.unitArg))) return 0;
  // Each Row is its own template instance with its own flag, so one native's report does not
  // silence another's.
  static u32 told = 0;
  if (!told) pc_stub_hit("bat", p.name, &told);
  return 0;
}

s32 batPosDataSet(SbThread *t, s32 *) {
  if (too_few(t, 1)) return 0;
  // Two steps: argument 1 is the index of a global that holds the entry's index. With argument 5
  // and global 5 holding 40, the entry is global 40. A bad index at either step keeps the earlier
  // setting and requests no jump.
  const s32 *n = global_at(t, arg(t, 1), "posDataSet");
  s32 *entry = n ? global_at(t, *n, "posDataSet") : nullptr;
  if (!entry) return 0;
  bs.posDataEntry = entry;
  bs.posDataWords = words_from(t, entry);
  return 1;
}

s32 batMonsTblSet(SbThread *t, s32 *) {
  if (too_few(t, 2)) return 0;
  const s32 *n = global_at(t, arg(t, 1), "monsTblSet");
  if (!n) return 0;
  const s64 base = *n;
  s32 entries = 0;
  // Counts entries up to a zero, the end of the globals or BAT_MONS_TABLE_MOST, whichever comes
  // first. An empty list is refused below.
  while (entries < BAT_MONS_TABLE_MOST) {
    const s32 *e = global_at(t, base + entries, "monsTblSet");
    if (!e || *e == 0) break;
    ++entries;
  }
  if (entries == 0) {
    sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
    return 0;
  }
  const s32 choice = arg(t, 2);
  // A choice outside the list falls back to its first entry and is not refused.
  const s64 at = base + (choice >= 0 && choice < entries ? choice : 0);
  // With base 20 and choice 0, if global 20 holds 50, global 21 holds 7 and global 50 holds 60,
  // the entry becomes global 60 and the map number 7.
  const s32 *first = global_at(t, at, "monsTblSet"), *second = global_at(t, at + 1, "monsTblSet");
  const s32 *table = first ? global_at(t, *first, "monsTblSet") : nullptr;
  s32 *entry = table ? global_at(t, *table, "monsTblSet") : nullptr;
  // Every index is checked before this point, so a failed call changes neither the map number nor
  // the stored table.
  if (!second || !entry) return 0;
  monsTblMapNoSet(*second);
  bs.monsTblEntry = entry;
  bs.monsTblWords = words_from(t, entry);
  return 1;
}

s32 batMonsSetNoGet(SbThread *, s32 *) { return cfMonsSetNoGet(); }

// Key 2 with a line naming the native: a script value the battle refuses.
s32 refused(SbThread *t, const char *native, const char *what, s32 value) {
  // Returns 0, so a native can log, request the jump and leave in a single return statement.
  pc_log("bat: %s: %s %d refused", native, what, (int)value);
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return 0;
}

// A unit argument: a unit of the table, else key 2.
BattleUnit *unit_arg(SbThread *t, s32 i, const char *native) {
  BattleUnit *u = unitPtrGet(arg(t, i));
  // The refusal is complete here; a caller that gets null just returns 0.
  if (!u) refused(t, native, "unit", arg(t, i));
  return u;
}

// One body for three natives: thinkSet dispatches and ends, thinkSet2 only dispatches, and
// thinkSetEnd only ends and so needs just the unit.
s32 think(SbThread *t, bool dispatch, bool end) {
  const char *native = dispatch ? (end ? "thinkSet" : "thinkSet2") : "thinkSetEnd";
  if (too_few(t, dispatch ? 4 : 1)) return 0;
  BattleUnit *u = unit_arg(t, 1, native);
  if (!u) return 0;
  // Argument 4 may name no unit; null is then passed on and not refused. A failed dispatch returns
  // before the end is sent.
  if (dispatch && !thinkDispatch(u, arg(t, 2), arg(t, 3), unitPtrGet(arg(t, 4))))
    return refused(t, native, "think command kind", arg(t, 2));
  if (end) thinkSendEnd(u);
  return 1;
}

// A table of globals from `index` to the image's last.
s32 *table_arg(SbThread *t, s32 i, const char *native, s32 *words) {
  // The argument is the table's own index, without the extra step through a global that posDataSet
  // takes. A bad index also requests key 2 here.
  s32 *g = global_at(t, arg(t, i), native);
  if (!g) {
    sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
    return nullptr;
  }
  *words = words_from(t, g);
  return g;
}

s32 batAtkTbl(SbThread *t, s32 *) {
  if (too_few(t, 2)) return 0;
  BattleUnit *u = unit_arg(t, 1, "atkTbl");
  s32 words = 0;
  // The table is not looked up when the unit was refused, so a bad call makes one jump request,
  // not two.
  s32 *table = u ? table_arg(t, 2, "atkTbl", &words) : nullptr;
  if (!table) return 0;
  // Left out, the key count is 10, which is also the most allowed; 0 is accepted.
  const s32 n = given(t, 3) ? arg(t, 3) : 10;
  if (n < 0 || n > 10) return refused(t, "atkTbl", "command key count", n);
  return atkTblBuild(u, table, words, n);
}

s32 batAtkTblGet(SbThread *t, s32 *) {
  if (too_few(t, 3)) return 0;
  s32 words = 0;
  const s32 *table = table_arg(t, 2, "atkTblGet", &words);
  if (!table) return 0;
  const s32 i = arg(t, 3);
  // Word 0 holds the number of pairs, and pair i sits in words 1 + 2i and 2 + 2i. Pair 2 takes
  // words 5 and 6, so at least 7 words must remain.
  if (i < 0 || i >= table[0] || 1 + 2 * i + 1 >= words) return refused(t, "atkTblGet", "pair", i);
  return atkTblFieldGet(arg(t, 1), table, words, i);
}

s32 batUnitParaGet(SbThread *t, s32 *) {
  if (too_few(t, 2)) return 0;
  BattleUnit *u = unit_arg(t, 1, "unitParaGet");
  if (!u) return 0;
  // A separate flag is needed because 0 is a valid field value and cannot mark a refused field.
  s32 ok = 0;
  const s32 v = unitParaFieldGet(u, arg(t, 2), &ok);
  return ok ? v : refused(t, "unitParaGet", "field", arg(t, 2));
}

s32 batUnitParaSet(SbThread *t, s32 *) {
  if (too_few(t, 3)) return 0;
  BattleUnit *u = unit_arg(t, 1, "unitParaSet");
  if (!u) return 0;
  if (!unitParaFieldSet(u, arg(t, 2), arg(t, 3))) return refused(t, "unitParaSet", "field", arg(t, 2));
  return 1;
}

s32 batCreateEffect(SbThread *t, s32 *) {
  if (too_few(t, 2)) return 0;
  // The owner is optional, and a third argument that names no unit also gives null without a
  // refusal.
  effectSendOwned(arg(t, 1), arg(t, 2), given(t, 3) ? unitPtrGet(arg(t, 3)) : nullptr);
  return 1;
}

s32 batTecParaGet(SbThread *t, s32 *) {
  if (too_few(t, 2)) return 0;
  return tecParaFieldGet(arg(t, 1), arg(t, 2));
}

// The message's text lives in the script's library: a key of none shows
// nothing.
s32 batMsgPut(SbThread *t, s32 *) {
  if (too_few(t, 3)) return 0;
  const char *text = vmKeyedEntryGet(t, arg(t, 3));
  if (!text) return refused(t, "msgPut", "text key", arg(t, 3));
  // Optional values are 60 steps, width 428 and height 40. Zero steps pass, but a size must be
  // above zero, and the log shows the first value that fails.
  const s32 steps = given(t, 4) ? arg(t, 4) : 60, w = given(t, 5) ? arg(t, 5) : 428, h = given(t, 6) ? arg(t, 6) : 40;
  if (steps < 0 || w <= 0 || h <= 0) return refused(t, "msgPut", "size", steps < 0 ? steps : w <= 0 ? w : h);
  msgPutObject(arg(t, 1), arg(t, 2), text, steps, w, h);
  return 1;
}

s32 batMsgPutWait(SbThread *, s32 *block) {
  // The flag is raised only while the message is still up; otherwise it is left as the caller set
  // it.
  if (!battleMsgEndChk()) *block = 1;
  return 1;
}

s32 batPartyDataGet(SbThread *t, s32 *) {
  if (too_few(t, 2)) return 0;
  return boostGaugeGetSlot(arg(t, 1), arg(t, 2));
}

s32 batPartyDataSet(SbThread *t, s32 *) {
  if (too_few(t, 3)) return 0;
  boostGaugeSetSlot(arg(t, 1), arg(t, 2), arg(t, 3));
  return 1;
}

s32 batStreamPlay(SbThread *t, s32 *) {
  if (too_few(t, 1)) return 0;
  const char *name = vmKeyedEntryGet(t, arg(t, 1));
  // The length must stay below SOUND_PATH_MAX to leave room for the ending zero. Testing before
  // slot 1 is reopened means a refused name does not disturb it.
  if (!name || !*name || strlen(name) >= SOUND_PATH_MAX) return refused(t, "streamPlay", "stream name key", arg(t, 1));
  soundSlotReopen(1);
  streamSetLevel(1);
  streamSlotSetFile(1, name);
  return 1;
}
s32 batThinkSet(SbThread *t, s32 *) { return think(t, true, true); }
s32 batThinkSet2(SbThread *t, s32 *) { return think(t, true, false); }
s32 batThinkSetEnd(SbThread *t, s32 *) { return think(t, false, true); }

s32 batCameraSet(SbThread *t, s32 *) {
  if (too_few(t, 1)) return 0;
  // Only stored; cameraSettingGet passes it on.
  bs.cameraSetting = arg(t, 1);
  return 1;
}

s32 batVPadEnable(SbThread *, s32 *) {
  dataVPadModeSet(1);
  return 1;
}
s32 batVPadDisable(SbThread *, s32 *) {
  dataVPadModeSet(0);
  return 1;
}

void apply_lights() {
  // The whole block goes to the renderer, the effects and the units each time, so a change to one
  // light reaches them together with the others.
  pxySetDefaultLight(&bs.lightBlock);
  sefLightSetsApply(&bs.lightBlock);
  unitTblBodySetLight(&bs.lightBlock);
}

s32 batSetFog(SbThread *t, s32 *) {
  if (too_few(t, 8)) return 0;
  f32 colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Arguments 2 to 5 are hundredths, so 250 becomes 2.5.
  for (s32 k = 0; k < 4; ++k) bs.runtimePos[k] = (f32)arg(t, 2 + k) / 100.0f;
  // Arguments 6 to 8 are kept as integers for the units and converted to floats for the effects,
  // in one assignment.
  for (s32 k = 0; k < 3; ++k) colour[k] = (f32)(bs.runtimeDir[k] = arg(t, 6 + k));
  sefSetFogOverride(bs.runtimePos, colour);
  const s32 flags = arg(t, 1);
  // The effect override above is set whatever the flags are. Bits 0 and 1 add the two unit calls,
  // and a value of 3 makes both.
  if (flags & 1) unitBodySetFog(bs.runtimePos, bs.runtimeDir);
  if (flags & 2) unitTblBodySetFog(bs.runtimePos, bs.runtimeDir);
  return 1;
}

s32 batInitLight(SbThread *, s32 *) {
  zglLightSetDefault(&bs.lightBlock);
  apply_lights();
  return 1;
}

s32 batSetLight(SbThread *t, s32 *) {
  if (too_few(t, 1)) return 0;
  const s32 light = arg(t, 1);
  // An unknown light number is ignored and the script sees success; there is no jump.
  if (light < 0 || light > 7) return 1;
  // Argument 2 alone decides whether there is a colour, and argument 5 whether there is a
  // direction. Later parts left off the end then read as 0.
  const bool has_colour = given(t, 2), has_dir = given(t, 5);
  const ZglVector colour = has_colour ? ZglVector{(f32)arg(t, 2) / 255.0f, (f32)arg(t, 3) / 255.0f,
                                                  (f32)arg(t, 4) / 255.0f, 1.0f}
                                      : ZglVector{0.5f, 0.5f, 0.5f, 1.0f};
  const ZglVector dir = has_dir ? ZglVector{(f32)arg(t, 5) / 100.0f, (f32)arg(t, 6) / 100.0f, (f32)arg(t, 7) / 100.0f,
                                            1.0f}
                                : ZglVector{0, 0, 1.0f, 1.0f};
  ZglVector *v = bs.lightBlock.v;
  // Lights 0 to 2 put the direction in v[0] to v[2] and the colour in v[7] to v[9]; light 1 fills
  // v[1] and v[8].
  if (light <= 2) {
    v[light] = dir;
    v[7 + light] = colour;
  } else if (light == 3) {
    v[6] = dir;
    v[13] = colour;
  } else if (light == 4) {
    v[14] = colour;
  } else {
    // Lights 5 to 7 use v[15] to v[17]. The w stays 1 only when both colour and direction were
    // given.
    v[10 + light] = dir;
    if (!has_colour || !has_dir) v[10 + light].w = 0.0f;
  }
  apply_lights();
  return 1;
}

BattleSpawnRow *party_row(SbThread *t) {
  const s32 member = arg(t, 1);
  // The pointer is into the shared party list, so callers edit the list itself. A bad member is
  // logged without a jump.
  if (member >= 0 && member < OV01_PARTY_TABLE_ROWS) return &ov01PartyListGet()[member];
  pc_log("bat: party list member %d is none of the %d", (int)member, (int)OV01_PARTY_TABLE_ROWS);
  return nullptr;
}

s32 batPlPosInit(SbThread *t, s32 *) {
  if (too_few(t, 2)) return 0;
  BattleSpawnRow *r = party_row(t);
  if (!r) return 0;
  r->position = arg(t, 2);
  return 1;
}

s32 batPlDirInit(SbThread *t, s32 *) {
  if (too_few(t, 2)) return 0;
  BattleSpawnRow *r = party_row(t);
  if (!r) return 0;
  s32 d = arg(t, 2);
  // 360 itself is kept, while 450 becomes 90 and 720 becomes 0.
  if (d > 360) d %= 360;
  // Raised a turn at a time, without the overflow of a loop near the bottom.
  if (d < 0) d = d % 360 == 0 ? 0 : 360 + d % 360;
  r->facing = d;
  return 1;
}

s32 batBgmPlay(SbThread *t, s32 *) {
  if (too_few(t, 1)) return 0;
  // Only records the index for bgmIndexGet; no sound call is made here.
  bs.bgmIndex = arg(t, 1);
  return 1;
}

s32 batBgmStop(SbThread *, s32 *) {
  // Stops slot 0 but keeps the recorded index.
  soundSlotStop(0);
  return 1;
}

s32 batUnitTblBitGet(SbThread *, s32 *) {
  BattleUnit **tbl = nullptr;
  const s32 n = unitTblGet(2, &tbl);
  s32 bits = 0;
  // Bit i stands for table place i, so units in places 0 and 2 give 5. The limit of 32 keeps the
  // shift inside the result, and a null table gives 0.
  for (s32 i = 0; tbl && i < n && i < 32; ++i)
    if (tbl[i]) bits |= 1 << i;
  return bits;
}

s32 batFrameCntGet(SbThread *, s32 *) { return ov01SceneFrameCount(); }

s32 batRunEffSet(SbThread *t, s32 *) {
  if (too_few(t, 1)) return 0;
  // The first number is fixed; the script chooses only the second.
  bs.runEffFirst = BAT_RUN_EFFECT;
  bs.runEffSecond = arg(t, 1);
  return 1;
}

s32 batCfFlagSet(SbThread *t, s32 *) {
  if (too_few(t, 1)) return 0;
  // Bits are added to those already set, so this native cannot clear one.
  cfEventSet(cfEventGet() | (u32)arg(t, 1));
  return 1;
}

s32 batBgmFade(SbThread *t, s32 *) {
  if (too_few(t, 2)) return 0;
  const s32 level = arg(t, 1);
  // The value 90 is a marker for silence, not a volume: it sets level 0 and leaves argument 2
  // unused.
  if (level == kBgmSilent)
    bgmSlotLevelSet(0);
  else
    soundSlotSetVolume(0, level, arg(t, 2));
  return 1;
}

s32 batStockGet(SbThread *t, s32 *) {
  if (too_few(t, 1)) return 0;
  const s32 i = arg(t, 1);
  if (i < 0 || i >= ACT_STOCK_ENTRIES) return 0;
  const BattleUnit *unit = actStockGet()->order[i];
  u16 first = 0;
  // Returns the unit's first two bytes as a number, copied out because the pointer has another
  // type. An empty place and an index out of range both give 0.
  if (unit) memcpy(&first, unit, sizeof first);
  return first;
}

}  // namespace

extern "C" {

s32 sampFontPut(SbThread *t, s32 *) {
  const s32 n = VM_PLUGIN_CNT_GET(t);
  // Unlike the bat natives, a short call or an unknown key is only logged, and the script goes on
  // with 1.
  const char *text = n >= 3 ? vmKeyedEntryGet(t, vmArgGet(t, 3)) : nullptr;
  if (!text) {
    pc_log("samp: fontPut: no text of the library to print");
    return 1;
  }
  zglFontPrint(vmArgGet(t, 1), vmArgGet(t, 2), (u32)-1, text);
  return 1;
}

s32 sampPadRead(SbThread *t, s32 *) {
  const s32 mode = VM_PLUGIN_CNT_GET(t) >= 1 ? vmArgGet(t, 1) : 0;
  const PadPort &p = PadData[0];
  // Reads the first pad port; no argument, or a mode other than 1 or 2, gives the buttons held.
  return mode == 1 ? p.pressed : mode == 2 ? p.repeat : p.buttons;
}

s32 debPut(SbThread *, s32 *) { return 1; }

const SbNativeMethod sampNativeTable[SAMP_NATIVES + 1] = {
    {"fontPut", sampFontPut}, {"padRead", sampPadRead}, {nullptr, nullptr}};
const SbNativeMethod debNativeTable[DEB_NATIVES + 1] = {{"put", debPut}, {nullptr, nullptr}};

void runtimeInitState(void) {
  // Also drops the table pointers into the script globals, so the getters return null and zero
  // words until a script sets them again.
  memset(&bs, 0, sizeof bs);
  sbNativeOwnerAdd("samp", sampNativeTable);
  sbNativeOwnerAdd("deb", debNativeTable);
}

#define BAT_PENDING(n) {kPending[n].name, pending<n>}
// The number in BAT_PENDING must equal the row's own position, since it picks the name and checks
// from kPending. A finished native replaces its BAT_PENDING entry in place, and the null row ends
// the table.
const SbNativeMethod batMethods[BAT_NATIVES + 1] = {
    {"posDataSet", batPosDataSet},   {"monsTblSet", batMonsTblSet}, {"monsSetNoGet", batMonsSetNoGet},
    {"thinkSet", batThinkSet},       {"thinkSet2", batThinkSet2},   {"thinkSetEnd", batThinkSetEnd},
    {"atkTbl", batAtkTbl},                  {"atkTblGet", batAtkTblGet},                {"cameraSet", batCameraSet},
    BAT_PENDING(9),                  {"unitParaGet", batUnitParaGet},               {"unitParaSet", batUnitParaSet},
    {"createEffect", batCreateEffect},                 BAT_PENDING(13),               BAT_PENDING(14),
    BAT_PENDING(15),                 {"tecParaGet", batTecParaGet},               BAT_PENDING(17),
    BAT_PENDING(18),                 BAT_PENDING(19),               BAT_PENDING(20),
    {"VPadEnable", batVPadEnable},   {"VPadDisable", batVPadDisable}, BAT_PENDING(23),
    {"msgPut", batMsgPut},                 {"msgPutWait", batMsgPutWait},               {"setFog", batSetFog},
    BAT_PENDING(27),                 {"initLight", batInitLight},   {"setLight", batSetLight},
    BAT_PENDING(30),                 {"partyDataGet", batPartyDataGet},               {"partyDataSet", batPartyDataSet},
    {"plPosInit", batPlPosInit},     {"plDirInit", batPlDirInit},   BAT_PENDING(35),
    BAT_PENDING(36),                 BAT_PENDING(37),               BAT_PENDING(38),
    BAT_PENDING(39),                 BAT_PENDING(40),               BAT_PENDING(41),
    {"bgmPlay", batBgmPlay},         {"bgmStop", batBgmStop},       {"unitTblBitGet", batUnitTblBitGet},
    {"frameCntGet", batFrameCntGet}, BAT_PENDING(46),               BAT_PENDING(47),
    {"runEffSet", batRunEffSet},     BAT_PENDING(49),               BAT_PENDING(50),
    BAT_PENDING(51),                 BAT_PENDING(52),               {"streamPlay", batStreamPlay},
    BAT_PENDING(54),                 BAT_PENDING(55),               {"cfFlagSet", batCfFlagSet},
    {"bgmFade", batBgmFade},         BAT_PENDING(58),               {"stockGet", batStockGet},
    BAT_PENDING(60),                 BAT_PENDING(61),               BAT_PENDING(62),
    {nullptr, nullptr},
};
#undef BAT_PENDING

void batRegisterNatives(void) { sbNativeOwnerAdd("bat", batMethods); }

s32 *posDataGet(void) { return bs.posDataEntry; }
s32 *monsTblGet(void) { return bs.monsTblEntry; }
// With no entry set the length is 0, so a caller can test the length alone.
s32 posDataWordsGet(void) { return bs.posDataEntry ? bs.posDataWords : 0; }
s32 monsTblWordsGet(void) { return bs.monsTblEntry ? bs.monsTblWords : 0; }
s32 cameraSettingGet(void) { return bs.cameraSetting; }
// Either output may be null when the caller wants just the other. The pointers lead to the live
// values, which the next setFog changes.
void runtimeFogPtrGet(f32 **pos, s32 **dir) {
  if (pos) *pos = bs.runtimePos;
  if (dir) *dir = bs.runtimeDir;
}
// This is the live block; a change made through it is not passed on until apply_lights runs, and
// initLight resets the block first.
sLightSet *lightBlockGet(void) { return &bs.lightBlock; }
s32 bgmIndexGet(void) { return bs.bgmIndex; }
void runEffGet(s32 *first, s32 *second) {
  if (first) *first = bs.runEffFirst;
  if (second) *second = bs.runEffSecond;
}

// The units' actors are not reachable until the battle's units carry them.
void unitBodySetFog(const f32 *, const s32 *) { PC_STUB("bat", "unitBodySetFog: no monster actors yet"); }
void unitTblBodySetFog(const f32 *, const s32 *) { PC_STUB("bat", "unitTblBodySetFog: no unit actors yet"); }
void unitTblBodySetLight(const sLightSet *) { PC_STUB("bat", "unitTblBodySetLight: no unit actors yet"); }

}  // extern "C"
