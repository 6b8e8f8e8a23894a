// Scenes and stages from javac-compiled classes: members, windows, cameras
// and back references; the methods their threads run; the event pause and
// skip with its countdowns; the Stage natives' fades and colours; and an
// event scene run by the manager to its end, when the field comes back.
#include "game1/script/natives/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/font.h"
#include "game1/engine/packet.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "common/engine/task.h"
#include "game1/engine/thread.h"
#include "game1/field/screen_mask.h"
#include "game1/nml/nml_fade.h"
#include "game1/script/natives/natives.h"
#include "game1/script/natives/tcamera.h"
#include "game1/script/natives/toolkit.h"
#include "game1/script/natives/twin.h"
#include "game1/script/script_manager.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/script_flags.h"
#include "platform/device/device.h"
#include "support/class_pack.h"
#include "support/console_memory.h"
#include "support/fake_tsd.h"
#include "support/live_gs.h"
#include "support/script_rig.h"
#include "support/script_words.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

std::vector<s32> &notes = zt::script_notes();
constexpr auto note = zt::script_note;

const char *const kCast[] = {"CastScene", "Hero", "Door", "Extra", "CastStage"};

std::string cast_pack() {
  std::vector<zt::PackFile> files;
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("scenes")))
    for (const char *c : kCast)
      if (f.dir == "." && f.name == std::string(c) + ".class") files.push_back(f);
  return zt::pdb_pack(files);
}

u32 ref(const void *p) { return (u32)(uintptr_t)p; }
u32 fbits(f32 f) { return pc_f32_bits(f); }

// An instance field of the object's own class, as a word.
u32 field(const void *o, const char *name) {
  ScriptClass *c = jvm_object_class(o);
  ScriptField *f = c ? lookupClassField(c, loadConstString(name, -1), 0) : nullptr;
  EXPECT_NE(f, nullptr) << name;
  u32 v = 0;
  if (f) memcpy(&v, (const u8 *)o + f->value, 4);
  return v;
}

std::string class_name(const void *o) {
  ScriptClass *c = jvm_object_class(o);
  return c ? std::string(c->name->text, c->name->length) : "(none)";
}

class Scenes : public ::testing::Test {
 protected:
  void SetUp() override {
    rig = std::make_unique<zt::ScriptRig>();
    pack = std::make_unique<zt::LoadedPack>(cast_pack());
    ASSERT_TRUE(jvm_pack_check(pack->data(), pack->size()));
    JNI_loadClassDB(2, pack->data());
    jvm_native_override_for_tests("Java_CastScene_note__I", note);
    notes.clear();
    TWSYS_init();
    vm = JNI_createThread(JTHREAD_ALG_SYSTEM, 8, 128);
  }
  void TearDown() override {
    TWSYS_init();
    rig.reset();
  }
  void *make(const char *cls) { return newObject(rig->load(cls)); }
  // The object's thread as the manager makes it.
  static ScriptThread *thread_for(void *target) {
    ScriptThread *t = JNI_createThread(JTHREAD_ALG_STAGE, 6, 70);
    t->target = target;
    return t;
  }

  std::unique_ptr<zt::ScriptRig> rig;
  std::unique_ptr<zt::LoadedPack> pack;
  ScriptThread *vm = nullptr;
};

TEST_F(Scenes, ASceneMakesItsCharacterAndUnitMembersWithTheirConstructorsAndBackReferences) {
  void *s = make("CastScene");
  ASSERT_NE(s, nullptr);
  SCENE_instance(vm, s);
  // The constructor, then the members in the class's field array order
  // (door, hero: its member constructor before its init), then init.
  EXPECT_EQ(notes, (std::vector<s32>{1, 4, 2, 3, 5}));
  const u32 hero = field(s, "hero"), door = field(s, "door");
  ASSERT_NE(hero, 0u);
  ASSERT_NE(door, 0u);
  EXPECT_EQ(class_name((void *)(uintptr_t)hero), "Hero");
  EXPECT_EQ(class_name((void *)(uintptr_t)door), "Door");
  EXPECT_EQ(field((void *)(uintptr_t)hero, "scene"), ref(s)) << "a field of the scene's exact class";
  EXPECT_EQ(field((void *)(uintptr_t)hero, "base"), 0u) << "a field of the scene's super class";
  EXPECT_EQ(field((void *)(uintptr_t)hero, "stage"), 0u);
  EXPECT_EQ(field((void *)(uintptr_t)door, "scene"), ref(s));
  EXPECT_EQ(field(s, "extra"), 0u) << "a character class without init is no member";
  EXPECT_EQ(xtk_field_word(s, "msg"), ref(&tcomponent[0]));
  EXPECT_EQ(tcomponent[0].class_word, ref(classJava_zorv_util_Window->type_block));
}

