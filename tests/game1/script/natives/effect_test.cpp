// Effect natives against the scheduler table: the flag switches and getters,
// placement and its read-backs, casters and targets, the fade call, and
// receivers, peers and arguments that are not what they claim.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef_line.h"
#include "game1/effect/sef_particle.h"
#include "common/engine/task.h"
#include "game1/field/screen_mask.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/script_rig.h"
#include "support/script_words.h"

namespace {

// Notes from EffectScript arrive here through the override made in SetUp, in the order in which
// the script records them.
std::vector<s32> &notes = zt::script_notes();
constexpr auto note = zt::script_note;

constexpr auto f = zt::float_word;
constexpr auto w = zt::address_word;
// Reads an object's field word and reinterprets its bits as a float, the counterpart of storing
// one with f.
f32 field(const void *o, const char *n) { return pc_bits_f32(xtk_field_word(o, n)); }

using zt::bytes_of;

// Clears the scheduler, actor and map unit tables and loads the four classes the tests build or
// inspect. Effects, characters and units are then bound to table entries by writing the entry's
// address into the object's peer field.
class EffectNatives : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ACT_init();
    // A zeroed scheduler has no flags and null links, which the tests use as their starting point.
    memset(_scheduler, 0, sizeof _scheduler);
    memset(MapUnit, 0, sizeof MapUnit);
    notes.clear();
    jvm_native_override_for_tests("Java_EffectScript_note__I", note);
    ASSERT_NE(rig.load("zorv/Effect"), nullptr);
    ASSERT_NE(rig.load("zorv/Chr"), nullptr);
    ASSERT_NE(rig.load("zorv/Unit"), nullptr);
    ASSERT_NE(rig.load("zorv/util/Vector4f"), nullptr);
  }
  void TearDown() override { ACT_init(); }
  // An Effect whose peer is scheduler k (-1: none).
  void *effect(int k) {
    // The peer field is left alone for a negative k, which gives the effect without a scheduler
    // that the refusal tests need.
    void *o = newObject(classJava_zorv_Effect);
    if (k >= 0) {
      // Writes to the scheduler itself, so two objects made for the same k share one state, and a
      // later call makes it visible again.
      _scheduler[k].scale = {1, 1, 1, 1};
      _scheduler[k].visible = 1;
      xtk_set_field_word(o, "peer", w(&_scheduler[k]));
    }
    return o;
  }
  void *chr(int slot) { return zt::chr_object(classJava_zorv_Chr, slot); }
  void *unit(int index) {
    void *o = newObject(classJava_zorv_Unit);
    // The unit's index is set to its own table position, since the table was zeroed and the entry
    // would otherwise claim to be unit 0.
    MapUnit[index].index = (u8)index;
    xtk_set_field_word(o, "peer", w(&MapUnit[index]));
    return o;
  }
  zt::ScriptRig rig;
};

