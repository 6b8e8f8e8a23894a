// The event-script manager on a synthetic disc with javac-compiled packs:
// the work area, loads into the other slot and their refusals, starts as a
// field stage and as an event, the talk, entered and field-method tasks on
// the event VMs, the flag words and the resource pack's files.
#include "game1/script/script_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/memory.h"
#include "common/engine/task.h"
#include "game1/field/drill.h"
#include "game1/field/field_actor.h"
#include "game1/field/ladder.h"
#include "game1/field/map.h"
#include "game1/field/uwamono.h"
#include "game1/flow/game_main.h"
#include "game1/script/natives/scene.h"
#include "game1/script/natives/twin.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/script_flags.h"
#include "support/capture.h"
#include "support/class_pack.h"
#include "support/lex_model.h"
#include "support/script_rig.h"
#include "support/script_words.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/field/player_rig.h"
#include "tests/game1/stage/undu_rig.h"

namespace {

constexpr u32 WORK = 0x00800000u;
constexpr u32 BIG_FPK = SCRIPT_PACK_BYTES + 2048;

// The list is shared by the whole program and filled by scripts through the note native, so the
// fixture empties it before each test and tests clear it between steps.
std::vector<s32> &notes = zt::script_notes();
constexpr auto note = zt::script_note;

// A scene pack of main classes (and the Toolkit script the resource test runs).
std::string scene_pack(const std::vector<std::string> &classes) {
  // Two fixture folders are searched for class files by bare name at their top level. A name found
  // in neither is left out without a failure, and the pack simply lacks it.
  std::vector<zt::PackFile> files;
  for (const char *dir : {"scenes", "classes"})
    for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir(dir)))
      for (const std::string &c : classes)
        if (f.dir == "." && f.name == c + ".class") files.push_back(f);
  return zt::pdb_pack(files);
}

// "data\base.evt": the native classes, which fit its area.
std::string base_pack() {
  std::vector<zt::PackFile> files;
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("classes")))
    if (f.dir.rfind("zorv", 0) == 0) files.push_back(f);
  return zt::pdb_pack(files);
}

const std::string &there_bin() {
  static const std::string s = zt::pattern(300, 9);
  return s;
}

const std::string &disc_image() {
  static const std::string path = [] {
    zt::GameDisc d;
    // The image is built once and shared by the tests. The bad files differ in kind: huge.evt is
    // one word longer than a slot, big.fpk is 2048 bytes longer than its area, and junk.evt fits
    // but holds no pack. nothing.evt is not on the disc.
    d.archives = {{"ZORVANEL.00",
                   {{"system.evt", zt::fixture_lang_pack()},
                    {"base.evt", base_pack()},
                    {"map/field.evt", scene_pack({"FieldStage", "PeerScript"})},
                    {"map/field.fpk", zt::pattern(5000, 1)},
                    {"map/field.arc", zt::pdb_pack({{".", "there.bin", there_bin()}})},
                    {"map/event.evt", scene_pack({"OtherStage", "EventScene"})},
                    {"map/other.evt", scene_pack({"OtherStage"})},
                    {"map/big.evt", scene_pack({"OtherStage"})},
                    {"map/big.fpk", zt::pattern(BIG_FPK, 2)},
                    {"map/huge.evt", zt::pattern(SCRIPT_SLOT_BYTES + 4, 3)},
                    {"map/junk.evt", zt::pattern(4000, 4)}}}};
    return zt::game_disc_image(d);
  }();
  return path;
}

