// The battle's debug configuration screen, reached only from the
// development battle test: the think script, monster set, party places and
// positions, flags, event word, combined attack and members of a test
// battle, and a page of each member's learned skills, accessories and
// sub-pilot. Drawn with the engine's debug print and driven by the pad.
#pragma once
#include "platform/console/types.h"

constexpr s32 CONFIG_MAIN_ROWS = 20, CONFIG_EQUIP_ROWS = 7;

struct ConfigRow {
  s32 (*handler)();     // every frame while selected; non-zero starts the battle
  void (*draw)(s32 x, s32 y);
};

struct BattleConfigState {
  s32 page;  // 0 main, 1 equip
  s32 mainRow, mainColumn, equipRow, equipColumn;
  s32 unitIndex;  // 1-15
  s32 scriptNo;
  s32 thinkNo, monsSetNo, cfFlagValue, cpuDispFlag, learnAllFlag;
  s32 plMuteki, enMuteki, plIchigeki, stockMugen;
  s32 gattai, member;
};

extern "C" {
extern BattleConfigState battleConfigState;
extern const ConfigRow configMainRows[CONFIG_MAIN_ROWS];
extern const ConfigRow configEquipRows[CONFIG_EQUIP_ROWS];

void configInit(void);
// Mode 1 first takes the party's three front members into the places.
// 1 to start the battle, 0 when the soft reset was pressed.
s32 configMenuRun(s32 mode);
s32 configMenuFrame(s32 mode);
s32 configMenuUpdate(const ConfigRow *rows, s32 count, s32 x, s32 y, s32 *column, s32 *row);
void configLearnAllApply(void);
void configStockMugenApply(void);
s32 configPlMutekiGet(void);
s32 configEnMutekiGet(void);
s32 configPlIchigekiGet(void);
s32 configStockMugenGet(void);
u32 unitLearnMaskGet(s32 key);
void unitLearnMaskSet(s32 key, u32 mask);
// The base name of the costume file of member `unit` (1-7 have one), "NULL"
// for others or a number the file list does not name.
const char *unitClothNameGet(s32 unit);
// The battle slot of `key` grown from its unit record to `level` (the record's
// level to 99; outside it nothing changes), HP and EP full.
void unitSetLevel(s32 key, s32 level);
s32 configCancelPressed(void);
s32 configStart(void);
}
