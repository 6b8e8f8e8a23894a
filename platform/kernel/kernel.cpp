#include "platform/kernel/kernel.h"

#include "platform/core/log.h"

// Until the EE kernel runs there are no console threads to show.
extern "C" void pc_kernel_dump(void) { pc_log("console threads: none (the EE kernel has not started)"); }
