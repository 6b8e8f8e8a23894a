// Prepared methods: a method's bytecode proven once and rewritten into
// register code that runs without per-bytecode checks.
//
// The proof walks every path from pc 0 and fixes the stack depth at each
// instruction; a method whose depths disagree, whose stack leaves
// [0, max_stack], whose local indexes reach past max_locals, whose branches
// land outside the code or inside another instruction, or which uses
// jsr/ret or an instruction the machine refuses, is not prepared and runs
// on the checked loop as before.
//
// The rewrite keeps a stack of pending operands (a local, a constant or a
// stack slot) and folds loads and constants into the instruction that uses
// them: "iload_1; ldc; imul" is one multiply of local 1 by the constant.
// Stack element k lives in the frame word max_locals + k, so every operand
// is a frame word index. At every block start (branch targets, the
// instruction after a call or any other stepped instruction) every operand
// is in its own slot, which is where the checked loop keeps it, so either
// loop can continue the other's work there.
//
// Calls stop the register code and the interpreter makes them, with each
// site's method resolved once; fields run here with each site's field
// resolved once. What the register code does not run itself (objects and
// arrays made, instanceof, ldc of strings not yet made, frem) it hands to
// the checked loop one instruction at a time. An array access out of
// bounds, a division by zero, a null object or an array outside the heap
// goes back the same way before anything is written, so the checked loop
// meets it and logs or refuses it exactly as it did.
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game1/script/bytecode.h"
#include "game1/script/vm_internal.h"

namespace {

union Word {
  const void *handler;
  u32 u;
  s32 i;
  const Word *to;
};

#define JVM_FAST_OPS(X)                                                                                  \
  X(MOV, 2) X(MOVK, 2) X(ADD, 3) X(ADDK, 3) X(SUB, 3) X(SUBK, 3) X(MUL, 3) X(MULK, 3) X(AND, 3)          \
  X(ANDK, 3) X(OR, 3) X(ORK, 3) X(XOR, 3) X(XORK, 3) X(SHL, 3) X(SHLK, 3) X(SHR, 3) X(SHRK, 3) X(USHR, 3) \
  X(USHRK, 3) X(DIV, 4) X(REM, 4) X(NEG, 2) X(I2B, 2) X(I2C, 2) X(I2S, 2) X(I2F, 2) X(F2I, 2) X(FNEG, 2)  \
  X(FADD, 3) X(FSUB, 3) X(FMUL, 3) X(FDIV, 3) X(FCMP, 3) X(IINC, 2) X(LD4, 4) X(LDB, 4) X(LDC, 4)        \
  X(LDS, 4) X(ST4, 4) X(STB, 4) X(ST2, 4) X(ALEN, 3) X(IFEQ, 2) X(IFNE, 2) X(IFLT, 2) X(IFGE, 2)         \
  X(IFGT, 2) X(IFLE, 2) X(IFCEQ, 3) X(IFCNE, 3) X(IFCLT, 3) X(IFCGE, 3) X(IFCGT, 3) X(IFCLE, 3)        \
  X(IFKEQ, 3) X(IFKNE, 3) X(IFKLT, 3) X(IFKGE, 3) X(IFKGT, 3) X(IFKLE, 3) X(GOTO, 1) X(SWITCH, 3)      \
  X(RETV, 1) X(RET, 0) X(STEP, 3) X(INVOKE, 4) X(GETS, 5) X(PUTS, 5) X(GETF, 5) X(PUTF, 5) X(DUPX1, 1) X(DUPX2, 1) X(DUP2X1, 1) X(DUP2X2, 1) X(SWAP, 1)

enum FastOp : u32 {
#define X(name, n) F_##name,
  JVM_FAST_OPS(X)
#undef X
      F_COUNT
};
constexpr u8 kOperands[F_COUNT] = {
#define X(name, n) n,
    JVM_FAST_OPS(X)
#undef X
};

using namespace jvm_bytecode;

inline Word int_word(s32 v) {
  Word w;
  w.i = v;
  return w;
}

}  // namespace

struct JvmPrepared {
  const ScriptMethod *method;
  const u8 *code;
  u32 length;
  bool ok;
  std::vector<Word> words;
  std::vector<s32> entry;  // per pc: the word index of a block start, -1 elsewhere
  std::vector<s16> depth;  // per pc: the proven stack depth, -1 where no path goes
  std::vector<u32> back;   // records of the way back to the checked loop
  mutable std::vector<ScriptMethod *> callees;  // per call: its method once resolved
  mutable std::vector<JvmFieldSite> fields;     // per field access: its field once resolved
};

