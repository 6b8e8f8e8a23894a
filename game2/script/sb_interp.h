// The second game's script interpreter: a stack machine of 46 opcodes over
// 32-bit words, one handler an opcode in `sbOpHandlers`, cooperative turns
// of the 80 threads once a frame. Every code read, stack word, local and
// global index is checked; a fault ends that thread alone (one line) and
// the others run on. A turn that jumps back ten million times without
// yielding ends its thread too, rather than hold the frame for ever.
#pragma once
#include "game2/script/sb_thread.h"
#include "platform/console/types.h"

// Handler results.
constexpr s32 SB_GO = 0;       // the next instruction in this turn
constexpr s32 SB_BLOCKED = 1;  // the same instruction again next turn
constexpr s32 SB_END = 2;      // next turn from the entry pc
constexpr s32 SB_YIELD = 3;    // next turn from the next instruction
constexpr s32 SB_STOPPED = 4;  // the thread was ended (a fault, or released by its own native)

constexpr int SB_OPCODES = 46;

enum SbOpcode : u16 {
  SB_OP_NOP = 0, SB_OP_BINARY = 1, SB_OP_NOP_OPERAND_02 = 2, SB_OP_PUSH = 3, SB_OP_PUSH_04 = 4,
  SB_OP_NOP_OPERAND_05 = 5, SB_OP_PUSH_06 = 6, SB_OP_PUSH_07 = 7, SB_OP_PUSH_GLOBAL = 8, SB_OP_PUSH_LOCAL = 9,
  SB_OP_STORE_GLOBAL = 10, SB_OP_STORE_LOCAL = 11, SB_OP_STORE_GLOBAL_KEEP = 12, SB_OP_STORE_LOCAL_KEEP = 13,
  SB_OP_JUMP = 14, SB_OP_JUMP_IF_ZERO = 15, SB_OP_JUMP_IF_NOT_ZERO = 16, SB_OP_ENTER_FRAME = 17, SB_OP_CALL = 18,
  SB_OP_RETURN = 19, SB_OP_RETURN_VALUE = 20, SB_OP_CALL_NATIVE = 21, SB_OP_SPAWN = 22, SB_OP_KILL_THREAD = 23,
  SB_OP_DUP = 24, SB_OP_DROP = 25, SB_OP_LOAD_GLOBAL = 26, SB_OP_LOAD_LOCAL = 27, SB_OP_END = 28, SB_OP_YIELD = 29,
  SB_OP_WAIT_FRAMES = 30, SB_OP_SEND = 31, SB_OP_RECEIVE = 32, SB_OP_INC_GLOBAL = 33, SB_OP_INC_LOCAL = 34,
  SB_OP_DEC_GLOBAL = 35, SB_OP_DEC_LOCAL = 36, SB_OP_SWITCH = 37, SB_OP_CONST0 = 38, SB_OP_CONST0_27 = 39,
  SB_OP_CONST1 = 40, SB_OP_CONST2 = 41, SB_OP_CONST3 = 42, SB_OP_CONST4 = 43, SB_OP_CONST5 = 44, SB_OP_CONST6 = 45,
};

// Operations of SB_OP_BINARY.
enum SbBinaryOp : s32 {
  SB_ADD = 1, SB_SUB, SB_MUL, SB_DIV, SB_MOD, SB_OR, SB_AND, SB_SAR, SB_SHL, SB_NEG,
  SB_EQ, SB_GT, SB_LT, SB_GE, SB_LE, SB_NE, SB_LOR, SB_LAND,
};

using SbOpHandler = s32 (*)(SbThread *thread, s32 opcode);

extern "C" {
extern const SbOpHandler sbOpHandlers[SB_OPCODES];
extern const u8 sbOpLengths[48];
s32 sbOpLength(s32 opcode, s32 operand);
// One turn of every live thread not suspended, in record order; the last
// turn's result.
s32 sbRunAll(void);
s32 sbRun(SbThread *thread);
s32 sbStep(SbThread *thread);
// Code unit and operand reads (0 outside the code).
u16 sbCodeU16(const SbThread *thread, s32 unit);
s32 sbCodeS32(const SbThread *thread, s32 unit);
// Globals and locals; an index outside the image or the stack marks the
// thread's fault and reads 0.
s32 sbGlobalGet(SbThread *thread, s32 index);
void sbGlobalSet(SbThread *thread, s32 index, s32 value);
s32 sbLocalGet(SbThread *thread, s32 index);
void sbLocalSet(SbThread *thread, s32 index, s32 value);
s32 sbStackPush(SbThread *thread, s32 value);
s32 sbStackPop(SbThread *thread);
// Ends the thread for good: one line with the image, the entry's name, the
// pc and the cause; the report hook; the record freed.
void sbFatal(SbThread *thread, const char *cause);
// The report hook: nothing to show beyond the line.
void sbFatalReport(SbThread *thread);
}

// The turn's address of body `body` (SB_BODY_* in sb_image.h), for the
// decoded forms.
const void *sb_body_address(u16 body);
// The trace setting is read again at the next native call (tests).
void sb_trace_reset_for_tests(void);
// Backward jumps a turn may take before its thread ends (0: the default,
// ten million); the fuzz target's turns are short.
void sb_turn_jumps_for_tests(s32 limit);
