// The bytecode interpreter: one script method on one script thread, every
// value one 32-bit word. A native that suspends the thread makes every level
// return at once; the next call re-enters the frames from frame 0 through
// each level's pending callee. Scripts are outside input: operands, locals,
// the operand stack, frames, arrays and objects are checked, and a failed
// check ends the thread with a log line.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/script/vm_internal.h"
#include "platform/core/log.h"

namespace {

constexpr int kMaxHostDepth = 256;

struct InterpState {
  int host_depth = 0;
  bool div_zero_logged = false;
  bool frem_zero_logged = false;
  bool ldc_logged = false;
};
InterpState is;

struct HostLevel {
  HostLevel() { is.host_depth++; }
  ~HostLevel() { is.host_depth--; }
};

inline u32 be16(const u8 *p) { return (u32)p[0] << 8 | p[1]; }
inline s32 be32(const u8 *p) { return (s32)((u32)p[0] << 24 | (u32)p[1] << 16 | (u32)p[2] << 8 | p[3]); }
inline f32 as_f(u32 v) { return pc_bits_f32(v); }
inline u32 as_u(f32 f) { return pc_f32_bits(f); }

// Truncation toward zero that saturates, NaN giving 0.
inline s32 f2i(f32 f) {
  if (f != f) return 0;
  if (f >= 2147483648.0f) return 0x7FFFFFFF;
  if (f <= -2147483648.0f) return (s32)0x80000000;
  return (s32)f;
}

inline u32 branch(u32 at, u32 off16) { return (at + off16) & 0xFFFF; }

// The address of element `idx` of an array, or null when it is not there.
inline u8 *element(u32 ref, u32 idx, u32 esize, const char **why) {
  ScriptArray *a = (ScriptArray *)(uintptr_t)ref;
  if (!a) {
    *why = "array reference is null";
    return nullptr;
  }
  if (!jvm_object_holds(a, sizeof(ScriptArray))) {
    *why = "array reference points at no array";
    return nullptr;
  }
  if (idx >= a->length) {
    *why = "array index out of bounds";
    return nullptr;
  }
  u8 *p = (u8 *)a->elements + idx * esize;
  if (!jvm_elements_hold(p, esize)) {
    *why = "array elements lie outside the heap";
    return nullptr;
  }
  return p;
}

// The field's bytes inside an object, or null when the object cannot hold it.
inline u8 *field_in(u32 ref, const ScriptField *f, const char **why) {
  if (!ref) {
    *why = "field access on null";
    return nullptr;
  }
  ScriptClass *c = jvm_object_class((const void *)(uintptr_t)ref);
  if (!c) {
    *why = "field access on something that is no object";
    return nullptr;
  }
  if (f->value + 4 > c->instance_size || !jvm_object_holds((const void *)(uintptr_t)ref, f->value + 4)) {
    *why = "field lies outside the object";
    return nullptr;
  }
  return (u8 *)(uintptr_t)ref + f->value;
}

inline u32 field_letter(const ScriptField *f) {
  return (f->flags & SCRIPT_FIELD_REF) ? 'L' : prim_letter((const ScriptClass *)f->type);
}

bool is_invoke(u8 op) { return op >= 182 && op <= 185; }

// Calls `callee` for the invoke `op` of frame `f` with the stack as it stands;
// gives the stack top after the call, or -1 (with `why`) when the stack cannot
// hold the call.
s32 call(ScriptThread *t, ScriptFrame *f, u8 op, ScriptMethod *callee, const char **why) {
  const s32 top = f->stack_top, words = callee->arg_words;
  const bool as_static = op == 184;
  const s32 base = as_static ? top - words + 1 : top - words;
  const s32 copy = words + ((callee->flags & SCRIPT_ACC_STATIC) ? 0 : 1);
  const s32 new_top = base - 1 + (s32)callee->result_words;
  if (base < 1 || base + copy - 1 > top || new_top > f->max_stack) {
    *why = "an invoke finds too few words on the stack or no room for its result";
    return -1;
  }
  u32 *argp = f->stack + base;
  JNI_callMethod(t, callee, argp, callee->result_words ? argp : nullptr);
  return new_top;
}

}  // namespace