// Sets up the disc, an empty task list and the script system for each test. Tests load a pack with
// SCRIPT_load, start it with SCRIPT_exec and drive the tasks that remain by calling frame(); what
// the scripts did is read from notes.
class ScriptManager : public ::testing::Test {
 protected:
  void SetUp() override {
    zt_cd::boot_cd(disc_image());
    ACT_init();
    memset(&GameLoopState, 0, 64);
    GameLoopState.fadeColor[3] = 30;
    zglTaskInitial(task_block, 64, nullptr);
    GameLoopState.taskList = task_block;
    notes.clear();
    jvm_native_override_for_tests("Java_FieldStage_note__I", note);
    // Comes after the disc is booted, because the native classes are read from it.
    end = SCRIPT_init(zt::words_at(WORK));
  }
  void TearDown() override {
    jvm_native_override_for_tests(nullptr, nullptr);
    UseVMFlag = 0;
    s_nScriptTalkLock = 0;
    GameLoopState.taskList = nullptr;
    GameLoopState.flags = 0;
    ACT_init();
  }
  sTaskList *tasks() { return (sTaskList *)task_block; }
  int task_count() {
    int n = 0;
    for (sTask *t = tasks()->first; t; t = t->next) n++;
    return n;
  }
  void frame() { zglTaskExecute(tasks()); }
  // A field stage running from field.evt.
  void start_field() {
    // The first load after SCRIPT_init lands in slot 1, because slot 0 counts as current. A
    // failing ASSERT leaves just this helper; the calling test goes on.
    SCRIPT_load("field.evt");
    ASSERT_EQ(SCRIPT_exec(), &scriptDB[1]);
    ASSERT_NE(script_main_object(), nullptr);
  }
  // A character the player can talk to, its handler named by text in the heap.
  sActor *talker(const char *handler) {
    sActor *a = ACT_create(5, 0x1234);
    // Object and text are stored as 32-bit addresses, so both must lie below 4 GiB; a pointer to
    // the caller's own string could lose its upper half. snprintf cuts names at 31 characters.
    a->script_object = (u32)(uintptr_t)newObject(classJava_zorv_Chr);
    char *text = (char *)xmalloc(32, 14);
    snprintf(text, 32, "%s", handler);
    a->talk_script = (u32)(uintptr_t)text;
    return a;
  }
  alignas(16) static u8 task_block[sizeof(sTaskList) + 64 * sizeof(sTask)];
  void *end = nullptr;
};
alignas(16) u8 ScriptManager::task_block[sizeof(sTaskList) + 64 * sizeof(sTask)];

TEST_F(ScriptManager, InitLaysOutTheWorkAreaAndTheSlots) {
  // The two slots fill the end of the area: 0x50000 + 0x2D000 (184320 bytes) = 0x7D000, and
  // 0x7D000 + 0x2D000 = 0xAA000.
  EXPECT_EQ(end, zt::words_at(WORK + 0xAA000));
  EXPECT_EQ(classDB[0], zt::words_at(WORK + 0x40000));
  EXPECT_EQ(classDB[1], zt::words_at(WORK + 0x48000));
  EXPECT_NE(classJava_zorv_Stage, nullptr) << "the native classes are loaded";
  // The 2 and 3 match the classDB entries the slots use: a pack started from slot 1 shows up in
  // classDB[3]. memcmp takes in the whole struct, so a new field has to be filled in here too.
  static const ScriptDB want[2] = {
      {zt::words_at(WORK + 0x50000), zt::words_at(0x5000000), zt::words_at(0x6100000), nullptr, nullptr, 2, 0},
      {zt::words_at(WORK + 0x7D000), zt::words_at(0x6500000), zt::words_at(0x6900000), nullptr, nullptr, 3, 0}};
  for (int i = 0; i < 2; i++) EXPECT_EQ(memcmp(&scriptDB[i], &want[i], sizeof(ScriptDB)), 0) << i;
  EXPECT_EQ(currentScriptDB, 0);
  struct Vm {
    ScriptThread *t;
    int frames, words;
  };
  const Vm vms[] = {{defaultVM, 8, 128}, {stageVM, 8, 70}, {evtVM[0], 8, 64}, {evtVM[1], 8, 64}};
  for (const Vm &v : vms) {
    ASSERT_NE(v.t, nullptr);
    EXPECT_EQ(v.t->kind, JTHREAD_ALG_SYSTEM);
    EXPECT_EQ(v.t->frame_capacity, v.frames);
    EXPECT_EQ(v.t->stack_capacity, v.words);
  }
}