namespace {

// ---- the register code's loop

// The field's bytes inside the object `ref`, or null where the checked loop
// refuses the access (null, no object, the field outside it).
u8 *object_field(u32 ref, const ScriptField *f) {
  if (!ref) return nullptr;
  const ScriptClass *c = jvm_object_class((const void *)(uintptr_t)ref);
  if (!c || f->value + 4 > c->instance_size || !jvm_object_holds((const void *)(uintptr_t)ref, f->value + 4))
    return nullptr;
  return (u8 *)(uintptr_t)ref + f->value;
}

const void *const *fast_handlers;

// Runs from block start `pc`; `fp` is the frame's first local.
int run(const JvmPrepared *pp, u32 pc, s32 depth, u32 *fp, JvmFastExit *out) {
  static const void *const handlers[F_COUNT] = {
#define X(name, n) &&H_##name,
      JVM_FAST_OPS(X)
#undef X
  };
  if (!pp) {
    fast_handlers = handlers;
    return 0;
  }
  if (pc >= pp->length || pp->entry[pc] < 0 || pp->depth[pc] != depth) return 0;
  const Word *ip = pp->words.data() + pp->entry[pc];
  const u32 *rec;
#define R(k) fp[ip[k].i]
#define NEXT(n) goto *(ip += (n) + 1)->handler
#define BACK(k)                           \
  do {                                    \
    rec = pp->back.data() + ip[k].u;      \
    goto back;                            \
  } while (0)
  goto *ip->handler;
H_MOV: R(1) = R(2); NEXT(2);
H_MOVK: R(1) = ip[2].u; NEXT(2);
H_ADD: R(1) = R(2) + R(3); NEXT(3);
H_ADDK: R(1) = R(2) + ip[3].u; NEXT(3);
H_SUB: R(1) = R(2) - R(3); NEXT(3);
H_SUBK: R(1) = R(2) - ip[3].u; NEXT(3);
H_MUL: R(1) = R(2) * R(3); NEXT(3);
H_MULK: R(1) = R(2) * ip[3].u; NEXT(3);
H_AND: R(1) = R(2) & R(3); NEXT(3);
H_ANDK: R(1) = R(2) & ip[3].u; NEXT(3);
H_OR: R(1) = R(2) | R(3); NEXT(3);
H_ORK: R(1) = R(2) | ip[3].u; NEXT(3);
H_XOR: R(1) = R(2) ^ R(3); NEXT(3);
H_XORK: R(1) = R(2) ^ ip[3].u; NEXT(3);
H_SHL: R(1) = R(2) << (R(3) & 31); NEXT(3);
H_SHLK: R(1) = R(2) << (ip[3].u & 31); NEXT(3);
H_SHR: R(1) = (u32)((s32)R(2) >> (R(3) & 31)); NEXT(3);
H_SHRK: R(1) = (u32)((s32)R(2) >> (ip[3].u & 31)); NEXT(3);
H_USHR: R(1) = R(2) >> (R(3) & 31); NEXT(3);
H_USHRK: R(1) = R(2) >> (ip[3].u & 31); NEXT(3);
H_DIV: {
  const s32 a = (s32)R(2), b = (s32)R(3);
  if (b == 0) BACK(4);
  R(1) = b == -1 ? 0u - (u32)a : (u32)(a / b);
  NEXT(4);
}
H_REM: {
  const s32 a = (s32)R(2), b = (s32)R(3);
  if (b == 0) BACK(4);
  R(1) = b == -1 ? 0u : (u32)(a % b);
  NEXT(4);
}
H_NEG: R(1) = 0u - R(2); NEXT(2);
H_I2B: R(1) = (u32)(s32)(s8)R(2); NEXT(2);
H_I2C: R(1) = R(2) & 0xFFFF; NEXT(2);
H_I2S: R(1) = (u32)(s32)(s16)R(2); NEXT(2);
H_I2F: R(1) = as_u((f32)(s32)R(2)); NEXT(2);
H_F2I: R(1) = (u32)f2i(as_f(R(2))); NEXT(2);
H_FNEG: R(1) = R(2) ^ 0x80000000u; NEXT(2);
H_FADD: R(1) = as_u(as_f(R(2)) + as_f(R(3))); NEXT(3);
H_FSUB: R(1) = as_u(as_f(R(2)) - as_f(R(3))); NEXT(3);
H_FMUL: R(1) = as_u(as_f(R(2)) * as_f(R(3))); NEXT(3);
H_FDIV: R(1) = as_u(as_f(R(2)) / as_f(R(3))); NEXT(3);
H_FCMP: {
  const f32 a = as_f(R(2)), b = as_f(R(3));
  R(1) = (u32)(a > b ? 1 : a == b ? 0 : -1);
  NEXT(3);
}
H_IINC: R(1) += ip[2].u; NEXT(2);
  // Arrays: the head and the element inside the used heap, the index below
  // the length; anything else goes to the checked loop, which knows the
  // registered records and the packs, and the refusals.
#define ELEMENT(size, p)                                                            \
  const ScriptArray *a_ = (const ScriptArray *)(uintptr_t)R(2);                     \
  const u32 i_ = R(3);                                                              \
  if (!jvm_heap_holds_fast(a_, sizeof(ScriptArray)) || i_ >= a_->length) BACK(4);   \
  u8 *p = (u8 *)a_->elements + i_ * (size);                                         \
  if (!jvm_heap_holds_fast(p, size)) BACK(4)
H_LD4: {
  ELEMENT(4, p);
  u32 v;
  memcpy(&v, p, 4);
  R(1) = v;
  NEXT(4);
}
H_LDB: {
  ELEMENT(1, p);
  R(1) = (u32)(s32)(s8)*p;
  NEXT(4);
}
H_LDC: {
  ELEMENT(2, p);
  u16 v;
  memcpy(&v, p, 2);
  R(1) = v;
  NEXT(4);
}
H_LDS: {
  ELEMENT(2, p);
  s16 v;
  memcpy(&v, p, 2);
  R(1) = (u32)(s32)v;
  NEXT(4);
}
  // Stores: operand 1 is the value, 2 the array, 3 the index.
H_ST4: {
  ELEMENT(4, p);
  const u32 v = R(1);
  memcpy(p, &v, 4);
  NEXT(4);
}
H_STB: {
  ELEMENT(1, p);
  *p = (u8)R(1);
  NEXT(4);
}
H_ST2: {
  ELEMENT(2, p);
  const u16 v = (u16)R(1);
  memcpy(p, &v, 2);
  NEXT(4);
}
#undef ELEMENT
H_ALEN: {
  const ScriptArray *a = (const ScriptArray *)(uintptr_t)R(2);
  if (!jvm_heap_holds_fast(a, sizeof(ScriptArray))) BACK(3);
  R(1) = a->length;
  NEXT(3);
}
#define IF1(name, cond)                  \
  H_##name: {                            \
    const s32 v = (s32)R(1);             \
    if (cond) goto *(ip = ip[2].to)->handler; \
    NEXT(2);                             \
  }
  IF1(IFEQ, v == 0)
  IF1(IFNE, v != 0)
  IF1(IFLT, v < 0)
  IF1(IFGE, v >= 0)
  IF1(IFGT, v > 0)
  IF1(IFLE, v <= 0)
#undef IF1
#define IF2(name, cond, second)          \
  H_##name: {                            \
    const s32 a = (s32)R(1), b = (s32)(second); \
    if (cond) goto *(ip = ip[3].to)->handler; \
    NEXT(3);                             \
  }
  IF2(IFCEQ, a == b, R(2))
  IF2(IFCNE, a != b, R(2))
  IF2(IFCLT, a < b, R(2))
  IF2(IFCGE, a >= b, R(2))
  IF2(IFCGT, a > b, R(2))
  IF2(IFCLE, a <= b, R(2))
  IF2(IFKEQ, a == b, ip[2].u)
  IF2(IFKNE, a != b, ip[2].u)
  IF2(IFKLT, a < b, ip[2].u)
  IF2(IFKGE, a >= b, ip[2].u)
  IF2(IFKGT, a > b, ip[2].u)
  IF2(IFKLE, a <= b, ip[2].u)
