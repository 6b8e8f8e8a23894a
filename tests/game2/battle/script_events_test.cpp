// The battle and its script: events reach the unit's event thread, else the
// camera-setting thread, else nobody; think commands and unit parameters
// through the real natives, with bad script values refused; the timed
// message; the music tracks; the grey flash.
#include "game2/battle/script_events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battle_turn_rig.h"
#include "game2/battle/calc_item.h"
#include "game2/battle/calc_para.h"
#include "game2/engine/sound.h"
#include "game2/script/battle_natives.h"
#include "game2/script/sb_interp.h"
#include "game2/script/sb_native.h"
#include "game2/script/sb_thread.h"
#include "game2/ui/cursor.h"
#include "hud_capture.h"
#include "support/sb_asm.h"

namespace {

// The assembled script must fit into these 0x4000 bytes, which start checks, or copying the
// library would overwrite its end.
constexpr u32 SCRIPT_AT = 0x01200000, LIBRARY_AT = SCRIPT_AT + 0x4000;
// The source text in start also names global 6 as a plain number, so CAMERA_GLOBAL cannot be
// changed alone.
constexpr s32 CAMERA_GLOBAL = 6, RESULT_GLOBAL = 0;

// Runs small assembled scripts through the real interpreter and natives on top of the battle rig.
// A test calls start with a script body, then reads the answer from a global, the thread queues or
// the command ring.
struct ScriptEvents : zt::BattleTurnRig {
  zt::SbAsmImage img;
  void SetUp() override {
    zt::BattleTurnRig::SetUp();
    cmdSystemInit();
    sbInit();
    runtimeInit();
    gameWork.mapDataBuffer = SCRIPT_AT;
    gameWork.scriptImage = LIBRARY_AT;
    msgReset();
  }
  void TearDown() override {
    gameWork.mapDataBuffer = gameWork.scriptImage = 0;
    zt::BattleTurnRig::TearDown();
  }
  // The image's main thread runs `body` once (with the camera-setting
  // thread of global 6 set first), then yields; threads "events" and
  // "camera" wait.
  void start(const std::string &body, s32 camera_global = 0) {
    // Starting over drops the threads and queues of the last script, so a test may call start many
    // times. Thread pointers from before are then out of date and have to be looked up again.
    sbInit();
    runtimeInit();
    const std::string src =
        ".main start\n.import camset bat cameraSet\n.import think bat thinkSet2\n.import para bat unitParaGet\n"
        ".import paraset bat unitParaSet\n.import msg bat msgPut\n.globals 40\n.global " +
        std::to_string(CAMERA_GLOBAL) + " " + std::to_string(camera_global) +
        "\nstart:\n push events\n spawn\n push camera\n spawn\n"
        " pushg 6\n push 1\n push 1\n native camset\n drop\n" +
        body + "idle:\n yield\n jmp idle\nevents:\n yield\n jmp events\ncamera:\n yield\n jmp camera\n";
    // The global's first value is part of the source, which is why the image is assembled anew on
    // each start.
    img = zt::sb_assemble(src);
    ASSERT_LT(img.bytes.size(), LIBRARY_AT - SCRIPT_AT);
    memcpy(zt::bytes_at(SCRIPT_AT), img.bytes.data(), img.bytes.size());
    const std::vector<uint8_t> lib = zt::sb_library({"The quay's guard wavers!"});
    memcpy(zt::bytes_at(LIBRARY_AT), lib.data(), lib.size());
    SbImage *image = ov01ScriptKeyGet();
    ASSERT_NE(image, nullptr);
    // The image is linked before its library, and both before the start, since the body may call
    // natives and ask for library texts in its first run.
    ASSERT_EQ(sbLinkImage(image, LIBRARY_AT - SCRIPT_AT), 1);
    ASSERT_EQ(sbLibraryLink(image, LIBRARY_AT - SCRIPT_AT, (SbLibrary *)zt::bytes_at(LIBRARY_AT), 0x8000), 1);
    ASSERT_EQ(sbStartImage(image), 1);
    // Runs the main thread up to its first yield. The body is finished when start returns, so a
    // test can read its globals at once.
    sbRun(&sbThreadTableGet()[0]);
  }
  s32 global(s32 i) const { return ((const s32 *)zt::bytes_at(SCRIPT_AT + img.globals_offset))[i]; }
  SbThread *thread(const char *label) { return sbFindThread(ov01ScriptKeyGet(), img.pc(label)); }
  // Argument pushes of a native call whose answer goes to global 0.
  static std::string call(const std::string &native, const std::vector<std::string> &args) {
    std::string c;
    for (const std::string &a : args) c += " push " + a + "\n push 1\n";
    return c + " push " + std::to_string(args.size()) + "\n native " + native + "\n push " +
           std::to_string(RESULT_GLOBAL) + "\n stg\n";
  }
  static std::vector<BattleCommand> ring() {
    sFifo *f = nullptr;
    CmdListEntry *list = nullptr;
    cmdListPtrGet(&f, &list);
    std::vector<BattleCommand> out;
    // Reads from the fifo's start and wraps at the end of the list. Nothing is taken out, so ring
    // can be called again with the same result.
    for (s32 i = 0; i < fifoNumGet(f); ++i) out.push_back(list[(fifoStGet(f) + i) % CMD_LIST_ENTRIES].command);
    return out;
  }
};

TEST_F(ScriptEvents, AnEventGoesToTheUnitsThreadElseTheCameraSettingThreadElseNowhere) {
  BattleUnit *e = enemy();
  ASSERT_NE(e, nullptr);
  struct Case {
    const char *what;
    bool unit_thread, camera;
    const char *reaches;  // none: nothing posted
  };
  const Case cases[] = {
      {"the unit's own event thread", true, true, "events"},
      {"without one, the camera-setting thread", false, true, "camera"},
      {"with neither, nothing", false, false, nullptr},
  };
  // This first start serves to learn where "camera" lies in the code, as the address must be known
  // before it can be given as the global's value.
  start("");
  const s32 camera_pc = img.pc("camera");
  for (const Case &c : cases) {
    start("", c.camera ? camera_pc : 0);
    // The unit's own thread is tried first, so the first case sets both and expects "camera" to
    // stay empty.
    e->entry->unitThread = c.unit_thread ? img.pc("events") : 0;
    EXPECT_EQ(unitScriptEventSend(e, 8, 1, 77), c.reaches ? 1 : 0) << c.what;
    for (const char *label : {"events", "camera"}) {
      SbThread *t = thread(label);
      ASSERT_NE(t, nullptr) << label;
      const bool here = c.reaches && !strcmp(c.reaches, label);
      // Both queues are checked in each case: a message that reached the right thread and the
      // other one too would be caught.
      ASSERT_EQ(sbQueueCountGet(t), here ? 1 : 0) << c.what << ": " << label;
      if (!here) continue;
      const SbMessage *m = sbThreadDequeue(ov01ScriptKeyGet(), img.pc(label));
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->event, 8) << c.what;
      // The shift binds tighter than the or: unit 3 with second value 1 gives 0x10003.
      EXPECT_EQ(m->value[0], unitNoGet(e) | 1 << 16) << c.what << ": the unit with its second value";
      EXPECT_EQ(m->value[1], 77) << c.what;
    }
  }
  // A message of no unit fills its unit word with -1.
  start("", camera_pc);
  ASSERT_EQ(unitScriptEventSend(nullptr, 6, 0, 0), 1);
  SbThread *t = thread("camera");
  ASSERT_EQ(sbQueueCountGet(t), 1);
  EXPECT_EQ(sbThreadDequeue(ov01ScriptKeyGet(), camera_pc)->value[0], -1);
}