void jvm_thread_fail(ScriptThread *t, const char *format, ...) {
  char text[320];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  pc_log("script: %s; the thread ends", text);
  t->resume_count = t->depth;
  t->flags |= JTHREAD_YIELDED | JTHREAD_FINISHED;
}

extern "C" void virtualMachine(ScriptThread *t, ScriptMethod *m, u32 *args, u32 *result) {
  if (m->flags & SCRIPT_ACC_NATIVE) {
    if (t->flags & JTHREAD_RESUMING) {
      t->flags &= ~JTHREAD_RESUMING;
      return;
    }
    ScriptNative fn = m->code ? (ScriptNative)m->code : resolveNativeMethod(m);
    if (fn) {
      fn(t, args, result);
    } else if (m->result_words && result) {
      *result = 0;
    }
    return;
  }
  ScriptClass *const cls = m->owner;
  const u8 *const code = (const u8 *)m->code;
  const u32 len = m->code_length;
  const char *why = nullptr;
  u32 op_at = 0;
  if (!code) {
    // Abstract and interface methods: nothing runs.
    if (m->result_words && result) *result = 0;
    return;
  }
  HostLevel level;
  if (is.host_depth > kMaxHostDepth) {
    jvm_thread_fail(t, "%.*s.%.*s: script calls nest deeper than %d levels", name_len(cls->name),
                    name_text(cls->name), name_len(m->name), name_text(m->name), kMaxHostDepth);
    return;
  }
  const u32 need = (u32)m->max_locals + m->max_stack + 1;
  ScriptFrame *f;
  if (!(t->flags & JTHREAD_RESUMING)) {
    if (t->depth < 0 || t->depth > t->frame_capacity) {
      why = "the thread's frames are used up (runaway recursion?)";
      goto fault;
    }
    if ((u32)t->stack_used + need > t->stack_capacity) {
      JNI_threadException(t, m);
      why = "the thread's stack words are used up";
      goto fault;
    }
    f = &t->frames[t->depth];
    f->pc = f->next_pc = 0;
    f->pending = nullptr;
    f->max_locals = m->max_locals;
    f->locals = t->stack_area + t->stack_used;
    f->stack = f->locals + m->max_locals;
    f->stack_top = 0;
    f->max_stack = m->max_stack;
    const u32 words = (u32)m->arg_words + ((m->flags & SCRIPT_ACC_STATIC) ? 0 : 1);
    if (words > m->max_locals) {
      why = "its arguments do not fit its locals";
      goto fault;
    }
    t->stack_used = (u16)(t->stack_used + need);
    if (words) memcpy(f->locals, args, words * 4);
  } else {
    const s32 idx = t->depth - t->resume_count;
    if (idx < 0 || idx > t->frame_capacity || idx > t->depth) {
      why = "its resumption finds no frame";
      goto fault;
    }
    t->resume_count--;
    f = &t->frames[idx];
    if (f->pc >= 1 && f->pc - 1u < len && is_invoke(code[f->pc - 1]) && f->pending) {
      const u8 op = code[f->pc - 1];
      const s32 new_top = call(t, f, op, f->pending, &why);
      if (new_top < 0) {
        op_at = f->pc - 1u;
        goto fault;
      }
      if (t->flags & (JTHREAD_YIELDED | JTHREAD_RESUMING | JTHREAD_WAITING)) return;
      t->depth--;
      f->stack_top = (s16)new_top;
      f->next_pc = (u16)(f->pc + (op == 185 ? 4 : 2));
    }
  }

  {
    u32 *const locals = f->locals;
    u32 *const stack = f->stack;
    const s32 max_stack = f->max_stack;
    const u32 max_locals = f->max_locals;
    s32 top = f->stack_top;
    u32 npc = f->next_pc;
    u32 pc = npc;

#define NEED(n)                              \
  do {                                       \
    if (pc + (n) > len) {                    \
      why = "an instruction runs past the code"; \
      goto fault_in_loop;                    \
    }                                        \
  } while (0)
#define PUSH(v)                         \
  do {                                  \
    const u32 pushed_ = (u32)(v);       \
    if (top >= max_stack) {             \
      why = "operand stack overflow";   \
      goto fault_in_loop;               \
    }                                   \
    stack[++top] = pushed_;             \
  } while (0)
#define WANT(n)                          \
  do {                                   \
    if (top < (n)) {                     \
      why = "operand stack underflow";   \
      goto fault_in_loop;                \
    }                                    \
  } while (0)
#define POP() (stack[top--])
#define LOCAL(i)                                  \
  do {                                            \
    if ((u32)(i) >= max_locals) {                 \
      why = "local variable index out of range";  \
      goto fault_in_loop;                         \
    }                                             \
  } while (0)
#define ELEM(ref, idx, size, out)                    \
  u8 *out = element((ref), (idx), (size), &why);     \
  if (!out) goto fault_in_loop

    while (npc < len) {
      op_at = npc;
      const u8 op = code[npc];
      pc = npc = op_at + 1;
      switch (op) {
        case 0: break;
        case 1: PUSH(0); break;
        case 2: case 3: case 4: case 5: case 6: case 7: case 8: PUSH((s32)op - 3); break;
        case 11: case 12: case 13: PUSH(as_u((f32)(op - 11))); break;
        case 16: NEED(1); PUSH((s32)(s8)code[pc]); npc = pc + 1; break;
        case 17: NEED(2); PUSH((s32)(s16)be16(code + pc)); npc = pc + 2; break;
        case 18:
        case 19: {
          u32 idx;
          if (op == 18) {
            NEED(1);
            idx = code[pc];
            npc = pc + 1;
          } else {
            NEED(2);
            idx = be16(code + pc);
            npc = pc + 2;
          }
          const u8 tag = idx && idx < cls->pool_size ? pool_tags(cls)[idx] : 0;
          if (tag == POOL_INTEGER || tag == POOL_FLOAT || tag == POOL_STRING_OBJECT) {
            PUSH(cls->pool[idx]);
          } else {
            if (!is.ldc_logged) {
              is.ldc_logged = true;
              pc_log("script: %.*s.%.*s pc %u: ldc of a constant of kind %u pushes 0", name_len(cls->name),
                     name_text(cls->name), name_len(m->name), name_text(m->name), op_at, tag);
            }
            PUSH(0);
          }
          break;
        }
        case 21: case 23: case 25: {
          NEED(1);
          const u32 i = code[pc];
          LOCAL(i);
          PUSH(locals[i]);
          npc = pc + 1;
          break;
        }
        case 26: case 27: case 28: case 29: LOCAL(op - 26); PUSH(locals[op - 26]); break;
        case 34: case 35: case 36: case 37: LOCAL(op - 34); PUSH(locals[op - 34]); break;
        case 42: case 43: case 44: case 45: LOCAL(op - 42); PUSH(locals[op - 42]); break;
        case 46: case 48: case 50: {
          WANT(2);
          const u32 i = POP(), a = POP();
          ELEM(a, i, 4, p);
          u32 v;
          memcpy(&v, p, 4);
          PUSH(v);
          break;
        }
        case 51: {
          WANT(2);
          const u32 i = POP(), a = POP();
          ELEM(a, i, 1, p);
          PUSH((s32)(s8)*p);
          break;
        }
        case 52:
        case 53: {
          WANT(2);
          const u32 i = POP(), a = POP();
          ELEM(a, i, 2, p);
          u16 v;
          memcpy(&v, p, 2);
          PUSH(op == 52 ? (u32)v : (u32)(s32)(s16)v);
          break;
        }
        case 54: case 56: case 58: {
          NEED(1);
          const u32 i = code[pc];
          LOCAL(i);
          WANT(1);
          locals[i] = POP();
          npc = pc + 1;
          break;
        }
        case 59: case 60: case 61: case 62: LOCAL(op - 59); WANT(1); locals[op - 59] = POP(); break;
        case 67: case 68: case 69: case 70: LOCAL(op - 67); WANT(1); locals[op - 67] = POP(); break;
        case 75: case 76: case 77: case 78: LOCAL(op - 75); WANT(1); locals[op - 75] = POP(); break;
        case 79: case 81: case 83: case 84: case 85: case 86: {
          WANT(3);
          const u32 v = POP(), i = POP(), a = POP();
          const u32 size = op == 84 ? 1 : op >= 85 ? 2 : 4;
          ELEM(a, i, size, p);
          memcpy(p, &v, size);
          break;
        }
        case 87: WANT(1); top--; break;
        case 88: WANT(2); top -= 2; break;
        case 89: WANT(1); PUSH(stack[top]); break;
        case 90: {  // dup_x1
          WANT(2);
          const u32 v1 = stack[top], v2 = stack[top - 1];
          PUSH(v1);
          stack[top - 1] = v2;
          stack[top - 2] = v1;
          break;
        }
        case 91: {  // dup_x2
          WANT(3);
          const u32 v1 = stack[top], v2 = stack[top - 1], v3 = stack[top - 2];
          PUSH(v1);
          stack[top - 1] = v2;
          stack[top - 2] = v3;
          stack[top - 3] = v1;
          break;
        }
        case 92: {  // dup2
          WANT(2);
          const u32 v1 = stack[top], v2 = stack[top - 1];
          PUSH(v2);
          PUSH(v1);
          break;
        }
        case 93: {  // dup2_x1
          WANT(3);
          const u32 v1 = stack[top], v2 = stack[top - 1], v3 = stack[top - 2];
          PUSH(0);
          PUSH(0);
          stack[top] = v1;
          stack[top - 1] = v2;
          stack[top - 2] = v3;
          stack[top - 3] = v1;
          stack[top - 4] = v2;
          break;
        }
        case 94: {  // dup2_x2
          WANT(4);
          const u32 v1 = stack[top], v2 = stack[top - 1], v3 = stack[top - 2], v4 = stack[top - 3];
          PUSH(0);
          PUSH(0);
          stack[top] = v1;
          stack[top - 1] = v2;
          stack[top - 2] = v3;
          stack[top - 3] = v4;
          stack[top - 4] = v1;
          stack[top - 5] = v2;
          break;
        }
        case 95: {
          WANT(2);
          const u32 v = stack[top];
          stack[top] = stack[top - 1];
          stack[top - 1] = v;
          break;
        }
        case 96: WANT(2); top--; stack[top] += stack[top + 1]; break;
        case 100: WANT(2); top--; stack[top] -= stack[top + 1]; break;
        case 104: WANT(2); top--; stack[top] *= stack[top + 1]; break;
        case 108:
        case 112: {
          WANT(2);
          const s32 b = (s32)POP(), a = (s32)POP();
          s32 r;
          if (b == 0) {
            if (!is.div_zero_logged) {
              is.div_zero_logged = true;
              pc_log("script: %.*s.%.*s pc %u: integer division by zero gives 0", name_len(cls->name),
                     name_text(cls->name), name_len(m->name), name_text(m->name), op_at);
            }
            r = 0;
          } else if (b == -1) {
            r = op == 108 ? (s32)(0u - (u32)a) : 0;
          } else {
            r = op == 108 ? a / b : a % b;
          }
          PUSH(r);
          break;
        }
        case 98: WANT(2); top--; stack[top] = as_u(as_f(stack[top]) + as_f(stack[top + 1])); break;
        case 102: WANT(2); top--; stack[top] = as_u(as_f(stack[top]) - as_f(stack[top + 1])); break;
        case 106: WANT(2); top--; stack[top] = as_u(as_f(stack[top]) * as_f(stack[top + 1])); break;
        case 110: WANT(2); top--; stack[top] = as_u(as_f(stack[top]) / as_f(stack[top + 1])); break;
        case 114: {
          WANT(2);
          const s32 b = f2i(as_f(POP())), a = f2i(as_f(POP()));
          s32 r = 0;
          if (b == 0) {
            if (!is.frem_zero_logged) {
              is.frem_zero_logged = true;
              pc_log("script: %.*s.%.*s pc %u: frem by a divisor that truncates to 0 gives 0", name_len(cls->name),
                     name_text(cls->name), name_len(m->name), name_text(m->name), op_at);
            }
          } else if (b != -1) {
            r = a % b;
          }
          PUSH(as_u((f32)r));
          break;
        }
        case 116: WANT(1); stack[top] = 0u - stack[top]; break;
        case 118: WANT(1); stack[top] ^= 0x80000000u; break;
        case 120: WANT(2); top--; stack[top] <<= (stack[top + 1] & 31); break;
        case 122: WANT(2); top--; stack[top] = (u32)((s32)stack[top] >> (stack[top + 1] & 31)); break;
        case 124: WANT(2); top--; stack[top] >>= (stack[top + 1] & 31); break;
        case 126: WANT(2); top--; stack[top] &= stack[top + 1]; break;
        case 128: WANT(2); top--; stack[top] |= stack[top + 1]; break;
        case 130: WANT(2); top--; stack[top] ^= stack[top + 1]; break;
        case 132: {
          NEED(2);
          const u32 i = code[pc];
          LOCAL(i);
          locals[i] += (u32)(s32)(s8)code[pc + 1];
          npc = pc + 2;
          break;
        }
        case 134: WANT(1); stack[top] = as_u((f32)(s32)stack[top]); break;
        case 139: WANT(1); stack[top] = (u32)f2i(as_f(stack[top])); break;
        case 145: WANT(1); stack[top] = (u32)(s32)(s8)stack[top]; break;
        case 146: WANT(1); stack[top] &= 0xFFFF; break;
        case 147: WANT(1); stack[top] = (u32)(s32)(s16)stack[top]; break;
        case 149:
        case 150: {
          WANT(2);
          const f32 b = as_f(POP()), a = as_f(POP());
          PUSH(a > b ? 1 : a == b ? 0 : -1);
          break;
        }
        case 153: case 154: case 155: case 156: case 157: case 158: {
          NEED(2);
          WANT(1);
          const s32 v = (s32)POP();
          bool take;
          switch (op) {
            case 153: take = v == 0; break;
            case 154: take = v != 0; break;
            case 155: take = v < 0; break;
            case 156: take = v >= 0; break;
            case 157: take = v > 0; break;
            default: take = v <= 0; break;
          }
          npc = take ? branch(op_at, be16(code + pc)) : pc + 2;
          break;
        }
        case 159: case 160: case 161: case 162: case 163: case 164: {
          NEED(2);
          WANT(2);
          const s32 b = (s32)POP(), a = (s32)POP();
          bool take;
          switch (op) {
            case 159: take = a == b; break;
            case 160: take = a != b; break;
            case 161: take = a < b; break;
            case 162: take = a >= b; break;
            case 163: take = a > b; break;
            default: take = a <= b; break;
          }
          npc = take ? branch(op_at, be16(code + pc)) : pc + 2;
          break;
        }
        case 165:
        case 166: {
          NEED(2);
          WANT(2);
          const u32 b = POP(), a = POP();
          npc = (a == b) == (op == 165) ? branch(op_at, be16(code + pc)) : pc + 2;
          break;
        }
        case 167: NEED(2); npc = branch(op_at, be16(code + pc)); break;
        case 168: NEED(2); PUSH(op_at + 3); npc = branch(op_at, be16(code + pc)); break;
        case 169: {
          NEED(1);
          const u32 i = code[pc];
          LOCAL(i);
          npc = locals[i];
          break;
        }
        case 170: {
          const u32 p = (op_at + 4) & ~3u;
          pc = p;
          NEED(12);
          WANT(1);
          const s32 key = (s32)POP(), lo = be32(code + p + 4), hi = be32(code + p + 8);
          u32 at = p;
          if (key >= lo && key <= hi) {
            const u64 entry = (u64)p + 12 + (u64)((s64)key - lo) * 4;
            if (entry + 4 > len) {
              why = "a tableswitch runs past the code";
              goto fault_in_loop;
            }
            at = (u32)entry;
          }
          npc = branch(op_at, (u32)be32(code + at) & 0xFFFF);
          break;
        }
        case 171: {
          const u32 p = (op_at + 4) & ~3u;
          pc = p;
          NEED(8);
          WANT(1);
          const s32 key = (s32)POP();
          const u32 pairs = (u32)be32(code + p + 4);
          u32 off = (u32)be32(code + p);
          for (u32 k = 0; k < pairs; k++) {
            const u64 at = (u64)p + 8 + (u64)k * 8;
            if (at + 8 > len) {
              why = "a lookupswitch runs past the code";
              goto fault_in_loop;
            }
            const s32 match = be32(code + at);
            if (match == key) {
              off = (u32)be32(code + at + 4);
              break;
            }
            if (match > key) break;
          }
          npc = branch(op_at, off & 0xFFFF);
          break;
        }
        case 172: case 174: case 176:
          WANT(1);
          if (result) *result = POP();
          else top--;
          goto returned;
        case 177: goto returned;
        case 178: case 179: case 180: case 181: {
          NEED(2);
          npc = pc + 2;
          ScriptClass *fc;
          ScriptField *fld;
          if (!getField((int)be16(code + pc), cls, op <= 179, &fc, &fld)) {
            why = "a field reference does not resolve";
            goto fault_in_loop;
          }
          const u32 letter = field_letter(fld);
          const bool wide_value = letter == 'J' || letter == 'D';
          if (op <= 179 && fc->state != CLASS_STATE_LINKING && fc->state < 4) {
            why = "a static field of a class that is not linked";
            goto fault_in_loop;
          }
          if (op == 178) {
            const u8 *p = (const u8 *)(uintptr_t)fld->value;
            if (letter == 'Z' || letter == 'B') {
              PUSH(*p);
            } else if (letter == 'C' || letter == 'S') {
              s16 v;
              memcpy(&v, p, 2);
              PUSH((s32)v);
            } else if (!wide_value) {
              u32 v;
              memcpy(&v, p, 4);
              PUSH(v);
            }
          } else if (op == 179) {
            if (wide_value) break;
            WANT(1);
            const u32 v = POP();
            u8 *p = (u8 *)(uintptr_t)fld->value;
            memcpy(p, &v, letter == 'Z' || letter == 'B' ? 1 : letter == 'C' || letter == 'S' ? 2 : 4);
          } else if (op == 180) {
            WANT(1);
            if (wide_value) break;
            const u8 *p = field_in(stack[top], fld, &why);
            if (!p) goto fault_in_loop;
            if (letter == 'Z' || letter == 'B') {
              stack[top] = *p;
            } else if (letter == 'C' || letter == 'S') {
              s16 v;
              memcpy(&v, p, 2);
              stack[top] = (u32)(s32)v;
            } else {
              memcpy(&stack[top], p, 4);
            }
          } else {
            if (wide_value) {
              WANT(3);
              top -= 3;
              break;
            }
            WANT(2);
            const u32 v = POP(), o = POP();
            u8 *p = field_in(o, fld, &why);
            if (!p) goto fault_in_loop;
            memcpy(p, &v, 4);
          }
          break;
        }
        case 182: case 183: case 184: case 185: {
          NEED(op == 185 ? 4 : 2);
          ScriptMethod *callee = getMethodSignatureClass((int)be16(code + pc), cls);
          if (!callee) {
            why = "a method reference does not resolve";
            goto fault_in_loop;
          }
          f->pending = callee;
          f->pc = (u16)pc;
          f->next_pc = (u16)op_at;
          f->stack_top = (s16)top;
          t->depth++;
          const s32 new_top = call(t, f, op, callee, &why);
          if (new_top < 0) {
            t->depth--;
            goto fault_in_loop;
          }
          if (t->flags & (JTHREAD_YIELDED | JTHREAD_WAITING)) return;
          t->depth--;
          top = new_top;
          npc = pc + (op == 185 ? 4 : 2);
          break;
        }
        case 187: {
          NEED(2);
          npc = pc + 2;
          ScriptObject *o = newObject(getClass((int)be16(code + pc), cls));
          if (!o) {
            why = "new finds no class to make, or no heap";
            goto fault_in_loop;
          }
          PUSH((uintptr_t)o);
          break;
        }
        case 188:
        case 189: {
          NEED(op == 188 ? 1 : 2);
          WANT(1);
          ScriptClass *ec = op == 188 ? (code[pc] < 16 ? primitiveClassTable[code[pc]] : nullptr)
                                      : getClass((int)be16(code + pc), cls);
          npc = pc + (op == 188 ? 1 : 2);
          ScriptArray *a = newArray(ec, (s32)stack[top]);
          if (!a) {
            why = "an array cannot be made (element class, count or heap)";
            goto fault_in_loop;
          }
          stack[top] = (u32)(uintptr_t)a;
          break;
        }
        case 190: {
          WANT(1);
          const ScriptArray *a = (const ScriptArray *)(uintptr_t)stack[top];
          if (!a || !jvm_object_holds(a, sizeof(ScriptArray))) {
            why = "arraylength of something that is no array";
            goto fault_in_loop;
          }
          stack[top] = a->length;
          break;
        }
        case 192: NEED(2); npc = pc + 2; break;
        case 193: {
          NEED(2);
          WANT(1);
          npc = pc + 2;
          const u32 v = stack[top];
          ScriptClass *c = v ? getClass((int)be16(code + pc), cls) : nullptr;
          stack[top] = c ? (u32)JNI_isInstanceOf((void *)(uintptr_t)v, c) : 0;
          break;
        }
        case 196: {
          NEED(1);
          const u8 mod = code[pc];
          if (mod == 21 || mod == 23 || mod == 25 || mod == 54 || mod == 56 || mod == 58 || mod == 169) {
            NEED(3);
            const u32 i = be16(code + pc + 1);
            LOCAL(i);
            if (mod == 169) {
              npc = locals[i];
            } else if (mod <= 25) {
              PUSH(locals[i]);
              npc = op_at + 4;
            } else {
              WANT(1);
              locals[i] = POP();
              npc = op_at + 4;
            }
          } else if (mod == 132) {
            NEED(5);
            const u32 i = be16(code + pc + 1);
            LOCAL(i);
            locals[i] += (u32)(s32)(s16)be16(code + pc + 3);
            npc = op_at + 6;
          }
          break;
        }
        case 198:
        case 199: {
          NEED(2);
          WANT(1);
          const u32 v = POP();
          npc = (v == 0) == (op == 198) ? branch(op_at, be16(code + pc)) : pc + 2;
          break;
        }
        case 200: NEED(4); npc = branch(op_at, (u32)be32(code + pc) & 0xFFFF); break;
        case 201: NEED(4); PUSH(op_at + 5); npc = branch(op_at, (u32)be32(code + pc) & 0xFFFF); break;
        // Outside the set but with operands: skipping them would run data.
        case 20: case 22: case 24: case 55: case 57: case 186: case 197:
          why = "an instruction the machine does not run (long, double, multianewarray or invokedynamic)";
          goto fault_in_loop;
        default: break;  // outside the set, without operands: nothing
      }
    }
    goto left;

  returned:
    t->flags |= t->depth == 0 ? JTHREAD_FINISHED : JTHREAD_RETURNED;
    t->flags &= ~JTHREAD_RETURNED;
    goto left;

  fault_in_loop:
    f->stack_top = (s16)top;
    f->pc = (u16)pc;
    goto fault;

#undef NEED
#undef PUSH
#undef WANT
#undef POP
#undef LOCAL
#undef ELEM
  }

left:
  if (t->stack_used < need) {
    JNI_threadException(t, m);
    t->stack_used = 0;
  } else {
    t->stack_used = (u16)(t->stack_used - need);
  }
  f->pc = f->next_pc = 0;
  return;

fault:
  jvm_thread_fail(t, "%.*s.%.*s pc %u: %s", name_len(cls->name), name_text(cls->name), name_len(m->name),
                  name_text(m->name), op_at, why);
}
