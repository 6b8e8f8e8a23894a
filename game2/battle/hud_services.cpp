// The fade is a battle task: its update moves the level once a battle
// step, its draw darkens the whole picture by the level (the blend keeps
// destination x FIX / 128) and lets the task go once the level is past.
#include "game2/battle/hud_services.h"

#include <initializer_list>

#include "common/battle/gr.h"
#include "game2/battle/hud_status.h"
#include "game2/battle/scene.h"
#include "game2/battle/tables.h"
#include "game2/engine/sound.h"
#include "game2/menu/party.h"
#include "platform/console/gif_tag.h"
#include "platform/console/korg.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

extern "C" {
// The fade started last: set by fade_start, cleared when fadeObjDraw releases that same task. Null
// makes fadeEndChk answer 1.
PC_OVL_BSS(01) Ov01Task *screenFadeTask;
PC_OVL_BSS(01) HandleSlot handleSlots[HANDLE_SLOTS];
// Next free address for the large banks. handleAlloc moves it up and handleTableInit sets it back;
// handleFree leaves it where it is.
PC_OVL_BSS(01) u32 handleBumpCursor;
}

namespace {

PC_OVL_BSS(01) const EffectPos *posTable;
PC_OVL_BSS(01) s32 posCount;

constexpr s32 DECO_SUSPENDED = 1 << 2;
constexpr s32 POS_END = -1;
// A table without its end record stops being counted here.
constexpr s32 POS_MAX = 4096;

// Units 1-8 that carry the effect code: their own model sets.
const s32 kUnitEffectFileIds[8] = {65555, 65549, 65542, 65576, 65570, 65566, 65561, 0};
const s32 kLargeUnitFileIds[6] = {81922, 81923, 81925, 0, 0, 0};
// Units 16-140.
const s32 kOtherUnitFileIds[126] = {
    98365,  98366,  98367,  98368,  98369,  98370,  98371,  98372,  98373,  98374,  98375,  98376,  98377,
    98378,  98379,  98380,  98381,  98382,  98383,  98317,  98318,  98319,  98320,  98321,  98322,  98323,
    98324,  98325,  98326,  98341,  98342,  98351,  98352,  98361,  98362,  98363,  98343,  98308,  98309,
    98312,  98314,  98315,  98316,  98332,  98338,  98346,  98347,  98364,  98353,  98386,  98307,  98313,
    98330,  98331,  98333,  98334,  98335,  98344,  98345,  98348,  98354,  98355,  98356,  98357,  98358,
    98305,  98306,  98310,  98311,  98336,  98337,  98339,  98340,  98349,  98350,  98359,  98360,  98327,
    98328,  98329,  98305,  98306,  98309,  98321,  98315,  98336,  98337,  98339,  98316,  98353,  98365,
    98366,  98367,  98368,  102401, 102402, 102403, 102404, 102405, 102406, 102407, 102408, 102409, 102410,
    102411, 102412, 102413, 102414, 102415, 102416, 102417, 102418, 102419, 102420, 102421, 102422, 102423,
    102424, 102425, 102426, 102427, 102428, 102429, 102430, 102431, 0,
};
constexpr s32 LARGE_UNIT_FIRST = 11, OTHER_UNIT_FIRST = 16, OTHER_UNIT_LAST = 140;

// ALPHA_1: A = destination, B = 0, C = FIX, D = 0.
constexpr u64 FADE_BLEND = 0xA9;
// Depth test greater-or-equal, no alpha test.
constexpr u64 FADE_TEST = 0x50000;
constexpr u32 FADE_PRIM = 0x046;  // sprite with blending
// Just below the largest 24-bit depth, so the greater-or-equal test passes over pixels of any
// lower depth.
constexpr u32 FADE_Z = 0xFFFFFC;
// The 512 x 448 screen in 12.4 fixed point with the drawing offset.
constexpr u32 FADE_X0 = 0x7000, FADE_Y0 = 0x7200, FADE_X1 = 0x9000, FADE_Y1 = 0x8E00;

void deco(Ov01SlotHead *h, bool set) {
  if (!h) return;
  if (set) h->flags |= DECO_SUSPENDED;
  else h->flags &= ~(u32)DECO_SUSPENDED;
}

s32 deco_first(bool set) {
  for (Ov01SlotHead *h : menuStatRecords) deco(h, set);
  return MENU_STAT_RECORDS;
}

void deco_all(bool set) {
  deco_first(set);
  for (Ov01SlotHead *h : pStockObj) deco(h, set);
  for (Ov01SlotHead *h : {menuCursor, menuIconListObj, menuValuePanelObj, actStepIconObj, menuTgtStatusPanel})
    deco(h, set);
}

// The new task takes over screenFadeTask. An older fade that still runs is not stopped: it works
// on and releases itself in its own draw. With no free task the reference stays as it was.
Ov01Task *fade_start(s32 level, s32 speed, s32 delay, Ov01SlotFunc update) {
  Ov01Task *t = ov01TaskClaim();
  if (!t) {
    pc_log("battle: no task free for the screen fade: none runs");
    return nullptr;
  }
  t->head.update = update;
  t->head.draw = fadeObjDraw;
  t->work[FADE_LEVEL].i = level;
  t->work[FADE_SPEED].i = speed;
  t->work[FADE_DELAY].i = delay;
  t->work[FADE_DONE].i = 0;
  screenFadeTask = t;
  return t;
}

// One step; true while the delay still holds the level.
bool fade_delayed(Ov01Task *t) {
  // A delay of 3 holds the level for three updates; the fourth moves it.
  if (t->work[FADE_DELAY].i <= 0) return false;
  --t->work[FADE_DELAY].i;
  return true;
}

HandleSlot *handle_slot(s32 handle) {
  const s32 i = handle - HANDLE_FIRST;
  if (i < 0 || i >= HANDLE_SLOTS) {
    PC_LOG_ONCE("battle: sound bank handle %d is outside 3-8: ignored", (int)handle);
    return nullptr;
  }
  return &handleSlots[i];
}

}  // namespace

