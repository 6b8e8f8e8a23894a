// The bytecode interpreter: one script method on one script thread, every
// value one 32-bit word. A native that suspends the thread makes every level
// return at once; the next call re-enters the frames from frame 0 through
// each level's pending callee. Scripts are outside input: operands, locals,
// the operand stack, frames, arrays and objects are checked, and a failed
// check ends the thread with a log line. Opcodes not in the set and without
// operands do nothing.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game1/script/bytecode.h"
#include "game1/script/vm_internal.h"
#include "platform/console/log.h"

namespace {

// Counts nested bytecode levels of virtualMachine, each of which uses real C++ stack. Level 256
// still runs and level 257 ends the thread, so runaway script recursion stops with a log line
// before it can exhaust the host stack.
constexpr int kMaxHostDepth = 256;

// Shared by all script threads. Each logged flag goes up at the first case of its kind and stays
// up, so a script that divides by zero in a loop writes one log line, not thousands.
struct InterpState {
  int host_depth = 0;
  bool div_zero_logged = false;
  bool frem_zero_logged = false;
  bool ldc_logged = false;
};
InterpState is;

// Ties the count to scope, because virtualMachine leaves from many places (return, suspension,
// fault) and each of them must give its level back.
struct HostLevel {
  HostLevel() { is.host_depth++; }
  ~HostLevel() { is.host_depth--; }
};

using namespace jvm_bytecode;

// The address of element `idx` of an array, or null when it is not there.
inline u8 *element(u32 ref, u32 idx, u32 esize, const char **why) {
  // The first test is the quick way out for ordinary accesses. When it fails, the slower checks
  // below go through the same conditions one at a time, either to accept the element after all or
  // to name the exact reason in `why`. The index is unsigned, so a script's -1 arrives as
  // 4294967295 and fails the length test.
  ScriptArray *a = (ScriptArray *)(uintptr_t)ref;
  if (jvm_heap_holds_fast(a, sizeof(ScriptArray)) && idx < a->length) {
    u8 *p = (u8 *)a->elements + idx * esize;
    if (jvm_heap_holds_fast(p, esize)) return p;
  }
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
  // An instance field takes a whole word whatever its type, hence the 4. With value 8 the class
  // must have an instance_size of at least 12, and the heap must really hold those 12 bytes from
  // the object's start.
  if (f->value + 4 > c->instance_size || !jvm_object_holds((const void *)(uintptr_t)ref, f->value + 4)) {
    *why = "field lies outside the object";
    return nullptr;
  }
  return (u8 *)(uintptr_t)ref + f->value;
}

// The flag has to be tested first: `type` is read as a primitive class only when the field is no
// reference.
inline u32 field_letter(const ScriptField *f) {
  return (f->flags & SCRIPT_FIELD_REF) ? 'L' : prim_letter((const ScriptClass *)f->type);
}

// The range runs from invokevirtual (182) to invokeinterface (185). Opcode 186, invokedynamic,
// stays out because the loop refuses it.
bool is_invoke(u8 op) { return op >= 182 && op <= 185; }

// Calls `callee` for the invoke `op` of frame `f` with the stack as it stands;
// gives the stack top after the call, or -1 (with `why`) when the stack cannot
// hold the call.
s32 call(ScriptThread *t, ScriptFrame *f, u8 op, ScriptMethod *callee, const char **why) {
  // arg_words leaves out the receiver. With top 5 and two argument words, a static invoke starts
  // at slot 4, while the others start at slot 3, where the receiver lies. The result replaces the
  // first of these words, so one result word gives a new top of 4 or 3.
  const s32 top = f->stack_top, words = callee->arg_words;
  const bool as_static = op == 184;
  const s32 base = as_static ? top - words + 1 : top - words;
  const s32 copy = words + ((callee->flags & SCRIPT_ACC_STATIC) ? 0 : 1);
  const s32 new_top = base - 1 + (s32)callee->result_words;
  // Slot 0 is below the first operand, so a base under 1 means too few words. The second test
  // catches opcode 184 aimed at an instance method, which would want one word more than the stack
  // has. The third matters when a call takes no arguments but gives a result on a full stack.
  if (base < 1 || base + copy - 1 > top || new_top > f->max_stack) {
    *why = "an invoke finds too few words on the stack or no room for its result";
    return -1;
  }
  u32 *argp = f->stack + base;
  // The result pointer is the first argument's own slot, so the callee must be done with its
  // arguments before it writes the result.
  JNI_callMethod(t, callee, argp, callee->result_words ? argp : nullptr);
  return new_top;
}

// Makes the call of the invoke at `at` of frame `f` with the stack `depth`
// deep; the frame keeps what a resumption needs. Gives the stack top after
// the call (the thread one level deeper still when the callee yielded or
// waits), or -1 (with `why`).
s32 invoke(ScriptThread *t, ScriptFrame *f, const u8 *code, u32 at, s32 depth, ScriptMethod *callee,
           const char **why) {
  // These four fields are all that a resumption has to go by, so they are written before the
  // callee can suspend. The nonzero pc (index plus one) marks a call in progress, and the
  // unchanged stack_top lets call() find the same argument and result slots again.
  f->pending = callee;
  f->pc = (u16)(at + 1);
  f->next_pc = (u16)at;
  f->stack_top = (s16)depth;
  // The callee takes its frame from t->depth, so the depth must go up before the call.
  t->depth++;
  const s32 new_top = call(t, f, code[at], callee, why);
  // A refused call never ran, so its level is taken back. After a yield or wait the depth stays
  // raised, because the resumption counts its way down from the outermost frame with it.
  if (new_top < 0 || !(t->flags & (JTHREAD_YIELDED | JTHREAD_WAITING))) t->depth--;
  return new_top;
}

}  // namespace