TEST_F(Scenes, AStageMakesOnlyCharacterMembersWithoutConstructorsAndTakesCameraZero) {
  void *s = make("CastStage");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(STAGE_instance(vm, s), 0);
  EXPECT_EQ(notes, (std::vector<s32>{100, 3, 105})) << "hero's init, no constructor of it";
  const u32 hero = field(s, "hero");
  ASSERT_NE(hero, 0u);
  EXPECT_EQ(field((void *)(uintptr_t)hero, "stage"), ref(s));
  EXPECT_EQ(field((void *)(uintptr_t)hero, "scene"), 0u);
  EXPECT_EQ(field(s, "door"), 0u) << "no unit members in a stage";
  tcameraRec *camera = TCAMERA_get(0);
  EXPECT_EQ(xtk_field_word(s, "cam0"), ref(camera));
  EXPECT_EQ(camera->class_word, ref(classJava_zorv_Camera->type_block));
  EXPECT_EQ(jvm_object_class(camera), classJava_zorv_Camera) << "a script object scripts can use";
  EXPECT_EQ(xtk_field_word(s, "msg"), 0u);
}

TEST_F(Scenes, WithEveryWindowTakenTheSceneHasNoMessageWindow) {
  while (TWIN_create2(-1)) {
  }
  void *s = make("CastScene");
  SCENE_instance(vm, s);
  EXPECT_EQ(xtk_field_word(s, "msg"), 0u);
  EXPECT_NE(field(s, "hero"), 0u) << "the members are made all the same";
}

TEST_F(Scenes, StartGivesTheScenesThreadItsMethodAndFromItselfRestartsIt) {
  void *s = make("CastScene");
  ScriptThread *t = thread_for(s);
  EXPECT_EQ(SCENE_start(vm, s, 8, "again"), t);
  EXPECT_EQ(t->step, JTHREAD_defaultScene);
  EXPECT_EQ(t->flags, JTHREAD_RUNNING);
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{20}));
  EXPECT_TRUE(t->flags & JTHREAD_FINISHED);
  EXPECT_FALSE(t->flags & JTHREAD_RUNNING);

  // restart() starts "again" on its own thread: it ends where it is, and
  // the next step begins "again" from its start.
  notes.clear();
  JNI_initThread(t);
  SCENE_start(vm, s, 8, "restart");
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{40}));
  EXPECT_EQ(t->flags & (JTHREAD_RESTART | JTHREAD_YIELDED), JTHREAD_RESTART | JTHREAD_YIELDED);
  JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{40, 20}));
  EXPECT_TRUE(t->flags & JTHREAD_FINISHED);

  // Neither another type nor a stage starts anything.
  EXPECT_EQ(SCENE_start(vm, s, 3, "again"), nullptr);
  void *stage = make("CastStage");
  thread_for(stage);
  EXPECT_EQ(SCENE_start(vm, stage, 8, "walk"), nullptr);
}

