// The terminal's Database section: the Zovuru list of registered enemies
// with their model view and analysis, and the keyword browser of database
// articles listed by "data\oxa\db_fileno.txt" and "data\oxa\dbheader.lst".
#pragma once
#include <cstddef>

#include "game1/menu/menu_win.h"
#include "game1/menu/open_close.h"
#include "game1/menu/terminal/uml.h"
#include "platform/console/types.h"

struct sOxaObject;
struct sMenuModel;
struct sOxaZovuData;

constexpr s32 OXA_ZOVURU_FIRST = 34, OXA_ZOVURU_LAST = 62;
constexpr u32 OXA_KEYWORD_ENTRIES = 320;  // numbers and separators, with the end
constexpr u32 OXA_KEYWORD_GROUPS = 25;    // A-P, R-W, Y, Z, "##"
constexpr s32 OXA_KEYWORD_FIRST = 9000;
constexpr u32 OXA_KEYWORD_LINE = 24;  // pixels a list line

// base_tbl and tbl entries besides article numbers.
constexpr s16 OXA_KW_SEPARATOR = -1, OXA_KW_END = -2, OXA_KW_HIDDEN = -3;

// The Database section's fields in OxaWork's section area.
struct sOxaDataBaseWork {
  s8 column;
  s8 row;
  s8 rows;
  s8 top;
  s8 menu_cursor;  // 0 Zovuru, 1 Keywords, 2 Cancel
  s8 index;        // list entry under the cursor
  s8 count;        // registered enemies
  s8 enemy;
  u8 browser_result;
  u8 analysed;
  u8 model_change;
  u8 analysis_open;
};

// The keyword browser's page record.
struct sOxaKeyword {
  sUmlDisp disp;
  void *window, *select, *arrow[2];
  s16 state;
  s16 last;     // last list line
  s16 cursor;   // list line under the cursor
  s16 group;    // letter group of the cursor, 26 none
  s16 visible;  // visible articles
  s16 ordinal;  // the cursor's place among them, -1 on a hidden line
  s16 top;      // first shown line
  s16 per_box;  // lines a box shows
};

// The section's window records.
constexpr u32 OXA_DB_NAMES = 12;  // six rows of two columns
struct sOxaDbPas {
  WindowDX window;
  eMessage title;
  sPrintRect clip;
};
struct sOxaDbInfo {
  WindowDX window;
  sMenuInfo help;
};
struct sOxaDbName {
  WindowDX window[OXA_DB_NAMES];
  eTagFont tag[OXA_DB_NAMES];
  eNumber number[OXA_DB_NAMES];
  eMessage name[OXA_DB_NAMES];
  eCursol cursor;
  s16 x[OXA_DB_NAMES], y[OXA_DB_NAMES];
  s8 first;  // list entry of the first window
};
struct sOxaDbMenu {
  WindowDX window;
  sMenuSelect rows;
};
struct sOxaDbExWin {
  eMessage caption[5];
  sMenuArrows arrows;
  s16 x;
  u8 hidden;  // Square turned the captions off
};
struct sOxaDbKeyWord {
  WindowDX window;
  eRibbon select;
  eCursol arrow[2];
  sMenuPointRibbon counter;
  eMessage hint;
  u8 hint_shown;
};

extern "C" {
extern u16 monster_folder[128];
extern s16 base_tbl[OXA_KEYWORD_ENTRIES];
extern s16 tbl[OXA_KEYWORD_ENTRIES];

// The Database section's driver, once a frame.
void OxaDataBase(void);
// One frame of the keyword browser: 0 running, 1 closed, 255 no record.
s32 gefUmlDatabaseMain(sOxaKeyword *record);
// The first list line of letter group g, -1 when it has none.
s32 get_selectno(s32 g);
// The Zovuru record of enemy id (ids outside 34-62 give the first).
const sOxaZovuData *OxaZovuDataBaseGet(s32 id);
// The enemy model's callback.
void OxaDataBaseModel(sMenuModel *model, void *data);
void tskOxaDataBasePas(sOxaObject *object, void *work);
void tskOxaDataBaseInfo(sOxaObject *object, void *work);
void tskOxaDataBaseName(sOxaObject *object, void *work);
void tskOxaDataBaseMenu(sOxaObject *object, void *work);
void tskOxaDataBaseExWin(sOxaObject *object, void *work);
void tskOxaDataBaseKeyWord(sOxaObject *object, void *work);
void tskOxaDataBaseAnalisis(sOxaObject *object, void *work);
}
