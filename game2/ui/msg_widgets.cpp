#include "game2/ui/msg_widgets.h"

#include <cstdio>
#include <cstring>

#include "game2/engine/font.h"
#include "game2/ui/msg_text.h"
#include "platform/console/log.h"

namespace {
u32 order_of(const MessageSlot *s) { return (u32)(s->z + 7); }

void print_styled(s32 x, s32 y, u32 order, const char *text) {
  char line[512];
  snprintf(line, sizeof line, "%s$prop1;%s", fontStylePrefix, text);
  zglFontPrint(x, y, order, line);
}
}  // namespace

extern "C" {

// Least forms until the widgets' own pictures are drawn: the plain lines.
void msgListSlotDraw(const MessageSlot *s) {
  PC_STUB("talk", "msgListSlotDraw");
  if (!s || s->kind != MSG_KIND_LIST || !s->list.lines) return;
  const char *p = textSkipLines(s->list.lines, s->list.firstRow);
  if (s->list.firstRow > 0 && *p == '\n') ++p;
  for (s32 row = 0; row < s->list.visibleRows && *p; ++row) {
    char line[256];
    size_t n = strcspn(p, "\n");
    const size_t keep = n < sizeof line - 3 ? n : sizeof line - 3;
    const bool selected = s->list.firstRow + row == s->list.selected;
    line[0] = selected ? '>' : ' ';
    memcpy(line + 1, p, keep);
    line[keep + 1] = 0;
    print_styled(s->x + 24, s->y + 32 + 30 * row, order_of(s), line);
    p += n;
    if (*p) ++p;
  }
}

void msgRepayListDraw(const MessageSlot *s) {
  PC_STUB("talk", "msgRepayListDraw");
  if (!s || s->kind != MSG_KIND_LIST || !s->list.repay) return;
  char line[256];
  s32 row = 0;
  for (s32 i = 0; i < MSG_ITEMS && row < s->list.visibleRows; ++i) {
    if (!s->list.counts || s->list.counts[i] <= 0) continue;
    const char *name = s->list.names && s->list.names[i] ? s->list.names[i] : "";
    snprintf(line, sizeof line, "%c%.64s x%d", i == s->list.selected ? '>' : ' ', name, s->list.counts[i]);
    print_styled(s->x + 24, s->y + 32 + 30 * row++, order_of(s), line);
  }
  snprintf(line, sizeof line, "%d", msgShownBalance);
  print_styled(s->x + 24, s->y + s->height - 40, order_of(s), line);
}

s32 msgItemNoticeText(char *out, s32 size, const char *name, s32 count) {
  if (!out || size < 1) return 0;
  const s32 n = count > 0 ? snprintf(out, (size_t)size, "%.120s x%d", name ? name : "", count)
                          : snprintf(out, (size_t)size, "%.120s", name ? name : "");
  return n < size ? n : size - 1;
}

s32 msgItemNoticeWidth(const char *name, s32 count) {
  char text[160];
  const s32 n = msgItemNoticeText(text, sizeof text, name, count);
  return textStyledWidth(text, (size_t)n);
}

void msgItemNoticeDraw(const MessageSlot *s) {
  PC_STUB("talk", "msgItemNoticeDraw");
  if (!s || s->kind != MSG_KIND_ITEM) return;
  char text[160];
  msgItemNoticeText(text, sizeof text, s->item.text, s->item.count);
  print_styled(s->x + 32, s->y + 32, order_of(s), text);
}
}