TEST_F(Scenes, StageStartAndStopDriveTheThreadOfItsPeerRecord) {
  void *s = make("CastStage");
  xtk_set_field_word(s, "peer", ref(&defaultStage));
  defaultStage.stage = (u32 *)s;
  ScriptThread *t = thread_for(&defaultStage);
  u32 args[3] = {ref(s), 1, ref(Const2JavaString(loadConstString("turn", -1)))};
  u32 result = 7;
  Java_zorv_Stage_start__ILjava_lang_Object_(vm, args, &result);
  EXPECT_EQ(result, 7u) << "a stage's start gives no result";
  EXPECT_EQ(t->step, JTHREAD_defaultStage);
  EXPECT_TRUE(t->flags & JTHREAD_RUNNING);
  for (int i = 0; i < 3; i++) JTHREAD_cntl();
  EXPECT_EQ(notes, (std::vector<s32>{120, 110, 111})) << "turn restarts its thread on walk";
  Java_zorv_Stage_stop__(vm, args, &result);
  EXPECT_FALSE(t->flags & JTHREAD_RUNNING);

  // On an object that is no stage: the result slot becomes 0.
  void *scene = make("CastScene");
  u32 other[3] = {ref(scene), 1, args[2]};
  result = 7;
  Java_zorv_Stage_start__ILjava_lang_Object_(vm, other, &result);
  EXPECT_EQ(result, 0u);
  result = 7;
  Java_zorv_Stage_stop__(vm, other, &result);
  EXPECT_EQ(result, 0u);
}

// ---- the Stage natives on the field state

class StageNatives : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(&GameLoopState, 0, 512);
    field_calls_clear_for_tests();
    s_nScriptFadeRequest = 0;
    s_nScriptFadeOutTime = 30;
  }
  void TearDown() override {
    memset(&GameLoopState, 0, 512);
    s_nScriptFadeRequest = 0;
    s_nScriptFadeOutTime = 30;
  }
};

TEST_F(StageNatives, SetFadeClampsTheFieldsColoursAndTimeButPassesItsFramesOn) {
  struct Case {
    s32 frames;
    f32 r, g, b;
    f32 time;
    f32 want[3];
  };
  const Case cases[] = {
      {0, 1.5f, -0.5f, 0.25f, 1.0f, {1.0f, 0.0f, 0.25f}},
      {45, 0.5f, 1.0f, 0.0f, 45.0f, {0.5f, 1.0f, 0.0f}},
      {-3, 0.2f, 0.2f, 2.0f, 1.0f, {0.2f, 0.2f, 1.0f}},
  };
  for (const Case &c : cases) {
    u32 args[5] = {3, (u32)c.frames, fbits(c.r), fbits(c.g), fbits(c.b)};
    Java_zorv_Stage_setFade__IIFFF(nullptr, args, nullptr);
    EXPECT_EQ(GameLoopState.fadeKind, 3);
    EXPECT_EQ(GameLoopState.prevFadeKind, 3);
    EXPECT_EQ(GameLoopState.fadeOutTime, c.time) << c.frames;
    EXPECT_EQ(GameLoopState.fadeColor[3], c.time) << c.frames;
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(GameLoopState.prevFadeColor[i], c.want[i]) << c.frames << " " << i;
      EXPECT_EQ(GameLoopState.fadeColor[i], c.want[i]) << c.frames << " " << i;
    }
    EXPECT_EQ(SCRIPT_fadeGet(), c.frames < 0 ? 0 : c.frames) << "the frames unclamped, the request's own floor";
  }
  EXPECT_EQ(std::string(field_calls_for_tests()), "EnemySound_StopAll(1)\nEnemySound_StopAll(1)\nEnemySound_StopAll(1)\n");
}

TEST_F(StageNatives, EventFadeRestartsTheFadeInAndKeepsTheFadeOutColourAsGiven) {
  u32 args[8] = {20, fbits(1.0f), 0, 0, 15, 0, fbits(0.5f), fbits(2.0f)};
  GameLoopState.fadeKind = 4;
  Java_zorv_Stage_setEventFade__IFFFIFFF(nullptr, args, nullptr);
  EXPECT_EQ(s_inFadeIn.counter, 20);
  EXPECT_EQ(s_inFadeIn.red, 255);
  EXPECT_EQ(s_inFadeIn.level, 0);
  EXPECT_EQ(GameLoopState.fadeKind, 0);
  EXPECT_EQ(GameLoopState.fadeOutTime, 15.0f);
  EXPECT_EQ(GameLoopState.prevFadeColor[1], 0.5f);
  EXPECT_EQ(GameLoopState.prevFadeColor[2], 2.0f) << "not clamped";
  EXPECT_EQ(SCRIPT_fadeGet(), 15);
}