TEST_F(ScriptManager, AStagePackStartsAsAFieldStageWithItsObjectAndThread) {
  // SCRIPT_load fills the slot that is not current and works out its main class and kind.
  // SCRIPT_exec then makes that slot current, enters its pack in classDB and creates the object
  // and thread.
  SCRIPT_load("field.evt");
  ScriptDB &s = scriptDB[1];
  ASSERT_NE(s.main_class, nullptr);
  EXPECT_STREQ(s.main_class, "FieldStage");
  EXPECT_EQ(s.kind, SCRIPT_KIND_STAGE);
  EXPECT_EQ(actor[0].packs[1], s.motion) << "the extra motion pack";
  EXPECT_EQ(currentScriptDB, 0) << "a load does not switch";
  ASSERT_EQ(SCRIPT_exec(), &s);
  EXPECT_EQ(currentScriptDB, 1);
  EXPECT_EQ(classDB[3], s.pack);
  EXPECT_EQ(GameLoopState.mode, 2);
  EXPECT_EQ(XTK_getResourceID(), 1);
  EXPECT_EQ(GameLoopState.player, &actor[0]);
  ScriptThread *t = s.main_thread;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->kind, JTHREAD_ALG_STAGE);
  EXPECT_EQ(t->frame_capacity, 6);
  EXPECT_EQ(t->stack_capacity, 70);
  ScriptClass *c = jvm_object_class(t->target);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(std::string(c->name->text, c->name->length), "FieldStage");
}

TEST_F(ScriptManager, APackWithASceneAndAStageStartsAsAnEvent) {
  // The pack holds both OtherStage and EventScene, and the scene wins as the main class.
  // SCRIPT_exec leaves the scene's object to an observer task, so main_thread is still null
  // afterwards.
  SCRIPT_load("event.evt");
  ScriptDB &s = scriptDB[1];
  EXPECT_STREQ(s.main_class, "EventScene");
  EXPECT_EQ(s.kind, SCRIPT_KIND_SCENE);
  zt::StderrCapture err;
  ASSERT_EQ(SCRIPT_exec(), &s);
  EXPECT_EQ(GameLoopState.mode, 3);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_SCRIPT_RUN);
  EXPECT_EQ(SCRIPT_getEventActiveFlag(), 1);
  EXPECT_EQ(XTK_getResourceID(), 2);
  EXPECT_EQ(classDB[3], s.pack);
  const sTask *observer = tasks()->first;
  while (observer && observer->function != sceneObserver) observer = observer->next;
  EXPECT_NE(observer, nullptr) << "the observer makes the scene object";
  EXPECT_EQ(s.main_thread, nullptr);
}

TEST_F(ScriptManager, TwoLoadsWithoutAStartReplaceEachOtherInTheSameSlot) {
  // A load goes to the slot that is not current and does not change which one that is, so both of
  // these go to slot 1. After SCRIPT_exec slot 1 is current, and other.evt goes to slot 0.
  SCRIPT_load("field.evt");
  SCRIPT_load("event.evt");
  EXPECT_STREQ(scriptDB[1].main_class, "EventScene");
  EXPECT_EQ(scriptDB[0].main_class, nullptr);
  SCRIPT_exec();
  SCRIPT_load("other.evt");
  EXPECT_STREQ(scriptDB[0].main_class, "OtherStage") << "the next load goes to the other slot";
}

TEST_F(ScriptManager, AMissingOrBrokenPackStartsTheFieldWithoutAScript) {
  struct Case {
    const char *name, *log;
  };
  static const Case cases[] = {
      {"nothing.evt", ""},
      {"huge.evt", "script: data\\map\\huge.evt is 184324 bytes, more than its area of 184320 bytes; not loaded"},
      {"junk.evt", "script: data\\map\\junk.evt is no class pack or names data past its end; not used"},
  };
  for (const Case &c : cases) {
    // The first word after the slot this load will use. For slot 0 that is the start of slot 1,
    // for slot 1 the end of the work area. The four extra bytes of huge.evt would fall right on
    // it.
    const u32 past = WORK + (currentScriptDB ? 0x50000 : 0x7D000) + SCRIPT_SLOT_BYTES;
    *zt::words_at(past) = 0xA5A5A5A5u;
    zt::StderrCapture err;
    SCRIPT_load(c.name);
    const std::string log = err.take();
    // An empty text is found in every string, so for nothing.evt this check passes whatever is
    // logged.
    EXPECT_NE(log.find(c.log), std::string::npos) << log;
    EXPECT_EQ(*zt::words_at(past), 0xA5A5A5A5u) << c.name;
    EXPECT_EQ(SCRIPT_exec(), nullptr) << c.name;
    EXPECT_EQ(scriptDB[currentScriptDB].kind, SCRIPT_KIND_STAGE);
    EXPECT_EQ(GameLoopState.player, &actor[0]) << "the field comes up with its player";
    EXPECT_EQ(classDB[2 + currentScriptDB], nullptr);
  }
}