TEST_F(ScriptEvents, AUnitAskedToChooseWithoutAThinkThreadEndsItsTurn) {
  BattleUnit *e = enemy();
  ASSERT_NE(e, nullptr);
  start("");
  // With a pair thread the question is posted and the command ring stays empty. Without one the
  // unit would never answer, so a turn-end command is queued in its place.
  e->entry->pairThread = img.pc("events");
  EXPECT_EQ(unitScriptPairEventSend(e, 1), 1);
  EXPECT_TRUE(ring().empty()) << "the script answers";
  EXPECT_EQ(sbQueueCountGet(thread("events")), 1);
  e->entry->pairThread = 0;
  zt::StderrCapture said;
  EXPECT_EQ(unitScriptPairEventSend(e, 1), 0);
  EXPECT_EQ(zt::occurrences(said.take(), "has no think thread to ask: its turn ends"), 1u);
  ASSERT_EQ(ring().size(), 1u);
  EXPECT_EQ(ring()[0].type, CMD_TYPE_TURN_END);
}

TEST_F(ScriptEvents, ThinkCommandsOfTheNativesQueueTheirRecords) {
  BattleUnit *p = party(1), *e = enemy();
  ASSERT_TRUE(p && e);
  // Ether 1 plays the fixture's technique, aimed at the other side for
  // nothing.
  const s32 ether = 1;
  // The tables are handed out as const; the test writes to them through the cast to make an ether
  // it can rely on.
  EtherRecord *er = const_cast<EtherRecord *>(etherRecordGet(ether));
  ASSERT_NE(er, nullptr);
  er->technique = zt::G2_BATTLE_TECHNIQUE;
  TecRecord *et = const_cast<TecRecord *>(tecRecordGet(er->technique));
  ASSERT_NE(et, nullptr);
  const TecRecord kept = *et;
  et->targetFlags = 0x02;
  // No cost and plenty of EP, so that the seal is the one reason left for the ether to be refused.
  et->epCost = 0;
  e->entry->ep = 99;
  const s32 no = unitNoGet(e), target = unitNoGet(p);
  struct Case {
    const char *what;
    s32 kind, value;
    bool sealed;
    s32 result, type, technique;
  };
  const s32 first = tableKeyEntryGet(e, 1);
  ASSERT_NE(first, 0);
  const Case cases[] = {
      {"kind 1: command key 0's technique", 1, 0, false, 1, CMD_TYPE_TECHNIQUE, first},
      {"kind 3: a usable ether", 3, ether, false, 1, CMD_TYPE_ETHER, etherRecordGet(ether)->technique},
      {"kind 3: a sealed unit's ether becomes type 0", 3, ether, true, 1, 0, 0},
      {"kind 6 keeps its value", 6, 41, false, 1, 6, 41},
      {"kind 5 is none a script may queue", 5, 0, false, 0, -1, 0},
  };
  for (const Case &c : cases) {
    cmdSystemInit();
    e->entry->status[1] = c.sealed ? 0x400 : 0;
    // Makes sure that status bit 0x400 really is what seals ether, before the script's result is
    // judged by it.
    ASSERT_EQ(c.sealed, calcEthEnableChk(e, ether) == 0) << c.what;
    zt::StderrCapture said;
    // The native's arguments are the unit's number, the kind, the kind's value and the target's
    // number.
    start(call("think", {std::to_string(no), std::to_string(c.kind), std::to_string(c.value), std::to_string(target)}));
    const std::string text = said.take();
    // The sealed ether still answers 1: a command is queued, but as type 0 with no technique.
    EXPECT_EQ(global(RESULT_GLOBAL), c.result) << c.what << text;
    const std::vector<BattleCommand> q = ring();
    // A type of -1 in the table means that nothing may be queued, so the checks on the record are
    // skipped.
    if (c.type < 0) {
      EXPECT_TRUE(q.empty()) << c.what;
      EXPECT_EQ(zt::occurrences(text, "bat: thinkSet2: think command kind 5 refused"), 1u) << text;
      continue;
    }
    ASSERT_EQ(q.size(), 1u) << c.what;
    EXPECT_EQ(q[0].type, c.type) << c.what;
    EXPECT_EQ(q[0].technique, c.technique) << c.what;
    if (c.type == CMD_TYPE_ETHER) EXPECT_EQ(q[0].level, ether) << c.what;
    if (c.type == CMD_TYPE_TECHNIQUE || c.type == CMD_TYPE_ETHER) EXPECT_EQ(q[0].target, p) << c.what;
  }
  *et = kept;
}

