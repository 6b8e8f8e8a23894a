// The Runtime natives from compiled scripts: registers, the jump protocol
// and what a jump does, party-data keys and their refusals, character ids,
// mail queries against a mail box, the steps around a mini-game, movie
// names, flag fields and the low-byte results.
#include "game1/script/natives/runtime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_proc.h"
#include "game1/devtools/capture.h"
#include "game1/engine/cd.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/effect/defocus.h"
#include "game1/field/lights.h"
#include "game1/script/natives/natives.h"
#include "game1/stage/resource.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "game1/world/script_flags.h"
#include "platform/core/core.h"
#include "platform/core/program.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/fake_tsd.h"
#include "support/nml_rig.h"
#include "support/script_rig.h"
#include "support/script_words.h"

namespace {

std::vector<s32> &notes = zt::script_notes();
constexpr auto note = zt::script_note;

// The stub notes of a run with tracing on, so every call is named.
class TraceScope {
 public:
  // The former value is kept and restored, not simply set to 0, so tracing that was already on
  // stays on after the scope.
  TraceScope() : saved_(pc_trace) { pc_trace = 1; }
  ~TraceScope() { pc_trace = saved_; }

 private:
  u32 saved_;
};

using zt::in_order;

class Runtime : public ::testing::Test {
 protected:
  void SetUp() override {
    notes.clear();
    jvm_native_override_for_tests("Java_RuntimeScript_note__I", note);
    memset(&GameLoopState, 0, 256);
    memset(&SaveData, 0, sizeof SaveData);
    // 255 marks a free mail box entry. This has to follow the clearing of the save data, because a
    // box of zeros would read as full of mail 0.
    memset(SaveData.mailBox, 255, sizeof SaveData.mailBox);
    ACT_init();
  }
  void TearDown() override {
    // The player points into the actor table that the next test initialises again, and the talk
    // lock is also global, so both are released here.
    GameLoopState.player = nullptr;
    SCRIPT_talkIgnoreClr();
  }
  // The word is stored raw, so the same helper serves negative numbers, keys and object addresses.
  // f->value holds the address of the static's storage.
  void set_static(const char *field, u32 value) {
    ScriptField *f = lookupClassField(rig.load("RuntimeScript"), loadConstString2(field, -1), 1);
    ASSERT_NE(f, nullptr) << field;
    *(u32 *)(uintptr_t)f->value = value;
  }
  // Builds a script string by hand: a byte array with the text, whose address goes into the second
  // word of the string object. No terminator is added; the array's length is the string's length,
  // which lets the movie test hit 50 and 51 exactly.
  void set_name(const std::string &text) {
    ScriptObject *s = newObject(classString);
    ScriptArray *a = newArray(classByte, (int)text.size());
    ASSERT_TRUE(s && a);
    memcpy(a->elements, text.data(), text.size());
    ((u32 *)s)[1] = (u32)(uintptr_t)a;
    set_static("name", (u32)(uintptr_t)s);
  }
  zt::ScriptRig rig;
};

TEST_F(Runtime, RegisterIndexesAreTakenModulo32) {
  rig.run("RuntimeScript", "registers");
  // An index of 33, for example, is register 1, and 63 is register 31.
  EXPECT_EQ(notes, (std::vector<s32>{7, 9}));
  EXPECT_EQ(VMRegister[1], 7);
  EXPECT_EQ(VMRegister[31], 9);
}

TEST_F(Runtime, JumpCFEndsItsThreadAndJumpsInTheSameFrameBeforeAnyOtherThread) {
  // An entrance other than 0 is needed to tell "kept" from "cleared" when the jump passes -1.
  GameLoopState.entrance = 5;
  set_static("scene", 120);
  set_static("entrance", (u32)-1);
  rig.start("RuntimeScript", "jumpField");
  // The second thread is started before the frame runs. It would leave its own note if the jump
  // let the frame go on.
  rig.start("RuntimeScript", "other");
  JTHREAD_cntl();
  // The jump starts the script machine again: the threads are gone with it.
  EXPECT_EQ(notes, std::vector<s32>{1}) << "nothing after the call, no other thread";
  EXPECT_EQ(jthreadResetFunc, nullptr) << "the reset ran once";
  EXPECT_EQ(GameLoopState.sceneId, 120);
  EXPECT_EQ(GameLoopState.entrance, 5) << "entrance -1 keeps it";
  EXPECT_EQ(SCRIPT_talkIgnoreGet(), 1);
  EXPECT_EQ(args_jump[0], 120);
  // The raw argument is still -1 here, although the game state keeps entrance 5: the -1 is
  // interpreted when the jump is carried out, not when it is recorded.
  EXPECT_EQ(args_jump[1], -1);
}

TEST_F(Runtime, AJumpStoresItsEntranceAndJumpEventKeepsTheCurrentOne) {
  struct Case {
    const char *method;
    s32 scene, entrance;
    s32 scene_after;
    s16 entrance_after;
  };
  // Bits 16 and 17 of the scene word are dropped: 0x30000 | 77 is stored as 77. Bit 28 survives,
  // and jumpEvent adds it by itself. The entrance is cut to 16 bits, so 0x10007 becomes 7.
  static const Case cases[] = {
      {"jumpField", 0x30000 | 77, 3, 77, 3},          // option bits are not stored
      {"jumpEvent", 55, 9, 0x10000000 | 55, 5},       // the event keeps entrance 5
      {"jumpField", 0x10000000 | 12, 0x10007, 0x10000000 | 12, 7},  // low 16 bits
  };
  for (const Case &c : cases) {
    // Restored for each row, since the first one leaves 3 behind and the event row expects 5.
    GameLoopState.entrance = 5;
    set_static("scene", (u32)c.scene);
    set_static("entrance", (u32)c.entrance);
    rig.start("RuntimeScript", c.method);
    JTHREAD_cntl();
    EXPECT_EQ(GameLoopState.sceneId, c.scene_after) << c.method;
    EXPECT_EQ(GameLoopState.entrance, c.entrance_after) << c.method;
  }
}

TEST_F(Runtime, TheScenes9998And9999SetTheGameEndBits) {
  // 9997 is the neighbour that must set neither bit. The flags are cleared inside the loop because
  // the bits of an earlier scene would otherwise still be there.
  for (s32 scene : {9998, 9999, 9997}) {
    GameLoopState.flags = 0;
    Java_zorv_util_Runtime_jump_sub(scene, -1);
    EXPECT_EQ(GameLoopState.flags & 0x88000000u, scene == 9997 ? 0u : 0x88000000u) << scene;
  }
  TraceScope trace;
  zt::StderrCapture err;
  field_calls_clear_for_tests();
  Java_zorv_util_Runtime_jump_sub(9998, -1);
  const std::string log = err.take();
  // The per-scene reset stops the enemies' sounds before the scene loads.
  EXPECT_NE(log.find("res: scene cf9998"), std::string::npos) << log;
  const std::string calls = field_calls_for_tests();
  EXPECT_NE(calls.find("GameMovieStop()"), std::string::npos) << calls;
  EXPECT_NE(calls.find("EnemySound_StopAll(1)"), std::string::npos);
}

TEST_F(Runtime, AReturnPointJumpPutsThePlayerBackWhereItWas) {
  sActor *p = ACT_create(0, 1);
  ASSERT_NE(p, nullptr);
  GameLoopState.player = p;
  GameLoopState.sceneId = 44;
  p->position = ZglVector{1.0f, 2.0f, 3.0f, 1.0f};
  // The return point takes the scene and the position as they are now, 44 and (1, 2, 3). Both are
  // changed afterwards so that putting them back is visible.
  Java_zorv_util_Runtime_esmSetRetPoint__(nullptr, nullptr, nullptr);
  p->position = ZglVector{9.0f, 9.0f, 9.0f, 1.0f};
  GameLoopState.sceneId = 50;
  // esmExit marks its calling thread as yielded and finished, so unlike the call above it needs a
  // real thread.
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_DEFAULT, 4, 64);
  Java_zorv_util_Runtime_esmExit__(t, nullptr, nullptr);
  EXPECT_EQ(SCRIPT_talkIgnoreGet(), 0) << "esmExit takes no talk lock";
  EXPECT_EQ(t->flags & (JTHREAD_YIELDED | JTHREAD_FINISHED), JTHREAD_YIELDED | JTHREAD_FINISHED);
  ASSERT_EQ(jthreadResetFunc, scriptReset_esmExit);
  // Up to here the jump is merely pending: esmExit has ended the thread and left a reset function.
  // This call runs it, and the scene and position change then.
  JNI_catchException();
  EXPECT_EQ(GameLoopState.sceneId, 44);
  EXPECT_EQ(p->position.x, 1.0f);
  EXPECT_EQ(p->position.z, 3.0f);
  EXPECT_TRUE(p->ground.flags & 0x1000);
}

