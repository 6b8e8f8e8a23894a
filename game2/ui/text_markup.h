// Marked-up game text: line feeds, the pad-glyph code "&NN" (an icon drawn
// inside the line) and page markers, drawn segment by segment through the
// engine font without ever writing into the text; the text tables of the
// menus; and the small text layer above every screen (a sliding one-line
// window, the paged text entries, the two choice menus and the enemy
// analysis panel).
#pragma once
#include "game2/ui/cursor.h"
#include "game2/ui/panel.h"
#include "platform/console/types.h"

constexpr s32 TEXT_MARKERS = 16;
constexpr s32 TEXT_SEGMENT_BYTES = 1024;  // the longest segment drawn, its NUL included
constexpr s32 TEXT_CODES = 29;
constexpr s32 TEXT_PAGE_FRAMES = 20;

struct TextWindow {
  UiEasePair track;
  s32 width;
  s32 timer;  // frames left; shown above 0
  const char *text;
};
static_assert(sizeof(TextWindow) == 40);

// What the battle's analyse action found out about an enemy.
struct AnalyzeRecord {
  s32 hp, maxHp;  // negative: unknown
  s32 ep, maxEp;
  s32 exp, sPt, cPt;
  s32 rareItem, item;  // 0 none, negative unknown
  u8 weakAttack;       // 0 none
  u8 weakness;         // bits 0-7
  u8 rareKind, itemKind;  // 2 an item, else a hit action
};
static_assert(sizeof(AnalyzeRecord) == 40);

struct AnalyzePanel {
  s32 x, y;
  u8 counter;
  AnalyzeRecord record;
  u8 state;  // as the text entries'
};

extern "C" {
extern u8 textLineHeight;
extern s32 zglFontZoom;  // sixteenths
extern const s32 textCodeUv9[7][2];
extern const s32 textCodeUv16[15][2];
extern TextWindow textWindow;
extern AnalyzePanel analyzePanel;
extern const char *textMarkerPtrs[TEXT_MARKERS];
extern u8 textMarkerFound;
extern const char textBoxInitText[];
extern const char choiceMenuInitText[];

// The sign of n: -1, 0 or 1.
s32 msgWindowStepDirection(s32 n);

// Entry n of a loaded text table of `bytes` bytes: the table starts with
// one 32-bit offset per entry (the first offset ends that list, so it gives
// the count), each to a text ending in a zero. An empty text (said once a
// table) when n is not an entry or its text does not lie whole inside.
const char *txdTableEntry(const u8 *table, u32 bytes, s32 n);
// The number of entries of a table; 0 for bytes that are no table.
s32 txdTableCount(const u8 *table, u32 bytes);

void textDrawString(s32 x, s32 y, const char *text);
// Icon code 1-29 at (x, y); the advance (0 for another code).
s32 textDrawControlCode(s32 x, s32 y, s32 code);
// Raises textLineHeight for the icons of the line at `text`; the byte that
// ended the scan.
s32 textAddNextLineSize(const char *text);
// Pixels, at the running zoom, honouring "$zoom" and "$init".
s32 zglFontGetMarkupWidth(const char *text);

// Shows the one-line window for `frames`; gives frames + 8.
s32 textWindowShow(s32 x, s32 y, s32 width, const char *text, s32 frames);
void textWindowReset(void);
void textUpdate(void);
void textDrawAll(void);
void textEntryUpdate(TextEntryPanel *entry);

// The text shown up to its limit-th page marker, the earlier markers
// blanked: a copy (the text itself when there is nothing to change). The
// markers' places are kept in textMarkerPtrs until textMarkerRestore.
const char *textMarkerScan(const char *text, s32 limit);
void textMarkerRestore(void);
s32 textMarkerCount(const char *text);

void analyzePanelStart(s32 x, s32 y, const AnalyzeRecord *record);
void analyzePanelClear(void);
s32 analyzePanelIsActive(void);
void analyzePanelUpdate(void);
}

// Tests: every segment the markup draws goes to `draw` instead of the font
// (null: the font again).
void text_markup_draw_hook_for_tests(void (*draw)(s32 x, s32 y, const char *text, s32 flags));
