// The EE kernel: console threads and semaphores.
#pragma once

extern "C" {
// Prints the state of every console thread to standard error; safe to call
// from the crash report after its addr2line child has run.
void pc_kernel_dump(void);
}