TEST_F(Runtime, AJumpWordWithBit16KeepsTheMusic) {
  zt::fake_tsd_install();
  zgl_sound_client_reset_for_tests();
  zglSoundInitial();
  ASSERT_TRUE(zt::fake_tsd_settle());
  // Music has to be loaded before there is anything to fade. The data is 80 zero bytes with its
  // own size written at byte 8.
  std::vector<u8> smd(80, 0);
  const u32 size = 80;
  memcpy(smd.data() + 8, &size, 4);
  ASSERT_EQ(zglSoundSendSmd2(smd.data(), 1), 1);
  struct Case {
    s32 scene;
    size_t fades;
  };
  // The row that keeps the music comes first, so the music is still there for the second row to
  // fade.
  static const Case cases[] = {{0x10000 | 120, 0}, {120, 1}};
  for (const Case &c : cases) {
    // Settled once before the list is cleared, so that calls of earlier work are not counted, and
    // again after the jump, so that its own calls have arrived.
    ASSERT_TRUE(zt::fake_tsd_settle());
    zt::fake_tsd_clear_calls();
    Java_zorv_util_Runtime_jump_sub(c.scene, -1);
    ASSERT_TRUE(zt::fake_tsd_settle());
    size_t fades = 0;
    for (const zt::FakeTsdCall &call : zt::fake_tsd_calls())
      if (call.fno == 55) {
        fades++;
        EXPECT_EQ(call.head.word[1], 500u) << "a fade over 1000";
      }
    EXPECT_EQ(fades, c.fades) << std::hex << c.scene;
  }
}