TEST_F(StageNatives, BackgroundColourComponentsKeepTheLowByteOfTheirProducts) {
  struct Case {
    f32 r, g, b;
    u32 want;
  };
  const Case cases[] = {
      {1.0f, 0.5f, 0.0f, 0x007FFF},
      {-1.0f, 2.0f, 0.25f, 0x3FFE01},  // -255 -> 0x01, 510 -> 0xFE, 63.75 -> 63
      {1e20f, -1e20f, 0.0f, 0x0000FF},  // saturated to 0x7FFFFFFF and 0x80000000
  };
  for (const Case &c : cases) {
    u32 args[3] = {fbits(c.r), fbits(c.g), fbits(c.b)};
    Java_zorv_Stage_setBgColor__FFF(nullptr, args, nullptr);
    const u128 q = ClearEnv.rgbaq;
    const u32 rgba = (u32)(q.lo & 0xFF) | (u32)((q.lo >> 32) & 0xFF) << 8 | (u32)(q.hi & 0xFF) << 16 |
                     (u32)(q.hi >> 32) << 24;
    EXPECT_EQ(rgba, c.want) << c.r << " " << c.g << " " << c.b;
  }
}

TEST_F(StageNatives, FieldWordsCancelsAndBackgrounds) {
  u32 a[3] = {fbits(0.25f), fbits(0.5f), fbits(0.75f)};
  Java_zorv_Stage_setColor__FFF(nullptr, a, nullptr);
  EXPECT_EQ(GameLoopState.mapColor[0], 0.25f);
  EXPECT_EQ(GameLoopState.mapColor[2], 0.75f);
  u32 v[1] = {9};
  Java_zorv_Stage_renderCommand__I(nullptr, v, nullptr);
  EXPECT_EQ(GameLoopState.renderLevel, 9);
  Java_zorv_Stage_setBgClip__I(nullptr, v, nullptr);
  EXPECT_EQ(GameLoopState.bgClip, 9);

  struct Cancel {
    u32 which;
    s32 in, out;
  };
  for (const Cancel &c : {Cancel{0, 60, 60}, Cancel{1, 0, 60}, Cancel{2, 60, 0}, Cancel{3, 0, 0}}) {
    s_inFadeIn.cancel = s_inFadeOut.cancel = 0;
    u32 w[1] = {c.which};
    Java_zorv_Stage_setFadeCancel__I(nullptr, w, nullptr);
    EXPECT_EQ(s_inFadeIn.cancel, c.in) << c.which;
    EXPECT_EQ(s_inFadeOut.cancel, c.out) << c.which;
  }

  u32 bg[3] = {2, 0, 0};
  Java_zorv_Stage_setCFBG__II_F(nullptr, bg, nullptr);
  GameLoopState.bgDraw = GameLoopState.mapDraw = [] {};
  bg[0] = 0;
  Java_zorv_Stage_setCFBG__II_F(nullptr, bg, nullptr);
  EXPECT_EQ(GameLoopState.bgDraw, nullptr);
  EXPECT_EQ(GameLoopState.mapDraw, nullptr);
  bg[0] = 5;
  Java_zorv_Stage_setCFBG__II_F(nullptr, bg, nullptr);
  EXPECT_EQ(std::string(field_calls_for_tests()), "GameBgDrawType2Entry()\n");
}

// ---- the event pause and skip

std::vector<u16> pad_script;  // the first pad's pressed word, frame by frame
int frames_waited;

// How often the text is queued for the font since the queue was reset.
int queued(const char *text) {
  const std::string q((const char *)fontPrintQueueBuffer, (size_t)(FS.write ? FS.write - fontPrintQueueBuffer : 0));
  int n = 0;
  for (size_t at = q.find(text); at != std::string::npos; at = q.find(text, at + 1)) n++;
  return n;
}

