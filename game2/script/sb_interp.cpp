#include "game2/script/sb_interp.h"

#include <climits>
#include <cstring>

#include "game2/script/sb_image.h"
#include "game2/script/sb_native.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

namespace {

struct SbTraceState {
  s32 on = -1;  // -1: not read yet
  s32 last = -1;  // native id of the last traced call
  s32 repeats = 0;
};
SbTraceState trace;

inline u16 code16(const SbThread *t, s32 unit) {
  u16 v;
  memcpy(&v, t->code + 2 * unit, 2);
  return v;
}

// The operand of the instruction at pc (its two units are inside the code:
// sbStep checked the instruction's length).
inline s32 operand(const SbThread *t) {
  s32 v;
  memcpy(&v, t->code + 2 * t->pc + 2, 4);
  return v;
}

inline s32 code32(const SbThread *t, s32 unit) {
  s32 v;
  memcpy(&v, t->code + 2 * unit, 4);
  return v;
}

inline s32 stop(SbThread *t, const char *cause) {
  sbFatal(t, cause);
  return SB_STOPPED;
}

#define SB_PUSH(t, v)                                                     \
  do {                                                                    \
    if ((t)->top >= SB_STACK_WORDS) return stop(t, "stack overflow");    \
    (t)->stack[(t)->top++] = (v);                                         \
  } while (0)
#define SB_POP(t, into)                                                   \
  do {                                                                    \
    if ((t)->top <= 0) return stop(t, "pop on an empty stack");          \
    (into) = (t)->stack[--(t)->top];                                      \
  } while (0)
// A global or local slot by index, or the thread's end.
#define SB_GLOBAL(t, index, ref)                                                            \
  if ((u32)(index) >= (t)->globalCount) return stop(t, "a global index outside the image"); \
  s32 &ref = (t)->globals[(u32)(index)]
#define SB_LOCAL(t, index, ref)                                                                     \
  const s32 ref##_at = (s32)((u32)(t)->frameBase + (u32)(index));                                   \
  if ((u32)ref##_at >= (u32)SB_STACK_WORDS) return stop(t, "a local index outside the stack");    \
  s32 &ref = (t)->stack[ref##_at]

s32 binary(s32 op, s32 l, s32 r) {
  const u32 ul = (u32)l, ur = (u32)r;
  switch (op) {
    case SB_ADD: return (s32)(ul + ur);
    case SB_SUB: return (s32)(ul - ur);
    case SB_MUL: return (s32)(ul * ur);
    case SB_OR: return l | r;
    case SB_AND: return l & r;
    case SB_SAR: return l >> (r & 31);
    case SB_SHL: return (s32)(ul << (r & 31));
    case SB_EQ: return l == r;
    case SB_GT: return l > r;
    case SB_LT: return l < r;
    case SB_GE: return l >= r;
    case SB_LE: return l <= r;
    case SB_NE: return l != r;
    case SB_LOR: return l != 0 || r != 0;
    case SB_LAND: return l != 0 && r != 0;
  }
  return 0;
}

s32 sbOpNop(SbThread *t, s32) {
  t->pc += 1;
  return SB_GO;
}

s32 sbOpBinary(SbThread *t, s32) {
  const s32 op = operand(t);
  if (op < SB_ADD || op > SB_LAND) return stop(t, "a binary operation outside 1-18");
  s32 r, l = 0;
  SB_POP(t, r);
  if (op == SB_NEG) {
    SB_PUSH(t, (s32)(0u - (u32)r));
    t->pc += 3;
    return SB_GO;
  }
  SB_POP(t, l);
  s32 v;
  if (op == SB_DIV || op == SB_MOD) {
    if (r == 0) {
      v = 0;
      sbSlotJumpRequest(t, SB_KEY_DIVIDE_BY_ZERO);
    } else if (l == INT_MIN && r == -1) {
      v = op == SB_DIV ? INT_MIN : 0;  // the quotient wraps; no trap
    } else {
      v = op == SB_DIV ? l / r : l % r;
    }
  } else {
    v = binary(op, l, r);
  }
  SB_PUSH(t, v);
  t->pc += 3;
  return SB_GO;
}

s32 sbOpNopOperand(SbThread *t, s32) {
  t->pc += 3;
  return SB_GO;
}

s32 sbOpPushWord(SbThread *t, s32) {
  SB_PUSH(t, operand(t));
  t->pc += 3;
  return SB_GO;
}

s32 sbOpPushGlobal(SbThread *t, s32) {
  SB_GLOBAL(t, operand(t), g);
  SB_PUSH(t, g);
  t->pc += 3;
  return SB_GO;
}

s32 sbOpPushLocal(SbThread *t, s32) {
  SB_LOCAL(t, operand(t), x);
  SB_PUSH(t, x);
  t->pc += 3;
  return SB_GO;
}

// 10-13: pop index, pop value, store; the keep forms push the value back.
s32 sbOpStoreGlobal(SbThread *t, s32 op) {
  s32 index, value;
  SB_POP(t, index);
  SB_POP(t, value);
  SB_GLOBAL(t, index, g);
  g = value;
  if (op == SB_OP_STORE_GLOBAL_KEEP) SB_PUSH(t, value);
  t->pc += 1;
  return SB_GO;
}

s32 sbOpStoreLocal(SbThread *t, s32 op) {
  s32 index, value;
  SB_POP(t, index);
  SB_POP(t, value);
  SB_LOCAL(t, index, x);
  x = value;
  if (op == SB_OP_STORE_LOCAL_KEEP) SB_PUSH(t, value);
  t->pc += 1;
  return SB_GO;
}

s32 sbOpJump(SbThread *t, s32) {
  t->pc = operand(t);
  return SB_GO;
}

s32 sbOpJumpIf(SbThread *t, s32 op) {
  s32 v;
  SB_POP(t, v);
  if ((v == 0) == (op == SB_OP_JUMP_IF_ZERO))
    t->pc = operand(t);
  else
    t->pc += 3;
  return SB_GO;
}

s32 sbOpEnterFrame(SbThread *t, s32) {
  SB_PUSH(t, 0);
  SB_PUSH(t, t->frameBase);
  SB_PUSH(t, 0);
  SB_LOCAL(t, -1, next);
  next = t->top;
  t->pc += 1;
  return SB_GO;
}

s32 sbOpCall(SbThread *t, s32) {
  SB_LOCAL(t, -1, next);
  t->frameBase = next;
  SB_LOCAL(t, -3, ret);
  ret = t->pc + 2;
  t->pc = operand(t);
  return SB_GO;
}

s32 sbOpReturn(SbThread *t, s32 op) {
  s32 v = 0, discard, base, ret;
  if (op == SB_OP_RETURN_VALUE) SB_POP(t, v);
  if (t->top <= 0) return stop(t, "return on an empty stack");
  if ((u32)t->frameBase > (u32)SB_STACK_WORDS) return stop(t, "return with a frame outside the stack");
  t->top = t->frameBase;
  SB_POP(t, discard);
  (void)discard;
  SB_POP(t, base);
  SB_POP(t, ret);
  t->frameBase = base;
  t->pc = (s32)((u32)ret + 1);
  if (op == SB_OP_RETURN_VALUE) SB_PUSH(t, v);
  return SB_GO;
}

void trace_call(SbThread *t, s32 id, s32 count, s32 arg1, s32 v) {
  const char *name = sb_native_name(id);
  if (id == trace.last) {
    if (++trace.repeats % 500 == 0) pc_log("SB   ... %s x%d -> %d", name, trace.repeats, v);
    return;
  }
  if (trace.repeats != 0) pc_log("SB   (x%d)", trace.repeats);
  trace.repeats = 0;
  trace.last = id;
  pc_log("SB %p %s argc %d arg1 %d -> %d", (void *)t, name ? name : "?", count, arg1, v);
}

// The arguments and their count on the stack: count on top, 2 words an
// argument under it.
inline bool args_fit(const SbThread *t, s32 *count) {
  if (t->top <= 0) return false;
  const s32 n = t->stack[t->top - 1];
  if (n < 0 || n > (t->top - 1) / 2) return false;
  *count = n;
  return true;
}

s32 sbOpCallNative(SbThread *t, s32) {
  const s32 id = operand(t);
  const SbNativeFn fn = sb_native_function(id);
  if (!fn) return stop(t, "a native call names no registered native");
  s32 count;
  if (!args_fit(t, &count)) return stop(t, "a native call without its arguments on the stack");
  if (trace.on < 0) trace.on = pc_env_flag("ZORV_PC_SBTRACE") ? 1 : 0;
  const u32 serial = t->serial;
  s32 block = 0;
  const s32 v = fn(t, &block);
  if (t->serial != serial) return SB_STOPPED;  // the native ended its own thread
  if (t->fault) return stop(t, t->fault);
  if (block == 1) return SB_BLOCKED;
  if (!args_fit(t, &count)) return stop(t, "a native left the stack without its arguments");
  if (trace.on) trace_call(t, id, count, count > 0 ? t->stack[t->top - 3] : 0, v);
  t->top -= 2 * count + 1;
  SB_PUSH(t, v);
  t->pc += 3;
  return SB_GO;
}

s32 sbOpSpawn(SbThread *t, s32) {
  s32 entry;
  SB_POP(t, entry);
  t->pc += 1;
  if (entry < 0 || entry >= t->codeUnits) return stop(t, "spawn at a pc outside the code");
  return sbThreadStart(t->image, entry) ? SB_GO : SB_END;
}

s32 sbOpKillThread(SbThread *t, s32) {
  s32 entry;
  SB_POP(t, entry);
  t->pc += 1;
  const SbThread *found = sbFindThread(t->image, entry);
  if (!found) return SB_END;
  sbThreadRelease(t->image, entry);
  return found == t ? SB_STOPPED : SB_GO;
}

s32 sbOpDup(SbThread *t, s32) {
  if (t->top <= 0) return stop(t, "dup on an empty stack");
  SB_PUSH(t, t->stack[t->top - 1]);
  t->pc += 1;
  return SB_GO;
}

s32 sbOpDrop(SbThread *t, s32) {
  if (t->top <= 0) return stop(t, "drop on an empty stack");
  --t->top;
  t->pc += 1;
  return SB_GO;
}

s32 sbOpLoadGlobal(SbThread *t, s32) {
  s32 index;
  SB_POP(t, index);
  SB_GLOBAL(t, index, g);
  SB_PUSH(t, g);
  t->pc += 1;
  return SB_GO;
}

s32 sbOpLoadLocal(SbThread *t, s32) {
  s32 index;
  SB_POP(t, index);
  SB_LOCAL(t, index, x);
  SB_PUSH(t, x);
  t->pc += 1;
  return SB_GO;
}

s32 sbOpEnd(SbThread *t, s32) {
  t->pc += 1;
  return SB_END;
}

s32 sbOpYield(SbThread *t, s32) {
  t->pc += 1;
  return SB_YIELD;
}

s32 sbOpWaitFrames(SbThread *t, s32) {
  if ((t->stateFlags & 1) == 0) {
    SB_POP(t, t->waitCounter);
    return SB_BLOCKED;
  }
  if (--t->waitCounter > 0) return SB_BLOCKED;
  t->pc += 1;
  return SB_GO;
}

// The four globals of a message from `index`, or null.
inline s32 *message_globals(SbThread *t, s32 index) {
  if (index < 0 || (u64)(u32)index + 4 > t->globalCount) return nullptr;
  return &t->globals[index];
}

s32 sbOpSend(SbThread *t, s32) {
  s32 id, index;
  SB_POP(t, id);
  SB_POP(t, index);
  const s32 *g = message_globals(t, index);
  if (!g) return stop(t, "a message's globals lie outside the image");
  SbMessage m;
  memcpy(&m, g, sizeof m);
  sbThreadEnqueue(t->image, id, &m, t);
  t->pc += 1;
  return SB_GO;
}

s32 sbOpReceive(SbThread *t, s32) {
  s32 id, index;
  SB_POP(t, id);
  SB_POP(t, index);
  s32 *g = message_globals(t, index);
  if (!g) return stop(t, "a message's globals lie outside the image");
  const SbMessage *m = sbThreadDequeue(t->image, id);
  if (m) memcpy(g, m, sizeof *m);
  SB_PUSH(t, m ? 1 : 0);
  t->pc += 1;
  return SB_GO;
}

s32 sbOpStepGlobal(SbThread *t, s32 op) {
  s32 index;
  SB_POP(t, index);
  SB_GLOBAL(t, index, g);
  g = (s32)((u32)g + (op == SB_OP_INC_GLOBAL ? 1u : ~0u));
  t->pc += 1;
  return SB_GO;
}

s32 sbOpStepLocal(SbThread *t, s32 op) {
  s32 index;
  SB_POP(t, index);
  SB_LOCAL(t, index, x);
  x = (s32)((u32)x + (op == SB_OP_INC_LOCAL ? 1u : ~0u));
  t->pc += 1;
  return SB_GO;
}

s32 sbOpSwitch(SbThread *t, s32) {
  const s32 n = operand(t);
  if (n < 0 || (s64)t->pc + 4 * (s64)n + 5 > t->codeUnits) return stop(t, "a switch table runs past the code");
  s32 k;
  SB_POP(t, k);
  const s32 table = t->pc + 5;
  s32 lo = 0, hi = n;
  while (lo < hi) {
    const s32 mid = (lo + hi) / 2;
    const s32 key = code32(t, table + 4 * mid);
    if (key < k) {
      lo = mid + 1;
    } else if (key == k) {
      t->pc = code32(t, table + 4 * mid + 2);
      return SB_GO;
    } else {
      hi = mid;
    }
  }
  t->pc = code32(t, t->pc + 3);
  return SB_GO;
}

s32 sbPushConst(SbThread *t, s32 op) {
  SB_PUSH(t, op <= SB_OP_CONST0_27 ? 0 : op - SB_OP_CONST1 + 1);
  t->pc += 1;
  return SB_GO;
}

// One instruction: the opcode checked, then its handler.
inline s32 step(SbThread *t) {
  const s32 pc = t->pc;
  const u16 op = code16(t, pc);
  if (op >= SB_OPCODES) return stop(t, "an opcode above 45");
  if (pc + sbOpLengths[op] > t->codeUnits) return stop(t, "an instruction runs past the code");
  const s32 r = sbOpHandlers[op](t, op);
  if (r == SB_STOPPED) return r;
  if (r == SB_BLOCKED) {
    t->stateFlags = 1;
    t->pc = pc;
  } else {
    t->stateFlags = 0;
    if (r == SB_END) t->pc = t->entryPc;
  }
  return r;
}

}  // namespace

extern "C" {

const u8 sbOpLengths[48] = {
    1, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // 0-9
    1, 1, 1, 1, 3, 3, 3, 1, 3, 1,  // 10-19
    1, 3, 1, 1, 1, 1, 1, 1, 1, 1,  // 20-29
    1, 1, 1, 1, 1, 1, 1, 5, 1, 1,  // 30-39 (37: 4n + 5)
    1, 1, 1, 1, 1, 1, 0, 0,        // 40-47
};

const SbOpHandler sbOpHandlers[SB_OPCODES] = {
    sbOpNop,         // 0
    sbOpBinary,      // 1
    sbOpNopOperand,  // 2
    sbOpPushWord,    // 3
    sbOpPushWord,    // 4
    sbOpNopOperand,  // 5
    sbOpPushWord,    // 6
    sbOpPushWord,    // 7
    sbOpPushGlobal,  // 8
    sbOpPushLocal,   // 9
    sbOpStoreGlobal, // 10
    sbOpStoreLocal,  // 11
    sbOpStoreGlobal, // 12 (keeps the value)
    sbOpStoreLocal,  // 13 (keeps the value)
    sbOpJump,        // 14
    sbOpJumpIf,      // 15
    sbOpJumpIf,      // 16
    sbOpEnterFrame,  // 17
    sbOpCall,        // 18
    sbOpReturn,      // 19
    sbOpReturn,      // 20 (with a value)
    sbOpCallNative,  // 21
    sbOpSpawn,       // 22
    sbOpKillThread,  // 23
    sbOpDup,         // 24
    sbOpDrop,        // 25
    sbOpLoadGlobal,  // 26
    sbOpLoadLocal,   // 27
    sbOpEnd,         // 28
    sbOpYield,       // 29
    sbOpWaitFrames,  // 30
    sbOpSend,        // 31
    sbOpReceive,     // 32
    sbOpStepGlobal,  // 33
    sbOpStepLocal,   // 34
    sbOpStepGlobal,  // 35
    sbOpStepLocal,   // 36
    sbOpSwitch,      // 37
    sbPushConst,     // 38
    sbPushConst,     // 39
    sbPushConst,     // 40
    sbPushConst,     // 41
    sbPushConst,     // 42
    sbPushConst,     // 43
    sbPushConst,     // 44
    sbPushConst,     // 45
};

s32 sbOpLength(s32 opcode, s32 operand) {
  if (opcode == SB_OP_SWITCH) return 4 * operand + 5;
  return opcode >= 0 && opcode < 48 ? sbOpLengths[opcode] : 0;
}

s32 sbStep(SbThread *thread) {
  if (!thread->image) return SB_STOPPED;
  if (thread->pc < 0 || thread->pc >= thread->codeUnits) return stop(thread, "pc outside the code");
  return step(thread);
}

s32 sbRun(SbThread *thread) {
  if (!thread->image) return SB_STOPPED;
  for (;;) {
    if ((u32)thread->pc >= (u32)thread->codeUnits) return stop(thread, "pc outside the code");
    if (thread->pendingKey) {
      if (sbSlotJump(thread) < 0) return SB_STOPPED;
      if ((u32)thread->pc >= (u32)thread->codeUnits) return stop(thread, "a slot's handler pc outside the code");
    }
    const s32 r = step(thread);
    if (r != SB_GO) return r;
  }
}

s32 sbRunAll(void) {
  s32 r = 0;
  SbThread *table = sbThreadTableGet();
  for (int i = 0; i < SB_THREADS; ++i) {
    SbThread *t = &table[i];
    if (t->image && !(t->stateFlags & SB_THREAD_SUSPENDED)) r = sbRun(t);
  }
  return r;
}

u16 sbCodeU16(const SbThread *thread, s32 unit) {
  return unit >= 0 && unit < thread->codeUnits ? code16(thread, unit) : 0;
}

s32 sbCodeS32(const SbThread *thread, s32 unit) {
  return unit >= 0 && unit + 2 <= thread->codeUnits ? code32(thread, unit) : 0;
}

s32 sbGlobalGet(SbThread *thread, s32 index) {
  if ((u32)index < thread->globalCount) return thread->globals[index];
  sb_native_fault(thread, "a global index outside the image");
  return 0;
}

void sbGlobalSet(SbThread *thread, s32 index, s32 value) {
  if ((u32)index < thread->globalCount)
    thread->globals[index] = value;
  else
    sb_native_fault(thread, "a global index outside the image");
}

s32 sbLocalGet(SbThread *thread, s32 index) {
  const s32 at = (s32)((u32)thread->frameBase + (u32)index);
  if ((u32)at < (u32)SB_STACK_WORDS) return thread->stack[at];
  sb_native_fault(thread, "a local index outside the stack");
  return 0;
}

void sbLocalSet(SbThread *thread, s32 index, s32 value) {
  const s32 at = (s32)((u32)thread->frameBase + (u32)index);
  if ((u32)at < (u32)SB_STACK_WORDS)
    thread->stack[at] = value;
  else
    sb_native_fault(thread, "a local index outside the stack");
}

s32 sbStackPush(SbThread *thread, s32 value) {
  if (thread->top >= SB_STACK_WORDS) {
    sb_native_fault(thread, "stack overflow");
    return value;
  }
  thread->stack[thread->top++] = value;
  return value;
}

s32 sbStackPop(SbThread *thread) {
  if (thread->top <= 0) {
    sb_native_fault(thread, "pop on an empty stack");
    return 0;
  }
  return thread->stack[--thread->top];
}

void sbFatal(SbThread *thread, const char *cause) {
  if (!thread || !thread->image) return;
  const char *name = sbNameTableNameOf(thread->image, thread->entryPc);
  pc_log("sb: thread of image %p entry %s (pc %d) stopped at pc %d: %s", (void *)thread->image,
         name ? name : "(unnamed)", thread->entryPc, thread->pc, cause ? cause : "fatal error");
  sbFatalReport(thread);
  sb_thread_free(thread);  // for good: its entry never runs again unless started anew
}

void sbFatalReport(SbThread *) {}

}  // extern "C"

void sb_trace_reset_for_tests(void) { trace = SbTraceState(); }
