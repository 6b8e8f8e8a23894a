// Character natives that reach the look-at state, the player at the fixed
// model addresses and the hair follow on setTranslate.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/actors/map_unit.h"
#include "game1/actors/sequence.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/toolkit.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/script_rig.h"
#include "support/script_words.h"

namespace {

// Bound once to the recorder's own vector, so a note written by a running script shows up here
// without copying. The contents outlive a test, which is why SetUp clears them.
std::vector<s32> &notes = zt::script_notes();
constexpr auto note = zt::script_note;

constexpr auto f = zt::float_word;
constexpr auto w = zt::address_word;
// Single precision on purpose: the expected angles are then worked out in f32 like the stored
// ones, and EXPECT_FLOAT_EQ has only the last bits to forgive.
constexpr f32 kPi = 3.1415927f;

using zt::bytes_of;

// Puts the global tables the look natives touch into a known state around each test. Most tests
// call a native directly with a hand-built word array and then read the actor table; one goes
// through LookScript and its thread instead.
class ChrLook : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stands first because a fatal failure in SetUp keeps the test body from running, so no object
    // address is turned into a 32-bit word when the memory setup failed.
    ASSERT_TRUE(zt::console_windows());
    ACT_init();
    memset(actSequence, 0, sizeof actSequence);
    memset(MapUnit, 0, sizeof MapUnit);
    memset(GameResource, 0, sizeof GameResource);
    GameLoopState.player = nullptr;
    notes.clear();
    // LookScript's note calls land in the recorder, which makes the order of the script's steps
    // visible to the test.
    jvm_native_override_for_tests("Java_LookScript_note__I", note);
    // Loaded up front because the tests create objects straight from classJava_zorv_Chr and
    // classJava_zorv_Unit without loading them again.
    ASSERT_NE(rig.load("zorv/Chr"), nullptr);
    ASSERT_NE(rig.load("zorv/Unit"), nullptr);
  }
  void TearDown() override {
    // The setPlayer tests write made-up resource blocks and a player pointer into globals; both
    // are wiped so that later tests in the same process do not find them.
    memset(GameResource, 0, sizeof GameResource);
    GameLoopState.player = nullptr;
    ACT_init();
  }
  // Gives a Chr object whose peer is actor[slot], so a test can call a native on the object and
  // check that table entry.
  void *chr(int slot) { return zt::chr_object(classJava_zorv_Chr, slot); }
  zt::ScriptRig rig;
};