TEST_F(ScriptManager, AnOversizedMotionPackIsRefusedAndNothingPastItsAreaChanges) {
  // One guard word at the start and one past the end: the first shows that a refused pack is not
  // loaded in part, the second that it does not spill over.
  u32 *motion = zt::words_at(SCRIPT_MOTION1), *past = zt::words_at(SCRIPT_MOTION1 + SCRIPT_PACK_BYTES);
  motion[0] = 0x11111111u;
  past[0] = 0x22222222u;
  zt::StderrCapture err;
  SCRIPT_load("big.evt");
  const std::string log = err.take();
  EXPECT_NE(log.find("script: data\\map\\big.fpk is " + std::to_string(BIG_FPK) +
                     " bytes, more than its area of 4194304 bytes; not loaded"),
            std::string::npos)
      << log;
  EXPECT_EQ(motion[0], 0x11111111u);
  EXPECT_EQ(past[0], 0x22222222u);
  EXPECT_EQ(actor[0].packs[1], nullptr) << "no extra motion pack";
  EXPECT_STREQ(scriptDB[1].main_class, "OtherStage") << "the scene pack itself is fine";
}

TEST_F(ScriptManager, TalkRunsTheHandlerWithOrWithoutAWindow) {
  start_field();
  sActor *a = talker("talkPlain");
  SCRIPT_execTalkto(a);
  EXPECT_EQ(notes, std::vector<s32>{1}) << "the first step runs at once";
  EXPECT_EQ(task_count(), 0);
  EXPECT_EQ(XTK_getWindowOwner(), nullptr);
  EXPECT_EQ(GameLoopState.flags & (GAME_FLAG_TALKING | GAME_FLAG_PLAYER_LOCK), 0u);

  notes.clear();
  a = talker("talkWindow");
  // talkWindow stops after its first note and needs another frame. Until then its task, its window
  // and the talking and lock flags stay; note 3 and the cleanup both come in the next frame().
  SCRIPT_execTalkto(a);
  EXPECT_EQ(notes, std::vector<s32>{2});
  EXPECT_EQ(task_count(), 1);
  EXPECT_EQ(XTK_getWindowOwner(), a);
  EXPECT_EQ(GameLoopState.flags & (GAME_FLAG_TALKING | GAME_FLAG_PLAYER_LOCK), GAME_FLAG_TALKING | GAME_FLAG_PLAYER_LOCK);
  EXPECT_EQ(tcomponent[0].flags & TW_IN_USE, (u32)TW_IN_USE);
  EXPECT_EQ(tcomponent[0].class_word, (u32)(uintptr_t)classJava_zorv_util_Window->type_block);
  frame();
  EXPECT_EQ(notes, (std::vector<s32>{2, 3}));
  EXPECT_EQ(task_count(), 0);
  EXPECT_EQ(XTK_getWindowOwner(), nullptr);
}

TEST_F(ScriptManager, ATalkWithAWindowIsCancelledWhileAnEventVmRuns) {
  start_field();
  sActor *a = talker("talkWindow");
  // The test sets the actor's cancel flag here and, by hand, the bit of an event VM below. The
  // next frame then closes the window before the handler reaches its note 3.
  field_words(a).script_flags = FIELD_SCRIPT_WINDOW_CANCEL;
  SCRIPT_execTalkto(a);
  EXPECT_EQ(notes, std::vector<s32>{2});
  ASSERT_EQ(task_count(), 1);
  TwinWindow &w = tcomponent[0];
  w.flags = 0x02;
  UseVMFlag = 1;
  frame();
  field_words(a).script_flags = 0;
  EXPECT_EQ(notes, std::vector<s32>{2}) << "the handler does not go on";
  EXPECT_EQ(task_count(), 0);
  EXPECT_EQ(w.state, TWIN_CLOSED);
  EXPECT_EQ(w.flags, 0x80u);
  EXPECT_EQ(w.flags & TW_IN_USE, 0u) << "disposed";
  EXPECT_EQ(XTK_getWindowOwner(), nullptr);
  EXPECT_EQ(GameLoopState.flags & (GAME_FLAG_TALKING | GAME_FLAG_PLAYER_LOCK | GAME_FLAG_EVENT_CONTROL), 0u);
}

