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

// Backward jumps a turn may take: a script that never yields would hold
// the frame for ever; far past anything a scene does in one frame, it ends.
constexpr s32 kTurnJumps = 10000000;
s32 turn_jumps_limit = kTurnJumps;
s32 turn_jumps_left;

// What a turn keeps in registers: the decoded instruction at the thread's
// pc (its pc is the distance from the first), its stack and stack top.
struct SbRegs {
  const SbDecoded *ip;
  s32 top;
  s32 *stack;
};

#define SB_BODY static inline __attribute__((always_inline))

// Only for a pc inside the code, or just past it (the end mark).
SB_BODY SbRegs regs_of(const SbThread *t) { return {t->decoded + t->pc, t->top, t->stack}; }
SB_BODY s32 pc_of(const SbThread *t, const SbRegs &r) { return (s32)(r.ip - t->decoded); }
SB_BODY void put_regs(SbThread *t, const SbRegs &r) {
  t->pc = pc_of(t, r);
  t->top = r.top;
}

SB_BODY u16 code16(const u8 *code, s32 unit) {
  u16 v;
  memcpy(&v, code + 2 * unit, 2);
  return v;
}

SB_BODY s32 code32(const u8 *code, s32 unit) {
  s32 v;
  memcpy(&v, code + 2 * unit, 4);
  return v;
}

// The operand of the instruction at pc, decoded at link time (the
// instruction's length was checked before its body runs).
SB_BODY s32 operand(const SbThread *, const SbRegs &r) { return r.ip->operand; }

// The thread's end, with its pc and stack top as they stand, passed by
// value: a turn's registers never have their address taken, so they stay
// in registers.
__attribute__((noinline, cold)) s32 stop_at(SbThread *t, s32 pc, s32 top, const char *cause) {
  t->pc = pc;
  t->top = top;
  sbFatal(t, cause);
  return SB_STOPPED;
}
#define SB_STOP(t, r, cause) stop_at(t, pc_of(t, r), (r).top, cause)

// A jump, call or return to `target`: counted when it goes back, and
// outside the code the thread's end there (its pc the target).
#define SB_GO_TO(target)                                                                             \
  do {                                                                                               \
    const s32 to_ = (target);                                                                        \
    if (to_ <= pc_of(t, r) && --turn_jumps_left < 0) return SB_STOP(t, r, "a turn that never yields"); \
    if ((u32)to_ >= (u32)t->codeUnits) return stop_at(t, to_, r.top, "pc outside the code");           \
    r.ip = t->decoded + to_;                                                                         \
  } while (0)

#define SB_PUSH(t, v)                                                        \
  do {                                                                       \
    if (r.top >= SB_STACK_WORDS) return SB_STOP(t, r, "stack overflow");       \
    r.stack[r.top++] = (v);                                                  \
  } while (0)
#define SB_POP(t, into)                                                      \
  do {                                                                       \
    if (r.top <= 0) return SB_STOP(t, r, "pop on an empty stack");             \
    (into) = r.stack[--r.top];                                               \
  } while (0)
