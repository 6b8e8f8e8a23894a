// Stand-ins until the text box stack is built: no box is ever pending or
// open, and each says it was reached.
#include "game2/ui/panel.h"
#include "platform/console/log.h"

extern "C" {

s32 textBoxShowPending(void) {
  PC_STUB("text_box", "textBoxShowPending");
  return 0;
}

s32 textBoxAnyActive(void) {
  PC_STUB("text_box", "textBoxAnyActive");
  return 0;
}

void cursorBufferDeactivateCurrent(void) { PC_STUB("text_box", "cursorBufferDeactivateCurrent"); }

// The notice's text goes to the log (its bytes as given) until the cursor
// buffer stack shows it.
s32 cursorBufferPush(const char *text) {
  PC_STUB("text_box", "cursorBufferPush");
  pc_log("text_box: notice \"%.96s\"", text ? text : "");
  return 0;
}
}
