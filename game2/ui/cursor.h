// The list cursor every menu, list and screen keeps its highlight in, and
// the two small widgets built on it: the two scrolling choice menus (the
// battle's item, skill and target choices) and the four paged text
// entries that wait for the confirm button. The talk layer draws both.
#pragma once
#include "game2/ui/panel.h"
#include "platform/console/types.h"

constexpr u32 CURSOR_WRAPS = 0x100;

struct CursorBuffer {
  s32 position;  // 0-based
  s32 previous;  // before the last change
  u32 count;
  u32 stride;  // items a row or a page; 0 no rows
  u32 flags;   // CURSOR_WRAPS; the other bits are the owner's
};

enum : u32 { CHOICE_INPUT = 0x1, CHOICE_NO_RESULT = 0x2, CHOICE_UNIT_TEXT = 0x10 };
enum : u8 { CHOICE_CLOSED = 0, CHOICE_OPEN = 1, CHOICE_OPENING = 2, CHOICE_CLOSING = 3 };

constexpr s32 CHOICE_MENUS = 2, CHOICE_ROW_PIXELS = 24, CHOICE_LABEL_PIXELS = 11;
constexpr s32 CHOICE_MAX_OPTIONS = 255;  // options counted before the null at most
constexpr s32 TEXT_STYLE_WORDS = 9, TEXT_ENTRIES = 4;

struct ChoiceMenu {
  s32 x, y, width;
  u32 height;  // visible pixels
  const char *const *items;  // null-terminated
  const s16 *values;         // beside the options, or null
  const u8 *optionFlags;     // bit 1 a disabled option, or null
  u32 flags;
  UiEasePair scroll;  // target y: 0 or below in steps of 24
  CursorBuffer cursor;
  u8 counter, state, labelKind;
  const char *label;
};

struct ChoiceMenuRequest {
  s32 x, y, width, height;
  s32 labelKind, columns;
  u32 flags;
  const char *const *items;
  const s16 *values;
  const u8 *optionFlags;
  s32 startOption;  // 1-based
};

struct TextEntryPanel {
  s32 x, y, width, height;
  const char *const *pages;
  s32 page;
  u8 counter, state, labelKind;
  const char *label;
  u8 presses;
  u8 result;  // written by the text layer when done
};
enum : u8 { TEXT_ENTRY_FREE = 0, TEXT_ENTRY_SHOWN = 1, TEXT_ENTRY_OPENING = 2, TEXT_ENTRY_CLOSING = 3 };

extern "C" {
extern ChoiceMenu choiceMenuSlots[CHOICE_MENUS];
extern TextEntryPanel textEntryPool[TEXT_ENTRIES];
extern const char *const textStyleWords[TEXT_STYLE_WORDS];
extern const char emptyLabelText[];

void cursorBufferInit(CursorBuffer *cursor, u32 count, u32 stride, u32 flags);
void cursorBufferSetOffset(CursorBuffer *cursor, s32 position);
void cursorBufferMoveBy(CursorBuffer *cursor, s32 n);
void cursorBufferMoveUnits(CursorBuffer *cursor, s32 n);
void cursorBufferSetCapacity(CursorBuffer *cursor, u32 count);
s32 cursorBufferGetIndex(const CursorBuffer *cursor);
s32 cursorBufferGetAlignedOffset(const CursorBuffer *cursor);
void cursorBufferWrapOrClamp(CursorBuffer *cursor);

void choiceMenuResetAll(void);
s32 choiceMenuOpen(s32 index, s32 x, s32 y, s32 width, s32 height, s32 labelKind, s32 columns, u32 flags,
                   const char *const *items, const s16 *values, const u8 *optionFlags);
s32 choiceMenuOpenFromRequest(s32 index, const ChoiceMenuRequest *request);
void choiceMenuSetActive(s32 index, s32 on);
s32 choiceMenuGetResult(s32 index);
s32 choiceMenuIsOpen(s32 index);
void choiceMenuClose(s32 index);
void choiceMenuShow(s32 index);
void choiceMenuUpdate(s32 index);

void textEntryPoolReset(void);
TextEntryPanel *textEntryAlloc(s32 x, s32 y, s32 width, s32 height, s32 labelKind, const char *const *pages);
void textEntryRemove(TextEntryPanel *entry);
s32 textEntryConfirmPoll(TextEntryPanel *entry);
// Every backslash-"n" becomes a line feed and byte 7, in place.
void textEncodeNewlines(char *text);
}
