// Sampling profiler: 1 ms of processor time per sample, records of
// {instruction address, host thread id}, written at exit.
#pragma once
#include <signal.h>

#include "platform/console/types.h"

struct pc_prof_record {
  u32 ip;
  u32 tid;
};
static_assert(sizeof(pc_prof_record) == 8);

constexpr u32 PC_PROF_CAPACITY = 4194304;  // 32 MiB of records

extern "C" {
extern pc_prof_record *pc_prof_buf;
extern u32 pc_prof_n;
extern u32 pc_prof_from;
extern u32 pc_prof_to;

void pc_prof_init(void);
void pc_prof_handler(int sig, siginfo_t *info, void *context);
void pc_prof_write(void);
}

// Allocates the record block and sets the vsync range; false when the block
// cannot be had (profiling then stays off). The timer is not started.
bool pc_prof_prepare(const char *path, u32 from, u32 to);
