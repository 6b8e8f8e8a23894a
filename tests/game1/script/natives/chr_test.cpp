// Character natives against the actor table: the sequence forms and their
// stored values, waits from the character's own thread and from another,
// the controller area, drop-shadow rows, the result vector, the peer checks.
#include "game1/script/natives/chr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/actors/act_shadow.h"
#include "game1/actors/actor.h"
#include "game1/actors/sequence.h"
#include "game1/field/enepc.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/script_rig.h"
#include "support/script_words.h"

namespace {

// The vector belongs to the support code and is shared by tests in other files too, so its
// contents count only from the clear in SetUp onward.
std::vector<s32> &notes = zt::script_notes();
constexpr auto note = zt::script_note;

constexpr auto f = zt::float_word;
constexpr auto w = zt::address_word;

// Resets the actor, sequence and drop-shadow tables, then lets tests bind Chr objects to chosen
// slots. Most call natives directly with a word array: receiver first, arguments after it, and a
// separate word for the result.
class ChrNatives : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ACT_init();
    // A function-local static is filled once, on the first SetUp, before a test of this fixture
    // has changed the table; later runs copy it back. Rows are restored with their buffer
    // pointers, but the bytes those pointers lead to are not.
    static const std::vector<ActShadowDefine> fresh(DropShadowDefineTable, DropShadowDefineTable + ACT_SHADOW_ROWS);
    std::copy(fresh.begin(), fresh.end(), DropShadowDefineTable);
    memset(actSequence, 0, sizeof actSequence);
    notes.clear();
    jvm_native_override_for_tests("Java_ChrScript_note__I", note);
    // Kept in a member because bound and several tests create further objects from it.
    chr_class = rig.load("zorv/Chr");
    ASSERT_NE(chr_class, nullptr);
  }
  void TearDown() override { ACT_init(); }
  // A Chr bound with setPeer to a fresh actor.
  void *bound(int slot, u16 id = 0x1001) {
    // Slot, id and scale are filled in before the bind. The bind goes through the setPeer native
    // rather than a direct field write, so each test that uses this also relies on setPeer
    // accepting a proper entry.
    void *o = newObject(chr_class);
    sActor *a = &actor[slot];
    a->slot = (u8)slot;
    a->id = id;
    a->scale = {1, 1, 1, 1};
    u32 args[2] = {w(o), w(a)};
    Java_zorv_Chr_setPeer__Ljava_lang_Object_(nullptr, args, nullptr);
    EXPECT_EQ(xtk_peer_actor(o), a);
    return o;
  }
  // Object fields are raw 32-bit words; this reinterprets the bits as a float and does no numeric
  // conversion.
  f32 field(void *o, const char *n) { return pc_bits_f32(xtk_field_word(o, n)); }
  zt::ScriptRig rig;
  ScriptClass *chr_class = nullptr;
  // A hand-made thread, zeroed, for tests that pass a caller to a native without running a script.
  // Only its kind is set.
  ScriptThread stage_thread{};
};