// Runs each switch and getter on scheduler 3 from a chosen flag word. Bits that the native does
// not own, such as 0x400 and 0x2, are part of most start values so that a careless overwrite would
// show.
TEST_F(EffectNatives, FlagSwitchesAndGetters) {
  struct Case {
    const char *what;
    ScriptNative fn;
    u32 arg;
    u32 flags_before, flags_after;
    bool answers;  // a getter: the result word
    u32 answer;
  };
  // Getters answer with the masked bit, not with 1: 0x422 & 0x20 gives 0x20, and 0x412 & 0x20
  // gives 0. Setters take exactly 1 as on, so setClip(2) turns 0x10 off. disp(true) adds bit 0x1,
  // 0x412 to 0x413.
  static const Case cases[] = {
      {"getForceLoop with the loop flag", Java_zorv_Effect_getForceLoop__, 0, 0x422, 0x422, true, 0x20},
      {"getForceLoop without it", Java_zorv_Effect_getForceLoop__, 0, 0x412, 0x412, true, 0},
      {"getClip with the clip flag", Java_zorv_Effect_getClip__, 0, 0x412, 0x412, true, 0x10},
      {"getClip without it", Java_zorv_Effect_getClip__, 0, 0x422, 0x422, true, 0},
      {"setForceLoop(1)", Java_zorv_Effect_setForceLoop__Z, 1, 0x2, 0x22, false, 0},
      {"setForceLoop(0)", Java_zorv_Effect_setForceLoop__Z, 0, 0x22, 0x2, false, 0},
      {"setClip(1)", Java_zorv_Effect_setClip__Z, 1, 0, 0x10, false, 0},
      {"setClip(2) clears", Java_zorv_Effect_setClip__Z, 2, 0x10, 0, false, 0},
      {"setMotion(1)", Java_zorv_Effect_setMotion__Z, 1, 0x400, 0x480, false, 0},
      {"setMotion(2) clears", Java_zorv_Effect_setMotion__Z, 2, 0x480, 0x400, false, 0},
      {"noAttach(1)", Java_zorv_Effect_noAttach__Z, 1, 0x12, 0x412, false, 0},
      {"noAttach(0)", Java_zorv_Effect_noAttach__Z, 0, 0x412, 0x12, false, 0},
      {"disp(true) rewinds", Java_zorv_Effect_disp__Z, 1, 0x412, 0x413, false, 0},
      {"disp(false) only hides", Java_zorv_Effect_disp__Z, 0, 0x412, 0x412, false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    void *o = effect(3);
    _scheduler[3].flags = c.flags_before;
    // disp starts from the opposite of what it should produce, hidden for true and visible for
    // false, so the visibility check cannot pass without a change.
    _scheduler[3].visible = c.fn == Java_zorv_Effect_disp__Z && c.arg ? 0 : 1;
    u32 args[2] = {w(o), c.arg};
    // A getter's result pointer is the argument array itself, so the answer overwrites the
    // receiver in word 0. The native has to read the receiver before it writes.
    c.fn(nullptr, args, c.answers ? args : nullptr);
    EXPECT_EQ(_scheduler[3].flags, c.flags_after);
    if (c.answers) {
      EXPECT_EQ(args[0], c.answer);
    }
    if (c.fn == Java_zorv_Effect_disp__Z) {
      EXPECT_EQ(_scheduler[3].visible, c.arg ? 1 : 0);
    }
  }
}

// Placement goes from the object's fields to the scheduler, is changed there, and is read back
// into the fields. Angles are degrees in the object and radians in the scheduler.
TEST_F(EffectNatives, PlacementAndItsReadBacks) {
  void *o = effect(7), *p = effect(8);
  EffectScheduler &e = _scheduler[7];
  xtk_set_field_word(o, "px", f(1.0f));
  xtk_set_field_word(o, "py", f(2.0f));
  xtk_set_field_word(o, "pz", f(3.0f));
  xtk_set_field_word(o, "rx", f(90.0f));
  xtk_set_field_word(o, "ry", f(-45.0f));
  u32 self[1] = {w(o)};
  Java_zorv_Effect_setTranslate__(nullptr, self, nullptr);
  Java_zorv_Effect_setRotate__(nullptr, self, nullptr);
  EXPECT_EQ(e.position.y, 2.0f);
  EXPECT_FLOAT_EQ(e.rotation.x, 3.1415927f / 2);
  u32 offset[4] = {w(o), f(0.5f), f(0.0f), f(-1.0f)};
  Java_zorv_Effect_setTransOffset__FFF(nullptr, offset, nullptr);
  // The offset is added to the present position: 1.0 + 0.5 = 1.5 in x and 3.0 - 1.0 = 2.0 in z.
  EXPECT_EQ(e.position.x, 1.5f);
  EXPECT_EQ(e.position.z, 2.0f);
  // Wiped so that the 90 found afterwards must come from the scheduler and cannot be the value
  // stored at the start.
  xtk_set_field_word(o, "rx", 0);
  Java_zorv_Effect_getTranslate__(nullptr, self, nullptr);
  Java_zorv_Effect_getRotate__(nullptr, self, nullptr);
  EXPECT_EQ(field(o, "px"), 1.5f);
  // A tolerance is needed because degrees went to radians and back in single precision.
  EXPECT_NEAR(field(o, "rx"), 90.0f, 1e-4f);
  EXPECT_NEAR(field(o, "ry"), -45.0f, 1e-4f);

  u32 scale[4] = {w(o), f(2.0f), f(3.0f), f(4.0f)};
  // A marker value in w shows that setScale writes x, y and z only.
  e.scale.w = 7.0f;
  Java_zorv_Effect_setScale__FFF(nullptr, scale, nullptr);
  EXPECT_EQ(e.scale.w, 7.0f) << "w kept";
  _scheduler[8].scale = {5, 6, 7, 1};
  u32 r1[1] = {w(o)}, r2[1] = {w(p)};
  Java_zorv_Effect_getScale__(nullptr, r1, r1);
  Java_zorv_Effect_getScale__(nullptr, r2, r2);
  ASSERT_NE(r1[0], 0u);
  // Both calls return the same object, so after the second one it holds the scale of scheduler 8,
  // and the first result is lost.
  EXPECT_EQ(r1[0], r2[0]) << "one static vector";
  void *v = (void *)(uintptr_t)r2[0];
  EXPECT_EQ(JNI_isInstanceOf(v, classJava_zorv_util_Vector4f), 1);
  EXPECT_EQ(field(v, "x"), 5.0f);
  EXPECT_EQ(field(v, "z"), 7.0f);
  EXPECT_EQ(field(v, "w"), 1.0f);
}

// A character and a unit go to separate fields of the scheduler. Making a unit the caster also
// links the unit back to the scheduler, which making it a target does not.
TEST_F(EffectNatives, CastersAndTargets) {
  void *o = effect(2), *none = effect(-1), *c = chr(4), *u = unit(6);
  EffectScheduler &e = _scheduler[2];
  u32 cc[2] = {w(o), w(c)}, cu[2] = {w(o), w(u)};
  Java_zorv_Effect_setCaster__Lzorv_Chr_(nullptr, cc, nullptr);
  Java_zorv_Effect_setTarget__Lzorv_Chr_(nullptr, cc, nullptr);
  EXPECT_EQ(e.actor, &actor[4]);
  EXPECT_EQ(e.target, &actor[4]);
  Java_zorv_Effect_setTarget__Lzorv_Unit_(nullptr, cu, nullptr);
  EXPECT_EQ(e.targetObject, &MapUnit[6]);
  EXPECT_EQ(MapUnit[6].effect_link, nullptr) << "a target is not linked";
  Java_zorv_Effect_setCaster__Lzorv_Unit_(nullptr, cu, nullptr);
  EXPECT_EQ(e.casterObject, &MapUnit[6]);
  // The back link is written by setCaster alone; the check before it had already shown the link
  // null after setTarget.
  EXPECT_EQ(MapUnit[6].effect_link, &e);

  // Reset so that a link written by the next call, whose effect has no scheduler, would be
  // noticed.
  MapUnit[6].effect_link = nullptr;
  zt::StderrCapture err;
  u32 without[2] = {w(none), w(u)};
  Java_zorv_Effect_setCaster__Lzorv_Unit_(nullptr, without, nullptr);
  EXPECT_EQ(MapUnit[6].effect_link, nullptr) << "no scheduler: the unit's link stays";
  // A Chr as a Unit and a Unit as a Chr: nothing.
  const std::vector<u8> before = bytes_of(&e, sizeof e);
  // The receiver is valid in both pairs and the arguments have genuine peers, but of the other
  // class, so it is the kind of object that must be refused.
  u32 chr_as_unit[2] = {w(o), w(c)}, unit_as_chr[2] = {w(o), w(u)};
  Java_zorv_Effect_setCaster__Lzorv_Unit_(nullptr, chr_as_unit, nullptr);
  Java_zorv_Effect_setCaster__Lzorv_Unit_(nullptr, chr_as_unit, nullptr);
  Java_zorv_Effect_setTarget__Lzorv_Chr_(nullptr, unit_as_chr, nullptr);
  EXPECT_EQ(bytes_of(&e, sizeof e), before);
  const std::string log = err.take();
  const std::string line = "Java_zorv_Effect_setCaster__Lzorv_Unit_: the argument has no peer";
  const size_t at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "once per native";
  EXPECT_NE(log.find("Java_zorv_Effect_setTarget__Lzorv_Chr_: the argument"), std::string::npos) << log;
}

// Tries four receivers without a scheduler: an address 8 bytes into an entry, the address of an
// actor, null, and a Chr. None may change either table.
TEST_F(EffectNatives, ForgedPeersNullReceiversAndForeignReceiversChangeNothing) {
  void *forged = effect(-1), *on_actor = effect(-1), *c = chr(1);
  xtk_set_field_word(forged, "peer", w(&_scheduler[4]) + 8);
  xtk_set_field_word(on_actor, "peer", w(&actor[1]));
  // With 0x20 set in each scheduler, a getForceLoop that read one of them would answer 0x20 in
  // place of 0, and a stray setClip would change the snapshot.
  for (EffectScheduler &e : _scheduler) e.flags = 0x20;
  const std::vector<u8> schedulers = bytes_of(_scheduler, sizeof _scheduler);
  const std::vector<u8> actors = bytes_of(actor, sizeof actor);
  zt::StderrCapture err;
  for (void *o : {forged, on_actor, (void *)nullptr, c}) {
    u32 on[2] = {w(o), 1};
    Java_zorv_Effect_setClip__Z(nullptr, on, nullptr);
    Java_zorv_Effect_disp__Z(nullptr, on, nullptr);
    u32 offset[4] = {w(o), f(1), f(1), f(1)};
    Java_zorv_Effect_setTransOffset__FFF(nullptr, offset, nullptr);
    u32 get[1] = {w(o)};
    // The result shares its word with the receiver, so the native must write the 0 itself;
    // otherwise the object's address would be left as the answer.
    Java_zorv_Effect_getForceLoop__(nullptr, get, get);
    EXPECT_EQ(get[0], 0u) << "no scheduler answers 0";
    u32 caster[2] = {w(o), w(c)};
    Java_zorv_Effect_setCaster__Lzorv_Chr_(nullptr, caster, nullptr);
  }
  EXPECT_EQ(bytes_of(_scheduler, sizeof _scheduler), schedulers);
  EXPECT_EQ(bytes_of(actor, sizeof actor), actors);
  const std::string log = err.take();
  const std::string line = "Java_zorv_Effect_setClip__Z: the receiver is no effect with a scheduler";
  const size_t at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "once per native";
  // A refusal does not repair the object: the bad peer word stays for the next native to refuse
  // again.
  EXPECT_EQ(xtk_field_word(forged, "peer"), w(&_scheduler[4]) + 8) << "the forged word is left as it is";
}

// The field tasks on the list that run `fn`.
int tasks_running(const sTaskList *list, zglTaskFunc fn) {
  int n = 0;
  // Adds 1 for each task whose function matches, so an empty list gives 0 and a fade started twice
  // would give 2.
  for (const sTask *t = list->first; t; t = t->next) n += t->function == fn;
  return n;
}

// The fade call reads its parameters from the effect's args array. It must start no task when the
// array has the wrong type or too few words, and exactly one when a script supplies them.
TEST_F(EffectNatives, TheFadeCallNeedsTheFadeWords) {
  // Room for a 16-byte list head and 64 tasks. Static storage keeps the buffer valid for as long
  // as the global list pointer refers to it.
  alignas(16) static u8 tasks[16 + 64 * sizeof(sTask)];
  zglTaskInitial(tasks, 64, nullptr);
  GameLoopState.taskList = tasks;
  const sTaskList *list = (const sTaskList *)tasks;
  void *o = effect(-1);
  // Has four elements but of float type, so it is the element type that is refused here; the int
  // array further down is refused for its length.
  ScriptArray *floats = newArray(classFloat, 4);
  xtk_set_field_word(o, "args", w(floats));
  zt::StderrCapture err;
  u32 call[2] = {w(o), 5};
  Java_zorv_Effect_call__I(nullptr, call, nullptr);
  ScriptArray *two = newArray(classInt, 2);
  xtk_set_field_word(o, "args", w(two));
  Java_zorv_Effect_call__I(nullptr, call, nullptr);
  std::string log = err.take();
  EXPECT_NE(log.find("Java_zorv_Effect_call__I: \"args\" is no int array"), std::string::npos) << log;
  EXPECT_EQ(tasks_running(list, fxAdapter), 0) << "no fade without its words";

  // Scripts reach the fade through a subclass: one fade task, once.
  rig.run("EffectScript", "make");
  ScriptThread *t = rig.start("EffectScript", "fade");
  ASSERT_NE(t, nullptr);
  JTHREAD_cntl();
  // A second pass shows that the fade task is not started again while the script thread goes on.
  JTHREAD_cntl();
  EXPECT_EQ(tasks_running(list, fxAdapter), 1);
  // Clears the global, so that later tests do not add tasks to this list.
  GameLoopState.taskList = nullptr;
}

// Clearing follows the scheduler's lines to their emitters and frees the particles of those, while
// the scheduler, its lines and the emitters themselves stay in use.
TEST_F(EffectNatives, ClearingAnEffectReachesTheParticlesOfItsLines) {
  void *o = effect(1), *none = effect(-1);
  // A live scheduler with one emitter of two particles in one line.
  sef_particles_init();
  sef_lines_init();
  SefEmitter &m = _lineData[5];
  m.state = SEF_EM_USED;
  // -1 marks an empty place in the emitter's particle list, so the list must be filled with it
  // before particles are created.
  for (s16 &p : m.list) p = -1;
  m.lifetime = 10;
  ASSERT_GE(sefCreateParticle(&m, -1), 0);
  ASSERT_GE(sefCreateParticle(&m, -1), 0);
  // All bits set reads as -1, no emitter, in each instance of each line; the single entry written
  // below is then the only one to follow.
  memset(_scheduler[1].lines, 0xFF, sizeof _scheduler[1].lines);
  // Any non-null pointer will do to make the scheduler count as live, so it points to itself.
  _scheduler[1].table = &_scheduler[1];
  _scheduler[1].lines[3].instances[7] = 5;
  u32 self[1] = {w(o)}, without[1] = {w(none)};
  Java_zorv_Effect_clearEffect__(nullptr, without, nullptr);
  EXPECT_EQ(sef_particles_live(), 2) << "no scheduler, nothing cleared";
  Java_zorv_Effect_clearEffect__(nullptr, self, nullptr);
  EXPECT_EQ(sef_particles_live(), 0);
  // The places are back to -1, so the emitter keeps no index of a freed particle and can be filled
  // again.
  for (s16 p : m.list) EXPECT_EQ(p, -1);
  EXPECT_EQ(_scheduler[1].lines[3].instances[7], 5) << "the emitter stays; only its particles go";
  EXPECT_EQ(m.state, SEF_EM_USED);
  EXPECT_NE(_scheduler[1].table, nullptr) << "the effect goes on";
}

// Runs the switches and getters from EffectScript. The effect is created by the script, but the
// test binds it to scheduler 9, since the natives need a real entry as peer.
TEST_F(EffectNatives, AScriptSwitchesAndReadsItsEffect) {
  rig.run("EffectScript", "make");
  void *made = (void *)(uintptr_t)(u32)rig.static_int("EffectScript", "made");
  ASSERT_NE(made, nullptr);
  _scheduler[9].scale = {1, 1, 1, 1};
  xtk_set_field_word(made, "peer", w(&_scheduler[9]));
  ScriptThread *t = rig.start("EffectScript", "flags");
  ASSERT_NE(t, nullptr);
  // Gives the thread at most three passes and stops once five notes are in, so a thread that hangs
  // fails the comparison below and does not loop here forever.
  for (int i = 0; i < 3 && notes.size() < 5; i++) JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{0x20, 0, 0x10, 90000, 3}));
  // Only the clip bit 0x10 is left: the loop bit the script read as 0x20 was switched off again
  // before the second note, which is 0.
  EXPECT_EQ(_scheduler[9].flags, 0x10u);
  EXPECT_EQ(_scheduler[9].scale.z, 4.0f);
}

}  // namespace