void next_frame() {
  frames_waited++;
  PadData[0].word1.pressed = frames_waited < (int)pad_script.size() ? pad_script[frames_waited] : 0;
}

// What the pause needs: a GS to copy the shown picture in (once a suite),
// and the engine's packets, renderer and a sound driver (the resume's stream
// mute uses the work area).
bool pause_rig_up() {
  if (!zt::console_windows()) return false;
  zt::live_gs_start();
  zglPacketInit();
  zglRenderInit();
  sceGsSyncVCallback(nullptr);
  WorkEnd = ZGL_WORK_START;
  zt::fake_tsd_install();
  zgl_sound_client_reset_for_tests();
  zglSoundInitial();
  return zt::fake_tsd_settle();
}

// The pause copies the shown picture into the draw buffer: a GS to copy in.
class Pause : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pause_rig_up());
    memset(&GameLoopState, 0, 512);
    scene_frame_wait_for_tests(next_frame);
    zglFontSetFlags(zglFontGetFlags() | ZGL_FONT_PRINT);
    FS.write = nullptr;
    s_nScriptEventSkipEntry = s_nScriptFrameLockEntry = 0;
  }
  void TearDown() override {
    zt::fake_tsd_settle();
    scene_frame_wait_for_tests(nullptr);
    PadData[0].word1.pressed = 0;
    memset(&GameLoopState, 0, 512);
    s_nScriptEventSkipEntry = s_nScriptFrameLockEntry = 0;
  }
  // PauseSkipCheck with the pad's pressed words from this frame on.
  static s32 check(std::vector<u16> script) {
    pad_script = std::move(script);
    frames_waited = 0;
    PadData[0].word1.pressed = pad_script.empty() ? 0 : pad_script[0];
    return PauseSkipCheck();
  }
};

TEST_F(Pause, StartPausesUntilStartAfterTheCountdownAndAResumeRefusesPausingFor32Frames) {
  // Start held every frame: the pause takes its three frames, then 32 of
  // countdown, and the Start of the frame after resumes.
  EXPECT_EQ(check(std::vector<u16>(100, ZGL_PAD_START)), 0);
  EXPECT_EQ(frames_waited, 3 + 32);
  EXPECT_EQ(GameLoopState.pauseCountdown, SCENE_PAUSE_WAIT);
  EXPECT_EQ(sRender.skip, 0);
  EXPECT_EQ(queued("PAUSE"), 2 * 2) << "the pause picture twice, each with its help line";
  EXPECT_EQ(queued("START Button : Cancel PAUSE"), 2);
  EXPECT_EQ(s_nScriptEventSkipEntry, 0);

  // The field counts down once a frame: Start before it reaches 0 does nothing.
  for (int i = 0; i < SCENE_PAUSE_WAIT - 1; i++) {
    GameLoopState.pauseCountdown--;
    EXPECT_EQ(check({ZGL_PAD_START}), 0);
    EXPECT_EQ(frames_waited, 0) << i;
  }
  GameLoopState.pauseCountdown--;
  std::vector<u16> pad(60, 0);
  pad[0] = ZGL_PAD_START;
  pad[50] = ZGL_PAD_START;
  EXPECT_EQ(check(pad), 0);
  EXPECT_EQ(frames_waited, 50) << "paused again, resumed by the later Start";
}

TEST_F(Pause, TriangleSkipsTheEventAndRefusesPausingFor64Frames) {
  std::vector<u16> pad(20, 0);
  pad[0] = ZGL_PAD_START;
  pad[10] = ZGL_PAD_TRIANGLE;
  EXPECT_EQ(check(pad), 1);
  EXPECT_EQ(frames_waited, 10) << "Triangle ends the pause during the countdown too";
  EXPECT_EQ(GameLoopState.pauseCountdown, SCENE_SKIP_WAIT);
  EXPECT_EQ(s_nScriptEventSkipEntry, 1);
  EXPECT_EQ(sRender.skip, 0);
  for (int i = 0; i < SCENE_SKIP_WAIT - 1; i++) GameLoopState.pauseCountdown--;
  EXPECT_EQ(check({ZGL_PAD_START}), 0);
  EXPECT_EQ(frames_waited, 0);

  // Under a frame lock the skip ends the event without the skip entry.
  GameLoopState.pauseCountdown = 0;
  s_nScriptEventSkipEntry = 0;
  s_nScriptFrameLockEntry = 1;
  EXPECT_EQ(check({ZGL_PAD_START, 0, 0, ZGL_PAD_TRIANGLE}), 1);
  EXPECT_EQ(s_nScriptEventSkipEntry, 0);
}