TEST_F(Runtime, PartyDataKeysAddressTheirSectionsAndWidths) {
  u8 *party = (u8 *)&SaveData.party;
  PartyDataGet()->leader_id = 0xFFFE;
  // The top byte of a key is the width, the next the section, the low 16 bits the offset. Here
  // that is width 1 (16 bits), section 0 and offset 0x2C, the leader id; 0xFFFE must come back as
  // -2.
  set_static("key", 0x0100002Cu);
  rig.run("RuntimeScript", "getKey");
  EXPECT_EQ(notes, std::vector<s32>{-2}) << "the leader id as a signed 16-bit value";

  // Width 3 writes the value and its sign extension, and reads the low word.
  memset(party + 16, 0x55, 9);
  set_static("key", 0x03000010u);
  set_static("value", (u32)-2);
  rig.run("RuntimeScript", "setKey");
  // -2 is stored low byte first as FE FF FF FF, and the four bytes of its sign extension are FF
  // too.
  for (int i = 0; i < 8; i++) EXPECT_EQ(party[16 + i], i == 0 ? 0xFE : 0xFF) << i;
  EXPECT_EQ(party[24], 0x55) << "eight bytes only";
  notes.clear();
  rig.run("RuntimeScript", "getKey");
  EXPECT_EQ(notes, std::vector<s32>{-2});

  struct Case {
    u32 key;
    u32 at;  // byte of the party record
    u32 value, stored;
  };
  // The byte position is the section's start plus the offset: 48 for section 1, 60 for section 2,
  // 320 for section 3 and 0 for section 7. All values but the 32-bit one are too wide for their
  // field, so that 0x1FF must be cut to 0xFF.
  static const Case cases[] = {
      {0x00010002u, 48 + 2, 0x1FF, 0xFF},         // section 1, a byte
      {0x02020004u, 60 + 4, 0x12345678u, 0x12345678u},  // section 2, a word
      {0x01030000u, 320, 0x1ABCD, 0xABCD},        // section 3, 16 bits
      {0x04070001u, 1, 0x1F3, 0xF3},              // width 4 and section 7: a byte at 0
  };
  for (const Case &c : cases) {
    set_static("key", c.key);
    set_static("value", c.value);
    rig.run("RuntimeScript", "setKey");
    u32 w = 0;
    memcpy(&w, party + c.at, 4);
    // Four bytes are read whatever the width, so the mask removes the neighbours that the key does
    // not address.
    const u32 mask = (c.key >> 24) == 1 ? 0xFFFF : (c.key >> 24) == 2 ? 0xFFFFFFFF : 0xFF;
    EXPECT_EQ(w & mask, c.stored) << std::hex << c.key;
  }
}