TEST_F(ScriptManager, TouchRunsTheTouchHandler) {
  start_field();
  sActor *a = talker("none");
  char *text = (char *)xmalloc(32, 14);
  snprintf(text, 32, "talkPlain");
  a->talk_script = 0;
  a->touch_script = (u32)(uintptr_t)text;
  SCRIPT_execTalkto(a);
  EXPECT_TRUE(notes.empty());
  SCRIPT_execTouchto(a);
  EXPECT_EQ(notes, std::vector<s32>{1});
}

// The field step calls a touch handler as the player comes within reach,
// not again while he stays, and again once he has stepped off and back.
TEST_F(ScriptManager, TheFieldStepRunsATouchScriptOnceUntilThePlayerStepsOff) {
  start_field();
  sActor *p = ACT_create(0, 0x0001);
  ASSERT_NE(p, nullptr);
  p->position = {0.0f, 0.0f, 0.0f, 1.0f};
  GameLoopState.player = p;
  GameLoopState.mode = GAME_MODE_FIELD;
  GameLoopState.flags |= GAME_FLAG_DRAW;
  sActor *a = talker("none");
  char *text = (char *)xmalloc(32, 14);
  snprintf(text, 32, "talkPlain");
  a->talk_script = 0;
  a->touch_script = (u32)(uintptr_t)text;
  a->position = {3.0f, 0.0f, 0.0f, 1.0f};
  field_words(a).script_flags = FIELD_SCRIPT_TOUCHABLE;
  // prevTouch outlives a test; if it still named an actor at this address, the first contact might
  // not count as new.
  prevTouch = nullptr;
  // Where the player stands each frame: off, on (0.5 away), on, off, on.
  const struct {
    f32 x;
    size_t calls;
  } frames[] = {{0.0f, 0}, {2.5f, 1}, {2.5f, 1}, {2.6f, 1}, {2.5f, 1}, {0.0f, 1}, {0.0f, 1}, {2.5f, 2}, {2.5f, 2}};
  // calls is a running total, since notes is not cleared between frames. Moving from 2.5 to 2.6
  // stays within reach of the actor at 3.0, so the total stays at 1; the two frames at 0.0 and the
  // return make it 2.
  for (const auto &f : frames) {
    p->position.x = f.x;
    GameModeCfMain();
    EXPECT_EQ(notes.size(), f.calls) << "the player at x " << f.x;
  }
  EXPECT_EQ(notes, (std::vector<s32>{1, 1})) << "each call the touch handler's";
  GameLoopState.player = nullptr;
  prevTouch = nullptr;
}

TEST_F(ScriptManager, SceneCommandLoadsTakeThePathAndStartWithTheirOwnSteps) {
  GameResourceInit(0x1000000, 0x1000000);  // no mtnpack files on this disc
  // SCRIPT_load2 takes a full path and leaves the motion pack to the resource loader instead of
  // the slot's fixed area. With nothing for it to find, motion and resource are null.
  SCRIPT_load2("data\\map\\field.evt");
  ScriptDB &s = scriptDB[1];
  EXPECT_STREQ(s.main_class, "FieldStage");
  EXPECT_EQ(s.motion, nullptr) << "the resource loader has no mtnpack files here";
  EXPECT_EQ(s.resource, nullptr);
  SCRIPT_sceneChangeTimeInit();
  ASSERT_EQ(SCRIPT_exec2(), &s);
  EXPECT_EQ(SCRIPT_sceneChangeTimeGet(), 25);
  EXPECT_EQ(GameLoopState.mode, 2);
  ASSERT_NE(s.main_thread, nullptr);
  EXPECT_EQ(s.main_thread->kind, JTHREAD_ALG_STAGE);
  EXPECT_EQ(XTK_findFile("there.bin"), nullptr) << "no resource pack";
  // The next map load uses the fixed areas again.
  SCRIPT_load("field.evt");
  EXPECT_EQ(scriptDB[0].motion, zt::words_at(SCRIPT_MOTION0));
  EXPECT_EQ(scriptDB[0].resource, zt::words_at(SCRIPT_RESOURCE0));
  ASSERT_EQ(SCRIPT_exec(), &scriptDB[0]);
  EXPECT_NE(XTK_findFile("there.bin"), nullptr);
  // SCRIPT_test runs a method at once on the stage VM.
  SCRIPT_test(script_main_object(), findMethod(jvm_object_class(script_main_object()),
                                               loadConstString2("field", -1), loadConstString2("(II)V", -1)));
  // No arguments are passed here and the method notes 0, where CallMethod_II with 1 and 2 notes
  // 12.
  EXPECT_EQ(notes, std::vector<s32>{0});
}

