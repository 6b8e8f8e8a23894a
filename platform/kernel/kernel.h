// The EE kernel: console threads and semaphores (the calls game code makes
// are the console's, platform/console/kernel.h), and its start-up, interrupt
// queue and thread dump.
#pragma once
#include "platform/console/kernel.h"
#include "platform/console/types.h"

extern "C" {
// Start-up: the host main thread becomes EE thread 1, priority 127, and the
// thread dump joins crash reports and dumps. Also resets every table, so a
// test can start from a clean kernel.
void pc_kernel_init(void);
// The tables alone, as pc_kernel_init leaves them (tests, on the host main
// thread outside any console thread).
void pc_kernel_reset(void);
// Applies the queued interrupt-side signals and wake-ups now.
void pc_kernel_poll_interrupts(void);
// Prints the state of every console thread ("scheduler: state dump"); safe
// to call from the crash report after its addr2line child has run.
void pc_kernel_dump(void);
}