TEST_F(Runtime, APartyKeyPastTheSaveRecordIsRefused) {
  // Section 3 at byte 320: offset 0x61F7 is the record's last byte.
  set_static("key", 0x000361F7u);
  set_static("value", 0x5A);
  rig.run("RuntimeScript", "setKey");
  EXPECT_EQ(((const u8 *)&SaveData)[SAVE_DATA_BYTES - 1], 0x5A);
  // Four ways past the end: a byte right after the last one, 16 bits starting on the last one, a
  // word far outside, and eight bytes from 0x61F1, which would end at 0x61F8, one byte too far.
  for (u32 key : {0x000361F8u, 0x010361F7u, 0x0200FFFFu, 0x030361F1u}) {
    notes.clear();
    set_static("key", key);
    zt::StderrCapture err;
    rig.run("RuntimeScript", "setKey");
    rig.run("RuntimeScript", "getKey");
    const std::string log = err.take();
    EXPECT_EQ(notes, std::vector<s32>{0}) << std::hex << key;
    EXPECT_NE(log.find("names bytes past the save record; read as 0, not written"), std::string::npos) << log;
  }
  // The eight-byte write from 0x61F1 would have put a zero of its sign extension into this byte.
  EXPECT_EQ(((const u8 *)&SaveData)[SAVE_DATA_BYTES - 1], 0x5A);
}

TEST_F(Runtime, TheLeaderKeyWithThePlayersOwnIdReloadsNothing) {
  sActor *p = ACT_create(0, 7);
  ASSERT_NE(p, nullptr);
  GameLoopState.player = p;
  set_static("key", 0x0100002Cu);
  set_static("value", p->id);
  // Tracing must be on for the absence in the log to mean anything, since a reload is recognised
  // by its traced name.
  TraceScope trace;
  zt::StderrCapture err;
  rig.run("RuntimeScript", "setKey");
  EXPECT_EQ(err.take().find("GameCfPlayerLoadResource"), std::string::npos);
  EXPECT_EQ(PartyDataGet()->leader_id, p->id);
}

TEST_F(Runtime, CharacterIdsGiveTheirFirstPartyIndex) {
  struct Case {
    s32 id, index;
  };
  // Index 0 is the answer for an unknown id as well as for id 0. The id is compared at full width:
  // 0x1F014 is not taken for 0xF014, which is index 14.
  static const Case cases[] = {{3, 1},       {5, 7},       {0x127, 8},  {0xF013, 13}, {0xF014, 14},
                               {0xF016, 16}, {0x2201, 29}, {0, 0},      {0x9999, 0},  {0x1F014, 0}, {-1, 0}};
  for (const Case &c : cases) EXPECT_EQ(cid2bic(c.id), c.index) << std::hex << c.id;
  rig.run("RuntimeScript", "friend");
  // The members are a bit mask counted from 1, so index 7 is bit 6.
  EXPECT_EQ(PartyDataGet()->member, 1u << 6) << "model 5 is member 7; member 14 is no party id";
}