TEST_F(Pause, AnEndedEventEndsAtOnceAndNoStartDoesNothing) {
  for (u32 flag : {0x80000000u, 0x10000000u}) {
    GameLoopState.flags = flag;
    GameLoopState.pauseCountdown = 5;
    EXPECT_EQ(check({}), 1) << flag;
    EXPECT_EQ(frames_waited, 0);
  }
  GameLoopState.flags = 0;
  GameLoopState.pauseCountdown = 0;
  EXPECT_EQ(check({ZGL_PAD_CIRCLE}), 0);
  EXPECT_EQ(frames_waited, 0);
  EXPECT_EQ(GameLoopState.pauseCountdown, 0);
}

// ---- an event scene from the manager to its end

constexpr u32 WORK = 0x00800000u;

std::string base_pack() {
  std::vector<zt::PackFile> files;
  for (const zt::PackFile &f : zt::class_files(zt::java_fixture_dir("classes")))
    if (f.dir.rfind("zorv", 0) == 0) files.push_back(f);
  return zt::pdb_pack(files);
}

const std::string &event_disc() {
  static const std::string path = [] {
    zt::GameDisc d;
    d.archives = {{"ZORVANEL.00",
                   {{"system.evt", zt::fixture_lang_pack()},
                    {"base.evt", base_pack()},
                    {"map/cast.evt", cast_pack()}}}};
    return zt::game_disc_image(d);
  }();
  return path;
}

class EventScene : public ::testing::Test {
 protected:
  void SetUp() override {
    zt_cd::boot_cd(event_disc());
    ACT_init();
    memset(&GameLoopState, 0, 512);
    GameLoopState.fadeColor[3] = 30;
    zglTaskInitial(task_block, 64, nullptr);
    GameLoopState.taskList = task_block;
    notes.clear();
    jvm_native_override_for_tests("Java_CastScene_note__I", note);
    SCRIPT_init(zt::words_at(WORK));
    field_calls_clear_for_tests();
  }
  void TearDown() override {
    jvm_native_override_for_tests(nullptr, nullptr);
    GameLoopState.taskList = nullptr;
    memset(&GameLoopState, 0, 512);
    s_nScriptFadeOutTime = 30;
    ACT_init();
  }
  sTaskList *tasks() { return (sTaskList *)task_block; }
  // The scene's observer still runs: the screen masks it started may outlast it.
  bool running(zglTaskFunc fn) {
    for (const sTask *t = tasks()->first; t; t = t->next)
      if (t->function == fn) return true;
    return false;
  }
  bool observed() { return running(sceneObserver) || running(sceneObserver2); }
  // A screen mask with these arguments is on the task list.
  bool masking(u32 colour, s32 frames, s32 kind) {
    for (const sTask *t = tasks()->first; t; t = t->next) {
      const sScreenMaskWork *w = (const sScreenMaskWork *)t->work;
      if (t->function == screenMask && (u32)w->arg[0] == colour && w->arg[1] == frames && w->arg[2] == kind)
        return true;
    }
    return false;
  }
  // One field frame: the tasks, then the script threads.
  void frame() {
    zglTaskExecute(tasks());
    JTHREAD_cntl();
  }
  alignas(16) static u8 task_block[sizeof(sTaskList) + 64 * sizeof(sTask)];
};
alignas(16) u8 EventScene::task_block[sizeof(sTaskList) + 64 * sizeof(sTask)];