// Calls one form of each sequence native on actor 3 and checks what it stores in actSequence[3].
// The record shares the actor's index. Nothing runs the sequence, so goals and steps are seen as
// first stored.
TEST_F(ChrNatives, SequenceFormsStoreTheirTargets) {
  void *o = bound(3), *other = bound(5);
  sActor *a = &actor[3];
  actSequenceRec &r = actSequence[3];
  const f32 pi = 3.1415927f;
  struct Case {
    const char *what;
    ScriptNative fn;
    // Leaves out the receiver. An object argument is written as 0 and filled in by the loop,
    // because this table is static and the objects are not.
    std::vector<u32> args;
    bool relative;
    void (*check)(const actSequenceRec &r, const sActor *a, const sActor *other);
  };
  // A nonzero start angle is needed to tell relative from absolute: the first case must end at 0.5
  // + pi/2, about 2.07, and not at pi/2.
  a->rotation[1] = 0.5f;
  static const Case cases[] = {
      {"rotY relative by speed", Java_zorv_Chr_rotY__FFZ, {f(90.0f), f(180.0f), 0}, true,
       [](const actSequenceRec &r, const sActor *, const sActor *) {
         EXPECT_FLOAT_EQ(r.rotate_goal[1], 0.5f + 3.1415927f / 2);
         // A speed is given per second and stored per frame at 30 frames a second: 180 degrees is
         // pi, and pi / 30 is about 0.105 radians a frame.
         EXPECT_FLOAT_EQ(r.rotate_step[1], 3.1415927f / 30);
         // -1 frames means that the step, not a frame count, decides when the goal is reached. The
         // move by speed below stores the same mark.
         EXPECT_EQ(r.rotate_frames[1], -1);
         EXPECT_EQ(r.request, 0x4u);
         EXPECT_EQ(r.handlers[1], SEQ_rotate);
       }},
      {"rotZ toward an object", Java_zorv_Chr_rotZ__Ljava_lang_Object_FZ, {0, f(90.0f), 0}, false,
       [](const actSequenceRec &r, const sActor *, const sActor *other) {
         EXPECT_EQ(r.face_options, 0x4u);
         EXPECT_EQ(r.rotate_frames[2], -1);
         // The record keeps the target's actor, not the script object, and the goal is not fixed
         // at the time of the call.
         EXPECT_EQ(r.rotate_target, other);
         EXPECT_EQ(r.request, 0x8u);
       }},
      {"sclZ in frames", Java_zorv_Chr_sclZ__IFZ, {15, f(2.0f), 0}, false,
       [](const actSequenceRec &r, const sActor *, const sActor *) {
         // The form with a frame count stores the count as given; the goal is the plain factor 2.0
         // because this case is absolute.
         EXPECT_EQ(r.scale_frames[2], 15);
         EXPECT_EQ(r.scale_goal[2], 2.0f);
         EXPECT_EQ(r.request, 0x80u);
         EXPECT_EQ(r.handlers[3], SEQ_scale);
       }},
      {"mtn(5) whole", Java_zorv_Chr_mtn__IIFZ, {5, 0, f(1.0f), 0}, false,
       [](const actSequenceRec &r, const sActor *, const sActor *) {
         // Small motion numbers are stored one lower, so 5 becomes 4, while 0x1000005 in the next
         // case is stored unchanged. Start and end of -1 stand for the whole motion.
         EXPECT_EQ(r.motion_id, 4);
         EXPECT_EQ(r.blend_frames, 8);
         EXPECT_EQ(r.motion_start, -1);
         EXPECT_EQ(r.motion_end, -1);
         EXPECT_EQ(r.motion_speed, 1.0f);
       }},
      {"mtn of a high number", Java_zorv_Chr_mtn__IIFZ, {0x1000005, 0, f(1.0f), 0}, false,
       [](const actSequenceRec &r, const sActor *, const sActor *) { EXPECT_EQ(r.motion_id, 0x1000005); }},
      {"move at speed", Java_zorv_Chr_move__FFFZ, {f(2.0f), f(4.0f), f(3.0f), 0}, false,
       [](const actSequenceRec &r, const sActor *, const sActor *) {
         EXPECT_EQ(r.move_frames, -1);
         EXPECT_EQ(r.move_goal[0], 2.0f);
         EXPECT_EQ(r.move_goal[2], 4.0f);
         // The speed of 3.0 a second becomes 3 / 30 = 0.1 a frame. The second argument goes to
         // index 2, since this form moves in x and z and takes no height.
         EXPECT_FLOAT_EQ(r.move_step, 0.1f);
         EXPECT_EQ(r.wait_mask, 1u);
         EXPECT_EQ(r.handlers[0], SEQ_moveXZ);
       }},
  };
  (void)pi;
  for (const Case &c : cases) {
    // Clears the record so that a value left by the previous case cannot satisfy this one.
    memset(&r, 0, sizeof r);
    // The object's algorithm field selects the mode: 1 makes the values relative to the actor's
    // present state, 0 makes them absolute.
    xtk_set_field_word(o, "algorithm", c.relative ? 1 : 0);
    std::vector<u32> args = c.args;
    args.insert(args.begin(), w(o));
    if (c.fn == Java_zorv_Chr_rotZ__Ljava_lang_Object_FZ) args[1] = w(other);
    // Fills the unused words with zeros, so a native that reads further along finds defined
    // memory.
    args.resize(9);
    c.fn(nullptr, args.data(), nullptr);
    SCOPED_TRACE(c.what);
    c.check(r, a, &actor[5]);
    EXPECT_EQ(a->flags & ACT_F_WAIT, 0u) << "no wait asked";
  }
}