// Global or local `index` of the thread: false outside the image or the
// stack, else its word's place in the globals or the stack.
template <bool Local>
SB_BODY bool slot_at(const SbThread *t, s32 index, u32 *at) {
  *at = Local ? (u32)t->frameBase + (u32)index : (u32)index;
  return *at < (Local ? (u32)SB_STACK_WORDS : t->globalCount);
}
#define SB_SLOT(Local, index, ref)                                                                           \
  u32 ref##_at;                                                                                              \
  if (!slot_at<Local>(t, index, &ref##_at))                                                                  \
    return SB_STOP(t, r, Local ? "a local index outside the stack" : "a global index outside the image");    \
  s32 *const ref = Local ? &r.stack[ref##_at] : &t->globals[ref##_at]

SB_BODY s32 binary(s32 op, s32 l, s32 r) {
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

SB_BODY s32 sbOpNop([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  r.ip += 1;
  return SB_GO;
}

// Opcode 1 with its operation known: pop R (and L), push the result, in
// place on the stack.
template <s32 Op>
SB_BODY s32 sbOpBinaryOp([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  if (Op == SB_NEG) {
    if (r.top < 1) return SB_STOP(t, r, "pop on an empty stack");
    s32 &x = r.stack[r.top - 1];
    x = (s32)(0u - (u32)x);
    r.ip += 3;
    return SB_GO;
  }
  if (r.top < 2) return SB_STOP(t, r, "pop on an empty stack");
  const s32 rv = r.stack[r.top - 1], l = r.stack[r.top - 2];
  s32 v;
  if (Op == SB_DIV || Op == SB_MOD) {
    if (rv == 0) {
      v = 0;
      t->pc = pc_of(t, r);  // raised at this instruction
      sbSlotJumpRequest(t, SB_KEY_DIVIDE_BY_ZERO);
    } else if (l == INT_MIN && rv == -1) {
      v = Op == SB_DIV ? INT_MIN : 0;  // the quotient wraps; no trap
    } else {
      v = Op == SB_DIV ? l / rv : l % rv;
    }
  } else {
    v = binary(Op, l, rv);
  }
  r.stack[r.top - 2] = v;
  r.top -= 1;
  r.ip += 3;
  return SB_GO;
}

#define SB_BINARY_TABLE(X)                                                                                   \
  X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18)

// The bodies of jumps and calls whose target was proved at link time, in
// the order of SB_BODY_AIMED: the body, its opcode, forward then back.
#define SB_AIMED_TABLE(X)                                                                                   \
  X(0, sbOpJump<kAimForward>, 14) X(1, sbOpJump<kAimBack>, 14) X(2, sbOpJumpIf<kAimForward>, 15)              \
  X(3, sbOpJumpIf<kAimBack>, 15) X(4, sbOpJumpIf<kAimForward>, 16) X(5, sbOpJumpIf<kAimBack>, 16)             \
  X(6, sbOpCall<kAimForward>, 18) X(7, sbOpCall<kAimBack>, 18)

SB_BODY s32 sbOpBinary([[maybe_unused]] SbThread *t, SbRegs &r, s32 opcode) {
  switch (operand(t, r)) {
#define SB_BINARY_CASE(n) \
  case n: return sbOpBinaryOp<n>(t, r, opcode);
    SB_BINARY_TABLE(SB_BINARY_CASE)
#undef SB_BINARY_CASE
  }
  return SB_STOP(t, r, "a binary operation outside 1-18");
}

SB_BODY s32 sbOpNopOperand([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  r.ip += 3;
  return SB_GO;
}

SB_BODY s32 sbOpPushWord([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  SB_PUSH(t, operand(t, r));
  r.ip += 3;
  return SB_GO;
}

// 8, 9: push the global or local the operand names.
template <bool Local>
SB_BODY s32 sbOpPushVar([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  SB_SLOT(Local, operand(t, r), x);
  SB_PUSH(t, *x);
  r.ip += 3;
  return SB_GO;
}

// 10-13: pop index, pop value, store; the keep forms push the value back.
template <bool Local>
SB_BODY s32 sbOpStoreVar([[maybe_unused]] SbThread *t, SbRegs &r, s32 op) {
  if (r.top < 2) return SB_STOP(t, r, "pop on an empty stack");
  const s32 index = r.stack[r.top - 1], value = r.stack[r.top - 2];
  r.top -= 2;
  SB_SLOT(Local, index, x);
  *x = value;
  if (op == SB_OP_STORE_GLOBAL_KEEP || op == SB_OP_STORE_LOCAL_KEEP) r.top += 1;  // the value's word
  r.ip += 1;
  return SB_GO;
}

// Where a jump or call with a constant target goes: anywhere (checked as it
// runs), or, proved at link time, forward or back inside the code.
enum SbAim { kAimAny, kAimForward, kAimBack };
#define SB_GO_AIMED(Aim, target)                                                                \
  do {                                                                                          \
    if (Aim == kAimAny) {                                                                       \
      SB_GO_TO(target);                                                                         \
    } else {                                                                                    \
      if (Aim == kAimBack && --turn_jumps_left < 0) return SB_STOP(t, r, "a turn that never yields"); \
      r.ip = t->decoded + (target);                                                             \
    }                                                                                           \
  } while (0)

template <SbAim Aim = kAimAny>
SB_BODY s32 sbOpJump([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  SB_GO_AIMED(Aim, operand(t, r));
  return SB_GO;
}

template <SbAim Aim = kAimAny>
SB_BODY s32 sbOpJumpIf([[maybe_unused]] SbThread *t, SbRegs &r, s32 op) {
  s32 v;
  SB_POP(t, v);
  if ((v == 0) == (op == SB_OP_JUMP_IF_ZERO))
    SB_GO_AIMED(Aim, operand(t, r));
  else
    r.ip += 3;
  return SB_GO;
}

SB_BODY s32 sbOpEnterFrame([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  SB_PUSH(t, 0);
  SB_PUSH(t, t->frameBase);
  SB_PUSH(t, 0);
  SB_SLOT(true, -1, next);
  *next = r.top;
  r.ip += 1;
  return SB_GO;
}

template <SbAim Aim = kAimAny>
SB_BODY s32 sbOpCall([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  SB_SLOT(true, -1, next);
  t->frameBase = *next;
  SB_SLOT(true, -3, ret);
  *ret = pc_of(t, r) + 2;
  SB_GO_AIMED(Aim, operand(t, r));
  return SB_GO;
}

SB_BODY s32 sbOpReturn([[maybe_unused]] SbThread *t, SbRegs &r, s32 op) {
  s32 v = 0, discard, base, ret;
  if (op == SB_OP_RETURN_VALUE) SB_POP(t, v);
  if (r.top <= 0) return SB_STOP(t, r, "return on an empty stack");
  if ((u32)t->frameBase > (u32)SB_STACK_WORDS) return SB_STOP(t, r, "return with a frame outside the stack");
  r.top = t->frameBase;
  SB_POP(t, discard);
  (void)discard;
  SB_POP(t, base);
  SB_POP(t, ret);
  t->frameBase = base;
  SB_GO_TO((s32)((u32)ret + 1));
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
SB_BODY bool args_fit(const SbRegs &r, s32 *count) {
  if (r.top <= 0) return false;
  const s32 n = r.stack[r.top - 1];
  if (n < 0 || n > (r.top - 1) / 2) return false;
  *count = n;
  return true;
}

SB_BODY s32 sbOpCallNative([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  const s32 id = operand(t, r);
  const SbNativeFn fn = sb_native_function(id);
  if (!fn) return SB_STOP(t, r, "a native call names no registered native");
  s32 count;
  if (!args_fit(r, &count)) return SB_STOP(t, r, "a native call without its arguments on the stack");
  if (trace.on < 0) trace.on = pc_env_flag("ZORV_PC_SBTRACE") ? 1 : 0;
  const u32 serial = t->serial;
  put_regs(t, r);  // natives read the thread
  s32 block = 0;
  const s32 v = fn(t, &block);
  if (t->serial != serial) return SB_STOPPED;  // the native ended its own thread
  r.top = t->top;
  if (t->fault) return SB_STOP(t, r, t->fault);
  if (block == 1) return SB_BLOCKED;
  t->stateFlags = 0;  // whatever the native set, as after every instruction
  if (!args_fit(r, &count)) return SB_STOP(t, r, "a native left the stack without its arguments");
  if (trace.on) trace_call(t, id, count, count > 0 ? r.stack[r.top - 3] : 0, v);
  r.top -= 2 * count + 1;
  SB_PUSH(t, v);
  r.ip += 3;
  return SB_GO;
}

SB_BODY s32 sbOpSpawn([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  s32 entry;
  SB_POP(t, entry);
  r.ip += 1;
  if (entry < 0 || entry >= t->codeUnits) return SB_STOP(t, r, "spawn at a pc outside the code");
  return sbThreadStart(t->image, entry) ? SB_GO : SB_END;
}

SB_BODY s32 sbOpKillThread([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  s32 entry;
  SB_POP(t, entry);
  r.ip += 1;
  const SbThread *found = sbFindThread(t->image, entry);
  if (!found) return SB_END;
  sbThreadRelease(t->image, entry);
  return found == t ? SB_STOPPED : SB_GO;
}

SB_BODY s32 sbOpDup([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  if (r.top <= 0) return SB_STOP(t, r, "dup on an empty stack");
  const s32 v = r.stack[r.top - 1];
  SB_PUSH(t, v);
  r.ip += 1;
  return SB_GO;
}

SB_BODY s32 sbOpDrop([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  if (r.top <= 0) return SB_STOP(t, r, "drop on an empty stack");
  --r.top;
  r.ip += 1;
  return SB_GO;
}

// 26, 27: pop an index, push that global or local (in the index's word).
template <bool Local>
SB_BODY s32 sbOpLoadVar([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  if (r.top < 1) return SB_STOP(t, r, "pop on an empty stack");
  s32 &word = r.stack[r.top - 1];
  SB_SLOT(Local, word, x);
  word = *x;
  r.ip += 1;
  return SB_GO;
}

SB_BODY s32 sbOpEnd([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  r.ip += 1;
  return SB_END;
}

SB_BODY s32 sbOpYield([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  r.ip += 1;
  return SB_YIELD;
}

SB_BODY s32 sbOpWaitFrames([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  if ((t->stateFlags & 1) == 0) {
    SB_POP(t, t->waitCounter);
    return SB_BLOCKED;
  }
  if (--t->waitCounter > 0) return SB_BLOCKED;
  t->stateFlags = 0;  // the rest of the turn sees a first run
  r.ip += 1;
  return SB_GO;
}

// The four globals of a message from `index`, or null.
inline s32 *message_globals(SbThread *t, s32 index) {
  if (index < 0 || (u64)(u32)index + 4 > t->globalCount) return nullptr;
  return &t->globals[index];
}

SB_BODY s32 sbOpSend([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  s32 id, index;
  SB_POP(t, id);
  SB_POP(t, index);
  const s32 *g = message_globals(t, index);
  if (!g) return SB_STOP(t, r, "a message's globals lie outside the image");
  SbMessage m;
  memcpy(&m, g, sizeof m);
  sbThreadEnqueue(t->image, id, &m, t);
  r.ip += 1;
  return SB_GO;
}

SB_BODY s32 sbOpReceive([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  s32 id, index;
  SB_POP(t, id);
  SB_POP(t, index);
  s32 *g = message_globals(t, index);
  if (!g) return SB_STOP(t, r, "a message's globals lie outside the image");
  const SbMessage *m = sbThreadDequeue(t->image, id);
  if (m) memcpy(g, m, sizeof *m);
  SB_PUSH(t, m ? 1 : 0);
  r.ip += 1;
  return SB_GO;
}

// 33-36: pop an index, that global or local one up or down.
template <bool Local>
SB_BODY s32 sbOpStepVar([[maybe_unused]] SbThread *t, SbRegs &r, s32 op) {
  s32 index;
  SB_POP(t, index);
  SB_SLOT(Local, index, x);
  *x = (s32)((u32)*x + (op == SB_OP_INC_GLOBAL || op == SB_OP_INC_LOCAL ? 1u : ~0u));
  r.ip += 1;
  return SB_GO;
}

constexpr auto sbOpPushGlobal = sbOpPushVar<false>;
constexpr auto sbOpPushLocal = sbOpPushVar<true>;
constexpr auto sbOpStoreGlobal = sbOpStoreVar<false>;
constexpr auto sbOpStoreLocal = sbOpStoreVar<true>;
constexpr auto sbOpLoadGlobal = sbOpLoadVar<false>;
constexpr auto sbOpLoadLocal = sbOpLoadVar<true>;
constexpr auto sbOpStepGlobal = sbOpStepVar<false>;
constexpr auto sbOpStepLocal = sbOpStepVar<true>;

SB_BODY s32 sbOpSwitch([[maybe_unused]] SbThread *t, SbRegs &r, s32) {
  const s32 n = operand(t, r), pc = pc_of(t, r);
  if (n < 0 || (s64)pc + 4 * (s64)n + 5 > t->codeUnits) return SB_STOP(t, r, "a switch table runs past the code");
  s32 k;
  SB_POP(t, k);
  const s32 table = pc + 5;
  s32 lo = 0, hi = n;
  while (lo < hi) {
    const s32 mid = (lo + hi) / 2;
    const s32 key = code32(t->code, table + 4 * mid);
    if (key < k) {
      lo = mid + 1;
    } else if (key == k) {
      SB_GO_TO(code32(t->code, table + 4 * mid + 2));
      return SB_GO;
    } else {
      hi = mid;
    }
  }
  SB_GO_TO(code32(t->code, pc + 3));
  return SB_GO;
}

SB_BODY s32 sbPushConst([[maybe_unused]] SbThread *t, SbRegs &r, s32 op) {
  SB_PUSH(t, op <= SB_OP_CONST0_27 ? 0 : op - SB_OP_CONST1 + 1);
  r.ip += 1;
  return SB_GO;
}

// The opcode table, one row an opcode: its handler, its length in units
// (switch: the least, 4n + 5 in all), whether it may raise a key. Both
// sbOpHandlers and the turn's dispatch are made from it.
// The opcodes that share a body with another, under their own names.
constexpr auto sbOpNopOperand02 = sbOpNopOperand;
constexpr auto sbOpNopOperand05 = sbOpNopOperand;
constexpr auto sbOpPushWord04 = sbOpPushWord;
constexpr auto sbOpPushWord06 = sbOpPushWord;
constexpr auto sbOpPushWord07 = sbOpPushWord;
constexpr auto sbOpStoreGlobalKeep = sbOpStoreGlobal;
constexpr auto sbOpStoreLocalKeep = sbOpStoreLocal;
constexpr auto sbOpJumpIfZero = sbOpJumpIf<>;
constexpr auto sbOpJumpIfNotZero = sbOpJumpIf<>;
constexpr auto sbOpReturnValue = sbOpReturn;
constexpr auto sbOpIncGlobal = sbOpStepGlobal;
constexpr auto sbOpIncLocal = sbOpStepLocal;
constexpr auto sbOpDecGlobal = sbOpStepGlobal;
constexpr auto sbOpDecLocal = sbOpStepLocal;
constexpr auto sbPushConst0 = sbPushConst;
constexpr auto sbPushConst0Op27 = sbPushConst;
constexpr auto sbPushConst1 = sbPushConst;
constexpr auto sbPushConst2 = sbPushConst;
constexpr auto sbPushConst3 = sbPushConst;
constexpr auto sbPushConst4 = sbPushConst;
constexpr auto sbPushConst5 = sbPushConst;
constexpr auto sbPushConst6 = sbPushConst;

// The opcode table, one row an opcode: its handler, its length in units
// (switch: the least, 4n + 5 in all), whether it may raise a key. Both
// sbOpHandlers and the turn's dispatch are made from it.
#define SB_OPCODE_TABLE(X)                                                                                     \
  X(0, sbOpNop, 1, 0) X(1, sbOpBinary, 3, 1) X(2, sbOpNopOperand02, 3, 0) X(3, sbOpPushWord, 3, 0)              \
  X(4, sbOpPushWord04, 3, 0) X(5, sbOpNopOperand05, 3, 0) X(6, sbOpPushWord06, 3, 0)                            \
  X(7, sbOpPushWord07, 3, 0) X(8, sbOpPushGlobal, 3, 0) X(9, sbOpPushLocal, 3, 0)                               \
  X(10, sbOpStoreGlobal, 1, 0) X(11, sbOpStoreLocal, 1, 0) X(12, sbOpStoreGlobalKeep, 1, 0)                     \
  X(13, sbOpStoreLocalKeep, 1, 0) X(14, sbOpJump<>, 3, 0) X(15, sbOpJumpIfZero, 3, 0)                             \
  X(16, sbOpJumpIfNotZero, 3, 0) X(17, sbOpEnterFrame, 1, 0) X(18, sbOpCall<>, 3, 0) X(19, sbOpReturn, 1, 0)      \
  X(20, sbOpReturnValue, 1, 0) X(21, sbOpCallNative, 3, 1) X(22, sbOpSpawn, 1, 0) X(23, sbOpKillThread, 1, 0)   \
  X(24, sbOpDup, 1, 0) X(25, sbOpDrop, 1, 0) X(26, sbOpLoadGlobal, 1, 0) X(27, sbOpLoadLocal, 1, 0)             \
  X(28, sbOpEnd, 1, 0) X(29, sbOpYield, 1, 0) X(30, sbOpWaitFrames, 1, 0) X(31, sbOpSend, 1, 0)                 \
  X(32, sbOpReceive, 1, 0) X(33, sbOpIncGlobal, 1, 0) X(34, sbOpIncLocal, 1, 0) X(35, sbOpDecGlobal, 1, 0)      \
  X(36, sbOpDecLocal, 1, 0) X(37, sbOpSwitch, 5, 0) X(38, sbPushConst0, 1, 0) X(39, sbPushConst0Op27, 1, 0)     \
  X(40, sbPushConst1, 1, 0) X(41, sbPushConst2, 1, 0) X(42, sbPushConst3, 1, 0) X(43, sbPushConst4, 1, 0)       \
  X(44, sbPushConst5, 1, 0) X(45, sbPushConst6, 1, 0)

// A handler as the table holds it: the thread's registers in and out.
template <s32 (*Body)(SbThread *, SbRegs &, s32)>
s32 sb_handler(SbThread *t, s32 op) {
  SbRegs r = regs_of(t);
  const s32 res = Body(t, r, op);
  if (res != SB_STOPPED) put_regs(t, r);
  return res;
}

// What follows an instruction: blocked, it runs again; any other result
// leaves the flags word 0 and an end sends the thread to its entry.
SB_BODY void settle(SbThread *t, SbRegs &r, s32 res, const SbDecoded *ip) {
  if (res == SB_BLOCKED) {
    t->stateFlags = 1;
    r.ip = ip;
  } else {
    t->stateFlags = 0;
    if (res == SB_END) r.ip = t->decoded + t->entryPc;
  }
}

}  // namespace

extern "C" {

#define SB_LENGTH_ROW(n, fn, len, raises) len,
const u8 sbOpLengths[48] = {SB_OPCODE_TABLE(SB_LENGTH_ROW) 0, 0};
#define SB_HANDLER_ROW(n, fn, len, raises) sb_handler<fn>,
const SbOpHandler sbOpHandlers[SB_OPCODES] = {SB_OPCODE_TABLE(SB_HANDLER_ROW)};

s32 sbOpLength(s32 opcode, s32 operand) {
  if (opcode == SB_OP_SWITCH) return 4 * operand + 5;
  return opcode >= 0 && opcode < 48 ? sbOpLengths[opcode] : 0;
}

s32 sbStep(SbThread *thread) {
  if (!thread->image) return SB_STOPPED;
  if ((u32)thread->pc >= (u32)thread->codeUnits) {
    sbFatal(thread, "pc outside the code");
    return SB_STOPPED;
  }
  SbRegs r = regs_of(thread);
  const u16 op = code16(thread->code, thread->pc);
  if (op >= SB_OPCODES) return SB_STOP(thread, r, "an opcode above 45");
  if (thread->pc + sbOpLengths[op] > thread->codeUnits)
    return SB_STOP(thread, r, "an instruction runs past the code");
  const SbDecoded *const ip0 = r.ip;
  turn_jumps_left = turn_jumps_limit;  // one instruction is never an endless turn
  const s32 res = sbOpHandlers[op](thread, op);
  if (res == SB_STOPPED) return res;
  r = regs_of(thread);
  settle(thread, r, res, ip0);
  put_regs(thread, r);
  return res;
}

}  // extern "C"

namespace {

// A turn: the thread's registers in locals, one indirect jump an
// instruction to the body address its decoded form holds (direct
// threading), each body with a jump of its own (not merged into one shared
// tail), so that each predicts the instruction that follows it. Nothing is
// checked at the jump: every decoded instruction's length was checked at
// link time (a longer one decodes to the fault body), the unit past the
// code decodes to the fault of a pc outside it, and every jump checks its
// target. The flags word is 0 after every instruction that does not block:
// only a wait or a native call blocks (the flags at 1 on its next run) and
// only a native changes the flags during its instruction, so those two
// bodies clear it. Called with no thread it hands out its body addresses
// (the decoded forms are made of them) and runs nothing.
__attribute__((noinline, noclone, optimize("no-crossjumping", "no-gcse"))) s32 turn(
    SbThread *thread, const void *const **bodies) {
#define SB_LABEL_ROW(n, fn, len, raises) &&op_##n,
#define SB_BINARY_LABEL(n) &&binary_##n,
#define SB_AIMED_LABEL(n, fn, op) &&aimed_##n,
  static const void *const kBodies[SB_BODIES] = {SB_OPCODE_TABLE(SB_LABEL_ROW) SB_BINARY_TABLE(SB_BINARY_LABEL)
                                                     && bad_opcode,
                                                 &&too_long, &&past_code, SB_AIMED_TABLE(SB_AIMED_LABEL)};
  if (!thread) {
    *bodies = kBodies;
    return SB_STOPPED;
  }
  SbThread *const t = thread;
  if (!t->image) return SB_STOPPED;
  if ((u32)t->pc >= (u32)t->codeUnits) {
    sbFatal(t, "pc outside the code");
    return SB_STOPPED;
  }
  SbRegs r = regs_of(t);
  s32 res;
#define SB_DISPATCH() goto *r.ip->body
#define SB_BODY_ROW(n, fn, len, raises)                  \
  op_##n : res = fn(t, r, n);                            \
  if (res != SB_GO) goto done;                           \
  if (raises && t->pendingKey) goto deliver;             \
  SB_DISPATCH();

  turn_jumps_left = turn_jumps_limit;
deliver:
  if (t->pendingKey) {
    put_regs(t, r);
    if (sbSlotJump(t) < 0) return SB_STOPPED;
    SB_GO_TO(t->pc);
  }
  SB_DISPATCH();
  SB_OPCODE_TABLE(SB_BODY_ROW)
#define SB_BINARY_ROW(n)                            \
  binary_##n : res = sbOpBinaryOp<n>(t, r, 1);      \
  if (res != SB_GO) goto done;                      \
  if ((n == SB_DIV || n == SB_MOD) && t->pendingKey) goto deliver; \
  SB_DISPATCH();
  SB_BINARY_TABLE(SB_BINARY_ROW)
#define SB_AIMED_ROW(n, fn, op)    \
  aimed_##n : res = fn(t, r, op); \
  if (res != SB_GO) goto done;    \
  SB_DISPATCH();
  SB_AIMED_TABLE(SB_AIMED_ROW)
bad_opcode:
  return SB_STOP(t, r, "an opcode above 45");
too_long:
  return SB_STOP(t, r, "an instruction runs past the code");
past_code:
  return SB_STOP(t, r, "pc outside the code");
done:
  if (res == SB_STOPPED) return res;
  settle(t, r, res, r.ip);  // a body that blocks leaves pc on itself
  put_regs(t, r);
  return res;
#undef SB_BODY_ROW
#undef SB_BINARY_ROW
#undef SB_AIMED_ROW
#undef SB_AIMED_LABEL
#undef SB_DISPATCH
#undef SB_LABEL_ROW
#undef SB_BINARY_LABEL
}

}  // namespace

extern "C" {

s32 sbRun(SbThread *thread) { return thread ? turn(thread, nullptr) : SB_STOPPED; }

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
  return unit >= 0 && unit < thread->codeUnits ? code16(thread->code, unit) : 0;
}

s32 sbCodeS32(const SbThread *thread, s32 unit) {
  return unit >= 0 && unit + 2 <= thread->codeUnits ? code32(thread->code, unit) : 0;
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

const void *sb_body_address(u16 body) {
  static const void *const *bodies = nullptr;
  if (!bodies) turn(nullptr, &bodies);
  return bodies[body < SB_BODIES ? body : SB_BODY_BAD_OPCODE];
}

void sb_trace_reset_for_tests(void) { trace = SbTraceState(); }

void sb_turn_jumps_for_tests(s32 limit) { turn_jumps_limit = limit > 0 ? limit : kTurnJumps; }