#undef IF2
H_GOTO: goto *(ip = ip[1].to)->handler;
H_SWITCH: {
  // Operands: the key's slot (the stack top, every operand in its slot),
  // the switch's pc and the depth with the key.
  const u32 at = ip[2].u;
  const u8 *code = pp->code;
  const u32 p = (at + 4) & ~3u;
  const s32 key = (s32)R(1);
  u32 off;
  if (code[at] == 170) {
    const s32 lo = be32(code + p + 4), hi = be32(code + p + 8);
    u32 slot = p;
    if (key >= lo && key <= hi) slot = (u32)((u64)p + 12 + (u64)((s64)key - lo) * 4);
    off = (u32)be32(code + slot);
  } else {
    const u32 pairs = (u32)be32(code + p + 4);
    off = (u32)be32(code + p);
    for (u32 k = 0; k < pairs; k++) {
      const s32 match = be32(code + p + 8 + k * 8);
      if (match == key) {
        off = (u32)be32(code + p + 8 + k * 8 + 4);
        break;
      }
      if (match > key) break;
    }
  }
  const u32 target = branch(at, off & 0xFFFF);
  const s32 e = target < pp->length ? pp->entry[target] : -1;
  if (e < 0 || pp->depth[target] != (s32)ip[3].u - 1) {
    out->pc = at;
    out->depth = ip[3].u;
    out->length = 0;
    return JVM_FAST_STEP;
  }
  ip = pp->words.data() + e;
  goto *ip->handler;
}
H_RETV:
  out->value = R(1);
  return JVM_FAST_RETURN_VALUE;
H_RET: return JVM_FAST_RETURN;
H_STEP:
  out->pc = ip[1].u;
  out->depth = ip[2].u;
  out->length = ip[3].u;
  return JVM_FAST_STEP;
  // Fields resolved once a site (the interpreter resolves them at the first
  // access, which the checked loop runs); every operand is in its slot,
  // operand 5 the top's. What the checked loop would refuse it runs itself.
#define FIELD_SITE(fs)                               \
  const JvmFieldSite &fs = pp->fields[ip[4].u];      \
  if (!fs.field) {                                   \
    out->site = &pp->fields[ip[4].u];                \
    out->pc = ip[1].u;                               \
    out->depth = ip[2].u;                            \
    out->length = ip[3].u;                           \
    return JVM_FAST_FIELD;                           \
  }
H_GETS: {
  FIELD_SITE(fs);
  if (fs.owner->state != CLASS_STATE_LINKING && fs.owner->state < 4) goto field_step;
  const u8 *p = (const u8 *)(uintptr_t)fs.field->value;
  u32 *top = &R(5);
  if (fs.letter == 'Z' || fs.letter == 'B') {
    top[1] = *p;
  } else if (fs.letter == 'C' || fs.letter == 'S') {
    s16 v;
    memcpy(&v, p, 2);
    top[1] = (u32)(s32)v;
  } else if (fs.letter != 'J' && fs.letter != 'D') {
    memcpy(&top[1], p, 4);
  }
  NEXT(5);
}
H_PUTS: {
  FIELD_SITE(fs);
  if (fs.owner->state != CLASS_STATE_LINKING && fs.owner->state < 4) goto field_step;
  if (fs.letter != 'J' && fs.letter != 'D') {
    const u32 v = R(5);
    u8 *p = (u8 *)(uintptr_t)fs.field->value;
    memcpy(p, &v, fs.letter == 'Z' || fs.letter == 'B' ? 1 : fs.letter == 'C' || fs.letter == 'S' ? 2 : 4);
  }
  NEXT(5);
}
H_GETF: {
  FIELD_SITE(fs);
  if (fs.letter == 'J' || fs.letter == 'D') NEXT(5);
  u32 *top = &R(5);
  const u8 *p = object_field(*top, fs.field);
  if (!p) goto field_step;
  if (fs.letter == 'Z' || fs.letter == 'B') {
    *top = *p;
  } else if (fs.letter == 'C' || fs.letter == 'S') {
    s16 v;
    memcpy(&v, p, 2);
    *top = (u32)(s32)v;
  } else {
    memcpy(top, p, 4);
  }
  NEXT(5);
}
H_PUTF: {
  FIELD_SITE(fs);
  if (fs.letter == 'J' || fs.letter == 'D') NEXT(5);
  u32 *top = &R(5);
  u8 *p = object_field(top[-1], fs.field);
  if (!p) goto field_step;
  memcpy(p, top, 4);
  NEXT(5);
}
#undef FIELD_SITE
field_step:
  out->pc = ip[1].u;
  out->depth = ip[2].u;
  out->length = ip[3].u;
  return JVM_FAST_STEP;
H_INVOKE:
  out->pc = ip[1].u;
  out->depth = ip[2].u;
  out->length = ip[3].u;
  out->callee = &pp->callees[ip[4].u];
  return JVM_FAST_INVOKE;
  // The stack shuffles work on the slots: operand 1 is the top's slot.