TEST_F(ScriptManager, TalkDoesNothingUnderTheLockOrWithAnEventOrAnUnknownHandler) {
  start_field();
  sActor *a = talker("talkPlain");
  // Three refusals run one after another and are checked once at the end: the lock, no handler,
  // and a name the stage does not have. The lock is cleared after the first so that it is not what
  // stops the others.
  SCRIPT_talkIgnoreSet();
  SCRIPT_execTalkto(a);
  SCRIPT_talkIgnoreClr();
  a->talk_script = 0;
  SCRIPT_execTalkto(a);
  SCRIPT_execTalkto(talker("noSuchHandler"));
  EXPECT_TRUE(notes.empty());
  EXPECT_EQ(task_count(), 0);
  SCRIPT_load("event.evt");
  SCRIPT_exec();
  // The started event has tasks of its own, so the later count is compared with this one and not
  // with 0.
  const int observers = task_count();
  SCRIPT_execTalkto(talker("talkPlain"));
  EXPECT_TRUE(notes.empty()) << "the main object is a scene";
  EXPECT_EQ(task_count(), observers);
}

TEST_F(ScriptManager, EnteredRunsOnAnEventVmFrameAfterFrame) {
  start_field();
  // The call just queues a task. Its first frame takes the event VM with bit value 1 and notes 105
  // for the argument 5; the second notes 205 and gives the VM back.
  SCRIPT_execEntered(5);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_ENTER_RUN);
  EXPECT_TRUE(notes.empty()) << "the task runs with the field's tasks";
  frame();
  EXPECT_EQ(notes, std::vector<s32>{105});
  EXPECT_EQ(UseVMFlag, 1u);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_TALK_FLAG);
  frame();
  EXPECT_EQ(notes, (std::vector<s32>{105, 205}));
  EXPECT_EQ(UseVMFlag, 0u);
  EXPECT_EQ(GameLoopState.flags & (GAME_FLAG_TALK_FLAG | GAME_FLAG_ENTER_RUN), 0u);
  EXPECT_EQ(task_count(), 0);
}

TEST_F(ScriptManager, FieldMethodCallsRunAtOnceAndAreDroppedWhenBothVmsAreBusy) {
  start_field();
  // This handler ends in its first step, so the VM it used is free again when the call returns.
  CallMethod_II("field", 1, 2);
  EXPECT_EQ(notes, std::vector<s32>{12});
  EXPECT_EQ(task_count(), 0);
  EXPECT_EQ(UseVMFlag, 0u);
  // slow lasts several frames and keeps its VM meanwhile. Two calls set both bits, 1 | 2 = 3, and
  // a third call finds no VM.
  CallMethod("slow");
  EXPECT_EQ(task_count(), 1);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_OBSERVED);
  CallMethod("slow");
  EXPECT_EQ(UseVMFlag, 3u);
  EXPECT_EQ(task_count(), 2);
  notes.clear();
  CallMethod_II("field", 3, 4);
  EXPECT_TRUE(notes.empty()) << "both event VMs busy: dropped";
  EXPECT_EQ(task_count(), 2);
  SCRIPT_execEntered(1);
  // The entered task is queued even with both VMs busy. It looks for one in its first step, finds
  // none and goes, which takes the count from 3 back to 2.
  EXPECT_EQ(task_count(), 3);
  frame();
  EXPECT_EQ(task_count(), 2) << "the entered task went in its first step";
  EXPECT_EQ(GameLoopState.flags & GAME_FLAG_TALK_FLAG, 0u) << "a dropped handler does not block the next";
  for (int i = 0; i < 5; i++) frame();
  EXPECT_EQ(notes, (std::vector<s32>{7, 7}));
  EXPECT_EQ(task_count(), 0);
  EXPECT_EQ(UseVMFlag, 0u);
}