TEST_F(ScriptEvents, UnitParametersReadAndWriteTheirFieldsAndAFieldOutsideTakesTheErrorJump) {
  BattleUnit *e = enemy();
  ASSERT_NE(e, nullptr);
  BattleEntry *en = e->entry;
  en->record.maxHp = 1234;
  en->hp = 567;
  en->ep = 12;
  en->downState = 2;
  en->boost = 300;
  en->positionSlot = 4;
  const std::string no = std::to_string(unitNoGet(e));
  struct Case {
    s32 field;
    s32 value;
  };
  // Pairs of field number and the value set above; field 11 is the unit's key and is read from the
  // entry itself.
  const Case reads[] = {{0, 1234}, {9, 567}, {10, 12}, {11, en->key}, {12, 2}, {16, 4}, {37, 300}};
  for (const Case &c : reads) {
    start(call("para", {no, std::to_string(c.field)}));
    EXPECT_EQ(global(RESULT_GLOBAL), c.value) << "field " << c.field;
  }
  // Two calls in one body, both storing to global 0, so the fields are checked and not the
  // answers.
  start(call("paraset", {no, "9", "40"}) + call("paraset", {no, "37", "5"}));
  EXPECT_EQ(en->hp, 40);
  EXPECT_EQ(en->boost, 5);
  // Field 12 (the down state) is read only: the entry stays as it was.
  BattleEntry before;
  memcpy(&before, en, sizeof before);
  start(call("paraset", {no, "12", "7"}));
  // The native answers 1 even though it wrote nothing, so a script cannot tell a read-only field
  // from the answer. Only comparing the whole entry shows it.
  EXPECT_EQ(global(RESULT_GLOBAL), 1);
  EXPECT_EQ(memcmp(&before, en, sizeof before), 0);
  for (s32 field : {38, 99, -1}) {
    zt::StderrCapture said;
    // The added lines store 1 in global 1 straight after the native. That global starts at 0, so
    // it shows whether the script went on past the error.
    start(call("para", {no, std::to_string(field)}) + " push 1\n push 1\n stg\n");
    const std::string text = said.take();
    EXPECT_EQ(zt::occurrences(text, "bat: unitParaGet: field " + std::to_string(field) + " refused"), 1u) << text;
    EXPECT_EQ(zt::occurrences(text, "key 2 (a native's arguments) raised"), 1u) << text;
    EXPECT_EQ(global(1), 0) << "the script did not go on past the native";
  }
  EXPECT_EQ(tecParaFieldGet(0, 0), 0) << "technique 0";
  const TecRecord *t = tecRecordGet(zt::G2_BATTLE_TECHNIQUE);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(tecParaFieldGet(zt::G2_BATTLE_TECHNIQUE, 0), t->targetFlags);
  EXPECT_EQ(tecParaFieldGet(zt::G2_BATTLE_TECHNIQUE, 3), t->elementMask);
  EXPECT_EQ(tecParaFieldGet(zt::G2_BATTLE_TECHNIQUE, 4), 0);
}