extern "C" {

void decoFlagsSetAll(void) { deco_all(true); }
void decoFlagsClearAll(void) { deco_all(false); }
s32 decoFlagsSetFirst(void) { return deco_first(true); }
s32 decoFlagsClearFirst(void) { return deco_first(false); }

void effectPosTableSet(const EffectPos *table) { effectPosTableSetWithin(table, POS_MAX); }

// The records before the end record are counted once, here, so a table whose length changes
// afterwards must be set again. Flags of 0, 5, -1 give a count of 2.
void effectPosTableSetWithin(const EffectPos *table, s32 most) {
  posTable = table;
  posCount = 0;
  if (!table) return;
  // A negative limit becomes 0, and the loop tests the bound before it reads a record, so nothing
  // past the limit is touched.
  const s32 bound = most < 0 ? 0 : most < POS_MAX ? most : POS_MAX;
  while (posCount < bound && table[posCount].flags != POS_END) ++posCount;
  if (posCount == bound)
    pc_log("battle: the position table has no end in %d records: counted so far", (int)bound);
}

const EffectPos *effectPosGet(s32 index) {
  return posTable && index >= 0 && index < posCount ? &posTable[index] : nullptr;
}

s32 effectPosGetCount(void) { return posCount; }

// Unit 20 gives kOtherUnitFileIds[4], which is 98369; numbers above 140 take their file from
// gattaiCodeGet.
s32 unitFileIdGet(s32 u) {
  if (u > OTHER_UNIT_LAST) return gattaiCodeGet();
  if (u >= OTHER_UNIT_FIRST) return kOtherUnitFileIds[u - OTHER_UNIT_FIRST];
  if (u >= LARGE_UNIT_FIRST) return kLargeUnitFileIds[u - LARGE_UNIT_FIRST];
  if (u < 1 || u > PARTY_CHARACTERS) return -1;
  // The effect code's own sets wait for the entries' effect codes.
  const PartyStatusBlock *b = ptGetStatusBlock();
  return b ? (s32)b->modelIds[u - 1] : -1;
}

// Starts at 128 and falls: speed 4 with no delay reaches 0 on the 32nd update. The speed must be
// above 0, or the level never passes its end and the task is not released.
Ov01Task *fadeOut(s32 speed, s32 delay) {
  pc_log("battle: the screen fades out");
  return fade_start(FADE_FULL, speed, delay, fadeOutObj);
}
// The end lies above 128, not at it, so speed 4 takes 33 updates and finishes at 132.
Ov01Task *fadeIn(s32 speed, s32 delay) { return fade_start(0, speed, delay, fadeInObj); }
s32 fadeEndChk(void) { return screenFadeTask ? 0 : 1; }

void fadeOutObj(void *task) {
  Ov01Task *t = (Ov01Task *)task;
  if (fade_delayed(t)) return;
  t->work[FADE_LEVEL].i -= t->work[FADE_SPEED].i;
  // This just marks the end; the release waits for the draw, so the last level is still drawn.
  if (t->work[FADE_LEVEL].i < 1) t->work[FADE_DONE].i = 1;
}

void fadeInObj(void *task) {
  Ov01Task *t = (Ov01Task *)task;
  if (fade_delayed(t)) return;
  t->work[FADE_LEVEL].i += t->work[FADE_SPEED].i;
  if (t->work[FADE_LEVEL].i > FADE_FULL) t->work[FADE_DONE].i = 1;
}

void fadeObjDraw(void *task) {
  Ov01Task *t = (Ov01Task *)task;
  const s32 level = t->work[FADE_LEVEL].i;
  // FIX has eight bits, and the last step can leave the level below 0 or above 128, so it is
  // clamped before it is shifted into the register value.
  const u64 fix = level < 0 ? 0 : level > 0xFF ? 0xFF : (u64)level;
  sGrGp gp;
  grGpInit(&gp);
  const sGrGsReg regs[] = {
      {GS_REG_ALPHA_1, FADE_BLEND | fix << 32}, {GS_REG_TEST_1, FADE_TEST}, {0xFFFFFFFFu, 0}};
  grGsRegListSet(&gp, regs);
  if (grGpRoom(&gp, 3)) {
    // Two loops of one XYZ2 register: the sprite's two corners, which with the tag make the three
    // quadwords asked for. No colour is sent, since the blend takes nothing from the source.
    const u64 tag = gif_tag_lo(2, true, GIF_FLG_PACKED, 1, true, FADE_PRIM);
    gr_put_words(&gp, (u32)tag, (u32)(tag >> 32), GIF_REG_XYZ2, 0);
    gr_put_words(&gp, FADE_X0, FADE_Y0, FADE_Z, 0);
    gr_put_words(&gp, FADE_X1, FADE_Y1, FADE_Z, 0);
  }
  grPacketSend(&gp);
  if (!t->work[FADE_DONE].i) return;
  pc_log("battle: the screen fade ends at level %d", (int)level);
  // A later fade holds the reference: it goes on.
  if (screenFadeTask == t) screenFadeTask = nullptr;
  ov01TaskRelease(t);
}

// Handles 3-8 given out before are void afterwards: their slots are empty and their banks freed.
void handleTableInit(void) {
  for (HandleSlot &s : handleSlots) s = {};
  korgEvagFreeBank(0);
  for (s32 h = HANDLE_FIRST; h < HANDLE_FIRST + HANDLE_SLOTS; ++h) korgEvagFreeBank(h);
  handleBumpCursor = HANDLE_BUMP_START;
}

// Takes the first free slot of the group. After handleTableInit a large bank of 0x10000 bytes gets
// address 0x37800 and handle 6, and the cursor goes to 0x47800; the second fixed slot gets
// 0x150000 and handle 4.
s32 handleAlloc(s32 large, s32 size) {
  const s32 first = large ? 3 : 0;
  for (s32 k = 0; k < 3; ++k) {
    HandleSlot &s = handleSlots[first + k];
    if (s.inUse) continue;
    if (!large) {
      s.address = HANDLE_FIXED_BASE + (u32)k * HANDLE_FIXED_BYTES;
    } else {
      // The cursor never passes HANDLE_BUMP_END, so the unsigned difference cannot wrap.
      if (size < 0 || (u32)size > HANDLE_BUMP_END - handleBumpCursor) {
        pc_log("battle: a %d-byte voice bank does not fit below %#x: no handle", (int)size,
               (unsigned)HANDLE_BUMP_END);
        return -1;
      }
      s.address = handleBumpCursor;
      handleBumpCursor += (u32)size;
    }
    s.inUse = 1;
    s.uploaded = 0;
    return first + k + HANDLE_FIRST;
  }
  return -1;
}

u32 handleAddressGet(s32 handle) {
  const HandleSlot *s = handle_slot(handle);
  return s && s->inUse ? s->address : 0;
}

void handleStateSet(s32 handle) {
  if (HandleSlot *s = handle_slot(handle)) s->uploaded = 1;
}

s32 handleStateGet(s32 handle) {
  const HandleSlot *s = handle_slot(handle);
  return s ? s->uploaded : 0;
}

// A second free of the same handle returns 0 without freeing the bank again.
s32 handleFree(s32 handle) {
  HandleSlot *s = handle_slot(handle);
  if (!s || !s->inUse) return 0;
  *s = {};
  korgEvagFreeBank(handle);
  return 1;
}

// The tag fills the top byte: tag 2 with number 5 gives 0x02000005. The number must stay within 0
// to 0xFFFFFF, or it changes the tag.
void seVoiceStartTagged(s32 tag, s32 number) { seVoiceStartDefault(((u32)tag << 24) + (u32)number); }

}  // extern "C"
