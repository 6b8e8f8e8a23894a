// The effect-script interpreter and the field form of effect scripts.
#include "game1/effect/sef_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game1/effect/battle_view.h"
#include "game1/effect/effect_internal.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/image_mapper.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sdv.h"
#include "game1/effect/sef.h"
#include "game1/effect/sef_point.h"
#include "game1/world/field_log.h"
#include "platform/console/log.h"

// Runs effect scripts made of 16-bit words in a fixed set of slots, each holding one script's
// code, its registers and its tasks. scCreateScript finds or fills a slot and starts a task at the
// script's entry; scExecEffect then steps the tasks once per call and finally runs the effect
// schedulers they launched. run_task points the shared `g.run` at one task, and the handlers read
// their operands through it, moving that task's program counter. A slot lives while its liveCount,
// tasks plus counted schedulers, is above zero. scInitScript has to come first, since it numbers
// the tasks and marks the slots free. Table and register lookups from outside work on the slot
// `_nowScript` names.
sScriptSlot _scriptWork[SC_SLOTS];
// The mapper index of the slot scExecEffect last stepped; -1 after scInitScript.
s32 _nowDataIdx;
// Category of the effect whose missile sequence started last, in whatever slot; start_missile
// overwrites it.
s32 _scMslCate;

namespace {

// The field form's mark at bytes 16-17, its value at 18-19, its table from 20.
constexpr u32 FIELD_MARK_AT = 8, FIELD_VALUE_AT = 9, FIELD_TABLE_AT = 10;
// With '<' the value word is the entry itself, with '=' it is the length of the table that
// srsGetEffect2Idx indexes, and with '>' the entry is the table's first word.
constexpr u16 MARK_TABLE = '<', MARK_INDEXED = '=', MARK_FIRST = '>';
// What a waiting task waits for, kept in its waitKind and polled by wait_done.
constexpr s16 WAIT_NONE = 0, WAIT_COUNT = 1, WAIT_TASK = 2, WAIT_EFFECT = 3, WAIT_MOVIE = 4, WAIT_MISSILE = 5;
constexpr s16 MOVE_MISSILE = 1;
// Both in words: item 2 of a missile table starts at word 12 + 2 * 6 = 24.
constexpr u32 MISSILE_HEAD = 12, MISSILE_ITEM = 6;
// A start frame of this value or more closes the item list.
constexpr s32 MISSILE_END = 1024;
// The damage nulls of a target as actor points.
constexpr s32 MISSILE_DAMAGE_PARTY = 23, MISSILE_DAMAGE_OTHER = 22;
constexpr char MOVIE_FOLDER[] = "data\\tavrosi\\movie\\";

// END deletes the task, NEXT goes on with the next opcode in the same pass, and WAIT leaves the
// task until wait_done lets it continue.
enum Result : s32 { END = 0, NEXT = 1, WAIT = 2 };

// Script words use both 0 and 0xFFFF for "no address".
bool is_offset(u32 w) { return w != 0 && w != 0xFFFF; }
bool within(s32 v, s32 lo, s32 hi) { return v >= lo && v <= hi; }

// The task being run and how far its script reaches.
struct Run {
  sScriptSlot *slot = nullptr;
  sScriptTask *task = nullptr;
  u32 words = 0;       // words of the script's file from its start
  bool fault = false;  // the task left its script
};

// Filled by run_task and cleared when it returns. The fetch helpers and handlers dereference its
// slot and task unchecked, so they may run only inside run_task.
struct State {
  Run run;
} g;

// A null script has no words, so bounds checked against the result fail for it.
u32 script_words(const void *code) { return code ? sef_file_room(code, code) / 2 : 0; }

// The counter of the current call level. Changing `top` changes which counter this names, which is
// how GOSUB and RETURN switch levels.
s32 &pc() { return g.run.task->pcStack[g.run.task->top]; }

u16 fetch() {
  // The fault is sticky: once set, further fetches give 0 and the counter stays put, so a handler
  // runs to its end on zeros before run_task ends the task. Testing p <= 0 also catches the -1 of
  // a cleared task.
  s32 &p = pc();
  if (g.run.fault || p <= 0 || (u32)p >= g.run.words) {
    g.run.fault = true;
    return 0;
  }
  return sef_word(g.run.slot->code, (u32)p++);
}

// A word offset the task may go to or read from: inside the script, not none.
bool inside(u32 offset, u32 length = 1) {
  // With 100 words, offset 95 and length 5 fit, while length 6 does not.
  return is_offset(offset) && offset + length <= g.run.words;
}

// A missing or outside target ends the task through the fault flag and leaves the counter as it
// was.
void jump(u32 to) {
  if (!inside(to)) {
    g.run.fault = true;
    return;
  }
  pc() = (s32)to;
}

// Null for a register that does not exist; callers then read 0 or drop the write.
s32 *reg_at(sScriptSlot &slot, s32 reg) {
  if (reg < 0 || reg >= SC_REGISTERS) {
    tracePrint("register overflow : %d", reg);
    return nullptr;
  }
  return &slot.registers[reg];
}

// A register operand: bit 15 set names the register holding the number.
s32 *reg_of(sScriptSlot &slot, u16 w) {
  // 0x0003 is register 3 itself; 0x8003 with register 3 holding 7 is register 7.
  if (!(w & 0x8000)) return reg_at(slot, w);
  const s32 *inner = reg_at(slot, w & 0x7FFF);
  return inner ? reg_at(slot, *inner) : nullptr;
}

// A number operand: bit 15 clear names a register, of which the low 16 bits are read as signed;
// bit 15 alone marks a literal 0 to 16383; bits 15 and 14 together mark a negative one. So 0x8005
// is 5, 0xFFFB is -5, and 0x0003 reads register 3.
s32 number_of(sScriptSlot &slot, u16 w) {
  if (!(w & 0x8000)) {
    const s32 *r = reg_at(slot, w);
    return r ? (s16)*r : 0;
  }
  if (!(w & 0x4000)) return w & 0x3FFF;
  return (s16)w;
}

// The raw signed word, with no register lookup, for condition codes and table lengths.
s32 scGetCmdScript() { return (s16)fetch(); }
s32 scGetNumScript() { return number_of(*g.run.slot, fetch()); }
s32 *reg_operand() { return reg_of(*g.run.slot, fetch()); }
u32 scGetAdrScript() {
  const u16 w = fetch();
  return w == 0xFFFF ? 0 : w;
}
// Unlike jump, a missing or outside address gives null without a fault, so the handler can skip
// its action and the script goes on.
const void *scGetAdrImmScript() {
  const u32 a = scGetAdrScript();
  return inside(a) ? g.run.slot->code + a : nullptr;
}

// Skips an inline string; its bytes.
const char *inline_string() {
  const s32 start = pc();
  const char *s = (const char *)(g.run.slot->code + start);
  // The search for the terminator stops at the script's end; a string without one there faults the
  // task.
  const u32 room = start > 0 && (u32)start < g.run.words ? 2 * (g.run.words - (u32)start) : 0;
  const void *nul = room ? memchr(s, 0, room) : nullptr;
  if (!nul) {
    g.run.fault = true;
    return "";
  }
  const u32 bytes = (u32)((const char *)nul - s) + 1;
  // Strings are padded to whole words: "abc" takes 4 bytes with its terminator and moves the
  // counter by 2, "abcd" takes 5 and moves it by 3.
  pc() = start + (s32)((bytes + 1) / 2);
  return s;
}

// n addresses at the program counter: the k-th, or 0 outside the table; the
// counter then stands after the table.
u32 scGetAdrIdx(s32 k, s32 n) {
  const s32 at = pc();
  if (n < 0 || !inside((u32)at, (u32)n)) {
    g.run.fault = n != 0;
    return 0;
  }
  // The counter passes the whole table before k is checked, so an index outside it falls through
  // to the next opcode. With the counter at 50, n = 3 and k = 1, word 51 is read and the counter
  // ends at 53.
  pc() = at + n;
  if (k < 0 || k >= n) return 0;
  const u16 w = sef_word(g.run.slot->code, (u32)(at + k));
  return w == 0xFFFF ? 0 : w;
}

s32 launch(const void *table, const EffectRequest &request, s32 delay) {
  sScriptTask &t = *g.run.task;
  return sefCreateScheduler2(table, &request, &t.position, g.run.slot->code, delay, -1);
}

void scSetAmbient() {
  const sScriptTask &t = *g.run.task;
  // Tasks of one slot share the effect, so only task 0 starts the ambient state. wait_done moves
  // it to state 2 once a waited-for effect is dead.
  if (t.number != 0) return;
  if (t.flags & SC_TASK_FADE2)
    sdvSetAmbState2(1);
  else
    sdvSetAmbState(1, g.run.slot->eftNo);
}

// Stops the battle camera where it is for the party's techniques.
void scFreezeCamera() {
  if (!within(g.run.slot->eftNo, 2000, 2099)) return;
  // Each camera point is set to the coordinate it has now, with the other parameters zero.
  for (s32 point = MCAM_EYE; point <= MCAM_TARGET; ++point) {
    MCamPointParam p;
    memset(&p, 0, sizeof p);
    bview_cam_current_coord(&p.coord, point);
    bview_cam_set(point, &p);
  }
}

void start_missile(const void *table, s32 frame) {
  sScriptTask &t = *g.run.task;
  // The table points into the slot's code, so the difference is its word offset; the 12-word head
  // must fit, because missile_params reads it without checking again.
  const u32 at = (u32)((const u16 *)table - g.run.slot->code);
  if (!inside(at, MISSILE_HEAD)) return;
  t.missileTable = (const u16 *)table;
  // May be negative, which delays the sequence: at -20, an item with start frame 0 is launched 20
  // steps later.
  t.missileFrame = (s16)frame;
  t.missileItem = 0;
  t.moveKind = MOVE_MISSILE;
  t.flags |= SC_TASK_MISSILE;
  s32 set = 0, category = 0;
  srsAnalyzeEftNo(g.run.slot->eftNo, &set, &category);
  _scMslCate = category;
}

// ---- the handlers ----

s32 scERRORScript() { return END; }
s32 scGOScript() {
  jump(scGetAdrScript());
  return NEXT;
}
s32 scGOSUBScript() {
  // The address is fetched before `top` rises, so the caller's counter already stands after the
  // call and RETURN need only drop a level.
  const u32 to = scGetAdrScript();
  sScriptTask &t = *g.run.task;
  if (t.top >= SC_STACK - 1) {
    // With the stack full the call is skipped and the script goes on after it.
    tracePrint("--- effect stack over flow");
    return NEXT;
  }
  ++t.top;
  jump(to);
  return NEXT;
}
s32 scBRAScript() {
  // Separate initialisers run left to right, which keeps the operand order of left number,
  // condition, right number. As arguments of a single call their order would be unspecified.
  const s32 a = scGetNumScript(), cond = scGetCmdScript(), c = scGetNumScript();
  const u32 to = scGetAdrScript();
  bool taken = false;
  switch (cond) {
    case 0: taken = a == c; break;
    case 1: taken = a != c; break;
    case 2: taken = a > c; break;
    case 3: taken = a >= c; break;
    case 4: taken = a < c; break;
    case 5: taken = a <= c; break;
    // An unknown condition counts as not taken.
    default: tracePrint("--- bad exp(%d)", cond); break;
  }
  if (taken) jump(to);
  return NEXT;
}
s32 scEXITScript() { return END; }
s32 scRETURNScript() {
  sScriptTask &t = *g.run.task;
  if (t.top <= 0) {
    tracePrint("--- effect stack under flow");
    return NEXT;
  }
  // Dropping the level brings back the caller's counter. RETURN at the outermost level is ignored
  // and the next opcode runs.
  t.pcStack[t.top--] = 0;
  return NEXT;
}
// The common part of ONGO and ONGOSUB.
s32 scONGOSUB(bool call) {
  const s32 k = scGetNumScript(), n = scGetCmdScript();
  const u32 to = scGetAdrIdx(k, n);
  // An index outside the table, or an empty entry, continues after the table.
  if (!to || g.run.fault) return NEXT;
  sScriptTask &t = *g.run.task;
  if (call) {
    if (t.top >= SC_STACK - 1) return NEXT;
    ++t.top;
  }
  jump(to);
  return NEXT;
}
s32 scONGOScript() { return scONGOSUB(false); }
s32 scONGOSUBScript() { return scONGOSUB(true); }
s32 scPRINTScript() {
  // Nothing is printed; the string is read only to move the counter past it.
  inline_string();
  return NEXT;
}
s32 scRPUTScript() {
  // Fetched only to step over the operand.
  reg_operand();
  return NEXT;
}
s32 scNOPScript() { return NEXT; }
s32 scFADEONScript() {
  // Selects sdvSetAmbState2 for this task, both when an effect starts and when its wait ends, so
  // it has to run before the EFFECT opcode it is meant for.
  g.run.task->flags |= SC_TASK_FADE2;
  return NEXT;
}

// Reads register and number, then stores op(register, number). Both operands are fetched even if
// the register is invalid, or the next opcode would be read from the wrong word.
template <typename Op>
s32 reg_op(Op op) {
  s32 *r = reg_operand();
  const s32 v = scGetNumScript();
  if (r) *r = op(*r, v);
  return NEXT;
}
template <typename Op>
s32 reg_op1(Op op) {
  s32 *r = reg_operand();
  if (r) *r = op(*r);
  return NEXT;
}
// Wrapping arithmetic, as the registers do.
s32 wrap(u32 v) { return (s32)v; }
s32 scRSETScript() { return reg_op([](s32, s32 v) { return v; }); }
s32 scRINCScript() { return reg_op1([](s32 r) { return wrap((u32)r + 1u); }); }
s32 scRDECScript() { return reg_op1([](s32 r) { return wrap((u32)r - 1u); }); }
s32 scRADDScript() { return reg_op([](s32 r, s32 v) { return wrap((u32)r + (u32)v); }); }
s32 scRSUBScript() { return reg_op([](s32 r, s32 v) { return wrap((u32)r - (u32)v); }); }
s32 scRMULScript() { return reg_op([](s32 r, s32 v) { return wrap((u32)r * (u32)v); }); }
s32 scRDIVScript() {
  // Division by 0 leaves the register alone. -1 is handled apart because dividing the smallest s32
  // by it overflows; negating with wrap-around gives that same value back.
  return reg_op([](s32 r, s32 v) { return v == 0 ? r : v == -1 ? wrap(0u - (u32)r) : r / v; });
}
// A divisor of 0 keeps the register; -1 gives 0 without the division, which would overflow for the
// smallest s32.
s32 scRMODScript() { return reg_op([](s32 r, s32 v) { return v == 0 ? r : v == -1 ? 0 : r % v; }); }
s32 scR_ANDScript() { return reg_op([](s32 r, s32 v) { return r & v; }); }
s32 scR_ORScript() { return reg_op([](s32 r, s32 v) { return r | v; }); }
s32 scR_XORScript() { return reg_op([](s32 r, s32 v) { return r ^ v; }); }
s32 scR_NOTScript() { return reg_op1([](s32 r) { return ~r; }); }
s32 scR_NEGScript() { return reg_op1([](s32 r) { return wrap(0u - (u32)r); }); }
s32 scRRNDScript() {
  s32 *r = reg_operand();
  const s32 b = scGetNumScript(), c = scGetNumScript();
  // The bounds may come in either order; the lower can be drawn, the upper cannot. Operands 10 and
  // 4 give 4 to 9, equal operands give that number.
  const s32 lo = b < c ? b : c, hi = b < c ? c : b;
  const s32 d = (s16)(hi - lo);
  if (r) *r = d ? lo + rand() % d : lo;
  return NEXT;
}
s32 scREVEScript() {
  s32 *r = reg_operand();
  // The number of the task created last in this slot, which a script can hand to WAITEVE or ABORT.
  if (r) *r = g.run.slot->lastTask;
  return NEXT;
}
s32 scOBJEVEScript() {
  const s32 v = scGetNumScript();
  const u32 to = scGetAdrScript();
  sScriptSlot &s = *g.run.slot;
  const s32 slot = (s32)(&s - _scriptWork);
  // The new task shares this slot's code and registers and gets a copy of the request. In a
  // higher-numbered place it first runs later in this same pass, in a lower one on the next. A bad
  // address shows up as a fault at its first fetch.
  const s32 n = scCreateTask(slot, -1, (s32)to, &g.run.task->request);
  if (n >= 0) s.tasks[n].effect = (s16)v;
  return NEXT;
}
s32 scABORTScript() {
  const s32 n = scGetNumScript();
  const s32 slot = (s32)(g.run.slot - _scriptWork);
  if (n >= 0) {
    scDeleteTask(slot, n);
  } else {
    // A negative number ends all tasks of the slot, the running one included; run_task notices
    // that by its flags being 0. Schedulers already launched are not destroyed here.
    for (s32 i = 0; i < SC_TASKS; ++i) scDeleteTask(slot, i);
  }
  return NEXT;
}
s32 scPAUSEScript() {
  // The task stays live, so it still counts in liveCount and keeps its slot from being freed.
  g.run.task->flags |= SC_TASK_PAUSED;
  return NEXT;
}
// Only records the condition; run_task sets SC_TASK_WAITING when it sees the WAIT result.
s32 wait_for(s16 kind, s16 target) {
  sScriptTask &t = *g.run.task;
  t.waitKind = kind;
  t.waitTarget = target;
  return WAIT;
}
s32 scWAITCNTScript() {
  const s32 n = scGetNumScript();
  // Zero or less does not wait at all, not even for one pass.
  if (n <= 0) return NEXT;
  g.run.task->waitCount = (s16)n;
  return wait_for(WAIT_COUNT, 0);
}
s32 scWAITEVEScript() { return wait_for(WAIT_TASK, (s16)scGetNumScript()); }
s32 scWAITEFTScript() {
  // The operand is read only to step over it; the wait is on the effect this task launched last.
  scGetNumScript();
  return wait_for(WAIT_EFFECT, g.run.task->effect);
}
s32 scWAITMOVIEScript() { return wait_for(WAIT_MOVIE, 0); }
s32 scWAITMISSILEScript() { return wait_for(WAIT_MISSILE, 0); }
s32 scEFFECTScript() {
  const void *table = scGetAdrImmScript();
  if (!table) return NEXT;
  sScriptTask &t = *g.run.task;
  const s32 i = launch(table, t.request, 0);
  // Kept for WAITEFT, which waits on this index.
  t.effect = (s16)i;
  sefCreateBattleActorTbl(g.run.slot->eftNo);
  if (i >= 0) {
    scSetAmbient();
    scFreezeCamera();
  }
  return NEXT;
}
s32 scEFFECT2Script() {
  const s32 n = scGetCmdScript();
  const s32 eftNo = g.run.slot->eftNo;
  // Picks which of the n addresses to launch: the second one for effects 2900 to 2998, otherwise
  // the one srsGetEffect2Idx gives.
  const s32 k = within(eftNo, 2900, 2998) ? 1 : srsGetEffect2Idx(eftNo);
  const u32 to = scGetAdrIdx(k, n);
  if (!inside(to)) return NEXT;
  sScriptTask &t = *g.run.task;
  t.effect = (s16)launch(g.run.slot->code + to, t.request, 0);
  sefCreateBattleActorTbl(eftNo);
  return NEXT;
}
s32 scEFFECT3Script() {
  const s32 d = scGetNumScript();
  const void *a = scGetAdrImmScript();
  const void *b = scGetAdrImmScript();
  sScriptTask &t = *g.run.task;
  if (t.number == 0 && a) {
    // Table `a` is launched once, by task 0, without target or reaction. Working on a copy keeps
    // the task's own request whole for table `b`.
    EffectRequest r = t.request;
    r.target = nullptr;
    r.reaction = 0;
    if (launch(a, r, 0) >= 0) {
      scSetAmbient();
      scFreezeCamera();
    }
  }
  if (b) {
    // Tasks are staggered by their number: with d = 8, task 2 starts 16 later than task 0. Only
    // this effect is stored, so WAITEFT does not wait for table `a`.
    t.effect = (s16)launch(b, t.request, d * t.number);
    sefCreateBattleActorTbl(g.run.slot->eftNo);
  }
  return NEXT;
}
s32 scMOVIEScript() {
  const char *name = inline_string();
  // The name is read before this test so that tasks other than 0 also step past it.
  if (g.run.fault || g.run.task->number != 0) return NEXT;
  char path[96];
  snprintf(path, sizeof path, "%s%s", MOVIE_FOLDER, name);
  bview_movie_play(path);
  return NEXT;
}
s32 scMISSILEScript() {
  const void *table = scGetAdrImmScript();
  // Other tasks never get SC_TASK_MISSILE from this opcode, so a WAITMISSILE after it lets them
  // through at their next check.
  if (table && g.run.task->number == 0) start_missile(table, 0);
  return NEXT;
}
s32 scMISSILE3Script() {
  const s32 d = scGetNumScript();
  const void *table = scGetAdrImmScript();
  // Each task runs the sequence, delayed by its number: d = 10 starts task 2 at frame -20.
  if (table) start_missile(table, -(d * g.run.task->number));
  return NEXT;
}

// An entry's place in the table is its opcode (GO is 1, RSET is 20), so the empty pairs must stay
// to keep later codes in position.
struct Opcode {
  const char *name;
  s32 (*handler)();
};

// Codes without a handler end the task.
const Opcode _scFuncHandler[SC_OPCODES] = {
    {"ERROR", scERRORScript},   {"GO", scGOScript},           {"GOSUB", scGOSUBScript},
    {"BRA", scBRAScript},       {"EXIT", scEXITScript},       {"RETURN", scRETURNScript},
    {"ONGO", scONGOScript},     {"ONGOSUB", scONGOSUBScript}, {nullptr, nullptr},
    {nullptr, nullptr},         {"PRINT", scPRINTScript},     {"RPUT", scRPUTScript},
    {"RDUMP", scNOPScript},     {"CMDPUTON", scNOPScript},    {"CMDPUTOFF", scNOPScript},
    {"FADEON", scFADEONScript}, {nullptr, nullptr},           {nullptr, nullptr},
    {nullptr, nullptr},         {nullptr, nullptr},           {"RSET", scRSETScript},
    {"RINC", scRINCScript},     {"RDEC", scRDECScript},       {"RADD", scRADDScript},
    {"RSUB", scRSUBScript},     {"RMUL", scRMULScript},       {"RDIV", scRDIVScript},
    {"RMOD", scRMODScript},     {"R_AND", scR_ANDScript},     {"R_OR", scR_ORScript},
    {"R_XOR", scR_XORScript},   {"R_NOT", scR_NOTScript},     {"R_NEG", scR_NEGScript},
    {"RRND", scRRNDScript},     {"REVE", scREVEScript},       {nullptr, nullptr},
    {nullptr, nullptr},         {nullptr, nullptr},           {nullptr, nullptr},
    {nullptr, nullptr},         {"OBJEVE", scOBJEVEScript},   {"ABORT", scABORTScript},
    {"PAUSE", scPAUSEScript},   {nullptr, nullptr},           {nullptr, nullptr},
    {nullptr, nullptr},         {nullptr, nullptr},           {nullptr, nullptr},
    {nullptr, nullptr},         {nullptr, nullptr},           {"WAITCNT", scWAITCNTScript},
    {"WAITEVE", scWAITEVEScript}, {"WAITEFT", scWAITEFTScript}, {"WAITMOVIE", scWAITMOVIEScript},
    {"WAITMISSILE", scWAITMISSILEScript}, {nullptr, nullptr}, {nullptr, nullptr},
    {nullptr, nullptr},         {nullptr, nullptr},           {nullptr, nullptr},
    {"EFFECT", scEFFECTScript}, {"EFFECT2", scEFFECT2Script}, {"EFFECT3", scEFFECT3Script},
    {nullptr, nullptr},         {nullptr, nullptr},           {nullptr, nullptr},
    {nullptr, nullptr},         {nullptr, nullptr},           {nullptr, nullptr},
    {nullptr, nullptr},         {"MOVIE", scMOVIEScript},     {"MISSILE", scMISSILEScript},
    {"MISSILE3", scMISSILE3Script},
};

// ---- waits and the missile sequence ----

bool wait_done(sScriptSlot &slot, sScriptTask &t) {
  switch (t.waitKind) {
    case WAIT_NONE:
      return true;
    case WAIT_COUNT:
      // Checked once per pass: a count of 3 fails at 3 and 2 and passes at 1, so the task resumes
      // on the third pass after the wait began.
      return t.waitCount-- < 2;
    case WAIT_TASK:
      // A number outside the slot counts as finished. Only the live flag is examined, so a task
      // place reused in the meantime keeps the wait going.
      return t.waitTarget < 0 || t.waitTarget >= SC_TASKS || !(slot.tasks[t.waitTarget].flags & SC_TASK_LIVE);
    case WAIT_EFFECT:
      if (!sefIsDeadSchduler(t.waitTarget)) return false;
      if (t.flags & SC_TASK_FADE2)
        sdvSetAmbState2(2);
      else
        sdvSetAmbState(2, slot.eftNo);
      return true;
    case WAIT_MOVIE:
      return !bview_movie_is_playing();
    case WAIT_MISSILE:
      // start_missile sets the flag; move_step clears it when the table is used up.
      return !(t.flags & SC_TASK_MISSILE);
    default:
      t.waitKind = WAIT_NONE;
      return true;
  }
}

// The image-list item of a missile table's word, or null.
const sImageItem *missile_image(const sScriptSlot &slot, const u16 *table, u32 word) {
  const u16 w = sef_word(table, word);
  return w && w != 0xFFFF ? svGetImageListItem(slot.mapper, w) : nullptr;
}

// The effect object's parameters of the item at word `at` of the missile
// table, whose head the caller has checked to lie inside the script.
void missile_params(MEfParams *m, const sScriptSlot &slot, const sScriptTask &t, u32 at) {
  const u16 *table = t.missileTable;
  memset(m, 0, sizeof *m);
  m->type = (s16)sef_word(table, 0);
  m->actor = t.request.actor;
  m->target = t.request.target;
  m->weapon = t.request.weapon;
  if (const sImageItem *i = missile_image(slot, table, 1)) m->model = (void *)i->data;
  if (const sImageItem *i = missile_image(slot, table, 2)) m->texture = (void *)i->data;
  // The destination: the target's damage null, its nulls, its weapon
  // points or the centre of all targets.
  const s32 to = sef_word(table, 3);
  // Must be tested before the range below: 529 is 0x211 and would otherwise be taken as an
  // ordinary null.
  if (to == SEF_PT_DAMAGE) {
    m->tgtPoint = t.request.actorKind < 2 ? MISSILE_DAMAGE_PARTY : MISSILE_DAMAGE_OTHER;
  } else if (within(to, 0x100, 0x2FF)) {
    // The low byte is the null and points count from 7: 0x203 becomes 10.
    m->tgtPoint = (to & 0xFF) + 7;
  } else if (within(to, 0x400, 0x4FF)) {
    m->tgtPoint = to & 0xFF;
  } else if (to == SEF_PT_ALL_TARGETS) {
    // Rebuilds `_battleActor`, whose centre is read next; tgtPoint -1 goes with a centre instead
    // of a point.
    sefCreateBattleActorTbl(slot.eftNo);
    m->centre = _battleActor.centre;
    m->centre.w = 1.0f;
    m->tgtPoint = -1;
  } else {
    m->tgtPoint = MISSILE_DAMAGE_OTHER;
  }
  // Three pairs of image words, at 4 and 5, 6 and 7, 8 and 9. A pair whose first word names no
  // image leaves its tex0 zero.
  for (u32 k = 0; k < 3; ++k)
    if (const sImageItem *i = missile_image(slot, table, 4 + 2 * k))
      m->tex0[k] = sv_item_tex0(i, missile_image(slot, table, 5 + 2 * k));
  // The source: a weapon point of the weapon actor, a null, or a point of
  // the acting actor.
  const s32 from = sef_word(table, at + 1);
  if (within(from, 0x400, 0x4FF)) {
    m->srcPoint = (from & 0xFF) + 8;
  } else if (within(from, 0x100, 0x1FF)) {
    m->weapon = t.request.actor;
    m->srcPoint = (from & 0xFF) + 7;
  } else {
    m->srcPoint = (s16)from;  // a weapon point, or the root (-1, -2)
  }
  // Signed hundredths: a word of 250 is 2.5.
  m->srcOffset = {(s16)sef_word(table, at + 2) / 100.0f, (s16)sef_word(table, at + 3) / 100.0f,
                  (s16)sef_word(table, at + 4) / 100.0f, 1.0f};
  m->angle = (s16)sef_word(table, at + 5);
  m->script[0] = (s16)sef_word(table, MISSILE_HEAD + 4);
  m->script[1] = (s16)sef_word(table, MISSILE_HEAD + 5);
}

// Launches one missile item; false at the end of the table.
bool missile_item(sScriptSlot &slot, sScriptTask &t) {
  const u32 words = script_words(slot.code);
  const u32 head = (u32)(t.missileTable - slot.code);
  const u32 at = head + MISSILE_HEAD + MISSILE_ITEM * (u32)t.missileItem;
  // The whole 6-word item must lie inside the script, so a table cut off by the script's end
  // finishes like one with an end mark.
  if (at + MISSILE_ITEM > words) return false;
  const s32 start = sef_word(t.missileTable, MISSILE_HEAD + MISSILE_ITEM * (u32)t.missileItem);
  if (start >= MISSILE_END) return false;
  // Not due yet. Later items are not looked at, so the table has to be in order of start frame.
  if (start > t.missileFrame) return true;
  MEfParams params;
  missile_params(&params, slot, t, MISSILE_HEAD + MISSILE_ITEM * (u32)t.missileItem);
  bview_effect_create(&params);
  ++t.missileItem;
  // Calls itself for the next item, so everything due on this frame is launched at once. With
  // starts 0, 0, 5, 1024, frame 0 launches two; frame 5 launches the third, meets the end and
  // returns false.
  return missile_item(slot, t);
}

void move_step(sScriptSlot &slot, sScriptTask &t) {
  bool done = true;
  if (t.moveKind == MOVE_MISSILE && t.missileTable) {
    done = !missile_item(slot, t);
    if (!done) ++t.missileFrame;
  } else if (t.moveKind > MOVE_MISSILE) {
    t.moveKind = 0;
  }
  // Clearing the flag is what ends a WAITMISSILE.
  if (done) t.flags &= (u16)~SC_TASK_MISSILE;
}

void run_task(sScriptSlot &slot, s32 si, sScriptTask &t) {
  g.run = {&slot, &t, script_words(slot.code), false};
  // The cap bounds one pass. A script looping without a wait gives up control here and continues
  // from its counter on the next pass.
  for (s32 n = 0; n < SC_OPCODE_CAP; ++n) {
    const s32 code = (s16)fetch();
    s32 r = END;
    if (!g.run.fault && code >= 0 && code < SC_OPCODES && _scFuncHandler[code].handler) {
      r = _scFuncHandler[code].handler();
    } else if (!g.run.fault && (code < 0 || code >= SC_OPCODES)) {
      pc_log("effect %d: opcode %d of task %d is none of the script's: the task ends", slot.eftNo, code, t.number);
    }
    // Checked after the handler, so a fault overrides whatever result it returned.
    if (g.run.fault) {
      pc_log("effect %d: task %d left its script at word %d: it ends", slot.eftNo, t.number, pc());
      r = END;
    }
    if (r == END) {
      scDeleteTask(si, t.number);
      break;
    }
    // The handler may have deleted this very task (flags 0) or paused it; either way no further
    // opcode may run.
    if (!t.flags || (t.flags & SC_TASK_PAUSED)) break;
    if (r == WAIT) {
      t.flags |= SC_TASK_WAITING;
      break;
    }
  }
  g.run = {};
}

void clear_task(sScriptTask &t) {
  // Number and slot are the task's identity and survive the wipe; scDeleteTask and the handlers
  // depend on them.
  const s16 number = t.number, slot = t.slot;
  memset(&t, 0, sizeof t);
  t.number = number;
  t.slot = slot;
  t.effect = -1;
  // No valid position, so a fetch before a new start would fault.
  t.pcStack[0] = -1;
}

sScriptSlot *current() { return _nowScript >= 0 && _nowScript < SC_SLOTS ? &_scriptWork[_nowScript] : nullptr; }

const u16 *now_code() {
  const sScriptSlot *s = current();
  return s ? s->code : nullptr;
}

u16 table_word(const void *table, s32 k) {
  if (!table || k < 0 || !sc_list_word_readable(table, (const u16 *)table + k)) return 0;
  return sef_word(table, (u32)k);
}

}  // namespace