TEST_F(ScriptEvents, ATimedMessageGoesInItsLastStepAndAnUntimedOneWaitsForItsConfirm) {
  textEntryPoolReset();
  zt::StderrCapture said;
  Ov01Task *timed = msgPutObject(20, 288, "Stolen!", 45, 428, 40);
  ASSERT_NE(timed, nullptr);
  EXPECT_EQ(battleMsgEndChk(), 0);
  s32 gone_in = 0;
  // The bound of 60 ends the loop if the message stays; gone_in would then still be 0 and the
  // check below would fail.
  for (s32 step = 1; step <= 60 && !gone_in; ++step) {
    ov01TaskRunUpdate();
    if (battleMsgEndChk()) gone_in = step;
  }
  EXPECT_EQ(gone_in, 45);
  EXPECT_EQ(timed->head.flags & OV01_SLOT_USED, 0u) << "its task is free again";

  // A time of 0 means no time limit: 300 updates leave it up, and it goes in the first update
  // after the entry has a result.
  Ov01Task *held = msgPutObject(20, 288, "Read me", 0, 428, 40);
  ASSERT_NE(held, nullptr);
  TextEntryPanel *entry = (TextEntryPanel *)held->work[2].p;
  ASSERT_NE(entry, nullptr);
  for (s32 step = 0; step < 300; ++step) ov01TaskRunUpdate();
  EXPECT_EQ(battleMsgEndChk(), 0) << "still up without a confirm";
  entry->result = 1;  // the entry was confirmed
  ov01TaskRunUpdate();
  EXPECT_EQ(battleMsgEndChk(), 1);

  // Through the native: the text from the script's library.
  start(call("msg", {"20", "288", std::to_string(zt::sb_text_key(0)), "45"}));
  EXPECT_EQ(global(RESULT_GLOBAL), 1);
  EXPECT_EQ(battleMsgEndChk(), 0);
  // The capture has run since the start of the test, so the one line found must come from the
  // native's message.
  EXPECT_EQ(zt::occurrences(said.take(), "battle: message \"The quay's guard wavers!\" for 45 steps"), 1u);
}

