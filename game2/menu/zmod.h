// The port's own additions to the menus: the mod options kept in the save
// record and their page, the battle's save image and the autosave.
#pragma once
#include "common/menu/mod_record.h"
#include "platform/console/types.h"

constexpr s32 ZMOD_PAGE_ROWS = 12;
constexpr s32 ZMOD_FIRST_ACTION_ROW = 9;  // load a save, the title, quit
constexpr s32 ZMOD_AUTOSAVE_IDLE_FRAMES = 30;
constexpr s32 ZMOD_AUTOSAVE_LAST_SCENE = 6299;  // scenes above never autosave

extern "C" {
// The options of SaveData, put back to the defaults first when invalid.
sModOptions *zmodOpt(void);
s32 zmodPointsMul(void);
s32 zmodAutosaveOn(void);

// A whole save image of the live state into `out` (20,832 bytes); the live
// record is left as it was.
void buildImage(u8 *out);
// A save image of the state before a battle; after a retry the party and
// tables from it and the event flags as they were before the battle.
void zmodBattleSnapshot(void);
void zmodBattleRestore(void);
// One field frame of the autosave; `idle` 0 starts its count again.
void zmodAutosaveTick(s32 idle);
// The autosave's tracker back to its start, at each field start.
void zmodAutosaveReset(void);

// The mod options page: prepared, one frame (non-zero once closed), drawn.
void zmodConfigOpen(void);
s32 zmodConfigStep(void);
void zmodConfigDraw(void);
}

// The autosave's thumbnail encoder (null: the screen's).
void zmod_thumbnail_for_tests(s32 (*encode)(s32 quality, u8 *out));
// The page's cursor row and its armed action row (-1 none), for tests.
s32 zmod_page_row(void);
s32 zmod_page_armed(void);
// The page's lines: a row's y, its value text (null: none shown), the help
// line of the cursor row.
s32 zmod_page_row_y(s32 row);
const char *zmod_page_value(s32 row);
const char *zmod_page_help(void);
