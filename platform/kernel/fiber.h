// Console threads of both kernels are ucontexts switched on one host thread.
#pragma once
#include <ucontext.h>

#include <cstddef>

// Prepares `ctx` so that switching to it runs `entry` from the top of
// `stack`; the context never returns (uc_link is null).
void pc_fiber_prepare(ucontext_t *ctx, void *stack, size_t size, void (*entry)(void));
