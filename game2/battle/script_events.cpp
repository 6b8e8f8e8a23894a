// The battle's side of its script: events for the units' threads, the
// think commands and tables the natives ask for, the timed message, the
// battle's sounds and the grey screen fill and flash.
#include "game2/battle/script_events.h"

#include <cstring>

#include "common/battle/gr.h"
#include "game2/battle/batdat.h"
#include "game2/battle/calc_item.h"
#include "game2/battle/cmd_exec.h"
#include "game2/battle/entry.h"
#include "game2/battle/load.h"
#include "game2/battle/scene.h"
#include "game2/battle/stock.h"
#include "game2/battle/tables.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/engine/sound.h"
#include "game2/script/battle_natives.h"
#include "game2/script/sb_thread.h"
#include "game2/ui/cursor.h"
#include "platform/console/log.h"

namespace {

// The one pair event that has to be answered with a command: unitScriptPairEventSend ends the
// unit's turn when it cannot be delivered.
constexpr s32 THINK_ASK = 1;
constexpr s32 VOICE_PAN = 64;
constexpr s32 STREAM_SLOT_MUSIC = 0, STREAM_SLOT_VOICE = 1;
constexpr const char *kBgmTracks[BGM_TRACKS] = {"battle01", "battle02", "boss01", "boss02", "bosslast", "fanfale01"};

// Returns 0 with no script loaded or no thread to address, else what sbThreadEnqueue returns. The
// pair sender relies on that 0 to notice an ask nobody will receive.
s32 post(s32 thread, s32 event, s32 word2, s32 word3) {
  SbImage *image = ov01ScriptKeyGet();
  if (!image || thread == 0) return 0;
  SbMessage m{};
  m.event = event;
  m.value[0] = word2;
  m.value[1] = word3;
  return sbThreadEnqueue(image, thread, &m, nullptr);
}

// The unit's number with a second value in the upper half; a unit of none
// (-1) fills the whole word.
s32 packed(BattleUnit *unit, s32 second) { return unitNoGet(unit) | (s32)((u32)second << 16); }
// Masking the low half keeps a negative value from overwriting the high one: packed(-1, 2) gives
// 0x0002FFFF.
s32 packed(s32 low, s32 high) { return (s32)(((u32)low & 0xFFFF) | (u32)high << 16); }

// The timed message's task words.
enum : s32 { MSG_COUNT = 0, MSG_CONFIRM = 1, MSG_ENTRY = 2 };
// Kept at file scope because the text entry is handed this array's address, which has to outlive
// msgPutObject. Only the text's pointer is stored here, not its characters.
const char *msgPages[2] = {nullptr, nullptr};

}  // namespace