H_DUPX1: {
  u32 *s = &R(1);
  const u32 v1 = s[0], v2 = s[-1];
  s[1] = v1;
  s[0] = v2;
  s[-1] = v1;
  NEXT(1);
}
H_DUPX2: {
  u32 *s = &R(1);
  const u32 v1 = s[0], v2 = s[-1], v3 = s[-2];
  s[1] = v1;
  s[0] = v2;
  s[-1] = v3;
  s[-2] = v1;
  NEXT(1);
}
H_DUP2X1: {
  u32 *s = &R(1);
  const u32 v1 = s[0], v2 = s[-1], v3 = s[-2];
  s[2] = v1;
  s[1] = v2;
  s[0] = v3;
  s[-1] = v1;
  s[-2] = v2;
  NEXT(1);
}
H_DUP2X2: {
  u32 *s = &R(1);
  const u32 v1 = s[0], v2 = s[-1], v3 = s[-2], v4 = s[-3];
  s[2] = v1;
  s[1] = v2;
  s[0] = v3;
  s[-1] = v4;
  s[-2] = v1;
  s[-3] = v2;
  NEXT(1);
}
H_SWAP: {
  u32 *s = &R(1);
  const u32 v = s[0];
  s[0] = s[-1];
  s[-1] = v;
  NEXT(1);
}
back:
  // The record: pc, depth, length, then moves (frame word, 1 constant or 0
  // frame word, value) that put every pending operand into its slot.
  for (u32 k = 0, n = rec[3]; k < n; k++) {
    const u32 *mv = rec + 4 + k * 3;
    fp[mv[0]] = mv[1] ? mv[2] : fp[mv[2]];
  }
  out->pc = rec[0];
  out->depth = rec[1];
  out->length = rec[2];
  return JVM_FAST_STEP;
#undef R
#undef NEXT
#undef BACK
}

// ---- the proof

enum Flow : u8 { FLOW_NEXT, FLOW_BRANCH, FLOW_GOTO, FLOW_SWITCH, FLOW_RETURN, FLOW_STEP, FLOW_STOP, FLOW_REFUSE };

struct Insn {
  u8 op;
  u8 flow;
  u32 length;
  s32 pops, pushes;
  u32 target;  // the branch target
  s32 local;   // the local read or written, -1 none
  bool constant;  // pushes `value`
  u32 value;
  bool wide;  // a field access: its reference names a long or double
};

bool pool_descriptor(const ScriptClass *cls, u32 index, u8 want, const StringUtf **out) {
  if (index == 0 || index >= cls->pool_size) return false;
  const u8 *tags = pool_tags(cls);
  if (tags[index] != want && !(want == POOL_METHODREF && tags[index] == POOL_IMETHODREF)) return false;
  const u32 nat = cls->pool[index] >> 16;
  if (nat == 0 || nat >= cls->pool_size || tags[nat] != POOL_NAMETYPE) return false;
  const u32 d = cls->pool[nat] >> 16;
  if (d == 0 || d >= cls->pool_size || tags[d] != POOL_UTF8 || !cls->pool[d]) return false;
  *out = (const StringUtf *)(uintptr_t)cls->pool[d];
  return true;
}