// The drill tells the stage when the player stops it, when its time is
// over (once), when it is home for another run and when the runs are done.
TEST_F(ScriptManager, TheDrillCallsTheStagesMethods) {
  start_field();
  // res lives on this test's stack, so the units are reset and the global pointer to it is cleared
  // before the test ends.
  sMapResource res{};
  res.model = (LexModel *)(uintptr_t)zt::write_lex(0x00400000u, zt::map_model(4, 10)).model;
  GameLoopState.mapResource = &res;
  MAP_initUnit();
  sMapUnit *d = Unit_CreateUwamono(-1, 2);
  ASSERT_NE(d, nullptr);
  d->drill.type = UWA_DRILL;
  d->drill.runs_allowed = -1;
  d->drill.flags = DRILL_F_CLOCK;
  d->drill.time_limit = 90;
  for (s32 &p : d->drill.copy_part) p = -1;
  MAP_updateUnit();
  ASSERT_EQ(d->update, MAP_updateUnitDrill);
  d->signal = 1;
  MAP_updateUnit();
  ASSERT_EQ(d->state, DRILL_STANDBY);
  notes.clear();
  PadData[0].word1.pressed = 0x40;
  MAP_updateUnit();
  PadData[0].word1.pressed = 0;
  EXPECT_EQ(notes, std::vector<s32>{3003});
  d->drill.mode = DRILL_MODE_NORMAL;
  // The 200 updates go on past the time-over call and the return home, so a repeat of either would
  // show in notes.
  for (int f = 0; f < 200; f++) MAP_updateUnit();
  EXPECT_EQ(notes, (std::vector<s32>{3003, 3000, 3001})) << "time over once, then home";
  // The end of the runs is forced: the drill is put in its returning state with runs_allowed equal
  // to runs_done, and the next update calls 3002 instead of 3001.
  d->state = DRILL_RETURN;
  d->drill.runs_allowed = (s8)d->drill.runs_done;
  MAP_updateUnit();
  EXPECT_EQ(notes, (std::vector<s32>{3003, 3000, 3001, 3002}));
  EXPECT_EQ(d->state, DRILL_POWER_OFF);
  MAP_initUnit();
  GameLoopState.mapResource = nullptr;
}

// Ladder 1 (number 0) on a strip in front of it; pushing up at its top
// and down past its bottom call the stage's "HashigoTop" and
// "HashigoBottom" with the ladder's number, each push frame once.
TEST_F(ScriptManager, TheLaddersTopAndBottomCallTheStagesMethods) {
  start_field();
  zt::ColMesh m;
  // Attribute 1 goes to cells ix 1 and 2 of row 0, which start at x -0.5 and 0.0 and at z 1.0.
  // With a step of 0.5 the player at x 0, z 1.25 stands in the middle of that strip.
  m.attributes = {{{0, 0}}, {{0x100000, 0}}};
  for (int iz = 0; iz < 4; ++iz)
    for (int ix = 0; ix < 4; ++ix)
      zt::add_flat(m, -1.0f + 0.5f * (f32)ix, 1.0f + 0.5f * (f32)iz, 0.5f, 1, 1, 0.0f, iz == 0 && (ix == 1 || ix == 2));
  ur::Current map(ur::one_mesh(m));
  ASSERT_TRUE(map.ok);
  sActor *p = pr::field_player();
  p->position = ZglVector{0.0f, 0.0f, 1.25f, 1.0f};
  Map_Command_Ladder(1, 0, 50, 1);  // 0.5 high, the bottom exit allowed
  // The limit of 40 keeps a climber who does not reach the hold state from looping forever; the
  // ASSERT after it then reports the failure.
  for (int f = 0; f < 40 && enepc[0].ladder_state != LADDER_HOLD; ++f) Ladder_Main(p);
  ASSERT_EQ(enepc[0].ladder_state, LADDER_HOLD);
  for (int f = 0; f < 3; ++f) Ladder_Main(p);  // no step in the first frames on
  notes.clear();
  PadData[0].word1.held = ZGL_PAD_UP;
  for (int f = 0; f < 3; ++f) Ladder_Main(p);
  EXPECT_EQ(notes, (std::vector<s32>{1000, 1000, 1000})) << "the top is within a rung";
  EXPECT_EQ(enepc[0].ladder_state, LADDER_HOLD) << "no map reset: the climber stays";
  notes.clear();
  PadData[0].word1.held = ZGL_PAD_DOWN;
  // Stops at the first note, since a further push frame would call the handler again and the list
  // has to hold a single 2000.
  for (int f = 0; f < 40 && notes.empty(); ++f) Ladder_Main(p);
  EXPECT_EQ(notes, std::vector<s32>{2000});
  pr::field_player_gone();
}