TEST_F(Runtime, MailQueriesReadTheMailBoxAndTheMailRecords) {
  // The box lists mail numbers in order of entry, while mail[] is indexed by the number itself.
  // The entries after these three still hold 255.
  const u8 box[] = {5, 9, 2};
  memcpy(SaveData.mailBox, box, sizeof box);
  SaveData.mail[5][0] = 0x03;  // received, read
  SaveData.mail[5][1] = 0x05;
  SaveData.mail[9][0] = 0x01;  // received
  // The state is in the upper half of the byte: 0x21 gives state 2, with bit 0 as received. Bit 1,
  // read, is not set.
  SaveData.mail[2][0] = 0x21;  // received, state 2
  SaveData.mail[2][1] = 0x85;
  struct Case {
    u32 code;
    s32 answer;
  };
  // The top byte of a code is the kind of query; the rest is a mail number or, for kind 5, a
  // selector. Code 0x05000000 gives 3, as many as the box holds. The unknown kinds 6 and 0xFF
  // answer 0.
  static const Case cases[] = {
      {0x00000005, 1}, {0x00000007, 0}, {0x01000005, 1}, {0x01000009, 0}, {0x02000002, 2},
      {0x02000005, 1}, {0x02000009, 0}, {0x03000002, 2}, {0x03000005, 0}, {0x05000000, 3},
      {0x05000001, 2}, {0x05000002, 0}, {0x06000000, 0}, {0xFF000000, 0}, {0x00000400, 0},
  };
  for (const Case &c : cases) {
    notes.clear();
    set_static("code", c.code);
    rig.run("RuntimeScript", "mail");
    EXPECT_EQ(notes, std::vector<s32>{c.answer}) << std::hex << c.code;
  }
  // Kind 4: the mail arrives in the first free entry.
  notes.clear();
  // Mail 0x11 is number 17. Entries 0 to 2 are taken, so it has to go into entry 3 and leave entry
  // 4 free.
  set_static("code", 0x04000011u);
  rig.run("RuntimeScript", "mail");
  EXPECT_EQ(notes, std::vector<s32>{0});
  EXPECT_EQ(SaveData.mail[17][0], 0x01);
  EXPECT_EQ(SaveData.mailBox[3], 17);
  EXPECT_EQ(SaveData.mailBox[4], 255);
}

TEST_F(Runtime, AMiniGameNobodyKnowsStillSavesTheFieldAndReloadsOverlay1) {
  // Another overlay is made current first, so finding overlay 1 afterwards proves that it was
  // loaded again.
  zglCdLoadOverlay(5);
  GameLoopState.flags = 0x1;
  GameLoopState.vibration.weakFrames = 9;
  field_calls_clear_for_tests();
  TraceScope trace;
  zt::StderrCapture err;
  rig.run("RuntimeScript", "minigame");
  const std::string log = err.take();
  // Bit 0 was set beforehand and must survive, so the flags cannot just be zeroed after the
  // mini-game.
  EXPECT_EQ(GameLoopState.flags, 0x1u) << "0x4000000 is cleared again";
  EXPECT_EQ(pc_ovl_current, 1);
  EXPECT_EQ(GameLoopState.vibration.weakFrames, 0) << "the pad stops shaking";
  // The field is kept around the mini-game and put back after it, on the
  // field's overlay.
  const std::string calls = field_calls_for_tests();
  EXPECT_TRUE(in_order(calls, {"Game_Data_Push()", "Game_Data_Pop()"})) << calls;
  EXPECT_TRUE(in_order(log, {"overlay OV01", "field: the leader"})) << "the leader is loaded again (no disc here)\n"
                                                                 << log;
  EXPECT_EQ(log.find("CardGameRoot"), std::string::npos);
}

TEST_F(Runtime, ExecBattleRunsAWholeBattleOnItsMapAndMonsterSetThroughTheDispatcher) {
  ASSERT_TRUE(zt::nml_rig_reset());
  // The script reaches the battle through the overlay's registered entry, so battleProc has to be
  // registered before the script runs. The frame wait is replaced by an empty function, which lets
  // the battle run without waiting.
  pc_ovl_set_entries(battleProc, nullptr);
  battle_frame_wait_for_tests([] {});
  set_static("map", 7);
  set_static("set", 2);
  // The two modes differ at the start, so both saving the mode and restoring it leave a visible
  // trace.
  GameLoopState.mode = GAME_MODE_EVENT;
  GameLoopState.savedMode = GAME_MODE_NONE;
  TraceScope trace;
  zt::StderrCapture err;
  zt::StdoutCapture out;
  rig.run("RuntimeScript", "battle");
  const std::string text = out.take(), log = err.take();
  // Both hooks are global and are removed before the checks, so an ASSERT added below cannot leave
  // them in place for other tests.
  battle_frame_wait_for_tests(nullptr);
  pc_ovl_set_entries(nullptr, nullptr);
  EXPECT_EQ(notes, std::vector<s32>{1}) << "the script goes on after the battle";
  EXPECT_EQ(mapNoGet(), 7);
  // Without a disc there is no party: the battle is lost in its first round.
  // Nor a think file: it has no sets, so set 2 is refused and set 0 taken.
  EXPECT_EQ(battleRetCodeGet(), 2);
  EXPECT_EQ(monsSetNoGet(), 0);
  EXPECT_TRUE(in_order(text, {"** Battle Start! **\n", "** monsSet: over -> 2\n",
                              "** map=7 monsSet=0/0 Think=0 cfEncount=0 cfEvent=0**\n", "** Battle End! **\n"}))
      << text;
  EXPECT_EQ(text.find("** Exp = "), std::string::npos) << text;
  EXPECT_NE(log.find("\\KELDROSA\\SND\\SMD\\BATTLE1.SMD"), std::string::npos) << "the battle asked for its music: " << log;
  EXPECT_EQ(GameLoopState.savedMode, GAME_MODE_EVENT) << "the field state was kept";
  EXPECT_EQ(GameLoopState.mode, GAME_MODE_EVENT) << "and put back";
  EXPECT_EQ(log.find("registered no battle entry"), std::string::npos);
}