// The wait argument is compared with exactly 1. A script boolean of 2 counts as true in C but must
// not mark the actor busy, so testing for nonzero would break this.
TEST_F(ChrNatives, OnlyAWaitOfOneMarksTheCharacterBusy) {
  void *o = bound(2);
  for (u32 wait : {2u, 1u}) {
    // Cleared in each round, otherwise a flag from one value would be taken for the result of the
    // next.
    actor[2].flags = 0;
    u32 args[5] = {w(o), 30, f(2.0f), f(4.0f), wait};
    stage_thread.kind = JTHREAD_ALG_STAGE;
    Java_zorv_Chr_move__IFFZ(&stage_thread, args, nullptr);
    EXPECT_EQ((actor[2].flags & ACT_F_WAIT) != 0, wait == 1) << wait;
    // Even with wait 1 the calling thread is not suspended when it is a stage thread; the wait
    // shows on the actor alone.
    EXPECT_EQ(stage_thread.flags, 0u) << "a stage thread goes on";
  }
}

// Follows a waiting move through the script scheduler: the first pass records note 1 and starts
// the move, later passes are held back, and note 2 appears only after the busy flag is gone.
TEST_F(ChrNatives, TheCharactersOwnThreadYieldsUntilTheMoveEnds) {
  rig.run("ChrScript", "make");
  rig.run("ChrScript", "startWalk");
  void *o = (void *)(uintptr_t)(u32)rig.static_int("ChrScript", "made");
  sActor *a = xtk_peer_actor(o);
  ASSERT_NE(a, nullptr);
  JTHREAD_cntl();
  EXPECT_EQ(notes, std::vector<s32>{1});
  const actSequenceRec &r = actSequence[a->slot];
  EXPECT_EQ(r.move_frames, 30);
  EXPECT_EQ(r.move_goal[0], 2.0f);
  EXPECT_EQ(r.move_goal[2], 4.0f);
  EXPECT_NE(a->flags & ACT_F_WAIT, 0u);
  // Three more passes show that the thread is really held, and not merely one turn late.
  for (int i = 0; i < 3; i++) JTHREAD_cntl();
  EXPECT_EQ(notes, std::vector<s32>{1}) << "held while busy";
  // Nothing in this test steps the sequence, so the flag is dropped by hand to stand for the end
  // of the move.
  a->flags &= ~ACT_F_WAIT;
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{1, 2}));
  // From a thread of another kind the call goes on at once.
  rig.run("ChrScript", "fromStage");
  EXPECT_EQ(notes, (std::vector<s32>{1, 2, 3}));
  // The call from the other thread still marks the actor busy, although that thread reached note 3
  // without waiting.
  EXPECT_NE(a->flags & ACT_F_WAIT, 0u);
}

