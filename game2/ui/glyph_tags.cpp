#include "game2/ui/glyph_tags.h"

#include <cstring>

#include "platform/console/log.h"

extern "C" {

TextTag textTagTable[TEXT_TAGS];

// Double circle, square, triangle, cross (EUC-JP), then R3.
const char *const textTagGlyphNames[TEXT_TAG_KINDS + 1] = {
    "", "<\xA1\xFB>", "<\xA2\xA2>", "<\xA2\xA4>", "<\xA1\xDF>", "<R3>",
};
const char glyphTagText[] = "$xx1,18; $xx1,4;";
const char glyphTagAlternateText[] = "$xx1,28; $xx1,4;";

s32 textTagAdd(const char *text, const char *position, s32 x, s32 y, s32 kind) {
  if (kind <= 0 || kind > TEXT_TAG_KINDS) return 0;
  for (TextTag &t : textTagTable)
    if (!t.text) {
      t = {text, position, x, y, kind};
      return 1;
    }
  PC_LOG_ONCE("text tags: more than %d button pictures open, one left out", TEXT_TAGS);
  return 0;
}

void textTagRemoveKey(const char *text) {
  for (TextTag &t : textTagTable)
    if (t.text == text) t = {};
}

void textTagTableClear(void) { memset(textTagTable, 0, sizeof textTagTable); }

s32 textStartsWithGlyphName(const char *p, s32 kind) {
  if (!p || kind <= 0 || kind > TEXT_TAG_KINDS) return 0;
  const char *n = textTagGlyphNames[kind];
  return strncmp(p, n, strlen(n)) == 0;
}

const char *textSkipGlyphName(const char *p, s32 kind) {
  return textStartsWithGlyphName(p, kind) ? p + strlen(textTagGlyphNames[kind]) : p;
}

// Least form until the button pictures are drawn: the placeholders keep
// their room in the text.
void textTagDrawActive(const char *text, const char *revealed) {
  (void)text;
  (void)revealed;
  PC_STUB("talk", "textTagDrawActive");
}

static s32 listIconCalls;

// Least form until the button pictures are drawn: the list keeps their
// room.
void msgWindowDrawListIcons(const MessageSlot *slot) {
  (void)slot;
  PC_STUB("talk", "msgWindowDrawListIcons");
  ++listIconCalls;
}
}

s32 msg_list_icon_calls_for_tests(void) { return listIconCalls; }
