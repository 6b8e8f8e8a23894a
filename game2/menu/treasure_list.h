// The segment-address treasure list of the main menu: 18 hidden treasures,
// whether each address was found, its decoder owned and the treasure taken;
// a list state and a detail state run by a small state table.
#pragma once
#include "game2/menu/quest_path.h"
#include "platform/console/types.h"

constexpr s32 SEG_ADDRESSES = 18;
constexpr s32 YSEGF_VISIBLE_ROWS = 3;
constexpr s32 YSEGF_TAKEN_FLAG = 449;  // + i: the treasure's game flag
constexpr s32 YSEGF_ENTRY_START = 200, YSEGF_ENTRY_SELECTED = 16, YSEGF_ENTRY_SHOWN = 30, YSEGF_ENTRY_AWAY = 512;
constexpr s32 YSEGF_ROW_PIXELS = 101;
constexpr u32 YSEGF_SOUND_REFUSED = 0x1000003;
constexpr const char *YSEGF_SOURCE = "ysegf";

struct YsegfTreasure {
  char item[21];
  char location[27];
  char explanation[121];
};
static_assert(sizeof(YsegfTreasure) == 169);

// A state: entered flag, enter, draw (queued each frame, may be null),
// update and leave.
struct YsegfState {
  s32 entered;
  void (*enter)(void);
  void (*draw)(void);
  void (*update)(void);
  void (*leave)(void);
};
enum : s32 { YSEGF_STATE_LIST = 0, YSEGF_STATE_DETAIL = 1 };

// What a card shows in its two text rows.
struct YsegfCardText {
  const char *location;
  const char *treasure;
};

extern "C" {
extern u8 segAddrOnFlags[SEG_ADDRESSES];
extern YsegfTreasure ysegfTreasureTable[SEG_ADDRESSES];
extern const Yg2TagField ysegfTreasureFields[3];
extern s32 ysegfSelectedIndex, ysegfScrollTop;
extern s32 ysegfEntryPos[SEG_ADDRESSES];
extern s32 ysegfItemFadeAlpha;
extern u8 ysegfExitFlag;
extern YsegfState ysegfStateTable[2];
extern YsegfState *ysegfState;
extern char ysegfHelpText[YG2_HELP_BYTES];

void ysegfResetSelection(void);
void ysegfRunMenu(void);
// Indexes 0-17; others change nothing and read 0.
void segSetAddrOn(s32 i, s32 v);
s32 segGetAddrOn(s32 i);
void segAddrOnClearAll(void);
void ysegfRunState(YsegfState *state);
void ysegfSwitchState(YsegfState **current, YsegfState *next);
void ysegfSetTargetFlagOnMode(s32 mode, s32 unused, s32 *record);
void ysegfListLeaveNoop(void);
void ysegfDetailLeaveNoop(void);
void ysegfResetEntryPos(void);
// One frame of each state on the pad's this-frame words.
void ysegfUpdatePageInput(u16 pressed, u16 repeat);
void ysegfUpdateDetailInput(u16 pressed, u16 repeat);
s32 ysegfFindNextEntry(s32 from);
s32 ysegfFindPrevEntry(s32 from);
s32 ysegfTreasureTaken(s32 i);
s32 ysegfDecoderOwned(s32 i);
YsegfCardText ysegfCardText(s32 i);
// The page's start: help, cards, state; Treasure.txt and the pictures. 1
// when all are there; else 0 after the assertion report.
s32 ysegfLoad(void);
}

// The sound of the last step (0 none), for tests.
u32 ysegf_last_sound(void);
void ysegf_clear_last_sound(void);
