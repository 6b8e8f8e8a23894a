// The UI's moving parts: eased pairs, panels that open from their centre
// and close by shrinking over a half-dark backdrop, the typewriter that
// reveals a text step by step (waits, pauses, backslash escapes), and the
// two text windows built of them (text blocks and talk windows), their text
// clipped to the panel by scissor commands in the font stream.
#pragma once
#include "game2/engine/font.h"
#include "game2/render/gs_queue.h"

// A pair that glides to its target: (x, y) or (width, height).
typedef FontTrack UiEasePair;

enum : u32 {
  UI_PANEL_EASED = 0x2,
  UI_PANEL_CENTRED = 0x10,
  UI_PANEL_SHOWN = 0x10000,
  UI_PANEL_ANIMATING = 0x20000,
};
enum : u8 { UI_PANEL_IDLE = 0, UI_PANEL_OPENING = 1, UI_PANEL_CLOSING = 2 };

struct UiPanelObject {
  UiEasePair pos, size;          // the settled rectangle
  UiEasePair animPos, animSize;  // while opening or closing
  u32 depth;                     // backdrop Z; text at depth + 1, clips at depth
  u32 flags;
  u8 state;
};

// The clip of a window's text: what the font stream's scissor takes.
typedef GsScissorRect UiClipRect;

enum : u32 { FONT_LAYOUT_END = 0x10000, FONT_LAYOUT_PAUSED = 0x20000 };

struct FontTextLayout {
  s32 x, y;
  s32 depth;
  const char *prefix;
  const char *text;
  u32 flags;
  u32 shown;  // characters revealed
  s32 wait;   // frames before the next step
  s32 lines;  // line breaks passed
  u8 waitPerStep;
  u8 charsPerStep;
};

struct FontTextBlock {
  UiEasePair scroll;
  UiClipRect clip;
  FontTextLayout layout;
  UiPanelObject panel;
};

enum : u32 { CURSOR_ENTRY_AUTO = 0x1, CURSOR_ENTRY_ACTIVE = 0x10000 };

struct CursorBufferEntry {
  UiEasePair scroll;
  u32 flags;
  UiClipRect clip;
  s8 pending;  // scroll lines asked for; -1 none yet
  u8 visibleLines;
  u8 lineHeight;
  FontTextLayout layout;
  UiPanelObject panel;
};

constexpr s32 FONT_TEXT_BLOCKS = 4, CURSOR_BUFFER_ENTRIES = 4;

extern "C" {
extern FontTextBlock fontTextBlockPool[FONT_TEXT_BLOCKS];
extern CursorBufferEntry cursorBufferPool[CURSOR_BUFFER_ENTRIES];
extern const char fontInitTagText[];

void fontTrackSetPoint(UiEasePair *track, s32 a, s32 b);
void fontTrackSetBoth(UiEasePair *track, s32 a, s32 b);
void fontTrackAdvance(UiEasePair *track);
// 1 when the track's x and y equal its target, else 0.
s32 fontTrackAtTarget(const FontTrack *track);

void fontObjInitObject(UiPanelObject *panel);
void fontObjStartOpen(UiPanelObject *panel);
void fontObjStartClose(UiPanelObject *panel);
void fontObjAdvanceTracks(UiPanelObject *panel);
void fontObjUpdate(UiPanelObject *panel);
void fontObjSubUpdate(UiPanelObject *panel);
void fontObjGetQuadCorners(const UiPanelObject *panel, UiClipRect *rect);
void fontObjDrawQuad(s32 x0, s32 y0, s32 x1, s32 y1, u32 colour, u32 z);
void fontObjDrawQuadFromTracks(const UiPanelObject *panel);
void fontObjDrawIfActive(const UiPanelObject *panel);
void fontObjSetPosition(UiPanelObject *panel, s32 x, s32 y);
void fontObjSetSize(UiPanelObject *panel, s32 w, s32 h);
void fontObjSetPositionTarget(UiPanelObject *panel, s32 x, s32 y);
void fontObjSetSizeTarget(UiPanelObject *panel, s32 w, s32 h);
void fontObjSetDrawBits(UiPanelObject *panel, u32 depth);
UiEasePair *fontObjGetOriginTrack(UiPanelObject *panel);
UiEasePair *fontObjGetSizeTrack(UiPanelObject *panel);

void fontObjResetCursor(FontTextLayout *layout);
void fontObjSetTextPosition(FontTextLayout *layout, s32 x, s32 y, const char *text);
void fontObjLayoutString(FontTextLayout *layout);
void fontObjLayoutAtOffset(s32 dx, s32 dy, s32 depth, FontTextLayout *layout);
void cursorBufferTick(FontTextLayout *layout);
void cursorBufferReset(FontTextLayout *layout);

void fontObjInitBlock(FontTextBlock *block);
void fontObjSetText(FontTextBlock *block, const char *text);
void fontObjClearText(FontTextBlock *block);
void fontObjDrawText(FontTextBlock *block);
void fontObjSubStartOpen(FontTextBlock *block);
void fontObjSubStartClose(FontTextBlock *block);
void fontObjSubAdvanceTracks(FontTextBlock *block);
void fontObjTextBlockNop(FontTextBlock *block);

void cursorBufferInitEntry(CursorBufferEntry *entry);
void cursorBufferSetText(CursorBufferEntry *entry, const char *text);
void cursorBufferClearText(CursorBufferEntry *entry);
void cursorBufferActivate(CursorBufferEntry *entry);
void cursorBufferStartClose(CursorBufferEntry *entry);
void cursorBufferDeactivate(CursorBufferEntry *entry);
void cursorBufferHandlePad(CursorBufferEntry *entry);
void cursorBufferUpdateEntry(CursorBufferEntry *entry);
void cursorBufferEntryNop(CursorBufferEntry *entry);

// The text box stack's answers to the talk windows (its own module).
s32 textBoxShowPending(void);
s32 textBoxAnyActive(void);
// The cursor buffer's one-line notice (the item message).
void cursorBufferDeactivateCurrent(void);
s32 cursorBufferPush(const char *text);
}
