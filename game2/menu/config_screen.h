// The configuration screen a new game opens with: the first game's clear
// data looked for on both cards, then the language, sound and movie modes.
#pragma once
#include "platform/console/types.h"

constexpr u32 CONFIG_SCAN_BUFFER_BYTES = 102400;
constexpr u32 CONFIG_MAXIMA = 6;
// Old-data kinds: clear data of the first and the second kind, a third
// finding and two further marks.
enum : u8 { OLD_DATA_CLEAR_1 = 1, OLD_DATA_CLEAR_2 = 2, OLD_DATA_THIRD = 4, OLD_DATA_MARK_1 = 8, OLD_DATA_MARK_2 = 16 };

extern "C" {
extern u8 configState, configCursor, configFadeStep;
extern u8 configNoticePending, configNoticeShown;
extern s16 configCardNoticeResults[2];
extern s8 saveTextMaxima[CONFIG_MAXIMA];

// Runs the screen; left with the quit bit (gameWork flag 28) it goes back to the title.
s32 configScreenRun(void);
void configScreenStateReset(void);
// One frame: 1 when the player confirmed the settings.
s32 configScreenUpdate(void);
void configScreenDraw(void);
// The card scan's callback for the first game's saves (request 8): always 0.
s32 configOldDataCallback(s32 kind, void *record);
void oldDataMaximaRaise(const u8 *record);
// The six maxima into `out`; the kinds whose notice was shown.
s32 oldDataMaximaCopy(s8 *out);
}