TEST_F(EventScene, ASceneThatEndsByItselfFadesAndGivesTheFieldBackAfterTheFadeOutTimeAndOneFrames) {
  GameLoopState.mapNo = 1203;
  SCRIPT_load("cast.evt");
  ASSERT_STREQ(scriptDB[1].main_class, "CastScene");
  ASSERT_NE(SCRIPT_exec(), nullptr);
  ASSERT_TRUE(running(sceneObserver));
  GameLoopState.fadeOutTime = 10.0f;
  GameLoopState.prevFadeColor[0] = 1.0f;
  GameLoopState.prevFadeColor[1] = 0.5f;
  SCRIPT_fade(12);

  frame();
  EXPECT_EQ(notes, (std::vector<s32>{1, 4, 2, 3, 5, 10})) << "built and playing in the observer's first frame";
  ScriptThread *t = scriptDB[1].main_thread;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->target, script_main_object());
  EXPECT_EQ(class_name(t->target), "CastScene");
  int guard = 0;
  while (!(t->flags & JTHREAD_FINISHED) && ++guard < 10) frame();
  ASSERT_LT(guard, 10);
  EXPECT_EQ(notes.back(), 11);
  field_calls_clear_for_tests();
  GameLoopState.flags &= ~GAME_FLAG_MAP_RESET;

  // Ending frames: the first starts the fade-out; the field comes back on the 13th.
  int ending = 0;
  while (observed() && ending < 100) {
    frame();
    ending++;
    if (ending == 1) {
      EXPECT_TRUE(masking(0x7F7F3F00, 10, 2)) << "the fade-out's mask";
      EXPECT_EQ(s_inFadeOut.counter, 12) << "the fade-out over its time (and the renderer's two)";
      EXPECT_EQ(SCRIPT_sceneChangeTimeGet(), 11);
    }
    if (observed()) {
      EXPECT_EQ(GameLoopState.mode, 3) << ending;
    }
  }
  EXPECT_EQ(ending, 12 + 1);
  EXPECT_EQ(GameLoopState.mode, 2);
  EXPECT_FALSE(GameLoopState.flags & GAME_FLAG_SCRIPT_RUN);
  EXPECT_EQ(currentScriptDB, 0) << "back to the field's script slot";
  EXPECT_EQ(s_nScriptFadeOutTime, 30);
  EXPECT_EQ(SCRIPT_sceneChangeTimeGet(), 25);
  EXPECT_EQ(SCRIPT_getEventActiveFlag(), 0);
  const std::string calls = field_calls_for_tests();
  EXPECT_NE(calls.find("GameMovieStop()\nGameDefocusSet(-1, 0)\n"), std::string::npos) << calls;
  EXPECT_EQ(GameLoopState.mapNo, 1203);
  EXPECT_EQ(GameLoopState.flags & GAME_FLAG_MAP_RESET, GAME_FLAG_MAP_RESET) << "the map was changed back";
  EXPECT_TRUE(masking(0x7F000000, 30, 3)) << "the field's fade-in";
  EXPECT_EQ(std::count(notes.begin(), notes.end(), 30), 0) << "cleanup belongs to prepared scenes";
}

TEST_F(EventScene, APreparedSceneIsCleanedUpAndKeepsTheMapWhenItIsFinished) {
  SCRIPT_load2("data\\map\\cast.evt");
  ASSERT_STREQ(scriptDB[1].main_class, "CastScene");
  ASSERT_NE(SCRIPT_exec2(), nullptr);
  EXPECT_EQ(notes, (std::vector<s32>{1, 4, 2, 3, 5})) << "built at once";
  ASSERT_TRUE(running(sceneObserver2));
  GameLoopState.fadeOutTime = 0.0f;
  SCRIPT_fade(2);
  frame();
  SCRIPT_eventFinish();
  GameLoopState.flags &= ~GAME_FLAG_MAP_RESET;
  int frames = 0;
  while (observed() && frames < 100) {
    frame();
    frames++;
  }
  EXPECT_EQ(frames, 2 + 1);
  EXPECT_EQ(notes.back(), 30) << "its cleanup ran";
  EXPECT_EQ(std::count(notes.begin(), notes.end(), 11), 0) << "ended before its play went on";
  EXPECT_EQ(GameLoopState.mode, 2);
  EXPECT_EQ(currentScriptDB, 1) << "a prepared scene keeps its slot";
  EXPECT_EQ(GameLoopState.flags & GAME_FLAG_MAP_RESET, 0u) << "the map stays";
}