// Checks that setArgs and getArgs store and read the low bytes in little-endian order, and that a
// range running past the end of the work area is refused whole, not cut short.
TEST_F(ChrNatives, ControllerAreaBytesStayInsideTheArea) {
  void *o = bound(1);
  sActor *a = &actor[1];
  // Size 2 at offset 4 stores the low half of the value: DD at 4, CC at 5. Byte 6 stays 0, so the
  // upper half is dropped.
  u32 set[4] = {w(o), 4, 0xAABBCCDDu, 2};
  Java_zorv_Chr_setArgs__III(nullptr, set, nullptr);
  EXPECT_EQ(a->work[4], 0xDD);
  EXPECT_EQ(a->work[5], 0xCC);
  EXPECT_EQ(a->work[6], 0);
  u32 get[3] = {w(o), 4, 2}, result = 0xFFFFFFFF;
  Java_zorv_Chr_getArgs__II(nullptr, get, &result);
  // The result word began as all ones, so this also shows that the two bytes are zero-extended.
  EXPECT_EQ(result, 0xCCDDu);

  // Covers the complete actor and not just work, because an overrun would land in the fields
  // around the area.
  const std::vector<u8> before((const u8 *)a, (const u8 *)(a + 1));
  zt::StderrCapture err;
  // Four bytes at 1022 would end at 1026, past the 1024 bytes of the area.
  u32 edge[4] = {w(o), 1022, 0xFFFFFFFF, 4};
  Java_zorv_Chr_setArgs__III(nullptr, edge, nullptr);
  // The object form copies two words, so 1020 + 8 = 1028 is too far as well.
  u32 object_form[4] = {w(o), 1020, w(o), 0};
  Java_zorv_Chr_setArgs__ILjava_lang_Object_I(nullptr, object_form, nullptr);
  EXPECT_EQ(std::vector<u8>((const u8 *)a, (const u8 *)(a + 1)), before) << "nothing outside the area";
  EXPECT_NE(err.take().find("leave the controller area"), std::string::npos);
  // The last offset that fits: 1016 + 8 = 1024. The object's second word must then fill the final
  // four bytes, from 1020 on.
  u32 inside[4] = {w(o), 1016, w(o), 0};
  Java_zorv_Chr_setArgs__ILjava_lang_Object_I(nullptr, inside, nullptr);
  u32 word1;
  memcpy(&word1, a->work + 1020, 4);
  EXPECT_EQ(word1, ((const u32 *)o)[1]);
}

// Goes through the three outcomes of setShadow: a row taken and reused for the same character, a
// definition cut because it has no end, and a refusal when no row is free.
TEST_F(ChrNatives, DropShadowRows) {
  void *o = bound(1, 0x1001), *p = bound(2, 0x1002);
  ScriptArray *def = newArray(classByte, 9);
  ASSERT_NE(def, nullptr);
  // The end pair is two 255 bytes three apart, here at 3 and 6. The two 9s behind it belong to the
  // definition and must be copied too.
  const u8 bytes[9] = {1, 2, 3, 255, 0, 0, 255, 9, 9};
  memcpy(def->elements, bytes, 9);
  u32 args[2] = {w(o), w(def)};
  Java_zorv_Chr_setShadow__aB(nullptr, args, nullptr);
  Java_zorv_Chr_setShadow__aB(nullptr, args, nullptr);
  int own = 0;
  // A row in use by a script has mask -1 and the actor's id. The second call must find the row by
  // that id and reuse it.
  for (int i = 0; i < 8; i++) own += DropShadowDefineTable[i].mask == -1 && DropShadowDefineTable[i].id == 0x1001;
  EXPECT_EQ(own, 1) << "the same row twice";
  EXPECT_EQ(DropShadowDefineTable[7].id, 0x1001) << "the last free row";
  EXPECT_EQ(memcmp(DropShadowDefineTable[7].definition, bytes, 9), 0);

  // No end pair: cut and ended; nothing past the buffer.
  ScriptArray *open = newArray(classByte, 300);
  memset(open->elements, 7, 300);
  u32 open_args[2] = {w(p), w(open)};
  zt::StderrCapture err;
  Java_zorv_Chr_setShadow__aB(nullptr, open_args, nullptr);
  const std::string cut_log = err.take();
  // Row 7 is taken by the first actor and free rows are handed out from the end, so the second
  // actor gets row 6.
  const u8 *buf = DropShadowDefineTable[6].definition;
  EXPECT_EQ(DropShadowDefineTable[6].id, 0x1002);
  // The cut places the end pair itself, at 249 and 249 + 3 = 252, so a reader of the definition
  // still finds an end inside the buffer.
  EXPECT_EQ(buf[249], 255);
  EXPECT_EQ(buf[252], 255);
  EXPECT_EQ(buf[255], 0) << "the last byte of the buffer is not written";
  EXPECT_NE(cut_log.find("without its end pair"), std::string::npos);

  // A full table stores nothing.
  for (int i = 0; i < 8; i++) DropShadowDefineTable[i] = {-1, (u16)(0x2000 + i), DropShadowDefineTable[i].definition};
  // The eight rows now carry ids 0x2000 to 0x2007, so 0x1004 finds neither a row of its own nor a
  // free one.
  void *q = bound(4, 0x1004);
  u32 q_args[2] = {w(q), w(def)};
  zt::StderrCapture full;
  Java_zorv_Chr_setShadow__aB(nullptr, q_args, nullptr);
  const std::string full_log = full.take();
  for (int i = 0; i < 8; i++) EXPECT_EQ(DropShadowDefineTable[i].id, 0x2000 + i);
  EXPECT_NE(full_log.find("asm1"), std::string::npos);
}

