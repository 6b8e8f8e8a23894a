/*
 * Shows the treasures as a scrolling list of cards, and a detail page with the explanation for
 * those already taken. ysegfRunMenu gives the page loop a loader, a step and a drawing function;
 * each step runs the current record of ysegfStateTable, whose update handler reads the pad and may
 * switch records, while drawing picks its layout from the same ysegfState pointer. segAddrOnFlags
 * decides whether a card names its location, and the taken flags decide whether it names the item
 * and opens the detail page. Selection and scroll position survive from one run to the next until
 * ysegfResetSelection is called.
 */
#include "game2/menu/treasure_list.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "game2/battle/batdat.h"
#include "game2/engine/font.h"
#include "game2/engine/pad.h"
#include "game2/engine/render.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/field/game_work.h"
#include "game2/ui/font_obj.h"
#include "game2/ui/msg_widgets.h"
#include "platform/console/log.h"

namespace {

constexpr u32 SOUND_CURSOR = 0x1000001, SOUND_CONFIRM = 0x1000002, SOUND_CANCEL = 0x1000008;
constexpr u16 PAD_L1 = 0x0004, PAD_R1 = 0x0008, PAD_CIRCLE = 0x0020, PAD_CROSS = 0x0040;
constexpr u16 PAD_UP = 0x1000, PAD_RIGHT = 0x2000, PAD_DOWN = 0x4000, PAD_LEFT = 0x8000;
constexpr s32 DECODER_CATEGORY = 3;
constexpr char NO_DATA[] = "NO  DATA";
const char HELP_SCROLL[] =
    "Scroll with the directional buttons or the left analog stick.\\nPress &03 for details. Press &04 to go back.";
const char HELP_PAGES[] = "Use the L1 and R1 buttons to switch pages.\\nPress &04 to go back.";

u32 last_sound;

void sound(u32 code) {
  last_sound = code;
  seVoiceStartDefault(code);
}

constexpr char CARD_STYLE[] = "$init;$bg2;$shadow+1,+3,000000;$colc0c0c0;$zoom12;";
constexpr char EXPLANATION_STYLE[] = "$init;$bg2;$shadow+1,+3,000000;$colc0c0c0;$zoom12;$xx0,20;";
RevealRange help_range;

// The help line's text and its range (which marks its line breaks in place).
void help(const char *text) {
  // The copy is needed because the range marks line breaks inside the text it is given, and the
  // help strings are constants. Longer text is cut to the buffer.
  snprintf(ysegfHelpText, sizeof ysegfHelpText, "%s", text);
  msgRangeSetText(&help_range, ysegfHelpText);
}

void card_text(s32 x, s32 y, const char *t) { yg2PathDrawText(x, y, t, CARD_STYLE); }

// A treasure's card: its number, titles and what is known of it.
void draw_card(s32 x, s32 y, s32 i) {
  char n[4];
  snprintf(n, sizeof n, "%02d", (int)(i + 1));
  card_text(x + 54, y, n);
  card_text(x + 108, y + 21, "Location");
  card_text(x + 108, y + 52, "Treasure");
  card_text(x + 265, y + 22, "Address");
  card_text(x + 330, y + 22, "Decoder");
  card_text(x + 391, y + 22, "Treasure");
  const YsegfCardText t = ysegfCardText(i);
  const bool known = segGetAddrOn(i) != 0, taken = ysegfTreasureTaken(i) != 0;
  // The "NO  DATA" placeholder sits slightly lower than real text: two pixels for the location,
  // one for the treasure.
  card_text(x + 113, y + (known ? 32 : 34), t.location);
  card_text(x + 113, y + (taken ? 63 : 64), t.treasure);
}

void draw_list() {
  const s32 track_y = -YSEGF_ROW_PIXELS * ysegfScrollTop;
  for (s32 i = 0; i < SEG_ADDRESSES; ++i) {
    const s32 b = ysegfEntryPos[i];
    // The raw position decides whether a card is drawn at all (below 496), the limited one where.
    // A card still easing in from beyond YSEGF_ENTRY_SHOWN is therefore drawn at that column.
    const s32 x = b < YSEGF_ENTRY_SHOWN ? b : YSEGF_ENTRY_SHOWN;
    if (b >= 496 || x >= 512) continue;
    draw_card(x, i * YSEGF_ROW_PIXELS + track_y + 52, i);
  }
}

void draw_detail() {
  draw_card(12, 15, ysegfSelectedIndex);
  const s32 i = ysegfSelectedIndex;
  // The table is read only for an index inside it; otherwise the explanation is empty.
  yg2PathDrawText(80, 190, i >= 0 && i < SEG_ADDRESSES ? ysegfTreasureTable[i].explanation : "", EXPLANATION_STYLE);
  char n[16];
  snprintf(n, sizeof n, "%02d/%d", (int)(i + 1), (int)SEG_ADDRESSES);
  card_text(400, 130, n);
}

void draw_frame(ZglPacket *) {
  fontObjResetAndBuild();
  if (ysegfState == &ysegfStateTable[YSEGF_STATE_DETAIL]) draw_detail();
  else draw_list();
  msgRangeDrawRevealed(&help_range, 24, 373);
  zglFontFlush();
}

s32 said_state = -1, said_selected = -1;
bool step(const PadPort &) {
  if (ysegfExitFlag) return false;
  ysegfRunState(ysegfState);
  const s32 state = ysegfState == &ysegfStateTable[YSEGF_STATE_DETAIL] ? 1 : 0;
  // Logs only when the page or the treasure changed; the starting values of -1 make the first step
  // log.
  if (state != said_state || ysegfSelectedIndex != said_selected) {
    said_state = state, said_selected = ysegfSelectedIndex;
    pc_log("treasure list: %s, treasure %d", state ? "detail" : "list", (int)(ysegfSelectedIndex + 1));
  }
  // The flag is tested again because the handler may have set it during this very step.
  return !ysegfExitFlag;
}

void start_fade_in() { ysegfItemFadeAlpha = 0; }
void update_page() { ysegfUpdatePageInput(PadData[0].pressed, PadData[0].repeatA); }
void update_detail() { ysegfUpdateDetailInput(PadData[0].pressed, PadData[0].repeatA); }

}  // namespace