TEST_F(ScriptManager, ResourceFilesAreFoundByNameInTheCurrentSlotsPack) {
  start_field();
  const u8 *data = (const u8 *)XTK_findFile("there.bin");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string((const char *)data, there_bin().size()), there_bin());
  EXPECT_EQ(XTK_findFile("missing.bin"), nullptr);
  ScriptThread *t = JNI_createThread(JTHREAD_ALG_SYSTEM, 8, 256);
  ScriptClass *c = nullptr;
  ASSERT_TRUE(loadStaticClass(&c, "PeerScript"));
  ScriptField *peer = lookupClassField(c, loadConstString2("peer", -1), 1);
  u32 word = 0;
  // The script writes the address it found to the static field peer. This call has to come before
  // the one with the missing name: the field then holds a real address, and a 0 afterwards shows
  // that it was overwritten.
  JNI_callMethod(t, findMethod(c, loadConstString2("resourceThere", -1), TYPE_Void), &word, nullptr);
  EXPECT_EQ(*(u32 *)(uintptr_t)peer->value, (u32)(uintptr_t)data);
  JNI_initThread(t);
  JNI_callMethod(t, findMethod(c, loadConstString2("resource", -1), TYPE_Void), &word, nullptr);
  EXPECT_EQ(*(u32 *)(uintptr_t)peer->value, 0u) << "a name the pack does not hold gives none";
}

TEST_F(ScriptManager, TheDevelopmentLoadTakesOnlyPlainNames) {
  // Names with a slash, a backslash or a colon, which could lead out of the folder, are refused,
  // and so is an empty one.
  static const char *const bad[] = {"../x.evt", "a/b.evt", "a\\b.evt", "c:x.evt", ""};
  for (const char *name : bad) {
    zt::StderrCapture err;
    SCRIPT_load_DBG(name);
    EXPECT_NE(err.take().find("is no plain script name; nothing loaded from the development folder"),
              std::string::npos)
        << name;
  }
  EXPECT_TRUE(script_dbg_name_ok("stage01.evt"));
}

TEST(ScriptPaths, ReplacePathExtChangesTheLastExtension) {
  struct Case {
    const char *in, *ext, *out;
  };
  // The text is changed in place from its last dot on: a.b.evt keeps its first dot, and a name
  // without a dot stays as it is.
  static const Case cases[] = {
      {"data\\map\\a.evt", ".fpk", "data\\map\\a.fpk"},
      {"a.b.evt", ".arc", "a.b.arc"},
      {"noext", ".fpk", "noext"},
  };
  for (const Case &c : cases) {
    char buf[256];
    snprintf(buf, sizeof buf, "%s", c.in);
    replacePathExt(buf, c.ext);
    EXPECT_STREQ(buf, c.out);
  }
}

TEST(ScriptPackWindow, TheWindowAboveMainMemoryIsThereAndWritableToItsLastWord) {
  ASSERT_TRUE(zt::console_windows());
  // 0x06900000, the highest address in the slot table above, plus 4194304 bytes makes 0x06D00000,
  // the window's end.
  EXPECT_EQ(zgl_pack_window.addr, 0x05000000u);
  EXPECT_EQ(zgl_pack_window.addr + zgl_pack_window.len, 0x06D00000u);
  // volatile keeps the read from being folded into the constant just written, so the word at
  // 0x06CFFFFC is really touched.
  volatile u32 *last = zt::words_at(0x06D00000u - 4);
  *last = 0x5EC7A11Au;
  EXPECT_EQ(*last, 0x5EC7A11Au);
}

}  // namespace