// getScale hands back one shared vector object, so a second call overwrites what the first
// returned; a script has to copy the values it wants to keep.
TEST_F(ChrNatives, ScaleVectorAndRotationCopies) {
  void *o = bound(1), *p = bound(2);
  actor[1].scale = {1, 2, 3, 1};
  actor[2].scale = {4, 5, 6, 1};
  // Starting at 0 makes a native that never writes its result fail the check below.
  u32 r1 = 0, r2 = 0;
  u32 a1[1] = {w(o)}, a2[1] = {w(p)};
  Java_zorv_Chr_getScale__(nullptr, a1, &r1);
  Java_zorv_Chr_getScale__(nullptr, a2, &r2);
  ASSERT_NE(r1, 0u);
  EXPECT_EQ(r1, r2);
  void *v = (void *)(uintptr_t)r2;
  EXPECT_EQ(JNI_isInstanceOf(v, classJava_zorv_util_Vector4f), 1);
  // The values are those of actor 2, the later call, even though r1 names the same object.
  EXPECT_EQ(field(v, "x"), 4.0f);
  EXPECT_EQ(field(v, "z"), 6.0f);

  actor[1].rotation[1] = 3.1415927f / 2;
  Java_zorv_Chr_stop__(nullptr, a1, nullptr);
  EXPECT_FLOAT_EQ(field(o, "ry"), 3.1415927f / 2) << "stop leaves radians";
  // getRotate converts the actor's angle and writes degrees into the field where stop had just put
  // radians, so the unit of ry depends on which native ran last.
  Java_zorv_Chr_getRotate__(nullptr, a1, nullptr);
  EXPECT_FLOAT_EQ(field(o, "ry"), 90.0f);
}

