/*
 * Fills the context with getcontext first, because makecontext only edits an initialised one.
 */
#include "platform/kernel/fiber.h"

void pc_fiber_prepare(ucontext_t *ctx, void *stack, size_t size, void (*entry)(void)) {
  getcontext(ctx);
  ctx->uc_stack.ss_sp = stack;
  ctx->uc_stack.ss_size = size;
  ctx->uc_link = nullptr;
  makecontext(ctx, entry, 0);
}
