// The catalogue of the UI's windows and decorations, each a composition of
// UI cells: nine-slice panels from a descriptor of nine cells, frames of
// fixed cells, the glowing windows with their scan lines, the item-kind
// icons, the animated menu cursor, the selection arrows and the page dots.
// All draw at once into the current frame; the caller sets the texture
// pass up and may tint and fade.
#pragma once
#include "game2/ui/panel.h"
#include "platform/console/types.h"

constexpr s32 MENU_ICON_KINDS = 13;

// Nine cells: bottom-left, bottom, bottom-right, left, centre, right,
// top-left, top, top-right; a negative centre leaves the frame open.
enum : s32 { NS_BL, NS_B, NS_BR, NS_L, NS_C, NS_R, NS_TL, NS_T, NS_TR, NS_CELLS };

extern "C" {
extern const u16 menuIconKinds[MENU_ICON_KINDS];
extern const s32 menuCardPanelCells[NS_CELLS];
extern UiEasePair menuCursorPos, menuCursorSize;
// The kind of the entry the party's selection holds (-1 none): the marked
// icons ring it.
extern s32 menuMarkedIconKind;

void panelDrawNineSlice(const s32 *cells, s32 x, s32 y, s32 width, s32 height);
void panelDrawNineSliceDepth(const s32 *cells, s32 x, s32 y, s32 width, s32 height);
void panelDrawNineSliceFlipCorner(const s32 *cells, s32 x, s32 y, s32 width, s32 height);
void panelDrawNineSliceNormalBlend(const s32 *cells, s32 x, s32 y, s32 width, s32 height);
void menuCardPanelFrame(s32 x, s32 y, s32 width, s32 height);

void menuDrawBorder(s32 x, s32 y, s32 w, s32 h, u64 colour);
void menuDrawPanelFrame(s32 x, s32 y, s32 w, s32 h, u64 colour);
void menuDrawPanelFrameAlt(s32 x, s32 y, s32 w, s32 h, u64 colour);
void menuDrawPanelFrameWide(s32 x, s32 y, s32 w, s32 h, u64 colour);
void menuDrawPanelFrameWideAlt(s32 x, s32 y, s32 w, s32 h, u64 colour);
void menuDrawPanel(s32 x, s32 y, s32 w, s32 h, u64 colour);
void menuDrawPanelWide(s32 x, s32 y, s32 w, s32 h, u64 colour);
void menuDrawOutlineFrame(s32 x, s32 y, s32 w, s32 h);
void menuDrawOutlineWindow(s32 x, s32 y, s32 w, s32 h);
void menuDrawShortOutlineFrame(s32 x, s32 y, s32 w, s32 h);
void menuDrawTitledFrame(s32 x, s32 y, s32 w, s32 h, const char *title);
void menuDrawTitledFrameBlue(s32 x, s32 y, s32 w, s32 h, const char *title);
void menuDrawTitledFrameRed(s32 x, s32 y, s32 w, s32 h, const char *title);
void menuDrawThreePieceBar(s32 x, s32 y, s32 w);
void menuDrawTabFrame(s32 x, s32 y, s32 w, s32 h);
void menuDrawListFrame(s32 x, s32 y, s32 w, s32 h);
void menuDrawFixedFrame(s32 x, s32 y);
void menuDrawBadge(s32 x, s32 y);
void menuDrawScrollFrame(s32 lines);
void menuDrawWindowFrame(s32 x, s32 y, s32 w, s32 h);
void menuDrawTitledWindow(s32 x, s32 y, s32 iw, s32 ih, const char *title);

void menuDrawIndexedIcon(s32 x, s32 y, s32 kind);
void menuDrawLitIcon(s32 x, s32 y, s32 kind);
void menuDrawLitIconWide(s32 x, s32 y, s32 kind);
void menuDrawDimIcon(s32 x, s32 y, s32 kind);
void menuDrawIndexedIconMarked(s32 x, s32 y, s32 kind);
void menuDrawLitIconMarked(s32 x, s32 y, s32 kind);
void menuDrawCompareMark(s32 x, s32 y, s32 mark, u32 colour);

// All three zero hides the cursor.
void menuPlaceCursor(s32 x, s32 y, s32 width, s32 animate);
void menuDrawCursor(void);
void menuDrawSelectArrows(s32 x, s32 width, s32 y);
void menuDrawPageTabs(s32 x, s32 y, s32 current);
void menuDrawPageCells(s32 x, s32 y, s32 current, s32 count, s32 capacity);
void menuDrawListWindow(s32 x, s32 y, s32 page, s32 pages);
}
