// The Mail section's seven windows: the title path, the help line, the
// folder rows, the reply choices, the menu and its question, the button
// captions with the mail counter, and the mail body on the page viewer.
// Each is a terminal window task over its record at its offset of the
// section work; it slides with the driver's state and clears the busy flag
// once its animation has arrived.
#pragma once
#include "game1/menu/menu_win.h"
#include "game1/menu/message.h"
#include "game1/menu/open_close.h"
#include "game1/menu/print.h"
#include "game1/menu/terminal/uml.h"
#include "game1/menu/window.h"
#include "platform/console/types.h"

struct sOxaObject;

constexpr u32 OXA_MAIL_ROWS = 4;

struct sOxaMailPas {
  WindowDX window;
  eMessage part[5];  // "Mail", "/Folder", "/Read", "/Reply", "/History"
  sPrintRect clip;
};

struct sOxaMailInfo {
  WindowDX window;
  sMenuInfo help;
  u8 text[256];
};

struct sOxaMailRow {
  WindowDX window;
  eSprite status, label[2], attach;
  eMessage subject, sender;
};
struct sOxaMailFolder {
  sOxaMailRow row[OXA_MAIL_ROWS + 1];  // the fifth shows during a scroll
  eCursol cursor, arrow[2];
  sPrintTexPack texture;
  s16 x[OXA_MAIL_ROWS], y[OXA_MAIL_ROWS];
  s16 scroll;  // pixels the rows still stand off their places
  u8 arrows_shown;
};

struct sOxaMailHensin {
  WindowDX window;
  eMessage numbers, subject[3];
  eCursol cursor;
};

struct sOxaMailMenu {
  WindowDX menu, question;
  sMenuSelect menu_rows, question_rows;
};

struct sOxaMailExWin {
  sMenuPointRibbon counter;
  eMessage caption;
  u8 text[48];
};

struct sOxaMailDisp {
  WindowDX window;
  sUmlDisp page;
  eCursol arrow[2];
  eSprite button[4];  // L2, L1, R1, R2
  eMessage hint;
  s16 target_x, target_y, target_w, target_h;
  s16 scroll_to;  // -1 none
  s16 bar;        // pixels the button bar has risen
  s8 push[4];
  s8 shown;       // 0 hidden, 1 growing or shown, -1 shrinking
  s8 anchor;      // the last anchor jumped to
  s16 index;      // page index of the scroll position
  s16 want;       // the page it shows or is to show, -1 none
};

extern "C" {
void tskOxaMailPas(sOxaObject *object, void *work);
void tskOxaMailInfo(sOxaObject *object, void *work);
void tskOxaMailFolder(sOxaObject *object, void *work);
void tskOxaMailHensin(sOxaObject *object, void *work);
void tskOxaMailMenu(sOxaObject *object, void *work);
void tskOxaMailExWin(sOxaObject *object, void *work);
void tskOxaMailDisp(sOxaObject *object, void *work);
}
