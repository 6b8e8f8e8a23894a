// Button pictures inside message texts: the markers a text may hold and
// the tag table telling the drawer where each picture goes.
#pragma once
#include "platform/console/types.h"

struct MessageSlot;

constexpr s32 TEXT_TAGS = 20;
constexpr s32 TEXT_TAG_KINDS = 5;

struct TextTag {
  const char *text;  // the text the tag belongs to (null: free)
  const char *position;
  s32 x, y, kind;
};

extern "C" {
extern TextTag textTagTable[TEXT_TAGS];
extern const char *const textTagGlyphNames[TEXT_TAG_KINDS + 1];
extern const char glyphTagText[], glyphTagAlternateText[];

// 1 when a tag was recorded (none for kind 0 or a full table).
s32 textTagAdd(const char *text, const char *position, s32 x, s32 y, s32 kind);
void textTagRemoveKey(const char *text);
void textTagTableClear(void);
s32 textStartsWithGlyphName(const char *p, s32 kind);
const char *textSkipGlyphName(const char *p, s32 kind);
// The pictures of `text`'s tags up to `revealed`.
void textTagDrawActive(const char *text, const char *revealed);
// The repayment list's two button pictures (dimmed without items).
void msgWindowDrawListIcons(const MessageSlot *slot);
}
// Calls of msgWindowDrawListIcons since start-up.
s32 msg_list_icon_calls_for_tests(void);
