#include "game2/ui/text_markup.h"

#include "platform/console/log.h"

extern "C" {

// Least form until the markup layer is here: a step of 0 rolls down.
s32 msgWindowStepDirection(s32 step) {
  PC_STUB("talk", "msgWindowStepDirection");
  return step > 0 ? 1 : -1;
}
}