// One instruction as the checked loop runs it; `code` holds at least the
// opcode.
Insn decode(const ScriptMethod *m, const u8 *code, u32 len, u32 pc) {
  Insn n{};
  n.op = code[pc];
  n.length = 1;
  n.flow = FLOW_NEXT;
  n.local = -1;
  const u8 op = n.op;
  const u32 room = len - pc;  // at least 1
  auto need = [&](u32 bytes) { return room >= bytes; };
  auto refuse = [&] {
    n.flow = FLOW_REFUSE;
    return n;
  };
  auto push_const = [&](u32 v, u32 length) {
    n.length = length;
    n.pushes = 1;
    n.constant = true;
    n.value = v;
    return need(length) ? n : refuse();
  };
  auto local = [&](s32 i, u32 length, bool store) {
    n.length = length;
    n.local = i;
    if (store) n.pops = 1;
    else n.pushes = 1;
    return need(length) ? n : refuse();
  };
  auto arith = [&](s32 pops, s32 pushes) {
    n.pops = pops;
    n.pushes = pushes;
    return n;
  };
  auto jump = [&](u8 flow, s32 pops, u32 length, u32 off) {
    if (!need(length)) return refuse();
    n.flow = flow;
    n.pops = pops;
    n.length = length;
    n.target = branch(pc, off & 0xFFFF);
    return n;
  };
  auto step = [&](u32 length, s32 pops, s32 pushes) {
    if (!need(length)) return refuse();
    n.flow = FLOW_STEP;
    n.length = length;
    n.pops = pops;
    n.pushes = pushes;
    return n;
  };
  const ScriptClass *cls = m->owner;
  switch (op) {
    case 1: return push_const(0, 1);
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: return push_const((u32)((s32)op - 3), 1);
    case 11: case 12: case 13: return push_const(as_u((f32)(op - 11)), 1);
    case 16: return need(2) ? push_const((u32)(s32)(s8)code[pc + 1], 2) : refuse();
    case 17: return need(3) ? push_const((u32)(s32)(s16)be16(code + pc + 1), 3) : refuse();
    case 18:
    case 19: {
      const u32 length = op == 18 ? 2 : 3;
      if (!need(length)) return refuse();
      const u32 idx = op == 18 ? code[pc + 1] : be16(code + pc + 1);
      const u8 tag = idx && idx < cls->pool_size ? pool_tags(cls)[idx] : 0;
      if (tag == POOL_INTEGER || tag == POOL_FLOAT || tag == POOL_STRING_OBJECT) return push_const(cls->pool[idx], length);
      return step(length, 0, 1);
    }
    case 21: case 23: case 25: return need(2) ? local(code[pc + 1], 2, false) : refuse();
    case 26: case 27: case 28: case 29: return local(op - 26, 1, false);
    case 34: case 35: case 36: case 37: return local(op - 34, 1, false);
    case 42: case 43: case 44: case 45: return local(op - 42, 1, false);
    case 46: case 48: case 50: case 51: case 52: case 53: return arith(2, 1);
    case 54: case 56: case 58: return need(2) ? local(code[pc + 1], 2, true) : refuse();
    case 59: case 60: case 61: case 62: return local(op - 59, 1, true);
    case 67: case 68: case 69: case 70: return local(op - 67, 1, true);
    case 75: case 76: case 77: case 78: return local(op - 75, 1, true);
    case 79: case 81: case 83: case 84: case 85: case 86: return arith(3, 0);
    case 87: return arith(1, 0);
    case 88: return arith(2, 0);
    case 89: return arith(1, 2);
    case 90: return arith(2, 3);
    case 91: return arith(3, 4);
    case 92: return arith(2, 4);
    case 93: return arith(3, 5);
    case 94: return arith(4, 6);
    case 95: return arith(2, 2);
    case 96: case 100: case 104: case 108: case 112: case 98: case 102: case 106: case 110:
    case 120: case 122: case 124: case 126: case 128: case 130: case 149: case 150:
      return arith(2, 1);
    case 114: return step(1, 2, 1);
    case 116: case 118: case 134: case 139: case 145: case 146: case 147: return arith(1, 1);
    case 132:
      if (!need(3)) return refuse();
      n.length = 3;
      n.local = code[pc + 1];
      return n;
    case 153: case 154: case 155: case 156: case 157: case 158: case 198: case 199:
      return need(3) ? jump(FLOW_BRANCH, 1, 3, be16(code + pc + 1)) : refuse();
    case 159: case 160: case 161: case 162: case 163: case 164: case 165: case 166:
      return need(3) ? jump(FLOW_BRANCH, 2, 3, be16(code + pc + 1)) : refuse();
    case 167: return need(3) ? jump(FLOW_GOTO, 0, 3, be16(code + pc + 1)) : refuse();
    case 200: return need(5) ? jump(FLOW_GOTO, 0, 5, (u32)be32(code + pc + 1)) : refuse();
    case 170:
    case 171: {
      const u32 p = (pc + 4) & ~3u;
      const u64 head = op == 170 ? 12 : 8;
      if ((u64)p + head > len) return refuse();
      u64 end;
      if (op == 170) {
        const s32 lo = be32(code + p + 4), hi = be32(code + p + 8);
        if (lo > hi) return refuse();
        end = (u64)p + 12 + ((u64)((s64)hi - lo) + 1) * 4;
      } else {
        end = (u64)p + 8 + (u64)(u32)be32(code + p + 4) * 8;
      }
      if (end > len) return refuse();
      n.flow = FLOW_SWITCH;
      n.pops = 1;
      n.length = (u32)end - pc;
      return n;
    }
    case 172: case 174: case 176: n.flow = FLOW_RETURN; n.pops = 1; return n;
    case 177: n.flow = FLOW_RETURN; return n;
    case 178: case 179: case 180: case 181: {
      if (!need(3)) return refuse();
      const StringUtf *d;
      // The depths after it are the descriptor's; the checked loop goes by
      // the field it finds, and the register code takes over again only
      // where the two agree.
      if (!pool_descriptor(cls, be16(code + pc + 1), POOL_FIELDREF, &d) || d->length < 1) {
        step(3, 0, 0);
        n.flow = FLOW_STOP;
        return n;
      }
      const bool wide = d->text[0] == 'J' || d->text[0] == 'D';
      n.wide = wide;
      if (op == 178) return step(3, 0, wide ? 0 : 1);
      if (op == 179) return step(3, wide ? 0 : 1, 0);
      if (op == 180) return step(3, 1, 1);
      return step(3, wide ? 3 : 2, 0);
    }
    case 182: case 183: case 184: case 185: {
      const u32 length = op == 185 ? 5 : 3;
      if (!need(length)) return refuse();
      const StringUtf *d;
      int args = 0, result = 0;
      char letter = 0;
      if (!pool_descriptor(cls, be16(code + pc + 1), POOL_METHODREF, &d) ||
          !methodDescripter((StringUtf *)d, &args, &result, &letter)) {
        step(length, 0, 0);
        n.flow = FLOW_STOP;
        return n;
      }
      return step(length, args + (op == 184 ? 0 : 1), result);
    }
    case 187: return step(3, 0, 1);
    case 188: return step(2, 1, 1);
    case 189: return step(3, 1, 1);
    case 190: return arith(1, 1);
    case 192: n.length = 3; return need(3) ? n : refuse();
    case 193: return step(3, 1, 1);
    case 196: {
      if (!need(2)) return refuse();
      const u8 mod = code[pc + 1];
      if (mod == 21 || mod == 23 || mod == 25) return need(4) ? local((s32)be16(code + pc + 2), 4, false) : refuse();
      if (mod == 54 || mod == 56 || mod == 58) return need(4) ? local((s32)be16(code + pc + 2), 4, true) : refuse();
      if (mod == 132) {
        if (!need(6)) return refuse();
        n.length = 6;
        n.local = (s32)be16(code + pc + 2);
        return n;
      }
      if (mod == 169) return refuse();
      return n;  // the checked loop runs the modifier byte as the next opcode
    }
    // jsr and ret, and what the checked loop refuses
    case 168: case 169: case 201:
    case 20: case 22: case 24: case 55: case 57: case 186: case 197: return refuse();
    default: return n;  // outside the set and without operands: nothing
  }
}

// ---- the rewrite

inline Word op_word(FastOp op) {
  Word w;
  w.u = op;
  return w;
}

struct Operand {
  bool constant;
  s32 v;  // frame word or constant
};

struct Builder {
  JvmPrepared *pp;
  s32 base;  // frame word of stack element 0
  std::vector<Operand> st;  // element k at st[k], st[0] unused
  s32 d = 0;
  s32 last_dst = -1;  // word index of the last instruction's result operand
  s32 last_pos = 0;   // and the stack element it wrote
  bool dead = false;  // after a goto, a return or a switch, until the next block start
  std::vector<std::pair<u32, u32>> fixups;  // (word, target pc)