bool sc_list_word_readable(const void *list, const void *at) {
  const u16 *code = now_code();
  // A list inside the current script is read only as far as the script goes.
  return !(code && sef_file_room(code, at) < 2 && sef_file_room(code, list));
}

extern "C" {

void scInitScript(void) {
  memset(_scriptWork, 0, sizeof _scriptWork);
  for (s32 s = 0; s < SC_SLOTS; ++s) {
    sScriptSlot &slot = _scriptWork[s];
    slot.mapper = -1;
    for (s32 i = 0; i < SC_TASKS; ++i) {
      // Set before clear_task, which carries these two over.
      slot.tasks[i].number = (s16)i;
      slot.tasks[i].slot = (s16)s;
      clear_task(slot.tasks[i]);
    }
  }
  _nowDataIdx = -1;
}

s32 scCreateTask(s32 slot, s32 task, s32 pc, const EffectRequest *request) {
  if (slot < 0 || slot >= SC_SLOTS) return -1;
  if (task > SC_TASKS - 1) {
    tracePrint("範囲外のTask(%d)です", task);
    return -1;
  }
  sScriptSlot &s = _scriptWork[slot];
  if (task < 0) {
    // Stops at the first free place, as `task` is then no longer negative.
    for (s32 i = 0; i < SC_TASKS && task < 0; ++i)
      if (!(s.tasks[i].flags & SC_TASK_LIVE)) task = i;
    if (task < 0) {
      tracePrint("task work is empty : %d", slot);
      return task;
    }
  }
  sScriptTask &t = s.tasks[task];
  clear_task(t);
  t.flags = SC_TASK_LIVE;
  t.pcStack[0] = pc;
  // Copied, so the caller's request need not outlive the call.
  if (request) t.request = *request;
  t.position = {0.0f, 0.0f, 0.0f, 1.0f};
  s.lastTask = (s16)task;
  ++s.liveCount;
  return task;
}

void scDeleteTask(s32 slot, s32 task) {
  if (slot < 0 || slot >= SC_SLOTS || task < 0 || task >= SC_TASKS) return;
  sScriptSlot &s = _scriptWork[slot];
  sScriptTask &t = s.tasks[task];
  // Only a live task is counted down, so deleting the same task twice does not lower the count
  // twice.
  if (t.flags & SC_TASK_LIVE) --s.liveCount;
  t.flags = 0;
  t.top = 0;
  t.pcStack[0] = -1;
}

s32 scCreateScript(EffectRequest *request) {
  if (!request) return -1;
  const s32 eftNo = request->eftNo;
  field_note_call("scCreateScript(%d)", eftNo);
  const s32 mapper = sefSearchMapperIndex(eftNo);
  if (mapper < 0) {
    tracePrint("--- error no load effect data %d", eftNo);
    return mapper;
  }
  const sImageItem *item = svGetScript(eftNo);
  const u16 *code = item ? (const u16 *)item->data : nullptr;
  const u32 words = script_words(code);
  // The entry is found in two steps: word 0 gives the place of a table, whose first word is the
  // entry. With word 0 = 10 and word 10 = 40, the task starts at word 40.
  const u32 entryAt = words ? sef_word(code, 0) : 0;
  const u32 entry = is_offset(entryAt) && entryAt < words ? sef_word(code, entryAt) : 0;
  if (!is_offset(entry) || entry >= words) {
    if (code) pc_log("effect %d: its script has no entry inside it: not started", eftNo);
    return -1;
  }
  // A script already running for this effect takes the new request as another task, sharing its
  // registers. A slot with no free task is passed over and a new slot is tried.
  for (s32 s = 0; s < SC_SLOTS; ++s) {
    sScriptSlot &slot = _scriptWork[s];
    if (!slot.code || slot.eftNo != eftNo) continue;
    for (s32 i = 0; i < SC_TASKS; ++i)
      if (!(slot.tasks[i].flags & SC_TASK_LIVE)) {
        const s32 t = scCreateTask(s, i, (s32)entry, request);
        // Slot in the upper bits, task in the low byte: slot 1, task 3 is 0x103. Failures are
        // negative.
        return t < 0 ? t : (s << 8) | t;
      }
  }
  for (s32 s = 0; s < SC_SLOTS; ++s) {
    sScriptSlot &slot = _scriptWork[s];
    if (slot.code) continue;
    slot.eftNo = (s16)eftNo;
    slot.mapper = (s16)mapper;
    // A non-null code is what marks the slot as in use.
    slot.code = code;
    slot.liveCount = 0;
    memset(slot.registers, 0, sizeof slot.registers);
    const s32 t = scCreateTask(s, 0, (s32)entry, request);
    return t < 0 ? t : (s << 8) | t;
  }
  return -1;
}

void scDestroyScript(s32 slot) {
  if (slot < 0 || slot >= SC_SLOTS) return;
  // Done before `code` is cleared, since sc_count_scheduler ignores slots without code.
  sefDestroyScriptScheduler(slot);
  sScriptSlot &s = _scriptWork[slot];
  if (!s.code) return;
  s.code = nullptr;
  s.mapper = -1;
  s.lastTask = s.liveCount = s.eftNo = 0;
  for (sScriptTask &t : s.tasks) clear_task(t);
}

void scDestroyScriptAll(void) {
  for (s32 s = 0; s < SC_SLOTS; ++s) scDestroyScript(s);
}

void scDestroyScript2(s32 slot, s32 task) {
  if (slot > SC_SLOTS - 1) {
    tracePrint("範囲外のエフェクトを消去しようとしてます %d %d", slot, task);
    return;
  }
  if (slot < 0) return;
  sefDestroyScriptScheduler2(slot, task);
  // The slot itself stays; scExecEffect frees it once liveCount reaches zero.
  if (_scriptWork[slot].code) scDeleteTask(slot, task);
}

void scExecEffect(void) {
  for (s32 s = 0; s < SC_SLOTS; ++s) {
    _nowScript = s;
    sScriptSlot &slot = _scriptWork[s];
    if (!slot.code) continue;
    _nowDataIdx = slot.mapper;
    // Freed at the start of a pass, so a slot whose last task ended in one pass is still there
    // until the next.
    if (slot.liveCount <= 0) {
      scDestroyScript(s);
      continue;
    }
    for (s32 i = 0; i < SC_TASKS; ++i) {
      _nowEvent = i;
      sScriptTask &t = slot.tasks[i];
      // A paused task is skipped entirely, so its missile sequence stands still too.
      if (!t.flags || (t.flags & SC_TASK_PAUSED)) continue;
      bool run = true;
      if (t.flags & SC_TASK_WAITING) {
        run = wait_done(slot, t);
        if (run) t.flags &= (u16)~SC_TASK_WAITING;
      }
      if (run) run_task(slot, s, t);
      // Runs for waiting tasks as well, so missiles continue during a wait. A task that has ended
      // has no flags left, so its remaining items are not launched; scripts need WAITMISSILE
      // before EXIT to finish the sequence.
      if (t.flags & SC_TASK_MISSILE) move_step(slot, t);
    }
  }
  sefExecScheduler();
}

const u16 *scAnalyzeScriptCf(s32 eftNo, u16 *offset) {
  if (offset) *offset = 0;
  if (sefSearchMapperIndex(eftNo) < 0) {
    tracePrint("--- error no load effect data %d", eftNo);
    return nullptr;
  }
  const sImageItem *item = svGetScript(eftNo);
  const void *code = item ? item->data : nullptr;
  if (!code) return nullptr;
  const u32 words = script_words(code);
  if (words <= FIELD_VALUE_AT) return nullptr;
  const u16 mark = sef_word(code, FIELD_MARK_AT), value = sef_word(code, FIELD_VALUE_AT);
  u32 entry = 0;
  switch (mark) {
    case MARK_TABLE:
      entry = value;
      break;
    case MARK_INDEXED: {
      const u32 k = (u32)srsGetEffect2Idx(eftNo);
      // For '=', index 2 of a table of 4 reads word 12; an index at or past the length gives no
      // script.
      if (k >= value || FIELD_TABLE_AT + k >= words) return nullptr;
      entry = sef_word(code, FIELD_TABLE_AT + k);
      break;
    }
    case MARK_FIRST:
      if (FIELD_TABLE_AT >= words) return nullptr;
      entry = sef_word(code, FIELD_TABLE_AT);
      break;
    default:
      return nullptr;
  }
  if (!is_offset(entry)) return nullptr;
  // The result is the start of the script, with the entry apart in `offset`, which stays 0 when
  // null is returned.
  if (offset) *offset = (u16)entry;
  return (const u16 *)code;
}

s32 *scGetRegAdr(s32 reg) {
  sScriptSlot *s = current();
  return s ? reg_at(*s, reg) : nullptr;
}

s32 scGetReg(s32 operand) {
  sScriptSlot *s = current();
  // The operand follows the scripts' register encoding, bit 15 included; a register that does not
  // exist reads as 0.
  const s32 *r = s ? reg_of(*s, (u16)operand) : nullptr;
  return r ? *r : 0;
}

void scSetReg(s32 operand, s32 value) {
  sScriptSlot *s = current();
  s32 *r = s ? reg_of(*s, (u16)operand) : nullptr;
  if (r) *r = value;
}

const void *scGetImmAdrImmIdx(const void *table, s32 k) {
  return is_offset(table_word(table, k)) ? now_code() + table_word(table, k) : nullptr;
}
// Null for no address, an offset at or past the script's end, or no current script.
const void *scAdrToImm(s32 offset) {
  const u16 *code = now_code();
  return code && is_offset((u32)offset) && (u32)offset < script_words(code) ? code + offset : nullptr;
}
// Follows two offsets: with offset 30 and k = 2, word 32 is read, and if it holds 80 the result is
// word 80 of the script.
const void *scGetTableAdrIdx(s32 offset, s32 k) { return scAdrToImm(scGetTableNumIdx(offset, k)); }
const void *scGetTableAdrImmIdx(s32 offset, s32 k) { return scGetImmAdrImmIdx(scAdrToImm(offset), k); }
s32 scGetTableNumIdx(s32 offset, s32 k) { return table_word(scAdrToImm(offset), k); }
// Covers "no address" both as a plain word and as one read with its sign.
s32 scOfsToAdr(s32 value) { return value == 0xFFFF || value == -1 ? 0 : value; }

const void *scGetCmdAdrScript(const sScriptTask *task) {
  if (!task || task->top < 0 || task->top >= SC_STACK) return nullptr;
  // Points at the next word the task will fetch. A cleared task's -1 lies past any script, so it
  // gives null.
  return scAdrToImm(task->pcStack[task->top]);
}

sScriptTask *scGetTaskAdr(s32 slot, s32 task) {
  if (slot < 0 || slot >= SC_SLOTS || task < 0 || task >= SC_TASKS) return nullptr;
  return &_scriptWork[slot].tasks[task];
}

}  // extern "C"

void sc_count_scheduler(s32 slot, s32 delta) {
  // A freed slot is left alone, so a late count-down cannot touch it.
  if (slot < 0 || slot >= SC_SLOTS || !_scriptWork[slot].code) return;
  sScriptSlot &s = _scriptWork[slot];
  s.liveCount = (s16)(s.liveCount + delta < 0 ? 0 : s.liveCount + delta);
}

const char *sc_opcode_name(s32 code) { return code >= 0 && code < SC_OPCODES ? _scFuncHandler[code].name : nullptr; }