extern "C" {

s32 msgBusy = 0;
Ov01Task *screenFillTask = nullptr;

// A unit without a thread of its own, or no unit at all, falls back to the thread number
// cameraSettingGet returns, so the event can still reach the script.
s32 unitScriptEventSend(BattleUnit *unit, s32 event, s32 second, s32 third, s32 fourth) {
  const BattleEntry *e = unit ? unit->entry : nullptr;
  const s32 thread = e && e->unitThread ? e->unitThread : cameraSettingGet();
  return post(thread, event, packed(unit, second), packed(third, fourth));
}

// The ask carries the plain unit number in word 2 and drops other; every other kind packs the two
// together. A failed ask queues a turn end in its place, while other kinds just report 0.
s32 unitScriptPairEventSend(BattleUnit *unit, s32 kind, s32 other, s32 third, s32 fourth) {
  const BattleEntry *e = unit ? unit->entry : nullptr;
  const s32 word2 = kind == THINK_ASK ? unitNoGet(unit) : packed(unit, other);
  const s32 posted = e && e->pairThread ? post(e->pairThread, kind, word2, packed(third, fourth)) : 0;
  if (!posted && kind == THINK_ASK && unit) {
    pc_log("battle: unit %d has no think thread to ask: its turn ends", (int)unitNoGet(unit));
    thinkSendEnd(unit);
  }
  return posted;
}

// Turns a think choice into one queued command. 0 means no unit or an unknown kind, with nothing
// queued; 1 means a command went into the unit's list.
s32 thinkDispatch(BattleUnit *unit, s32 kind, s32 value, BattleUnit *target) {
  if (!unit) return 0;
  BattleCommand c{};
  switch (kind) {
    case 0: case 2: case 7: case 37:
      c.type = kind;
      break;
    case 1: {
      c.type = CMD_TYPE_TECHNIQUE;
      // value counts from 0 and the key entries from 1, so 0 to 9 read entries 1 to 10. A value
      // out of range, such as 12, or an empty entry falls back to entry 1.
      c.technique = value >= 0 && value < 10 ? tableKeyEntryGet(unit, value + 1) : 0;
      if (c.technique == 0) c.technique = tableKeyEntryGet(unit, 1);
      c.target = target;
      break;
    }
    case 3: {
      const EtherRecord *r = etherRecordGet(value);
      // When the ether is missing or not usable now, c stays as initialised and is still queued,
      // so the caller gets 1 here too.
      if (r && calcEthEnableChk(unit, value)) {
        c.type = CMD_TYPE_ETHER;
        c.technique = r->technique;
        c.target = target;
        c.level = value;
      }
      break;
    }
    case 6:
      c.type = 6;
      c.technique = value;
      break;
    case 14:
      // Its word 3 (1) is read by no one; the record's word 3 is a unit here.
      c.type = 14;
      c.technique = value;
      break;
    default:
      return 0;
  }
  pc_log("battle: unit %d's think queues command type %d (technique %d)", (int)unitNoGet(unit), (int)c.type,
         (int)c.technique);
  cmdListSet(unit, &c);
  return 1;
}

void thinkSendEnd(BattleUnit *unit) {
  BattleCommand end{};
  end.type = CMD_TYPE_TURN_END;
  cmdListSet(unit, &end);
  tgtSelectModeEnd();
}

// Lists every technique and target the unit could use now. Word 0 is the number of pairs, followed
// by two words a pair: the technique's index from 0, which thinkDispatch kind 1 takes as its
// value, and the target's unit number.
s32 atkTblBuild(BattleUnit *unit, s32 *table, s32 words, s32 count) {
  if (!table || words < 1) return 0;
  table[0] = 0;
  if (!unit) return 0;
  if (count > 10) count = 10;
  s32 pairs = 0;
  for (s32 j = 0; j < count; ++j) {
    const s32 technique = tableKeyEntryGet(unit, j + 1);
    const TecRecord *t = tecRecordGet(technique);
    if (technique == 0 || !t) continue;
    BattleUnit **side = nullptr;
    const s32 n = unitTblGet(calcTrg2PE(unit, t->targetFlags), &side);
    for (s32 i = 0; i < n; ++i) {
      BattleUnit *u = side[i];
      if (!u || (u->flags & UNIT_OUT) || !battleEffectApplies(unit, technique, u)) continue;
      // Stops before a pair that would not fit whole. With words 5, two pairs fill words 1 to 4,
      // and a third would need 7 words, so the table ends with a count of 2.
      if (1 + 2 * (pairs + 1) > words) return table[0] = pairs;
      table[1 + 2 * pairs] = j;
      table[2 + 2 * pairs] = unitNoGet(u);
      ++pairs;
    }
  }
  return table[0] = pairs;
}

// Field 1 is a pair's technique index and field 2 its unit number; any other field gives the pair
// count. Pair 1, field 2 reads word 1 + 2 + 1 = 4. An index past the count gives 0, which is also
// a valid technique index, so callers should bound i by the count.
s32 atkTblFieldGet(s32 field, const s32 *table, s32 words, s32 i) {
  if (!table || words < 1) return 0;
  if (field != 1 && field != 2) return table[0];
  const s32 at = 1 + 2 * i + (field - 1);
  if (i < 0 || i >= table[0] || at >= words) return 0;
  return table[at];
}

// ok tells only whether the field number is valid, so a missing unit gives 0 with ok still set.
// Fields without a named member are read by byte offset into the entry, which ties these numbers
// to BattleEntry's layout.
s32 unitParaFieldGet(BattleUnit *unit, s32 field, s32 *ok) {
  if (ok) *ok = field >= 0 && field < SCRIPT_PARA_FIELDS;
  if (!unit || !unit->entry || field < 0 || field >= SCRIPT_PARA_FIELDS) return 0;
  const BattleEntry *e = unit->entry;
  const BatUnitRecord &r = e->record;
  const u8 *b = (const u8 *)e;
  switch (field) {
    case 0: return r.maxHp;
    case 1: case 2: case 3: case 4: case 5: {
      s16 v;
      memcpy(&v, b + 6 + 2 * (field - 1), sizeof v);
      return v;
    }
    case 6: case 7: case 8: return (s8)b[16 + field - 6];
    case 9: return e->hp;
    case 10: return e->ep;
    case 11: return e->key;
    case 12: return e->downState;
    case 13: return e->actionLevel;
    case 14: return (s8)b[19];
    case 15: {
      s16 v;
      memcpy(&v, b + 28, sizeof v);
      return v;
    }
    case 16: return e->positionSlot;
    case 37: return e->boost;
    // The remaining fields are signed bytes in a row: field 17 is byte 32, field 18 byte 33.
    default: return (s8)b[field + 15];
  }
}

// Mirrors unitParaFieldGet's offsets, so the two must change together. Returns 0 only for a bad
// field number; a missing unit or field 12, which can be read but not written, is ignored with 1.
s32 unitParaFieldSet(BattleUnit *unit, s32 field, s32 value) {
  if (field < 0 || field >= SCRIPT_PARA_FIELDS) return 0;
  if (!unit || !unit->entry || field == 12) return 1;
  BattleEntry *e = unit->entry;
  u8 *b = (u8 *)e;
  // Narrowing keeps the low bits and clamps nothing: 200 stored in a byte field reads back as -56.
  const s16 v16 = (s16)value;
  switch (field) {
    case 0: e->record.maxHp = value; break;
    case 1: case 2: case 3: case 4: case 5: memcpy(b + 6 + 2 * (field - 1), &v16, sizeof v16); break;
    case 6: case 7: case 8: b[16 + field - 6] = (u8)value; break;
    case 9: e->hp = value; break;
    case 10: e->ep = v16; break;
    case 11: e->key = v16; break;
    case 13: e->actionLevel = (s8)value; break;
    case 14: b[19] = (u8)value; break;
    case 15: memcpy(b + 28, &v16, sizeof v16); break;
    case 16: e->positionSlot = v16; break;
    case 37: e->boost = v16; break;
    default: b[field + 15] = (u8)value; break;
  }
  return 1;
}

s32 tecParaFieldGet(s32 technique, s32 field) {
  const TecRecord *t = technique ? tecRecordGet(technique) : nullptr;
  if (!t) return 0;
  switch (field) {
    case 0: return t->targetFlags;
    case 1: return t->attackKind;
    case 2: return t->effectType;
    case 3: return t->elementMask;
    default: return 0;
  }
}

s32 boostGaugeGetSlot(s32 side, s32 field) {
  const BoostGauge *g = boostGaugeSelect(side);
  if (!g) return 0;
  return field == 0 ? g->stock : field == 1 ? g->progress : field == 2 ? g->capacity : 0;
}

// Values are cut to a signed byte and not held to the capacity; an unknown field changes nothing.
void boostGaugeSetSlot(s32 side, s32 field, s32 value) {
  BoostGauge *g = boostGaugeSelect(side);
  if (!g) return;
  if (field == 0) g->stock = (s8)value;
  if (field == 1) g->progress = (s8)value;
  if (field == 2) g->capacity = (s8)value;
}

void effectSendOwned(s32 group, s32 variant, BattleUnit *unit) { unitEffectStart(unit, group, variant); }

// steps 0 makes a message that stays until it is confirmed; any other count makes a timed one.
// Returns null, with msgBusy untouched, when no task is free.
Ov01Task *msgPutObject(s32 x, s32 y, const char *text, s32 steps, s32 w, s32 h) {
  Ov01Task *t = ov01TaskClaim();
  if (!t) return nullptr;
  t->head.update = msgObjRelease;
  t->head.draw = nullptr;
  t->work[MSG_COUNT].i = steps;
  t->work[MSG_CONFIRM].i = steps == 0 ? 1 : 0;
  msgPages[0] = text;
  msgPages[1] = nullptr;
  t->work[MSG_ENTRY].p = textEntryAlloc(x, y, w, h, 0, msgPages);
  msgBusy = 1;
  pc_log("battle: message \"%s\" for %d steps", text ? text : "", (int)steps);
  return t;
}

// Runs as the message task's update. A timed message of 3 steps returns on the first two calls and
// is removed on the third; a count of 1 goes on the first.
void msgObjRelease(void *task) {
  Ov01Task *t = (Ov01Task *)task;
  TextEntryPanel *entry = (TextEntryPanel *)t->work[MSG_ENTRY].p;
  if (t->work[MSG_CONFIRM].i) {
    if (!textEntryConfirmPoll(entry)) return;
  } else if (t->work[MSG_COUNT].i-- >= 2) {
    return;
  }
  textEntryRemove(entry);
  ov01TaskRelease(t);
  msgBusy = 0;
  pc_log("battle: message gone");
}

s32 battleMsgEndChk(void) { return msgBusy ? 0 : 1; }

// Clears only the page pointers and the flag; a message's task and text entry are not released
// here.
void msgReset(void) {
  msgPages[0] = msgPages[1] = nullptr;
  msgBusy = 0;
}

void seObjectVoiceStart(BattleUnit *unit, s32 voice, s32 volume) {
  if (!unit || !unit->entry) return;
  // The bank goes in the top byte and the voice below it: bank 3, voice 17 gives 0x03000011. Only
  // the bank's low 8 bits survive the shift.
  const u32 key = ((u32)(u16)unit->entry->voiceBank << 24) + (u32)voice;
  // Any negative volume means the current effect volume, while 0 is passed on as a real volume.
  seVoiceStart(key, volume < 0 ? soundCtrl.effectVolume : volume, VOICE_PAN);
}

void seObjectVoiceStartDefault(BattleUnit *unit, s32 voice) { seObjectVoiceStart(unit, voice, -1); }

void unitPlayActionSound(BattleUnit *unit, s32 technique) {
  const TecRecord *t = tecRecordGet(technique);
  if (!unit || !unit->entry || !t) return;
  const s32 c = t->category;
  // These categories play from the unit's voice bank; the others stream a file through the voice
  // slot.
  if (c == 0 || c == 6 || c == 7 || c == 8 || c == 10) {
    const s32 key = unit->entry->key;
    // base is the technique that maps to voice 17: a fixed number for keys 3 and 6, else the
    // unit's first filled key entry. For key 3, technique 13 plays voice 13 - 11 + 17 = 19.
    s32 base = key == 3 ? 11 : key == 6 ? 27 : 0;
    for (s32 n = 1; base == 0 && n <= 10; ++n) base = tableKeyEntryGet(unit, n);
    if (base == 0) return;
    seObjectVoiceStartDefault(unit, technique - base + 17);
    return;
  }
  const char *path = dataBattleCodePathGet(unit, technique);
  if (!path) return;
  soundSlotReopen(STREAM_SLOT_VOICE);
  actionSoundSlotLevelSet(STREAM_SLOT_VOICE);
  adxSetSlotFile(STREAM_SLOT_VOICE, path);
}

s32 streamSlotSetFile(s32 slot, const char *name) { return adxSetSlotFile(slot, name); }
s32 streamSlotStop(s32 slot) { return soundSlotStop(slot); }

// Tracks count from 1, so 1 plays battle01. A number out of range leaves the current music
// running.
void bgmPlayTrack(s32 track) {
  if (track < 1 || track > BGM_TRACKS) return;
  soundSlotStop(STREAM_SLOT_MUSIC);
  bgmSlotLevelSet(STREAM_SLOT_MUSIC);
  adxSetSlotFile(STREAM_SLOT_MUSIC, kBgmTracks[track - 1]);
}

// 1 means a path was found for the key; the result of setting the file is not passed on.
s32 streamPlayByKey(BattleUnit *unit, s32 key) {
  if (!unit || !unit->entry) return 0;
  const char *path = dataBattleActionPathGet(unit->entry->key, key);
  if (!path) return 0;
  soundSlotReopen(STREAM_SLOT_VOICE);
  streamKeySlotLevelSet(STREAM_SLOT_VOICE);
  adxSetSlotFile(STREAM_SLOT_VOICE, path);
  return 1;
}

// One fill at a time: screenFillTask marks it as running, so a second start does nothing until
// screenFillEnd releases the task and clears the pointer.
void screenFillStart(void) {
  if (screenFillTask) return;
  Ov01Task *t = ov01TaskClaim();
  if (!t) return;
  t->head.update = nullptr;
  t->head.draw = screenFillGray;
  screenFillTask = t;
}

void screenFillEnd(void) {
  if (!screenFillTask) return;
  ov01TaskRelease(screenFillTask);
  screenFillTask = nullptr;
}

// Independent of screenFillTask, so screenFillEnd does not stop a flash; it releases itself
// through screenFlashTick.
Ov01Task *screenFlashStart(void) {
  Ov01Task *t = ov01TaskClaim();
  if (!t) return nullptr;
  t->head.update = screenFlashTick;
  t->head.draw = screenFillGray;
  t->work[0].i = SCREEN_FLASH_STEPS;
  return t;
}

// The release comes on the call after the count reaches 0: a count of 2 lasts two calls and goes
// on the third.
void screenFlashTick(void *task) {
  Ov01Task *t = (Ov01Task *)task;
  if (t->work[0].i <= 0)
    ov01TaskRelease(t);
  else
    --t->work[0].i;
}

// Draw step shared by the fill and the flash. It needs nothing from the task, so its argument is
// ignored.
void screenFillGray(void *) {
  sGrGp gp;
  grGpInit(&gp);
  grPacketScreenFill(&gp, 192, 192, 192);
  grPacketSend(&gp);
}

void grPacketScreenFill(sGrGp *gp, s32 r, s32 g, s32 b) {
  // Five units of room cover the tag and two registers for each of the two corners. Without that
  // room nothing is written, rather than part of a packet.
  if (!gp || !grGpRoom(gp, 5)) return;
  // GIF tag: NLOOP 2, EOP, PRE with PRIM 6 (sprite), packed, registers
  // RGBAQ and XYZ2.
  gr_put_words(gp, 0x8002u, 0x20034000u, 0x51u, 0u);
  gr_put_rgba(gp, (u8)r, (u8)g, (u8)b, 128);
  // Corners are in 1/16 pixel: x runs from 0x7000 (1792) to 0x9000 (2304) and y from 0x7200 (1824)
  // to 0x8E00 (2272), a 512 by 448 sprite centred on 2048, 2048. PRIM 6 leaves blending off, so
  // the alpha of 128 does not make the fill see-through.
  gr_put_words(gp, 0x7000u, 0x7200u, 0xFFFFFDu, 0u);
  gr_put_rgba(gp, (u8)r, (u8)g, (u8)b, 128);
  gr_put_words(gp, 0x9000u, 0x8E00u, 0xFFFFFDu, 0u);
}

}  // extern "C"
