// Message text: the shared 6,000-byte buffer of formatted texts, the
// word-wrapping formatter of text slots, and their reveal and scroll.
#pragma once
#include <cstddef>

#include "game2/ui/msg_window.h"

constexpr u32 TEXT_OUTPUT_BYTES = 6000;
constexpr s32 TEXT_STYLE_PREFIX_BYTES = 34;
constexpr s32 TEXT_PROP_BYTES = 7;  // "$prop1;"
constexpr s32 TEXT_LINE_PIXELS = 30;

extern "C" {
extern char textOutputBuffer[TEXT_OUTPUT_BYTES];
extern char *textOutputCursor;
extern const char fontStylePrefix[];  // the 34 bytes
extern const char textPropTag[];      // the same bytes
extern s32 pcSpeed;

// Text buffer.
void textOutputReset(void);
char *textOutputAdvance(void);
void textSetOutputCursor(char *text);

// Text slots.
void msgTextSlotStart(MessageSlot *slot);
void msgTextSlotFit(MessageSlot *slot, s32 x, s32 y, s32 w, s32 h);
void msgEntryFeedText(MessageSlot *slot, const char *text);
void textFormatWrapped(MessageSlot *slot, const char *text);
void interpSetTextArg(MessageSlot *slot, s32 n, const char *text);
void interpSetSpeakerName(MessageSlot *slot, const char *name);
void interpSetOpening(MessageSlot *slot);
void interpSetPending(MessageSlot *slot, s32 frames);
void interpUpdate(MessageSlot *slot);
s32 interpAdvanceCursor(MessageSlot *slot);
void interpScrollBy(MessageSlot *slot, s32 n);
s32 interpStepCosine(MessageSlot *slot);
void interpRewind(MessageSlot *slot);
void interpDrawTextSlot(MessageSlot *slot);
s32 textSlotWrapWidth(s32 width);
s32 interpLineScrollY(s32 line);

// Lines and widths.
s32 textIsLineBreak(const char *p);
const char *textSkipLineBreak(const char *p);
s32 textIsSpace(const char *p);
s32 textIsValueEscape(const char *p);
s32 textIsDecimalEscape(const char *p);
s32 textWordLength(const char *p);
const char *textLineStart(const char *p, const char *begin);
s32 textLineWidth(const char *p, const char *begin);
// Pixel width of n bytes of text in the styled form the boxes draw.
s32 textStyledWidth(const char *text, size_t n);
s32 textRemainingWidth(const char *p, const char *begin, s32 width);
const char *textSkipLineBreaksBack(const char *p, const char *begin);
const char *textFindRunEnd(const char *p);  // the next line break or the end
s32 textRunLength(const char *p);
const char *textTagBody(const char *p);  // after a leading "[", else null
const char *textSkipBracketTag(const char *p);
// n bytes of src and a zero (only the zero for n below 1): dst holds n + 1.
char *textCopyCounted(char *dst, const char *src, s32 n);
char *textCopyChars(char *dst, const char *src, s32 n);
s32 textRowsBetween(s32 a, s32 b);
s32 deltaPerStep(s32 a, s32 b);
s32 textLineCount(const MessageSlot *slot);
const char *textSkipLines(const char *text, s32 n);
s32 textCountLinesBefore(const char *text, const char *end);
// The row under a pixel offset.
s32 pixelsToRows(s32 y);
// `args`: the values of "%d"/"%s" placeholders (null: none measured).
void textBoxMeasure(s32 *x, s32 *y, const char *text, const s32 *args, const char *end);

// Markup. The appenders add to the text in dst within size bytes and
// return its new end; the runs take src's line and return what follows it.
const char *fontColorTag(u32 rgb);
const char *fontZoomTag(s32 n);
char *appendXAdvanceTag(char *dst, size_t size, s32 x);
char *appendNumberText(char *dst, size_t size, s32 n);
char *textFormatHanTag(char *dst, size_t size, const char *text);
const char *appendColoredRun(char *dst, size_t size, const char *src, u32 rgb);
const char *appendStyledRun(char *dst, size_t size, const char *src, u32 rgb);

// The pixels of the speed variable, for tests: forgets the value read.
void msgTextResetSpeedForTests(void);
}