TEST_F(ScriptEvents, OnlyTracksOneToSixChangeTheMusic) {
  struct Case {
    s32 track;
    bool plays;
  };
  const Case cases[] = {{0, false}, {7, false}, {-1, false}, {1, true}, {5, true}, {6, true}};
  for (const Case &c : cases) {
    soundCtrl.masterVolume = 127;
    // Gives the slot a known ramp with target 10, so both outcomes can be told apart: refused
    // tracks leave each byte as it was, accepted ones set the target to 90.
    soundCtrl.slot[0].ramp = VolumeRamp{0, 0, 10, 10};
    SoundCtrl before;
    memcpy(&before, &soundCtrl, sizeof before);
    zt::StderrCapture said;
    bgmPlayTrack(c.track);
    const std::string text = said.take();
    if (!c.plays) {
      EXPECT_EQ(memcmp(&before, &soundCtrl, sizeof before), 0) << c.track;
      EXPECT_EQ(text, "") << c.track;
    } else {
      EXPECT_EQ(soundCtrl.slot[0].ramp.target, 90) << c.track << ": the music slot's level";
    }
  }
}

TEST_F(ScriptEvents, AFlashCountsTenStepsDrawingGreyEachFrameAndGoesInTheEleventh) {
  zt::hud_capture_bind();
  Ov01Task *t = screenFlashStart();
  ASSERT_NE(t, nullptr);
  // Each round draws before it updates. The count falls from 10 to 0 in ten updates, and at 0 the
  // flash is still drawn once more before the eleventh update frees its task.
  for (s32 update = 1; update <= 11; ++update) {
    zt::hud_words().clear();
    ov01TaskRunDraw();
    ASSERT_EQ(zt::hud_words().size(), 20u) << "a grey sprite before update " << update;
    const std::vector<u32> &w = zt::hud_words();
    EXPECT_EQ(w[4], 192u);
    EXPECT_EQ(w[7], 128u);
    EXPECT_EQ(w[8], 0x7000u);
    EXPECT_EQ(w[16], 0x9000u);
    EXPECT_EQ(w[17], 0x8E00u);
    ov01TaskRunUpdate();
    if (update <= 10) {
      EXPECT_EQ(t->work[0].i, 10 - update) << update;
      EXPECT_NE(t->head.flags & OV01_SLOT_USED, 0u) << update;
    }
  }
  EXPECT_EQ(t->head.flags & OV01_SLOT_USED, 0u) << "released by the eleventh update";
  // Emptied before the last draw, or the words of the eleventh one would still be there.
  zt::hud_words().clear();
  ov01TaskRunDraw();
  EXPECT_TRUE(zt::hud_words().empty());
}

}  // namespace