// Runs one native per case on actor 2 and checks only the fields that native owns. Actor 5 and map
// unit 3 serve as targets; the table is reset before each case, so no case sees the look state of
// the one before.
TEST_F(ChrLook, EachNativeSetsItsPartOfTheLookState) {
  void *o = chr(2), *other = chr(5);
  void *u = newObject(classJava_zorv_Unit);
  // The peer word is the address of the table entry itself, which is what look_unit is later
  // expected to store in look_words[0].
  xtk_set_field_word(u, "peer", w(&MapUnit[3]));
  struct Case {
    const char *what;
    ScriptNative fn;
    // An object argument is listed as 0, because the table is static while the objects are made on
    // each run. The 0 also reserves args[1], which the loop overwrites before the vector is
    // padded.
    std::vector<u32> args;  // after the receiver
    // A plain function pointer is enough because the lambdas capture nothing; they reach targets
    // through the global tables.
    void (*check)(const sActor &a);
  };
  static const Case cases[] = {
      {"look_camera", Java_zorv_Chr_look_camera__, {}, [](const sActor &a) { EXPECT_EQ(a.look_kind, 2); }},
      {"look_char", Java_zorv_Chr_look_char__Ljava_lang_Object_, {0},
       [](const sActor &a) {
         EXPECT_EQ(a.look_kind, 4);
         // The target is kept as the 32-bit address of its actor, not of the script object that
         // was passed.
         EXPECT_EQ(a.look_words[0], w(&actor[5]));
       }},
      {"look_unit", Java_zorv_Chr_look_unit__Ljava_lang_Object_, {0},
       [](const sActor &a) {
         EXPECT_EQ(a.look_kind, 5);
         EXPECT_EQ(a.look_words[0], w(&MapUnit[3]));
       }},
      {"look_point", Java_zorv_Chr_look_point__FFF, {f(1.0f), f(2.0f), f(3.0f)},
       [](const sActor &a) {
         EXPECT_EQ(a.look_kind, 3);
         EXPECT_EQ(a.look.target_point[0], 1.0f);
         EXPECT_EQ(a.look.target_point[2], 3.0f);
       }},
      {"look_eye_set takes degrees", Java_zorv_Chr_look_eye_set__FF, {f(90.0f), f(-10.0f)},
       [](const sActor &a) {
         // Setting the eye angles also changes this word to 14, the same word look_eye_control
         // sets to its argument. The angles are converted by degrees / 180 * pi, so 90 becomes
         // about 1.5708 and -10 about -0.1745.
         EXPECT_EQ(a.look_words[1], 14u);
         EXPECT_FLOAT_EQ(a.look.eye_script_yaw, kPi / 2);
         EXPECT_FLOAT_EQ(a.look.eye_script_pitch, -10.0f / 180.0f * kPi);
       }},
      {"look_eye_control", Java_zorv_Chr_look_eye_control__I, {8}, [](const sActor &a) { EXPECT_EQ(a.look_words[1], 8u); }},
      {"look_speed", Java_zorv_Chr_look_speed__F, {f(0.5f)},
       [](const sActor &a) {
         EXPECT_EQ(a.look.body_weight, 0.5f);
         // The two speeds are separate weights: setting one must leave the other at 1.0. The next
         // case checks the same thing the other way round.
         EXPECT_EQ(a.look.eye_weight, 1.0f);
       }},
      {"look_eye_speed", Java_zorv_Chr_look_eye_speed__F, {f(0.25f)},
       [](const sActor &a) {
         EXPECT_EQ(a.look.eye_weight, 0.25f);
         EXPECT_EQ(a.look.body_weight, 1.0f);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ACT_init();
    // ACT_init has just reset the table the objects point into. The peers are still valid
    // addresses, but the slots and ids have to be written again; an id of 0 is what an unused
    // entry has.
    actor[2].slot = 2;
    actor[2].id = 0x1002;
    actor[5].slot = 5;
    actor[5].id = 0x1005;
    std::vector<u32> args = c.args;
    // Word 0 is the receiver, so the first script argument sits at index 1.
    args.insert(args.begin(), w(o));
    if (c.fn == Java_zorv_Chr_look_char__Ljava_lang_Object_) args[1] = w(other);
    if (c.fn == Java_zorv_Chr_look_unit__Ljava_lang_Object_) args[1] = w(u);
    // Pads short calls with zeros up to the longest form, look_point, which takes the receiver and
    // three floats.
    args.resize(4);
    c.fn(nullptr, args.data(), nullptr);
    c.check(actor[2]);
  }
}

// Gives actor 1 a character target and fills the look block with a nonzero pattern, then resets
// it. Anything look_default fails to clear, or clears although it should be kept, shows up in the
// byte checks below.
TEST_F(ChrLook, LookDefaultClearsAllButTheHeadPoint) {
  void *o = chr(1), *other = chr(6);
  sActor &a = actor[1];
  u32 look[2] = {w(o), w(other)};
  Java_zorv_Chr_look_char__Ljava_lang_Object_(nullptr, look, nullptr);
  a.look_words[1] = 9;
  memset(&a.look, 0x3F, sizeof a.look);  // every float about 0.75
  // Copied before the reset, since the comparison needs the pattern as it stood and a is a
  // reference to the live actor.
  const f32 head[4] = {a.look.head_point[0], a.look.head_point[1], a.look.head_point[2], a.look.head_point[3]};
  u32 self[1] = {w(o)};
  Java_zorv_Chr_look_default__(nullptr, self, nullptr);
  EXPECT_EQ(a.look_kind, 1);
  EXPECT_EQ(a.look_words[0], 0u);
  EXPECT_EQ(a.look_words[1], 0u);
  EXPECT_EQ(a.look.body_weight, 1.0f);
  EXPECT_EQ(a.look.eye_weight, 1.0f);
  EXPECT_EQ(memcmp(a.look.head_point, head, sizeof head), 0) << "bytes 48-63 kept";
  const u8 *p = (const u8 *)&a.look;
  // Starts at 8 to pass over the two weights, which were just checked to be 1.0 and so are not
  // zero bytes. Bytes 48 to 63 are the four head_point floats, compared separately above. ASSERT
  // stops at the first wrong byte.
  for (size_t i = 8; i < sizeof a.look; i++)
    if (i < 48 || i >= 64) {
      ASSERT_EQ(p[i], 0) << "byte " << i;
    }
}

// Drives the same natives from script code: a thread started by startWatch, then two direct runs
// that replace and reset the look.
TEST_F(ChrLook, TheCharactersOwnThreadTurnsItsLook) {
  rig.run("LookScript", "make");
  // The static holds an object address as a signed int. Going through u32 first keeps an address
  // with its top bit set from being sign-extended into a wrong 64-bit pointer.
  sActor *a = xtk_peer_actor((void *)(uintptr_t)(u32)rig.static_int("LookScript", "made"));
  sActor *b = xtk_peer_actor((void *)(uintptr_t)(u32)rig.static_int("LookScript", "other"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  rig.run("LookScript", "startWatch");
  JTHREAD_cntl();
  // Both notes are there after a single JTHREAD_cntl, so nothing between them made the thread give
  // up its turn.
  EXPECT_EQ(notes, (std::vector<s32>{1, 2}));
  EXPECT_EQ(a->look_kind, 4);
  EXPECT_EQ(a->look_words[0], w(b));
  EXPECT_EQ(a->look_words[1], 14u);
  EXPECT_FLOAT_EQ(a->look.eye_script_yaw, 10.0f / 180.0f * kPi);
  EXPECT_EQ(a->look.body_weight, 0.5f);
  EXPECT_EQ(a->look.eye_weight, 0.25f);
  rig.run("LookScript", "point");
  EXPECT_EQ(a->look_kind, 3);
  EXPECT_EQ(a->look.target_point[1], 2.0f);
  // The second script step also replaces the 14 left by the thread with 8, so this word is not
  // tied to the first eye setting.
  EXPECT_EQ(a->look_words[1], 8u);
  rig.run("LookScript", "reset");
  EXPECT_EQ(a->look_kind, 1);
  // The y of 2.0 set by point is gone again, which shows that the reset clears the target and not
  // just the kind.
  EXPECT_EQ(a->look.target_point[1], 0.0f);
}

// Covers wrong receivers and wrong targets. Each call must leave the whole actor table as it was
// and report itself on stderr once per native, however often it is repeated.
TEST_F(ChrLook, ForgedPeersAndForeignTargetsChangeNothing) {
  void *o = chr(1), *c = chr(2);
  void *forged = newObject(classJava_zorv_Chr);
  // Points 12 bytes into actor 1. The address lies inside the table but is not the start of an
  // entry, so a plain range check would let it through.
  xtk_set_field_word(forged, "peer", w(&actor[1]) + 12);
  void *u = newObject(classJava_zorv_Unit);
  xtk_set_field_word(u, "peer", w(&MapUnit[2]) + 4);
  ScriptObject *text = Const2JavaString(loadConstString("abc", 3));
  // Taken after the objects are made, since binding them writes to the actor table.
  const std::vector<u8> before = bytes_of(actor, sizeof actor);
  zt::StderrCapture err;
  u32 on_forged[4] = {w(forged), f(1), f(2), f(3)};
  Java_zorv_Chr_look_point__FFF(nullptr, on_forged, nullptr);
  Java_zorv_Chr_look_point__FFF(nullptr, on_forged, nullptr);
  Java_zorv_Chr_look_default__(nullptr, on_forged, nullptr);
  // The receiver is valid in all three pairs, so only the target can be the reason for a refusal.
  // A write that slipped through would change actor 1.
  u32 string_target[2] = {w(o), w(text)}, unit_as_chr[2] = {w(o), w(u)}, chr_as_unit[2] = {w(o), w(c)};
  Java_zorv_Chr_look_char__Ljava_lang_Object_(nullptr, string_target, nullptr);
  Java_zorv_Chr_look_char__Ljava_lang_Object_(nullptr, unit_as_chr, nullptr);
  Java_zorv_Chr_look_unit__Ljava_lang_Object_(nullptr, chr_as_unit, nullptr);
  // Here the class is the right one for look_unit, but the peer is 4 bytes past MapUnit[2]. This
  // call tests the address check, the one above it the class check.
  Java_zorv_Chr_look_unit__Ljava_lang_Object_(nullptr, unit_as_chr, nullptr);
  EXPECT_EQ(bytes_of(actor, sizeof actor), before);
  const std::string log = err.take();
  const std::string line = "Java_zorv_Chr_look_point__FFF: the receiver is no character";
  const size_t at = log.find(line);
  EXPECT_NE(at, std::string::npos) << log;
  // Searching from at + 1 finds a second copy of the line if there is one; the native ran twice
  // with the same forged receiver.
  EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "once per native";
  EXPECT_NE(log.find("Java_zorv_Chr_look_char__Ljava_lang_Object_: the argument"), std::string::npos) << log;
  EXPECT_NE(log.find("Java_zorv_Chr_look_unit__Ljava_lang_Object_: the argument"), std::string::npos) << log;
}

// With the expected resource layout, setPlayer creates a body actor and a face actor for the party
// leader, binds the body to the Chr and stores it as the player.
TEST_F(ChrLook, SetPlayerBuildsTheLeaderAtTheFixedAddresses) {
  PartyDataGet()->leader_id = 3;
  GameResource[0] = {0x1000000, 0x12A000, 0, 0};
  // Slot 1 starts exactly where slot 0 ends: 0x1000000 + 0x12A000 = 0x112A000. Its type of 9 is
  // the second condition; the test below breaks the size and the type one at a time.
  GameResource[1] = {0x112A000, 0x100, 1234, 9};
  void *o = newObject(classJava_zorv_Chr);
  u32 self[1] = {w(o)};
  Java_zorv_Chr_setPlayer__(nullptr, self, nullptr);
  EXPECT_EQ(xtk_field_word(o, "id"), 3u) << "the leader's character id";
  sActor *a = xtk_peer_actor(o);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->id, 3);
  EXPECT_EQ(w(a->model), 0x1000000u);
  // Model, textures and joints are fixed offsets from the arena's base. The texture lies at
  // 0x1000000 + 0x70800 and the joints at 0x1000000 + 0xB1000, both well inside the 0x12A000
  // bytes.
  EXPECT_EQ(a->texture, 0x1070800u);
  EXPECT_EQ(w(a->joints), 0x10B1000u);
  EXPECT_EQ(w(a->packs[0]), 0x10E7000u);
  EXPECT_EQ(a->update, nullptr);
  EXPECT_EQ(GameLoopState.player, a);
  sActor *face = &actor[ACT_COUNT - 1];
  EXPECT_EQ(face->id, 3) << "the face takes the last free slot";
  EXPECT_EQ(face->kind, 1);
  EXPECT_EQ(w(face->model), 0x10B4000u);
  EXPECT_EQ(w(face->joints), 0x10E6000u);
  EXPECT_EQ(face->texture, 0x1070800u) << "the face shares the body's textures";
  EXPECT_EQ(face->shadow_type, 0);
  EXPECT_EQ(face->flags & ACT_F_SHADOW, 0u);
  // The face hangs on the body actor, and its own shadow flag is off.
  EXPECT_EQ(face->parent, a);
}

// Each case breaks one of the two layout conditions and keeps the other. setPlayer must then still
// adopt the Chr's existing actor as the player, but load no model and create no face.
TEST_F(ChrLook, SetPlayerWithoutTheFixedArenaOnlyTakesThePeer) {
  struct Case {
    const char *what;
    s32 size, type;
  };
  static const Case cases[] = {
      {"another arena size", 0x129000, 9},
      {"slot 1 not a work block", 0x12A000, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ACT_init();
    // Both values are written in each round, so the size left by the first case cannot decide the
    // second.
    GameResource[0].size = c.size;
    GameResource[1].type = c.type;
    void *o = chr(4);
    // A non-null update function is planted first; otherwise the null check below would pass even
    // if setPlayer never cleared it.
    actor[4].update = ACT_updateSequence;
    u32 self[1] = {w(o)};
    Java_zorv_Chr_setPlayer__(nullptr, self, nullptr);
    EXPECT_EQ(xtk_peer_actor(o), &actor[4]);
    EXPECT_EQ(actor[4].update, nullptr);
    EXPECT_EQ(actor[4].model, nullptr);
    EXPECT_EQ(GameLoopState.player, &actor[4]);
    for (int i = 0; i < ACT_COUNT; i++)
      if (i != 4) {
        EXPECT_EQ(actor[i].id, 0) << "no actor made in slot " << i;
      }
  }
}

// A set bit 0 in follow_flags is replaced by the value 2, and other values stay. So 1 and 3 both
// become 2, while 0 and 2 are unchanged.
TEST_F(ChrLook, SetTranslateRestartsAFollowingHair) {
  void *o = chr(3);
  sActor &a = actor[3];
  xtk_set_field_word(o, "py", f(1.5f));
  u32 self[1] = {w(o)};
  for (u8 mode : {u8(0), u8(1), u8(2), u8(3)}) {
    a.follow_flags = mode;
    Java_zorv_Chr_setTranslate__(nullptr, self, nullptr);
    EXPECT_EQ(a.follow_flags, (mode & 1) ? 2 : mode) << int(mode);
  }
  EXPECT_EQ(a.position.y, 1.5f);
  // The height from the object's py field goes to the actor's position and to its ground height,
  // so the two cannot disagree after a jump.
  EXPECT_EQ(a.ground.height, 1.5f);
}

}  // namespace