  bool in_slot(s32 k) const { return !st[k].constant && st[k].v == base + k; }
  void emit(FastOp op, std::initializer_list<s32> args) {
    pp->words.push_back(op_word(op));
    for (s32 a : args) pp->words.push_back(int_word(a));
    last_dst = -1;
  }
  void settle(s32 k) {
    if (in_slot(k)) return;
    if (st[k].constant) emit(F_MOVK, {base + k, st[k].v});
    else emit(F_MOV, {base + k, st[k].v});
    st[k] = Operand{false, base + k};
  }
  void settle_all() {
    for (s32 k = 1; k <= d; k++) settle(k);
  }
  // A frame word as an operand: constants go to their slot first.
  s32 reg(s32 k) {
    if (st[k].constant) settle(k);
    return st[k].v;
  }
  void before_local_write(s32 i, s32 below) {
    for (s32 k = 1; k <= below; k++)
      if (!st[k].constant && st[k].v == i) settle(k);
  }
  void push_result(FastOp op, std::initializer_list<s32> srcs, s32 at) {
    std::vector<s32> args{base + at};
    args.insert(args.end(), srcs.begin(), srcs.end());
    pp->words.push_back(op_word(op));
    const s32 dst = (s32)pp->words.size();
    for (s32 a : args) pp->words.push_back(int_word(a));
    st[at] = Operand{false, base + at};
    d = at;
    last_dst = dst;
    last_pos = at;
  }
  // A way back: every operand below `top` in its slot, then the checked loop
  // runs the instruction at `pc`.
  u32 back(u32 pc, u32 length) {
    const u32 at = (u32)pp->back.size();
    pp->back.insert(pp->back.end(), {pc, (u32)d, length, 0});
    u32 moves = 0;
    for (s32 k = 1; k <= d; k++) {
      if (in_slot(k)) continue;
      pp->back.insert(pp->back.end(), {(u32)(base + k), st[k].constant ? 1u : 0u, (u32)st[k].v});
      moves++;
    }
    pp->back[at + 3] = moves;
    return at;
  }
  void jump_word(u32 target) {
    fixups.emplace_back((u32)pp->words.size(), target);
    pp->words.push_back(int_word(0));
  }
};

bool fold(u8 op, u32 a, u32 b, u32 *r) {
  switch (op) {
    case 96: *r = a + b; return true;
    case 100: *r = a - b; return true;
    case 104: *r = a * b; return true;
    case 126: *r = a & b; return true;
    case 128: *r = a | b; return true;
    case 130: *r = a ^ b; return true;
    case 120: *r = a << (b & 31); return true;
    case 122: *r = (u32)((s32)a >> (b & 31)); return true;
    case 124: *r = a >> (b & 31); return true;
    default: return false;
  }
}

