// The cursor-buffer stack: four text panels, at most three open, nested.
#pragma once
#include "game2/ui/panel.h"

constexpr s32 CURSOR_BUFFER_OPEN_MAX = 3;
constexpr s32 CURSOR_BUFFER_TEXT_BYTES = 512;  // a longer text is cut
constexpr u32 CURSOR_BUFFER_DEPTH = 0xFFFFF0;  // entry i draws at this + 2 i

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
}
