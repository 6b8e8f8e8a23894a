// The battle's second choices: the lists of items, ethers, level attacks,
// pair attacks, pair ethers and target attacks opened in the shared choice
// menu with the unusable entries greyed, the status line that cycles a
// unit's statuses, and the chosen key turned into a unit command.
#pragma once
#include "platform/console/types.h"

struct BattleUnit;
struct BattleCommand;

constexpr s32 CHOICE_LIST_ENTRIES = 128;
constexpr u8 CHOICE_ENTRY_GREY = 3;
constexpr s32 STATUS_LINE_FRAMES = 30;
constexpr s32 STATUS_GROUPS = 4, STATUS_BITS = 16;

extern "C" {
extern const char *choiceMenuItems[CHOICE_LIST_ENTRIES + 1];
extern s16 choiceMenuValues[CHOICE_LIST_ENTRIES];
extern s16 choiceMenuEntryIds[CHOICE_LIST_ENTRIES];
extern u8 choiceMenuEntryFlags[CHOICE_LIST_ENTRIES];
extern const s8 statBitValues[STATUS_GROUPS][STATUS_BITS];

// Each: the list's entries (how many); menu 0 opened with them.
s32 choiceMenuOpenItems(BattleUnit *unit);
s32 choiceMenuOpenTecs(BattleUnit *unit);
s32 choiceMenuOpenLevels(BattleUnit *unit);
s32 choiceMenuOpenPairs(BattleUnit *unit);
s32 choiceMenuOpenPaired(BattleUnit *unit);
s32 choiceMenuOpenTgtIds(BattleUnit *unit);

// The record id under the list's cursor, 0 for a greyed entry; the last
// choice while the menu gives none.
s32 itemMenuPick(void);
s32 tecMenuPick(void);
s32 levelMenuPick(BattleUnit *unit);
s32 pairMenuPick(BattleUnit *unit);
s32 pairedMenuPick(BattleUnit *unit);
s32 tgtIdMenuPick(BattleUnit *unit);

void choiceMenuTextClose(void);
void tecMenuClose(void);
void levelMenuClose(void);
void pairMenuClose(void);
void tgtIdMenuClose(void);
void enemyCursorClose(void);

// The text id of the unit's status `bit` of group row + 1, -1 when the unit
// lacks it or it has no text.
s32 statBitTextIdGet(BattleUnit *unit, s32 row, s32 bit);
void statusLineOpen(BattleUnit *unit);
void statusLineStep(BattleUnit *unit);
void enemyCursorTextRemove(void);
// The status line's text now, none when it shows nothing.
const char *statusLineTextGet(void);

// The chosen key of turn control into the command record; 1.
s32 convKey2unit(BattleUnit *unit, BattleCommand *command, BattleUnit *target);
BattleUnit **tgtUnitAdrGet(void);
}