// A prepared scene that jumps to another gives it the field: its ending
// neither fades the new scene out nor frees the actors it made.
TEST_F(EventScene, APreparedSceneThatJumpedElsewhereLeavesTheNewSceneAlone) {
  GameLoopState.sceneId = 0x100003F4;
  SCRIPT_load2("data\\map\\cast.evt");
  ASSERT_NE(SCRIPT_exec2(), nullptr);
  ASSERT_TRUE(running(sceneObserver2));
  GameLoopState.fadeOutTime = 0.0f;
  frame();
  // The jump's new scene, with its leader.
  GameLoopState.sceneId = 0x100003E8;
  GameLoopState.mode = 2;
  sActor *leader = ACT_create(0, 1);
  ASSERT_NE(leader, nullptr);
  SCRIPT_eventFinish();
  for (int i = 0; i < 40 && observed(); ++i) frame();
  EXPECT_FALSE(observed());
  EXPECT_EQ(leader->id, 1) << "the new scene's actor stays";
  EXPECT_EQ(std::count(notes.begin(), notes.end(), 30), 0) << "no cleanup of the scene left behind";
}

// A GS and a sound driver for the pause inside the observer.
class SkippedScene : public EventScene {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pause_rig_up());
    EventScene::SetUp();
    scene_frame_wait_for_tests(next_frame);
    s_nScriptEventSkipEntry = 0;
  }
  void TearDown() override {
    scene_frame_wait_for_tests(nullptr);
    PadData[0].word1.pressed = 0;
    s_nScriptEventSkipEntry = 0;
    EventScene::TearDown();
    zt::fake_tsd_settle();
  }
};

TEST_F(SkippedScene, TriangleInThePauseEndsTheSceneWithACaptureAndTheRenderersSignal) {
  SCRIPT_load("cast.evt");
  ASSERT_NE(SCRIPT_exec(), nullptr);
  GameLoopState.fadeOutTime = 0.0f;
  SCRIPT_fade(3);
  frame();
  ScriptThread *t = scriptDB[1].main_thread;
  ASSERT_NE(t, nullptr);
  ASSERT_FALSE(t->flags & JTHREAD_FINISHED);
  // Start, three frames of pause picture, then Triangle.
  pad_script = {ZGL_PAD_START, 0, 0, ZGL_PAD_TRIANGLE};
  frames_waited = 0;
  PadData[0].word1.pressed = ZGL_PAD_START;
  s_inBackBuffer = NmlBackBuffer{};
  frame();
  EXPECT_EQ(frames_waited, 3);
  EXPECT_TRUE(t->flags & JTHREAD_FINISHED);
  EXPECT_FALSE(t->flags & JTHREAD_RUNNING);
  EXPECT_EQ(s_nScriptEventSkipEntry, 1);
  EXPECT_EQ(s_inBackBuffer.mode, 1) << "no fade-out time: the screen is captured at once";
  EXPECT_EQ(s_inBackBuffer.hold, 40);
  EXPECT_EQ(s_inBackBuffer.source, (s32)sRender.draw_next);
  EXPECT_EQ(GameLoopState.pauseCountdown, SCENE_SKIP_WAIT);
  int ending = 1;
  while (observed() && ending < 100) {
    frame();
    ending++;
  }
  EXPECT_EQ(ending, 3 + 1);
  EXPECT_EQ(s_nScriptEventSkipEntry, 0) << "cleared with the renderer's signal";
  EXPECT_EQ(GameLoopState.mode, 2);
  EXPECT_EQ(std::count(notes.begin(), notes.end(), 11), 0);
}

}  // namespace