extern "C" {

u8 segAddrOnFlags[SEG_ADDRESSES];
alignas(16) YsegfTreasure ysegfTreasureTable[SEG_ADDRESSES];
const Yg2TagField ysegfTreasureFields[3] = {
    {"Item:%s\n", offsetof(YsegfTreasure, item), sizeof(YsegfTreasure::item)},
    {"Locate:%s\n", offsetof(YsegfTreasure, location), sizeof(YsegfTreasure::location)},
    {"Expl:%s\n", offsetof(YsegfTreasure, explanation), sizeof(YsegfTreasure::explanation)},
};
s32 ysegfSelectedIndex, ysegfScrollTop;
s32 ysegfEntryPos[SEG_ADDRESSES];
s32 ysegfItemFadeAlpha;
u8 ysegfExitFlag;
// The draw handlers are null because draw_frame does the drawing for both states.
YsegfState ysegfStateTable[2] = {
    {0, ysegfResetEntryPos, nullptr, update_page, ysegfListLeaveNoop},
    {0, start_fade_in, nullptr, update_detail, ysegfDetailLeaveNoop},
};
YsegfState *ysegfState = &ysegfStateTable[YSEGF_STATE_LIST];
char ysegfHelpText[YG2_HELP_BYTES];

void ysegfResetSelection(void) { ysegfSelectedIndex = ysegfScrollTop = 0; }

void segSetAddrOn(s32 i, s32 v) {
  // Positions outside the table are ignored. Only the low byte of the value is kept.
  if (i >= 0 && i < SEG_ADDRESSES) segAddrOnFlags[i] = (u8)v;
}
s32 segGetAddrOn(s32 i) { return i >= 0 && i < SEG_ADDRESSES ? segAddrOnFlags[i] : 0; }
void segAddrOnClearAll(void) { memset(segAddrOnFlags, 0, sizeof segAddrOnFlags); }

void ysegfRunState(YsegfState *s) {
  if (!s) return;
  // The entered mark lives in the record, so the enter handler runs once after each switch, before
  // the first update.
  if (!s->entered) {
    s->entered = 1;
    if (s->enter) s->enter();
  }
  if (s->draw) s->draw();
  if (s->update) s->update();
}

void ysegfSwitchState(YsegfState **current, YsegfState *next) {
  if (!current || !next) return;
  if (*current && (*current)->leave) (*current)->leave();
  *current = next;
  // Clearing the mark makes the next ysegfRunState call the enter handler, even for a record that
  // was used before.
  next->entered = 0;
}

void ysegfSetTargetFlagOnMode(s32 mode, s32, s32 *record) {
  if (mode == 1 && record) *record = 1;
}

void ysegfListLeaveNoop(void) {}
void ysegfDetailLeaveNoop(void) {}

// Also the list's enter handler, so the cards move in afresh each time the list comes back from
// the detail page.
void ysegfResetEntryPos(void) {
  for (s32 &p : ysegfEntryPos) p = YSEGF_ENTRY_START;
}

s32 ysegfTreasureTaken(s32 i) {
  return i >= 0 && i < SEG_ADDRESSES && zglFlagsGet((u32)(YSEGF_TAKEN_FLAG + i), 1) ? 1 : 0;
}

// Decoder ids start at 1, so treasure 0 asks for id 1.
s32 ysegfDecoderOwned(s32 i) { return i >= 0 && i < SEG_ADDRESSES && dataBoxChk(DECODER_CATEGORY, i + 1) ? 1 : 0; }

// The returned pointers lead into the treasure table or to the constant placeholder; nothing is
// copied. An index outside the table gives the placeholder for both.
YsegfCardText ysegfCardText(s32 i) {
  if (i < 0 || i >= SEG_ADDRESSES) return {NO_DATA, NO_DATA};
  const YsegfTreasure &t = ysegfTreasureTable[i];
  const bool known = segAddrOnFlags[i] != 0, taken = ysegfTreasureTaken(i) != 0;
  return {known ? t.location : NO_DATA, taken ? t.item : NO_DATA};
}

// The taken test is the filter, so paging passes over treasures whose details may not be shown.
s32 ysegfFindNextEntry(s32 from) { return yg2PathFindWrapped(from, SEG_ADDRESSES, 1, ysegfTreasureTaken); }
s32 ysegfFindPrevEntry(s32 from) { return yg2PathFindWrapped(from, SEG_ADDRESSES, -1, ysegfTreasureTaken); }

void ysegfUpdatePageInput(u16 pressed, u16 repeat) {
  for (s32 i = 0; i < SEG_ADDRESSES; ++i) {
    const bool away = i < ysegfScrollTop || i >= ysegfScrollTop + YSEGF_VISIBLE_ROWS;
    const s32 target = i == ysegfSelectedIndex ? YSEGF_ENTRY_SELECTED : away ? YSEGF_ENTRY_AWAY : YSEGF_ENTRY_SHOWN;
    // Each frame covers 30 percent of the remaining way: 100 pixels off moves 30, then 70 off
    // moves 21. Integer division stops the movement once fewer than 4 pixels remain, as 3 * 30 /
    // 100 is 0.
    ysegfEntryPos[i] += (target - ysegfEntryPos[i]) * 30 / 100;
  }
  if (pressed & PAD_CROSS) {
    ysegfExitFlag = 1;
    sound(SOUND_CANCEL);
    return;
  }
  if (pressed & PAD_CIRCLE) {
    // Only a taken treasure opens its details, so the paging there starts from one that passes its
    // own filter.
    if (!ysegfTreasureTaken(ysegfSelectedIndex)) {
      sound(YSEGF_SOUND_REFUSED);
      return;
    }
    help(HELP_PAGES);
    ysegfSwitchState(&ysegfState, &ysegfStateTable[YSEGF_STATE_DETAIL]);
    ysegfItemFadeAlpha = 0;
    sound(SOUND_CONFIRM);
    return;
  }
  if ((repeat & PAD_UP) && ysegfSelectedIndex > 0) {
    --ysegfSelectedIndex;
    sound(SOUND_CURSOR);
  }
  if ((repeat & PAD_DOWN) && ysegfSelectedIndex < SEG_ADDRESSES - 1) {
    ++ysegfSelectedIndex;
    sound(SOUND_CURSOR);
  }
  // Scrolls just far enough to show the selection: with the top at 2, moving to row 1 makes the
  // top 1. This also catches up after the detail page, which changes the selection without
  // touching the scroll position.
  if (ysegfSelectedIndex < ysegfScrollTop) ysegfScrollTop = ysegfSelectedIndex;
  else if (ysegfSelectedIndex >= ysegfScrollTop + YSEGF_VISIBLE_ROWS)
    ysegfScrollTop = ysegfSelectedIndex - (YSEGF_VISIBLE_ROWS - 1);
}

void ysegfUpdateDetailInput(u16 pressed, u16 repeat) {
  if (pressed & PAD_CROSS) {
    help(HELP_SCROLL);
    ysegfSwitchState(&ysegfState, &ysegfStateTable[YSEGF_STATE_LIST]);
    sound(SOUND_CANCEL);
    return;
  }
  s32 to;
  if ((pressed & PAD_L1) || (repeat & PAD_LEFT)) to = ysegfFindPrevEntry(ysegfSelectedIndex);
  else if ((pressed & PAD_R1) || (repeat & PAD_RIGHT)) to = ysegfFindNextEntry(ysegfSelectedIndex);
  else return;
  // With a single taken treasure the search can answer the same index; the fade then does not
  // restart, though the sound still plays.
  if (to != ysegfSelectedIndex) {
    ysegfSelectedIndex = to;
    ysegfItemFadeAlpha = 0;
  }
  sound(SOUND_CURSOR);
}
}