bool prepare(JvmPrepared *pp) {
  const ScriptMethod *m = pp->method;
  const u8 *code = pp->code;
  const u32 len = pp->length;
  const s32 max_stack = m->max_stack, max_locals = m->max_locals;
  // pcs are 16 bits, depths kept in 16 signed bits.
  if (len == 0 || len > 0xFFFF || max_stack > 0x7FFF) return false;
  std::vector<s16> &depth = pp->depth;
  depth.assign(len, -1);
  std::vector<u8> leader(len, 0);
  std::vector<u32> work{0};
  depth[0] = 0;
  leader[0] = 1;
  auto reach = [&](u32 to, s32 dd, bool lead) {
    if (to >= len) return false;
    if (lead) leader[to] = 1;
    if (depth[to] < 0) {
      depth[to] = (s16)dd;
      work.push_back(to);
      return true;
    }
    return depth[to] == dd;
  };
  while (!work.empty()) {
    const u32 pc = work.back();
    work.pop_back();
    const Insn n = decode(m, code, len, pc);
    if (n.flow == FLOW_REFUSE) return false;
    const s32 dd = depth[pc];
    if (n.local >= max_locals) return false;
    if (n.pops > dd) return false;
    const s32 after = dd - n.pops + n.pushes;
    if (after > max_stack) return false;
    if (n.op == 170 || n.op == 171) {
      const u32 p = (pc + 4) & ~3u;
      if (!reach(branch(pc, (u32)be32(code + p) & 0xFFFF), after, true)) return false;
      const u32 first = n.op == 170 ? p + 12 : p + 8, stride = n.op == 170 ? 4 : 8, off = n.op == 170 ? 0 : 4;
      for (u32 e = first; e + stride <= pc + n.length; e += stride)
        if (!reach(branch(pc, (u32)be32(code + e + off) & 0xFFFF), after, true)) return false;
      continue;
    }
    if (n.flow == FLOW_BRANCH || n.flow == FLOW_GOTO)
      if (!reach(n.target, after, true)) return false;
    if (n.flow == FLOW_NEXT || n.flow == FLOW_BRANCH || n.flow == FLOW_STEP)
      if (!reach(pc + n.length, after, n.flow == FLOW_STEP)) return false;
  }
  // No instruction may start inside another.
  for (u32 pc = 0, next = 0; pc < len; pc++) {
    if (depth[pc] < 0) continue;
    if (pc < next) return false;
    next = pc + decode(m, code, len, pc).length;
  }

  Builder b;
  b.pp = pp;
  b.base = max_locals;
  b.st.assign((size_t)max_stack + 7, Operand{false, 0});
  pp->entry.assign(len, -1);
  for (u32 pc = 0; pc < len; pc++) {
    if (depth[pc] < 0) continue;
    const Insn n = decode(m, code, len, pc);
    if (leader[pc]) {
      if (!b.dead) b.settle_all();
      b.dead = false;
      b.d = depth[pc];
      for (s32 k = 1; k <= b.d; k++) b.st[k] = Operand{false, b.base + k};
      pp->entry[pc] = (s32)pp->words.size();
      b.last_dst = -1;
    }
    if (b.dead || b.d != depth[pc]) return false;
    const u8 op = n.op;
    s32 &d = b.d;
    auto &st = b.st;
    const s32 base = b.base;
    if (n.flow == FLOW_STEP || n.flow == FLOW_STOP) {
      b.settle_all();
      if (n.flow == FLOW_STEP && op >= 182 && op <= 185) {
        b.emit(F_INVOKE, {(s32)pc, d, (s32)n.length, (s32)pp->callees.size()});
        pp->callees.push_back(nullptr);
      } else if (n.flow == FLOW_STEP && op >= 178 && op <= 181) {
        static const FastOp kField[] = {F_GETS, F_PUTS, F_GETF, F_PUTF};
        b.emit(kField[op - 178], {(s32)pc, d, (s32)n.length, (s32)pp->fields.size(), base + d});
        pp->fields.push_back(JvmFieldSite{nullptr, nullptr, 0, n.wide});
      } else {
        b.emit(F_STEP, {(s32)pc, d, (s32)n.length});
      }
      d = d - n.pops + n.pushes;
      b.dead = true;  // the next instruction is a block start
      continue;
    }
    if (n.constant) {
      st[++d] = Operand{true, (s32)n.value};
      continue;
    }
    if (n.local >= 0 && op != 132 && !(op == 196 && code[pc + 1] == 132)) {
      if (n.pushes) {
        st[++d] = Operand{false, n.local};
        continue;
      }
      // A store: operands still reading the local take its old value first.
      const s32 i = n.local;
      b.before_local_write(i, d - 1);
      const Operand v = st[d];
      if (b.last_dst >= 0 && b.last_pos == d && b.in_slot(d)) {
        pp->words[b.last_dst].i = i;
      } else if (v.constant) {
        b.emit(F_MOVK, {i, v.v});
      } else if (v.v != i) {
        b.emit(F_MOV, {i, v.v});
      }
      d--;
      b.last_dst = -1;
      continue;
    }
    switch (op) {
      case 132:
      case 196: {
        if (op == 196 && code[pc + 1] != 132) break;  // a wide that does nothing
        const s32 i = n.local;
        const s32 k = op == 132 ? (s32)(s8)code[pc + 2] : (s32)(s16)be16(code + pc + 4);
        b.before_local_write(i, d);
        b.emit(F_IINC, {i, k});
        break;
      }
      case 46: case 48: case 50: case 51: case 52: case 53: {
        const FastOp f = op == 51 ? F_LDB : op == 52 ? F_LDC : op == 53 ? F_LDS : F_LD4;
        const s32 arr = b.reg(d - 1), idx = b.reg(d);
        const u32 rec = b.back(pc, 1);
        b.push_result(f, {arr, idx, (s32)rec}, d - 1);
        break;
      }
      case 79: case 81: case 83: case 84: case 85: case 86: {
        const FastOp f = op == 84 ? F_STB : op >= 85 ? F_ST2 : F_ST4;
        const s32 arr = b.reg(d - 2), idx = b.reg(d - 1), val = b.reg(d);
        const u32 rec = b.back(pc, 1);
        b.emit(f, {val, arr, idx, (s32)rec});
        d -= 3;
        break;
      }
      case 87: d--; break;
      case 88: d -= 2; break;
      case 89: st[d + 1] = st[d]; d++; break;
      case 92: st[d + 1] = st[d - 1]; st[d + 2] = st[d]; d += 2; break;
      case 90: case 91: case 93: case 94: case 95: {
        b.settle_all();
        const FastOp f = op == 90 ? F_DUPX1 : op == 91 ? F_DUPX2 : op == 93 ? F_DUP2X1 : op == 94 ? F_DUP2X2 : F_SWAP;
        b.emit(f, {base + d});
        d = d - n.pops + n.pushes;
        for (s32 k = 1; k <= d; k++) st[k] = Operand{false, base + k};
        break;
      }
      case 96: case 100: case 104: case 126: case 128: case 130: case 120: case 122: case 124: {
        Operand x = st[d - 1], y = st[d];
        u32 r;
        if (x.constant && y.constant && fold(op, (u32)x.v, (u32)y.v, &r)) {
          d--;
          st[d] = Operand{true, (s32)r};
          break;
        }
        const bool commutes = op == 96 || op == 104 || op == 126 || op == 128 || op == 130;
        if (x.constant && !y.constant && commutes) std::swap(x, y);
        FastOp rr, rk;
        switch (op) {
          case 96: rr = F_ADD, rk = F_ADDK; break;
          case 100: rr = F_SUB, rk = F_SUBK; break;
          case 104: rr = F_MUL, rk = F_MULK; break;
          case 126: rr = F_AND, rk = F_ANDK; break;
          case 128: rr = F_OR, rk = F_ORK; break;
          case 130: rr = F_XOR, rk = F_XORK; break;
          case 120: rr = F_SHL, rk = F_SHLK; break;
          case 122: rr = F_SHR, rk = F_SHRK; break;
          default: rr = F_USHR, rk = F_USHRK; break;
        }
        if (x.constant) {  // only when it does not commute: put it in its slot
          b.settle(d - 1);
          x = st[d - 1];
        }
        if (y.constant) b.push_result(rk, {x.v, y.v}, d - 1);
        else b.push_result(rr, {x.v, y.v}, d - 1);
        break;
      }
      case 108: case 112: {
        const s32 x = b.reg(d - 1), y = b.reg(d);
        const u32 rec = b.back(pc, 1);
        b.push_result(op == 108 ? F_DIV : F_REM, {x, y, (s32)rec}, d - 1);
        break;
      }
      case 98: case 102: case 106: case 110: case 149: case 150: {
        const s32 x = b.reg(d - 1), y = b.reg(d);
        const FastOp f = op == 98 ? F_FADD : op == 102 ? F_FSUB : op == 106 ? F_FMUL : op == 110 ? F_FDIV : F_FCMP;
        b.push_result(f, {x, y}, d - 1);
        break;
      }
      case 116: case 118: case 134: case 139: case 145: case 146: case 147: {
        const s32 x = b.reg(d);
        const FastOp f = op == 116 ? F_NEG : op == 118 ? F_FNEG : op == 134 ? F_I2F : op == 139 ? F_F2I
                         : op == 145 ? F_I2B : op == 146 ? F_I2C : F_I2S;
        b.push_result(f, {x}, d);
        break;
      }
      case 190: {
        const s32 x = b.reg(d);
        const u32 rec = b.back(pc, 1);
        b.push_result(F_ALEN, {x, (s32)rec}, d);
        break;
      }
      case 153: case 154: case 155: case 156: case 157: case 158: case 198: case 199: {
        const s32 x = b.reg(d);
        d--;
        b.settle_all();
        static const FastOp kIf[] = {F_IFEQ, F_IFNE, F_IFLT, F_IFGE, F_IFGT, F_IFLE};
        const FastOp f = op == 198 ? F_IFEQ : op == 199 ? F_IFNE : kIf[op - 153];
        pp->words.push_back(op_word(f));
        pp->words.push_back(int_word(x));
        b.jump_word(n.target);
        b.last_dst = -1;
        break;
      }
      case 159: case 160: case 161: case 162: case 163: case 164: case 165: case 166: {
        // eq ne lt ge gt le; acmp as eq, ne
        int c = op >= 165 ? op - 165 : op - 159;
        Operand x = st[d - 1], y = st[d];
        if (x.constant && !y.constant) {
          static const int kSwapped[] = {0, 1, 4, 5, 2, 3};
          std::swap(x, y);
          c = kSwapped[c];
        }
        if (x.constant) {
          b.settle(d - 1);
          x = st[d - 1];
        }
        d -= 2;
        b.settle_all();
        static const FastOp kRR[] = {F_IFCEQ, F_IFCNE, F_IFCLT, F_IFCGE, F_IFCGT, F_IFCLE};
        static const FastOp kRK[] = {F_IFKEQ, F_IFKNE, F_IFKLT, F_IFKGE, F_IFKGT, F_IFKLE};
        pp->words.push_back(op_word(y.constant ? kRK[c] : kRR[c]));
        pp->words.push_back(int_word(x.v));
        pp->words.push_back(int_word(y.v));
        b.jump_word(n.target);
        b.last_dst = -1;
        break;
      }
      case 167:
      case 200:
        b.settle_all();
        pp->words.push_back(op_word(F_GOTO));
        b.jump_word(n.target);
        b.last_dst = -1;
        b.dead = true;
        break;
      case 170:
      case 171:
        b.settle_all();
        b.emit(F_SWITCH, {base + d, (s32)pc, d});
        d--;
        b.dead = true;
        break;
      case 172: case 174: case 176: {
        const s32 x = b.reg(d);
        b.emit(F_RETV, {x});
        d--;
        b.dead = true;
        break;
      }
      case 177:
        b.emit(F_RET, {});
        b.dead = true;
        break;
      default: break;  // checkcast, and what does nothing
    }
  }
  for (auto [word, target] : b.fixups) {
    if (pp->entry[target] < 0) return false;
    pp->words[word].to = pp->words.data() + pp->entry[target];
  }
  // The handlers' addresses replace the operation numbers.
  if (!fast_handlers) run(nullptr, 0, 0, nullptr, nullptr);
  for (size_t w = 0; w < pp->words.size();) {
    const u32 op = pp->words[w].u;
    pp->words[w].handler = fast_handlers[op];
    w += 1 + kOperands[op];
  }
  return true;
}