// Ends the thread through the same flag a suspension uses: with JTHREAD_YIELDED up, each
// interpreter level above returns at once without running another instruction, and
// JTHREAD_FINISHED marks the thread as over. Messages longer than 319 characters are cut.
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

// Runs a native directly, or gives a bytecode method a frame and runs it. It has two ways in: a
// fresh call builds a frame from `args`, and a resumed one (JTHREAD_RESUMING) finds its old frame
// and ignores `args`. Prepared register code is tried first, and the checked loop takes whatever
// that hands back. When the function returns with the thread yielded or waiting, the frame and its
// stack words stay reserved.
extern "C" void virtualMachine(ScriptThread *t, ScriptMethod *m, u32 *args, u32 *result) {
  if (m->flags & SCRIPT_ACC_NATIVE) {
    // A resumption ends here, at the native that suspended. It already ran, so it must not run
    // twice; clearing the flag lets the levels above go on past their invokes.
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
  // At depth 1 no other level of this function is active, so none can be holding a prepared-code
  // pointer across the release.
  if (is.host_depth == 1) jvm_prepared_release();
  if (is.host_depth > kMaxHostDepth) {
    jvm_thread_fail(t, "%.*s.%.*s: script calls nest deeper than %d levels", name_len(cls->name),
                    name_text(cls->name), name_len(m->name), name_text(m->name), kMaxHostDepth);
    return;
  }
  // The extra word is slot 0 of the operand stack, which is never used: a stack_top of 0 means
  // empty and a push moves up before it writes. With 3 locals and a max_stack of 2 a frame takes 6
  // words, with operands in slots 1 and 2.
  const u32 need = (u32)m->max_locals + m->max_stack + 1;
  // Declared ahead of the first goto, since C++ does not let a goto jump over an initialised
  // variable into its scope, and the jumps to `fault` pass the place where prep gets its value.
  ScriptFrame *f;
  const JvmPrepared *prep;
  u32 prep_generation, step_end;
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
    // The receiver of an instance method is one word beyond arg_words and becomes local 0.
    const u32 words = (u32)m->arg_words + ((m->flags & SCRIPT_ACC_STATIC) ? 0 : 1);
    // Without this test the copy below would run over the locals into the operand stack. It comes
    // before stack_used grows, so a refused call reserves nothing.
    if (words > m->max_locals) {
      why = "its arguments do not fit its locals";
      goto fault;
    }
    t->stack_used = (u16)(t->stack_used + need);
    if (words) memcpy(f->locals, args, words * 4);
  } else {
    // Each resumed level takes the next frame up. If the thread stopped at depth 2 with
    // resume_count 2, the first level gets frame 0 and lowers the count to 1, the callee it
    // re-enters gets frame 1 and lowers it to 0, and that one's pending native clears
    // JTHREAD_RESUMING.
    const s32 idx = t->depth - t->resume_count;
    if (idx < 0 || idx > t->frame_capacity || idx > t->depth) {
      why = "its resumption finds no frame";
      goto fault;
    }
    t->resume_count--;
    f = &t->frames[idx];
    // A frame with pc 0 has no call in progress and simply goes on at next_pc. The other tests
    // make sure that the saved position still names an invoke before the call is made again.
    if (f->pc >= 1 && f->pc - 1u < len && is_invoke(code[f->pc - 1]) && f->pending) {
      const u8 op = code[f->pc - 1];
      // Goes back into the pending callee. stack_top has not changed since the first attempt, so
      // the result lands in the slot it was meant for.
      const s32 new_top = call(t, f, op, f->pending, &why);
      if (new_top < 0) {
        op_at = f->pc - 1u;
        goto fault;
      }
      // The callee suspended again, or the resumption has not yet reached its native. The frame
      // keeps its saved state and the depth stays up, so the next attempt can take the same path.
      if (t->flags & (JTHREAD_YIELDED | JTHREAD_RESUMING | JTHREAD_WAITING)) return;
      t->depth--;
      f->stack_top = (s16)new_top;
      // pc is the invoke's index plus one, so 2 more passes a three-byte invoke and 4 more passes
      // the five-byte invokeinterface.
      f->next_pc = (u16)(f->pc + (op == 185 ? 4 : 2));
    }
  }

  prep = jvm_prepared(m);
  prep_generation = jvm_prepared_generation();
  step_end = 0;
run:
  // Whatever ran inside a nested call may have moved the generation on, and `prep` is then fetched
  // again before it is used. That is why the way back into register code goes through this label.
  // step_end is 0 whenever control arrives here.
  if (prep_generation != jvm_prepared_generation()) {
    prep = jvm_prepared(m);
    prep_generation = jvm_prepared_generation();
  }
  if (prep) {
    JvmFastExit x;
    const int r = jvm_prepared_run(prep, f->next_pc, f->stack_top, f->locals, &x);
    if (r == JVM_FAST_RETURN || r == JVM_FAST_RETURN_VALUE) {
      if (r == JVM_FAST_RETURN_VALUE && result) *result = x.value;
      // After both lines only JTHREAD_FINISHED can be newly set, and only for the outermost frame
      // at depth 0.
      t->flags |= t->depth == 0 ? JTHREAD_FINISHED : JTHREAD_RETURNED;
      t->flags &= ~JTHREAD_RETURNED;
      goto left;
    }
    // Any other nonzero code is a hand-over, with x giving the place and the stack depth. A length
    // of 3 at pc 10 makes step_end 13, so the checked loop stops after that instruction; a length
    // of 0 lets it run on. When r is 0, x is not read and the checked loop starts from the frame's
    // own next_pc.
    if (r != 0) {
      f->next_pc = (u16)x.pc;
      f->stack_top = (s16)x.depth;
      step_end = x.length ? x.pc + x.length : 0;
    }
    if (r == JVM_FAST_FIELD) {
      // Resolved here once, then the checked loop runs this first access.
      ScriptClass *fc;
      ScriptField *fld;
      // Opcodes 178 and 179 are the static accesses, 180 and 181 the instance ones.
      if (!getField((int)be16(code + x.pc + 1), cls, code[x.pc] <= 179, &fc, &fld)) {
        f->pc = (u16)(x.pc + 1);
        op_at = x.pc;
        why = "a field reference does not resolve";
        goto fault;
      }
      jvm_prepared_field(x.site, fc, fld);
    }
    if (r == JVM_FAST_INVOKE) {
      // The checked loop's invoke, with the method resolved once.
      ScriptMethod *callee = *x.callee;
      // The looked-up method is stored through x.callee, so later passes over this invoke skip the
      // lookup.
      if (!callee) callee = *x.callee = getMethodSignatureClass((int)be16(code + x.pc + 1), cls);
      f->pc = (u16)(x.pc + 1);
      op_at = x.pc;
      if (!callee) {
        why = "a method reference does not resolve";
        goto fault;
      }
      const s32 new_top = invoke(t, f, code, x.pc, (s32)x.depth, callee, &why);
      if (new_top < 0) goto fault;
      // Returns without going through `left`, because the suspended frame must keep its stack
      // words and the saved pc.
      if (t->flags & (JTHREAD_YIELDED | JTHREAD_WAITING)) return;
      f->next_pc = (u16)(x.pc + x.length);
      f->stack_top = (s16)new_top;
      step_end = 0;
      goto run;
    }
  }

  // The checked loop: a whole call, or (step_end set) the one instruction
  // the register code hands it, after which the register code goes on
  // where it can.
  {
    u32 *const locals = f->locals;
    u32 *const stack = f->stack;
    const s32 max_stack = f->max_stack;
    const u32 max_locals = f->max_locals;
    // The last usable slot, not one past it: PUSH refuses when sp has already reached it.
    u32 *const sp_max = stack + max_stack;
    u32 *sp = stack + f->stack_top;
    // In the single-instruction case the end of that instruction stands in for the end of the
    // code, so running off it lands in L_end, which decides who goes on.
    const u8 *end = step_end ? code + step_end : code + len;
    const u8 *ip = code + f->next_pc;
    const u8 *at = ip;

// Operand bytes are checked before they are read, since a method may be cut off in the middle of
// an instruction. The macros jump to fault_in_loop with `why` set and sp as it stands.
#define NEED_AT(p, n)                        \
  do {                                       \
    if ((p) + (n) > end) {                   \
      why = "an instruction runs past the code"; \
      goto fault_in_loop;                    \
    }                                        \
  } while (0)
#define NEED(n) NEED_AT(at + 1, n)
#define AT ((u32)(at - code))
#define JUMP(index) ip = code + (index)
// The value is worked out before sp moves. PUSH(sp[0]) in dup depends on this, as `*++sp = sp[0]`
// would read and move sp in no fixed order.
#define PUSH(v)                         \
  do {                                  \
    const u32 pushed_ = (u32)(v);       \
    if (sp >= sp_max) {                 \
      why = "operand stack overflow";   \
      goto fault_in_loop;               \
    }                                   \
    *++sp = pushed_;                    \
  } while (0)
#define WANT(n)                          \
  do {                                   \
    if (sp - stack < (n)) {              \
      why = "operand stack underflow";   \
      goto fault_in_loop;                \
    }                                    \
  } while (0)
#define POP() (*sp--)
#define LOCAL(i)                                  \
  do {                                            \
    if ((u32)(i) >= max_locals) {                 \
      why = "local variable index out of range";  \
      goto fault_in_loop;                         \
    }                                             \
  } while (0)
// Declares `out` in the scope of its user, so it cannot be wrapped in do/while like the others,
// and each handler that uses it needs braces of its own.
#define ELEM(ref, idx, size, out)                    \
  u8 *out = element((ref), (idx), (size), &why);     \
  if (!out) goto fault_in_loop

      // Every handler ends by jumping through this table to the next one (one
      // jump a bytecode, from a place of its own); 256 is the end of the code.
      static const void *const dispatch[257] = {
          &&L_0, &&L_1, &&L_2, &&L_3, &&L_4, &&L_5, &&L_6, &&L_7,
          &&L_8, &&L_default, &&L_default, &&L_11, &&L_12, &&L_13, &&L_default, &&L_default,
          &&L_16, &&L_17, &&L_18, &&L_19, &&L_20, &&L_21, &&L_22, &&L_23,
          &&L_24, &&L_25, &&L_26, &&L_27, &&L_28, &&L_29, &&L_default, &&L_default,
          &&L_default, &&L_default, &&L_34, &&L_35, &&L_36, &&L_37, &&L_default, &&L_default,
          &&L_default, &&L_default, &&L_42, &&L_43, &&L_44, &&L_45, &&L_46, &&L_default,
          &&L_48, &&L_default, &&L_50, &&L_51, &&L_52, &&L_53, &&L_54, &&L_55,
          &&L_56, &&L_57, &&L_58, &&L_59, &&L_60, &&L_61, &&L_62, &&L_default,
          &&L_default, &&L_default, &&L_default, &&L_67, &&L_68, &&L_69, &&L_70, &&L_default,
          &&L_default, &&L_default, &&L_default, &&L_75, &&L_76, &&L_77, &&L_78, &&L_79,
          &&L_default, &&L_81, &&L_default, &&L_83, &&L_84, &&L_85, &&L_86, &&L_87,
          &&L_88, &&L_89, &&L_90, &&L_91, &&L_92, &&L_93, &&L_94, &&L_95,
          &&L_96, &&L_default, &&L_98, &&L_default, &&L_100, &&L_default, &&L_102, &&L_default,
          &&L_104, &&L_default, &&L_106, &&L_default, &&L_108, &&L_default, &&L_110, &&L_default,
          &&L_112, &&L_default, &&L_114, &&L_default, &&L_116, &&L_default, &&L_118, &&L_default,
          &&L_120, &&L_default, &&L_122, &&L_default, &&L_124, &&L_default, &&L_126, &&L_default,
          &&L_128, &&L_default, &&L_130, &&L_default, &&L_132, &&L_default, &&L_134, &&L_default,
          &&L_default, &&L_default, &&L_default, &&L_139, &&L_default, &&L_default, &&L_default, &&L_default,
          &&L_default, &&L_145, &&L_146, &&L_147, &&L_default, &&L_149, &&L_150, &&L_default,
          &&L_default, &&L_153, &&L_154, &&L_155, &&L_156, &&L_157, &&L_158, &&L_159,
          &&L_160, &&L_161, &&L_162, &&L_163, &&L_164, &&L_165, &&L_166, &&L_167,
          &&L_168, &&L_169, &&L_170, &&L_171, &&L_172, &&L_default, &&L_174, &&L_default,
          &&L_176, &&L_177, &&L_178, &&L_179, &&L_180, &&L_181, &&L_182, &&L_183,
          &&L_184, &&L_185, &&L_186, &&L_187, &&L_188, &&L_189, &&L_190, &&L_default,
          &&L_192, &&L_193, &&L_default, &&L_default, &&L_196, &&L_197, &&L_198, &&L_199,
          &&L_200, &&L_201, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default,
          &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default,
          &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default,
          &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default,
          &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default,
          &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default,
          &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default, &&L_default,
          &&L_end,
      };
      u8 op;
// `at` keeps the start of the instruction, from which operands and branch distances are counted,
// while ip moves on. Jump targets need no check of their own against the end: the comparison here
// sends anything at or past it to entry 256. ip is stepped in that case too, which L_end takes
// back.
#define DISPATCH()                          \
  do {                                      \
    at = ip;                                \
    const u32 next_ = ip < end ? *ip : 256; \
    op = (u8)next_;                         \
    ip++;                                   \
    goto *dispatch[next_];                  \
  } while (0)
      DISPATCH();
      {
        L_0: DISPATCH();
        L_1: PUSH(0); DISPATCH();
        // The constant follows from the opcode: 2 pushes -1, 3 pushes 0 and 8 pushes 5.
        L_2: L_3: L_4: L_5: L_6: L_7: L_8: PUSH((s32)op - 3); DISPATCH();
        L_11: L_12: L_13: PUSH(as_u((f32)(op - 11))); DISPATCH();
        L_16: NEED(1); ip += 1; PUSH((s32)(s8)at[1]); DISPATCH();
        L_17: NEED(2); ip += 2; PUSH((s32)(s16)be16(at + 1)); DISPATCH();
        L_18:
        L_19: {
          u32 idx;
          if (op == 18) {
            NEED(1);
            idx = at[1];
            ip += 1;
          } else {
            NEED(2);
            idx = be16(at + 1);
            ip += 2;
          }
          // Index 0 and indices past the pool get tag 0, which none of the accepted kinds is meant
          // to match, so they push 0 like any other constant that cannot be loaded.
          const u8 tag = idx && idx < cls->pool_size ? pool_tags(cls)[idx] : 0;
          if (tag == POOL_INTEGER || tag == POOL_FLOAT || tag == POOL_STRING_OBJECT) {
            PUSH(cls->pool[idx]);
          } else {
            if (!is.ldc_logged) {
              is.ldc_logged = true;
              pc_log("script: %.*s.%.*s pc %u: ldc of a constant of kind %u pushes 0", name_len(cls->name),
                     name_text(cls->name), name_len(m->name), name_text(m->name), AT, tag);
            }
            PUSH(0);
          }
          DISPATCH();
        }
        L_21: L_23: L_25: {
          NEED(1);
          const u32 i = at[1];
          LOCAL(i);
          ip += 1;
          PUSH(locals[i]);
          DISPATCH();
        }
        L_26: L_27: L_28: L_29: LOCAL(op - 26); PUSH(locals[op - 26]); DISPATCH();
        L_34: L_35: L_36: L_37: LOCAL(op - 34); PUSH(locals[op - 34]); DISPATCH();
        L_42: L_43: L_44: L_45: LOCAL(op - 42); PUSH(locals[op - 42]); DISPATCH();
        L_46: L_48: L_50: {
          WANT(2);
          // The index lies above the array. Declarators in one declaration are evaluated left to
          // right, so the order of the two POPs is fixed and must not be swapped.
          const u32 i = POP(), a = POP();
          ELEM(a, i, 4, p);
          u32 v;
          memcpy(&v, p, 4);
          PUSH(v);
          DISPATCH();
        }
        L_51: {
          WANT(2);
          const u32 i = POP(), a = POP();
          ELEM(a, i, 1, p);
          PUSH((s32)(s8)*p);
          DISPATCH();
        }
        L_52:
        L_53: {
          WANT(2);
          const u32 i = POP(), a = POP();
          ELEM(a, i, 2, p);
          u16 v;
          memcpy(&v, p, 2);
          // Opcode 52 loads a char and 53 a short: the halfword 0xFFFF becomes 65535 for the first
          // and -1 for the second.
          PUSH(op == 52 ? (u32)v : (u32)(s32)(s16)v);
          DISPATCH();
        }
        L_54: L_56: L_58: {
          NEED(1);
          const u32 i = at[1];
          LOCAL(i);
          WANT(1);
          locals[i] = POP();
          ip += 1;
          DISPATCH();
        }
        L_59: L_60: L_61: L_62: LOCAL(op - 59); WANT(1); locals[op - 59] = POP(); DISPATCH();
        L_67: L_68: L_69: L_70: LOCAL(op - 67); WANT(1); locals[op - 67] = POP(); DISPATCH();
        L_75: L_76: L_77: L_78: LOCAL(op - 75); WANT(1); locals[op - 75] = POP(); DISPATCH();
        L_79: L_81: L_83: L_84: L_85: L_86: {
          WANT(3);
          const u32 v = POP(), i = POP(), a = POP();
          const u32 size = op == 84 ? 1 : op >= 85 ? 2 : 4;
          ELEM(a, i, size, p);
          memcpy(p, &v, size);
          DISPATCH();
        }
        L_87: WANT(1); sp--; DISPATCH();
        L_88: WANT(2); sp -= 2; DISPATCH();
        L_89: WANT(1); PUSH(sp[0]); DISPATCH();
        L_90: {  // dup_x1
          WANT(2);
          // The values are read before the push because sp[0] and sp[-1] mean other slots
          // afterwards. With 7 on top of 4, the stack 4 7 becomes 7 4 7.
          const u32 v1 = sp[0], v2 = sp[-1];
          PUSH(v1);
          sp[-1] = v2;
          sp[-2] = v1;
          DISPATCH();
        }
        L_91: {  // dup_x2
          WANT(3);
          const u32 v1 = sp[0], v2 = sp[-1], v3 = sp[-2];
          PUSH(v1);
          sp[-1] = v2;
          sp[-2] = v3;
          sp[-3] = v1;
          DISPATCH();
        }
        L_92: {  // dup2
          WANT(2);
          const u32 v1 = sp[0], v2 = sp[-1];
          PUSH(v2);
          PUSH(v1);
          DISPATCH();
        }
        L_93: {  // dup2_x1
          WANT(3);
          const u32 v1 = sp[0], v2 = sp[-1], v3 = sp[-2];
          // The two zeros only make room under the overflow check; all five slots are then
          // written. A stack of 1 2 3 becomes 2 3 1 2 3.
          PUSH(0);
          PUSH(0);
          sp[0] = v1;
          sp[-1] = v2;
          sp[-2] = v3;
          sp[-3] = v1;
          sp[-4] = v2;
          DISPATCH();
        }
        L_94: {  // dup2_x2
          WANT(4);
          const u32 v1 = sp[0], v2 = sp[-1], v3 = sp[-2], v4 = sp[-3];
          PUSH(0);
          PUSH(0);
          sp[0] = v1;
          sp[-1] = v2;
          sp[-2] = v3;
          sp[-3] = v4;
          sp[-4] = v1;
          sp[-5] = v2;
          DISPATCH();
        }
        L_95: {
          WANT(2);
          const u32 v = sp[0];
          sp[0] = sp[-1];
          sp[-1] = v;
          DISPATCH();
        }
        // After sp-- the old top is still readable as sp[1]. Integer add, subtract and multiply
        // work on u32, so overflow wraps, where signed arithmetic would be undefined in C++.
        L_96: WANT(2); sp--; sp[0] += sp[1]; DISPATCH();
        L_100: WANT(2); sp--; sp[0] -= sp[1]; DISPATCH();
        L_104: WANT(2); sp--; sp[0] *= sp[1]; DISPATCH();
        L_108:
        L_112: {
          WANT(2);
          const s32 b = (s32)POP(), a = (s32)POP();
          s32 r;
          if (b == 0) {
            if (!is.div_zero_logged) {
              is.div_zero_logged = true;
              pc_log("script: %.*s.%.*s pc %u: integer division by zero gives 0", name_len(cls->name),
                     name_text(cls->name), name_len(m->name), name_text(m->name), AT);
            }
            r = 0;
          } else if (b == -1) {
            // The lowest s32 divided by -1 does not fit and is undefined in C++, and it stops the
            // program on some processors. Negating as unsigned gives -2147483648 back, and a
            // remainder by -1 is 0 in any case.
            r = op == 108 ? (s32)(0u - (u32)a) : 0;
          } else {
            r = op == 108 ? a / b : a % b;
          }
          PUSH(r);
          DISPATCH();
        }
        L_98: WANT(2); sp--; sp[0] = as_u(as_f(sp[0]) + as_f(sp[1])); DISPATCH();
        L_102: WANT(2); sp--; sp[0] = as_u(as_f(sp[0]) - as_f(sp[1])); DISPATCH();
        L_106: WANT(2); sp--; sp[0] = as_u(as_f(sp[0]) * as_f(sp[1])); DISPATCH();
        L_110: WANT(2); sp--; sp[0] = as_u(as_f(sp[0]) / as_f(sp[1])); DISPATCH();
        L_114: {
          WANT(2);
          // Both operands become integers before the remainder is taken: 7.5 by 2.0 is computed as
          // 7 % 2 and gives 1.0. A divisor of -1 leaves r at 0, which also avoids the undefined
          // remainder of the lowest s32.
          const s32 b = f2i(as_f(POP())), a = f2i(as_f(POP()));
          s32 r = 0;
          if (b == 0) {
            if (!is.frem_zero_logged) {
              is.frem_zero_logged = true;
              pc_log("script: %.*s.%.*s pc %u: frem by a divisor that truncates to 0 gives 0", name_len(cls->name),
                     name_text(cls->name), name_len(m->name), name_text(m->name), AT);
            }
          } else if (b != -1) {
            r = a % b;
          }
          PUSH(as_u((f32)r));
          DISPATCH();
        }
        L_116: WANT(1); sp[0] = 0u - sp[0]; DISPATCH();
        // Flips the sign bit alone, so 0.0 becomes -0.0, which a subtraction from zero would not
        // give.
        L_118: WANT(1); sp[0] ^= 0x80000000u; DISPATCH();
        // Only the low five bits of the count are used, so a shift by 33 shifts by 1; C++ leaves
        // shifts of 32 or more undefined. Opcode 122 keeps the sign (-8 by 1 gives -4), while 124
        // shifts in zeros (0x7FFFFFFC).
        L_120: WANT(2); sp--; sp[0] <<= (sp[1] & 31); DISPATCH();
        L_122: WANT(2); sp--; sp[0] = (u32)((s32)sp[0] >> (sp[1] & 31)); DISPATCH();
        L_124: WANT(2); sp--; sp[0] >>= (sp[1] & 31); DISPATCH();
        L_126: WANT(2); sp--; sp[0] &= sp[1]; DISPATCH();
        L_128: WANT(2); sp--; sp[0] |= sp[1]; DISPATCH();
        L_130: WANT(2); sp--; sp[0] ^= sp[1]; DISPATCH();
        L_132: {
          NEED(2);
          const u32 i = at[1];
          LOCAL(i);
          locals[i] += (u32)(s32)(s8)at[2];
          ip += 2;
          DISPATCH();
        }
        L_134: WANT(1); sp[0] = as_u((f32)(s32)sp[0]); DISPATCH();
        L_139: WANT(1); sp[0] = (u32)f2i(as_f(sp[0])); DISPATCH();
        L_145: WANT(1); sp[0] = (u32)(s32)(s8)sp[0]; DISPATCH();
        L_146: WANT(1); sp[0] &= 0xFFFF; DISPATCH();
        L_147: WANT(1); sp[0] = (u32)(s32)(s16)sp[0]; DISPATCH();
        L_149:
        L_150: {
          WANT(2);
          const f32 b = as_f(POP()), a = as_f(POP());
          PUSH(a > b ? 1 : a == b ? 0 : -1);
          DISPATCH();
        }
        L_153: L_154: L_155: L_156: L_157: L_158: {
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
          // The distance counts from the opcode, not from ip, which by now is one byte further on.
          // When the branch is not taken, ip steps over the two operand bytes.
          ip = take ? code + branch(AT, be16(at + 1)) : ip + 2;
          DISPATCH();
        }
        L_159: L_160: L_161: L_162: L_163: L_164: {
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
          ip = take ? code + branch(AT, be16(at + 1)) : ip + 2;
          DISPATCH();
        }
        L_165:
        L_166: {
          NEED(2);
          WANT(2);
          const u32 b = POP(), a = POP();
          ip = (a == b) == (op == 165) ? code + branch(AT, be16(at + 1)) : ip + 2;
          DISPATCH();
        }
        L_167: NEED(2); JUMP(branch(AT, be16(at + 1))); DISPATCH();
        // The return address is pushed as an index into the code, not as a pointer. That lets ret
        // compare it with the code length before it turns into an address.
        L_168: NEED(2); PUSH(AT + 3); JUMP(branch(AT, be16(at + 1))); DISPATCH();
        L_169: {
          NEED(1);
          const u32 i = at[1];
          LOCAL(i);
          ip = locals[i] < len ? code + locals[i] : end;
          DISPATCH();
        }
        L_170: {
          // The operands start at the next multiple of 4 after the opcode: with the opcode at 5 or
          // 7 they start at 8, at 8 they start at 12. The default distance comes first, then the
          // low and high keys.
          const u32 p = (AT + 4) & ~3u;
          NEED_AT(code + p, 12);
          WANT(1);
          const s32 key = (s32)POP(), lo = be32(code + p + 4), hi = be32(code + p + 8);
          u32 slot = p;
          if (key >= lo && key <= hi) {
            // Computed in 64 bits because key minus lo can span the full 32-bit range and is then
            // multiplied by 4. With p 8, lo 10 and key 12, the entry lies at 8 + 12 + 8 = 28. A
            // key outside the range leaves slot on the default.
            const u64 entry = (u64)p + 12 + (u64)((s64)key - lo) * 4;
            if (entry + 4 > len) {
              why = "a tableswitch runs past the code";
              goto fault_in_loop;
            }
            slot = (u32)entry;
          }
          JUMP(branch(AT, (u32)be32(code + slot) & 0xFFFF));
          DISPATCH();
        }
        L_171: {
          const u32 p = (AT + 4) & ~3u;
          NEED_AT(code + p, 8);
          WANT(1);
          const s32 key = (s32)POP();
          const u32 pairs = (u32)be32(code + p + 4);
          u32 off = (u32)be32(code + p);
          for (u32 k = 0; k < pairs; k++) {
            const u64 pair = (u64)p + 8 + (u64)k * 8;
            // `pairs` comes straight from the code, so this bound is what stops a huge count from
            // reading on past the method.
            if (pair + 8 > len) {
              why = "a lookupswitch runs past the code";
              goto fault_in_loop;
            }
            const s32 match = be32(code + pair);
            if (match == key) {
              off = (u32)be32(code + pair + 4);
              break;
            }
            // The search relies on ascending keys: once a larger one turns up the key cannot
            // follow, and the default distance in `off` stands.
            if (match > key) break;
          }
          JUMP(branch(AT, off & 0xFFFF));
          DISPATCH();
        }
        L_172: L_174: L_176:
          WANT(1);
          if (result) *result = POP();
          else sp--;
          goto returned;
        L_177: goto returned;
        L_178: L_179: L_180: L_181: {
          NEED(2);
          ip += 2;
          ScriptClass *fc;
          ScriptField *fld;
          if (!getField((int)be16(at + 1), cls, op <= 179, &fc, &fld)) {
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
            // A static field's value is the address of its storage, whereas field_in treats an
            // instance field's value as an offset into the object.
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
            if (wide_value) DISPATCH();
            WANT(1);
            const u32 v = POP();
            u8 *p = (u8 *)(uintptr_t)fld->value;
            // Static storage is written at the field's own width. The putfield below writes a full
            // word instead, the size field_in has checked.
            memcpy(p, &v, letter == 'Z' || letter == 'B' ? 1 : letter == 'C' || letter == 'S' ? 2 : 4);
          } else if (op == 180) {
            WANT(1);
            if (wide_value) DISPATCH();
            const u8 *p = field_in(sp[0], fld, &why);
            if (!p) goto fault_in_loop;
            if (letter == 'Z' || letter == 'B') {
              sp[0] = *p;
            } else if (letter == 'C' || letter == 'S') {
              s16 v;
              memcpy(&v, p, 2);
              sp[0] = (u32)(s32)v;
            } else {
              memcpy(&sp[0], p, 4);
            }
          } else {
            // A long or double counts as two words on top of the object reference, so all three
            // are dropped and nothing is stored.
            if (wide_value) {
              WANT(3);
              sp -= 3;
              DISPATCH();
            }
            WANT(2);
            const u32 v = POP(), o = POP();
            u8 *p = field_in(o, fld, &why);
            if (!p) goto fault_in_loop;
            memcpy(p, &v, 4);
          }
          DISPATCH();
        }
        L_182: L_183: L_184: L_185: {
          NEED(op == 185 ? 4 : 2);
          ScriptMethod *callee = getMethodSignatureClass((int)be16(at + 1), cls);
          if (!callee) {
            why = "a method reference does not resolve";
            goto fault_in_loop;
          }
          // invoke() saves the stack depth in the frame, so sp need not be written back before the
          // return on a suspension; after a finished call sp is set again from new_top.
          const s32 new_top = invoke(t, f, code, AT, (s32)(sp - stack), callee, &why);
          if (new_top < 0) goto fault_in_loop;
          if (t->flags & (JTHREAD_YIELDED | JTHREAD_WAITING)) return;
          sp = stack + new_top;
          ip += op == 185 ? 4 : 2;
          DISPATCH();
        }
        L_187: {
          NEED(2);
          ip += 2;
          ScriptObject *o = newObject(getClass((int)be16(at + 1), cls));
          if (!o) {
            why = "new finds no class to make, or no heap";
            goto fault_in_loop;
          }
          PUSH((uintptr_t)o);
          DISPATCH();
        }
        L_188:
        L_189: {
          NEED(op == 188 ? 1 : 2);
          WANT(1);
          // newarray has a one-byte type code, tested against 16 before it indexes the table; a
          // code beyond that gives a null class.
          ScriptClass *ec = op == 188 ? (at[1] < 16 ? primitiveClassTable[at[1]] : nullptr)
                                      : getClass((int)be16(at + 1), cls);
          ip += op == 188 ? 1 : 2;
          ScriptArray *a = newArray(ec, (s32)sp[0]);
          if (!a) {
            why = "an array cannot be made (element class, count or heap)";
            goto fault_in_loop;
          }
          sp[0] = (u32)(uintptr_t)a;
          DISPATCH();
        }
        L_190: {
          WANT(1);
          const ScriptArray *a = (const ScriptArray *)(uintptr_t)sp[0];
          if (!a || !jvm_object_holds(a, sizeof(ScriptArray))) {
            why = "arraylength of something that is no array";
            goto fault_in_loop;
          }
          sp[0] = a->length;
          DISPATCH();
        }
        L_192: NEED(2); ip += 2; DISPATCH();
        L_193: {
          NEED(2);
          WANT(1);
          ip += 2;
          const u32 v = sp[0];
          // Null is an instance of nothing, so it gives 0 without a class lookup, as does a class
          // that cannot be found.
          ScriptClass *c = v ? getClass((int)be16(at + 1), cls) : nullptr;
          sp[0] = c ? (u32)JNI_isInstanceOf((void *)(uintptr_t)v, c) : 0;
          DISPATCH();
        }
        L_196: {
          NEED(1);
          const u8 mod = at[1];
          // The wide prefix gives these opcodes a 16-bit local index, so loads and stores are 4
          // bytes long and iinc, whose step widens too, is 6. For any other byte ip stays just
          // behind the prefix, and the next dispatch runs that byte as an ordinary opcode.
          if (mod == 21 || mod == 23 || mod == 25 || mod == 54 || mod == 56 || mod == 58 || mod == 169) {
            NEED(3);
            const u32 i = be16(at + 2);
            LOCAL(i);
            if (mod == 169) {
              ip = locals[i] < len ? code + locals[i] : end;
            } else if (mod <= 25) {
              PUSH(locals[i]);
              ip = at + 4;
            } else {
              WANT(1);
              locals[i] = POP();
              ip = at + 4;
            }
          } else if (mod == 132) {
            NEED(5);
            const u32 i = be16(at + 2);
            LOCAL(i);
            locals[i] += (u32)(s32)(s16)be16(at + 4);
            ip = at + 6;
          }
          DISPATCH();
        }
        L_198:
        L_199: {
          NEED(2);
          WANT(1);
          const u32 v = POP();
          ip = (v == 0) == (op == 198) ? code + branch(AT, be16(at + 1)) : ip + 2;
          DISPATCH();
        }
        L_200: NEED(4); JUMP(branch(AT, (u32)be32(at + 1) & 0xFFFF)); DISPATCH();
        L_201: NEED(4); PUSH(AT + 5); JUMP(branch(AT, (u32)be32(at + 1) & 0xFFFF)); DISPATCH();
        // Outside the set but with operands: skipping them would run data.
        L_20: L_22: L_24: L_55: L_57: L_186: L_197:
          why = "an instruction the machine does not run (long, double, multianewarray or invokedynamic)";
          goto fault_in_loop;
        L_default: DISPATCH();  // outside the set, without operands: nothing
      L_end:
        // The dispatch has stepped one byte past where the code stops.
        if (step_end) {
          step_end = 0;
          ip--;
          if (ip == end && prep && jvm_prepared_enters(prep, (u32)(ip - code), (s32)(sp - stack))) {
            f->next_pc = (u16)(ip - code);
            f->stack_top = (s16)(sp - stack);
            goto run;
          }
          end = code + len;
          DISPATCH();
        }
        ip = end;
        goto left;
      }
    goto left;

  returned:
    t->flags |= t->depth == 0 ? JTHREAD_FINISHED : JTHREAD_RETURNED;
    t->flags &= ~JTHREAD_RETURNED;
    goto left;

  fault_in_loop:
    // Records where the loop stopped, as sp and `at` are local to this block and the shared fault
    // path cannot see them.
    f->stack_top = (s16)(sp - stack);
    f->pc = (u16)(AT + 1);
    op_at = AT;
    goto fault;

#undef NEED
#undef NEED_AT
#undef AT
#undef JUMP
#undef PUSH
#undef WANT
#undef POP
#undef LOCAL
#undef ELEM
#undef DISPATCH
  }

left:
  // stack_used is unsigned, so subtracting more than it holds would wrap to a huge count; it is
  // set to 0 instead.
  if (t->stack_used < need) {
    JNI_threadException(t, m);
    t->stack_used = 0;
  } else {
    t->stack_used = (u16)(t->stack_used - need);
  }
  // Clearing pc matters because a nonzero one marks an invoke in progress to a resumption.
  f->pc = f->next_pc = 0;
  return;

fault:
  // op_at is still 0 for faults found before the first instruction runs. The stack words are not
  // given back here, because the thread does not go on.
  jvm_thread_fail(t, "%.*s.%.*s pc %u: %s", name_len(cls->name), name_text(cls->name), name_len(m->name),
                  name_text(m->name), op_at, why);
}