u32 ysegf_last_sound(void) { return last_sound; }
void ysegf_clear_last_sound(void) { last_sound = 0; }

extern "C" {

s32 ysegfLoad(void) {
  // The flag is still set from the last exit and would end the page on its first step.
  ysegfExitFlag = 0;
  help(HELP_SCROLL);
  ysegfResetEntryPos();
  ysegfState = &ysegfStateTable[YSEGF_STATE_LIST];
  // The record may keep its mark from an earlier run, which would skip the enter handler.
  ysegfState->entered = 0;
  if (!yg2PathLoadTaggedFile("Treasure.txt", YSEGF_SOURCE, 328, ysegfTreasureTable, sizeof(YsegfTreasure),
                             SEG_ADDRESSES, ysegfTreasureFields, 3))
    return 0;
  static const struct {
    const char *name, *what;
    u32 line;
  } pictures[] = {{"img\\item\\item00.ztx", "imgItem", 403},
                  {"img\\item\\item_alpha.ztx", "imgItemAlpha", 404},
                  {"img\\door\\doorimg.dat", "imgDoor", 405},
                  {"img\\door\\door_alpha.ztx", "imgDoorAlpha", 406}};
  // The first picture that is not present makes the whole load fail.
  for (const auto &p : pictures)
    if (!yg2PathFilePresent(p.name, true, p.what, YSEGF_SOURCE, p.line)) return 0;
  return 1;
}

void ysegfRunMenu(void) {
  // Forgets what was logged last, so each run reports its first state again.
  said_state = said_selected = -1;
  yg2PathRunPage("treasure list", [] { return ysegfLoad() != 0; }, step, draw_frame);
}
}