TEST_F(Runtime, AMovieNameOver50BytesIsRefused) {
  struct Case {
    size_t length;
    bool played;
  };
  // 50 is the longest accepted name and 51 the shortest refused one.
  static const Case cases[] = {{50, true}, {51, false}};
  for (const Case &c : cases) {
    set_name(std::string(c.length, 'm'));
    TraceScope trace;
    zt::StderrCapture err;
    field_calls_clear_for_tests();
    rig.run("RuntimeScript", "movie");
    const std::string log = err.take();
    const std::string calls = field_calls_for_tests();
    EXPECT_EQ(calls.find("GameMpeg2Play") != std::string::npos, c.played) << c.length << calls;
    if (!c.played) {
      EXPECT_NE(log.find("is longer than 50 bytes; not played"), std::string::npos) << log;
    }
  }
}

TEST_F(Runtime, FlagFieldsOf1To32BitsInsideTheAreaOnly) {
  zt::StderrCapture err;
  rig.run("RuntimeScript", "flags");
  const std::string log = err.take();
  // The notes hold the one good field's value first; the refused reads give 0.
  EXPECT_EQ(notes, (std::vector<s32>{5, 0, 0}));
  EXPECT_EQ(SaveData.flags[1], 0) << "33 and 0 bits write nothing";
  EXPECT_NE(log.find("a flag field of 33 bits at bit 10"), std::string::npos) << log;
  EXPECT_NE(log.find("a flag field of 0 bits at bit 10"), std::string::npos) << log;
  // The area has 524288 bits, numbered from 0. Two bits from 524287 run one past the end, while
  // two bits from 524286 just fit and must not be reported.
  EXPECT_NE(log.find("a flag field of 2 bits at bit 524287"), std::string::npos) << log;
  EXPECT_EQ(log.find("at bit 524286"), std::string::npos) << log;
}

TEST_F(Runtime, LowByteResultsKeepTheFirstArgumentsOtherBytes) {
  rig.run("RuntimeScript", "lowByte");
  // The first argument was 0x123456 in its upper three bytes; the result replaces the lowest byte
  // and leaves those standing.
  EXPECT_EQ(notes, (std::vector<s32>{0x12345600, 0})) << "the item stub adds nothing: 0 in the low byte only";
}

TEST_F(Runtime, FieldSwitchesSetTheirBitsInTheFieldState) {
  GameLoopState.flags = 0x1;
  // The later value shows each bit's fate: from 0110 to 1101, bits 0 and 3 are set, bit 1 is
  // cleared and bit 2 is kept.
  GameLoopState.shootFlags = 0x6;
  GameLoopState.entrance = -3;
  SCRIPT_sceneChangeTimeInit();
  rig.run("RuntimeScript", "switches");
  // 0x20 joins the bit set above, 0x8000 comes and goes again, and the entrance is returned with
  // its sign.
  EXPECT_EQ(notes, (std::vector<s32>{0x21, 0x8021, 0x21, -3}));
  EXPECT_TRUE(GameLoopState.cameraFlags & 0x20) << "control back asks the field camera to start again";
  EXPECT_EQ(GameLoopState.shootFlags, 0xDu);
  EXPECT_EQ(GameLoopState.shootRange, 4.5f);
  EXPECT_EQ(SCRIPT_sceneChangeTimeGet(), 62);
}