// Point lights 0-2 take a colour or a position; index 3 and up change
// nothing; the reset clears the colours and the switch.
TEST_F(ChrNatives, PointLightsByIndex) {
  void *o = bound(1);
  sActor &a = actor[1];
  u32 col[5] = {w(o), 2, f(0.5f), f(0.25f), f(1.0f)};
  Java_zorv_Chr_setPointLightCol__IFFF(nullptr, col, nullptr);
  EXPECT_EQ(a.point_colour[2].x, 0.5f);
  EXPECT_EQ(a.point_colour[2].y, 0.25f);
  EXPECT_EQ(a.point_colour[2].z, 1.0f);
  // Setting a colour also switches two flags on, one for the actor's own environment and one for
  // drawing point lights; without the second there would be nothing for the reset to clear.
  EXPECT_NE(a.flags & ACT_F_OWN_ENV, 0u);
  EXPECT_NE(a.draw_flags & ACT_D_POINT_LIGHTS, 0u);
  u32 pos[5] = {w(o), 0, f(10.0f), f(-20.0f), f(30.0f)};
  Java_zorv_Chr_setPointLightPos__IFFF(nullptr, pos, nullptr);
  EXPECT_EQ(a.point_position[0].x, 10.0f);
  EXPECT_EQ(a.point_position[0].y, -20.0f);
  EXPECT_EQ(a.point_position[0].z, 30.0f);
  EXPECT_EQ(a.point_colour[0].x, 0.0f) << "a position leaves the colours";

  // Taken after the valid calls, so the comparison covers the two calls with index 3 alone.
  const std::vector<u8> before = zt::bytes_of(&a, sizeof a);
  u32 out[5] = {w(o), 3, f(9.0f), f(9.0f), f(9.0f)};
  Java_zorv_Chr_setPointLightCol__IFFF(nullptr, out, nullptr);
  Java_zorv_Chr_setPointLightPos__IFFF(nullptr, out, nullptr);
  EXPECT_EQ(zt::bytes_of(&a, sizeof a), before) << "light 3 does not exist";

  u32 reset[1] = {w(o)};
  Java_zorv_Chr_setPointLightReset__(nullptr, reset, nullptr);
  EXPECT_EQ(a.point_colour[2].x, 0.0f);
  EXPECT_EQ(a.draw_flags & ACT_D_POINT_LIGHTS, 0u);
  EXPECT_EQ(a.point_position[0].x, 10.0f) << "the reset keeps the positions";
}

// Wrong receivers, wrong peers and wrong arguments must leave the actor table untouched, and a
// native that refuses twice logs once.
TEST_F(ChrNatives, ForgedPeersAndForeignArgumentsChangeNothing) {
  void *o = bound(1);
  void *forged = newObject(chr_class);
  // Written straight into the field because setPeer would refuse it: the address is 4 bytes into
  // actor 1, not the start of an entry.
  xtk_set_field_word(forged, "peer", w(&actor[1]) + 4);
  const std::vector<u8> before((const u8 *)actor, (const u8 *)(actor + ACT_COUNT));
  zt::StderrCapture err;
  u32 sig[2] = {w(forged), 9};
  Java_zorv_Chr_signal__I(nullptr, sig, nullptr);
  Java_zorv_Chr_signal__I(nullptr, sig, nullptr);
  u32 bad_peer[2] = {w(forged), w(&actor[2]) + 8};
  Java_zorv_Chr_setPeer__Ljava_lang_Object_(nullptr, bad_peer, nullptr);
  ScriptObject *text = Const2JavaString(loadConstString("abc", 3));
  // The receiver is valid and wait is 1, so a move that went ahead with the string as its target
  // would set the busy flag on actor 1 and change the snapshot.
  u32 move[4] = {w(o), 30, w(text), 1};
  Java_zorv_Chr_move__ILjava_lang_Object_Z(nullptr, move, nullptr);
  EXPECT_EQ(std::vector<u8>((const u8 *)actor, (const u8 *)(actor + ACT_COUNT)), before);
  const std::string log = err.take();
  const size_t at = log.find("Java_zorv_Chr_signal__I");
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("Java_zorv_Chr_signal__I", at + 1), std::string::npos) << "once per native";
  EXPECT_NE(log.find("Chr.setPeer"), std::string::npos);
  EXPECT_NE(log.find("the argument is no character"), std::string::npos);
  // The refused setPeer leaves the old word standing; it neither stores the new bad address nor
  // clears the field.
  EXPECT_EQ(xtk_field_word(forged, "peer"), w(&actor[1]) + 4);
}

}  // namespace
