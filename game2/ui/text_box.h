// The cursor-buffer stack: four text panels, at most three open, nested;
// the text-box pool: eight choice boxes, each a stack of up to four panels.
#pragma once
#include "game2/ui/panel.h"

constexpr s32 CURSOR_BUFFER_OPEN_MAX = 3;
constexpr s32 CURSOR_BUFFER_TEXT_BYTES = 512;  // a longer text is cut
constexpr u32 CURSOR_BUFFER_DEPTH = 0xFFFFF0;  // entry i draws at this + 2 i

constexpr s32 TEXT_STACK_PANELS = 4;
constexpr s32 TEXT_BOXES = 8;
constexpr s32 TEXT_BOX_LINE_HEIGHT = 24;
constexpr s32 TEXT_BOX_TEXT_BYTES = CURSOR_BUFFER_TEXT_BYTES;  // a longer text is cut
constexpr u32 TEXT_STACK_DEPTH = 0xFFFFF0;                     // panel i draws at this + i

enum : u32 {
  TEXT_STACK_CHOICE = 0x1,   // confirm does not close the top panel
  TEXT_STACK_NO_MARK = 0x2,  // no next mark
};

// Empty before its first initialisation too: the pad handler asks the pool
// whether a box is open from the first frame on.
struct TextPanelStack {
  s32 visibleRows = 3;
  u32 flags = 0;
  FontTextBlock panels[TEXT_STACK_PANELS] = {};
  s32 top = -1;            // -1 empty
  s32 pendingScroll = -1;  // -1 follow the revealed line; n > 0 scroll up n lines once
};

struct TextBox {
  s32 selection = 0;
  s32 lineCount = 0;
  const char *text = nullptr;  // lines parted by a backslash and n
  TextPanelStack stack;
};

extern "C" {
extern s32 cursorBufferIndex;  // the current (top) entry
extern s32 cursorBufferCount;  // open entries, 0-3
extern s32 cursorBufferState;

void textSystemInit(void);
void textSystemUpdate(void);
// Null while none is open.
CursorBufferEntry *cursorBufferGetCurrent(void);
s32 cursorBufferHasCurrent(void);
void cursorBufferSetFlags(u32 bits);
void cursorBufferClearFlags(u32 bits);
void cursorBufferStartCloseCurrent(void);

void textBoxStackInit(TextPanelStack *stack);
void textBoxPush(TextPanelStack *stack, const char *text);
void textBoxPop(TextPanelStack *stack);
void textBoxSetTopPoint(TextPanelStack *stack, s32 x, s32 y);
void textBoxSetTopSize(TextPanelStack *stack, s32 w, s32 h);
void textBoxSetTopText(TextPanelStack *stack, const char *text);
void textBoxActivateTop(TextPanelStack *stack);
void textBoxCloseTop(TextPanelStack *stack);
void textBoxSetPendingScroll(TextPanelStack *stack, s32 n);
void textBoxDrawMark(TextPanelStack *stack);
void textBoxUpdate(TextPanelStack *stack);

extern TextBox textBoxPool[TEXT_BOXES];
extern s32 textBoxPending;  // the box to show next, -1 none
extern s32 textHighlightAlpha, textHighlightAlphaStep;

// Indexes outside 0-7 are ignored by every pool operation.
void textBoxResetAll(void);
void textBoxResetAt(s32 i);
void textBoxReset(TextBox *box);
s32 textBoxSetText(s32 i, const char *text);
void textBoxQueue(s32 i);
s32 textBoxHasSelection(s32 i);
void textBoxCloseWindow(s32 i);
// The chosen line once confirm is pressed on a fully shown box, else -1.
s32 textBoxConfirmSelection(s32 i);
s32 textBoxCountLines(const char *text);
s32 textBoxMaxLineWidth(const char *text);
s32 textBoxLinesHeight(s32 n);
void textBoxUpdateAll(void);
void textBoxUpdateInput(void);
}