TEST_F(Runtime, LightIdsSelectTheFieldLightSetsAndDefocusWordsStayInTheirSlots) {
  // Both tables start at zero, so anything other than zero below was written by the script.
  memset(GameIdLight, 0, sizeof GameIdLight);
  memset(GameDefocusParam, 0, sizeof GameDefocusParam);
  rig.run("RuntimeScript", "lights");
  EXPECT_EQ(GameIdLight[1].ambient.x, 0.25f) << "id 2 is the second set";
  EXPECT_EQ(GameIdLight[1].ambient.z, 0.75f);
  EXPECT_EQ(GameIdLight[1].ambient.w, 1.0f);
  EXPECT_EQ(GameIdLight[0].parallel[0].colour.y, 0.2f) << "index 1 is parallel light 0";
  // Sets 0 and 1 were written on purpose; the ones after them must still be empty.
  for (int i = 2; i < FIELD_LIGHT_SETS; i++) EXPECT_EQ(GameIdLight[i].ambient.x, 0.0f) << i;
  EXPECT_EQ(GameDefocusParam[15].p[15], 77);
  s32 set = 0;
  for (const sDefocusLayer &l : GameDefocusParam)
    for (s32 w : l.p) set += w != 0;
  EXPECT_EQ(set, 1) << "slot 16 and index 16 change nothing";
}

TEST_F(Runtime, ADefocusArrayShorterThan16WordsIsRefused) {
  struct Case {
    int length;  // -1: no array
    bool taken;
  };
  static const Case cases[] = {{15, false}, {16, true}, {-1, true}};
  for (const Case &c : cases) {
    // The 0x11 filling separates three outcomes: 0x11111111 is untouched, 0 comes from a missing
    // array and 100 upwards from a real one.
    memset(GameDefocusParam, 0x11, sizeof GameDefocusParam);
    ScriptArray *a = c.length < 0 ? nullptr : newArray(classInt, c.length);
    // Each word gets its own value, so 115 in the last one shows that all 16 were taken in order.
    if (a)
      for (int i = 0; i < c.length; i++) ((s32 *)a->elements)[i] = 100 + i;
    set_static("words", (u32)(uintptr_t)a);
    zt::StderrCapture err;
    rig.run("RuntimeScript", "defocus");
    const std::string log = err.take();
    const sDefocusLayer &slot = GameDefocusParam[3];
    if (c.taken) {
      EXPECT_EQ(slot.type, 2) << c.length;
      // A null array is accepted and clears the words, unlike an array of 15, which is refused
      // before anything is written.
      EXPECT_EQ(slot.p[0], c.length < 0 ? 0 : 100) << c.length;
      EXPECT_EQ(slot.p[15], c.length < 0 ? 0 : 115) << c.length;
    } else {
      EXPECT_EQ(slot.p[0], 0x11111111) << "slot unchanged";
      EXPECT_NE(log.find("setDefocus wants an array of 16 words"), std::string::npos) << log;
    }
    EXPECT_EQ(GameDefocusParam[4].p[0], 0x11111111) << "the next slot is not touched";
  }
}

TEST_F(Runtime, ACaptureFolderMustBeAPlainName) {
  struct Case {
    const char *name;
    bool started;
  };
  // Both kinds of slash are refused, and so are an empty name and two dots anywhere: "x..y" fails
  // even though it has no separator.
  static const Case cases[] = {{"shots", true}, {"../up", false}, {"a/b", false}, {"a\\b", false}, {"", false},
                               {"x..y", false}};
  ASSERT_TRUE(zt::console_windows());
  GameResourceInit(0x1000000, 0x1000000);  // room for the capture's picture
  for (const Case &c : cases) {
    set_name(c.name);
    // A capture left running by an earlier row would make a refused name look as if it had started
    // one.
    gefCaptureEnd();
    zt::StdoutCapture out;
    zt::StderrCapture err;
    rig.run("RuntimeScript", "capture");
    const std::string log = err.take();
    out.take();
    EXPECT_EQ(capture_info_for_tests().running, c.started) << c.name << log;
    if (c.started) {
      // Searching backwards from position 0 can match at the start alone, so this checks that the
      // path begins with the folder.
      EXPECT_EQ(std::string(capture_info_for_tests().outpath).rfind("host0:/home/zorv/capture/shots/", 0), 0u);
    } else {
      EXPECT_NE(log.find("is no plain folder name; no capture"), std::string::npos) << log;
    }
    gefCaptureEnd();
  }
}

}  // namespace