// ---- the cache

struct Cache {
  std::unordered_map<const ScriptMethod *, JvmPrepared *> methods;
  JvmPrepared *recent[256] = {};           // by method address, before the map
  std::vector<JvmPrepared *> retired;      // dropped while a call may still run them
  u32 generation = 0;
  bool off = false;                        // tests: every method on the checked loop
};
Cache cache;

inline JvmPrepared *&recent_slot(const ScriptMethod *m) { return cache.recent[((uintptr_t)m >> 5) & 255]; }

}  // namespace

const JvmPrepared *jvm_prepared(const ScriptMethod *m) {
  if (cache.off) return nullptr;
  JvmPrepared *&slot = recent_slot(m);
  if (slot && slot->method == m && slot->code == m->code && slot->length == m->code_length)
    return slot->ok ? slot : nullptr;
  auto it = cache.methods.find(m);
  if (it != cache.methods.end()) {
    JvmPrepared *pp = it->second;
    if (pp->code == m->code && pp->length == m->code_length) {
      slot = pp;
      return pp->ok ? pp : nullptr;
    }
    cache.retired.push_back(pp);
    cache.methods.erase(it);
    if (slot == pp) slot = nullptr;
  }
  JvmPrepared *pp = new JvmPrepared{};
  pp->method = m;
  pp->code = (const u8 *)m->code;
  pp->length = m->code_length;
  pp->ok = pp->code && prepare(pp);
  if (!pp->ok) {
    pp->words.clear();
    pp->back.clear();
    pp->callees.clear();
    pp->fields.clear();
  }
  cache.methods.emplace(m, pp);
  slot = pp;
  return pp->ok ? pp : nullptr;
}

bool jvm_prepared_enters(const JvmPrepared *pp, u32 pc, s32 depth) {
  return pc < pp->length && pp->entry[pc] >= 0 && pp->depth[pc] == depth;
}

int jvm_prepared_run(const JvmPrepared *pp, u32 pc, s32 depth, u32 *locals, JvmFastExit *out) {
  return run(pp, pc, depth, locals, out);
}

u32 jvm_prepared_generation(void) { return cache.generation; }

void jvm_prepared_field(JvmFieldSite *site, ScriptClass *owner, ScriptField *field) {
  const u32 letter = (field->flags & SCRIPT_FIELD_REF) ? 'L' : prim_letter((const ScriptClass *)field->type);
  // A field whose width differs from its reference's stays with the checked loop.
  if ((letter == 'J' || letter == 'D') != site->wide) return;
  *site = JvmFieldSite{field, owner, letter, site->wide};
}

void jvm_prepared_forget(void) {
  for (auto &[m, pp] : cache.methods) cache.retired.push_back(pp);
  cache.methods.clear();
  memset(cache.recent, 0, sizeof cache.recent);
  cache.generation++;
}

void jvm_prepared_release(void) {
  for (JvmPrepared *pp : cache.retired) delete pp;
  cache.retired.clear();
}

void jvm_prepared_off_for_tests(bool off) {
  jvm_prepared_forget();
  cache.off = off;
}
