// The event play control from compiled scripts: the clock in single
// precision with its end, loop and signal, the camera pack's two paths,
// the step log, time-chart observers and look-ups, and the charts that are
// refused.
#include "game1/script/natives/play_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/fcurve.h"
#include "game1/engine/studio.h"
#include "game1/script/natives/tcamera.h"
#include "game1/script/script_manager.h"
#include "support/capture.h"
#include "support/bytes.h"
#include "support/class_pack.h"
#include "support/console_memory.h"
#include "support/env_scope.h"
#include "support/script_rig.h"
#include "support/script_words.h"

namespace {

std::vector<s32> &notes = zt::script_notes();
std::vector<f32> floats;
constexpr auto note = zt::script_note;
// A script float arrives as the bits of an argument word, so it is converted back before it is
// kept.
void note_f(ScriptThread *, u32 *args, u32 *) { floats.push_back(pc_bits_f32(args[0])); }

// One recorded camera call. version2 tells which of the two entry points was taken; the other
// members are the arguments as they came.
struct CameraCall {
  bool version2;
  sCamera *camera;
  const void *pack;
  f32 time;
};
std::vector<CameraCall> camera_calls;
void plain(sCamera *c, const void *p, f32 t) { camera_calls.push_back({false, c, p, t}); }
void version2(sCamera *c, const void *p, f32 t) { camera_calls.push_back({true, c, p, t}); }
// The order matters: the plain path first, then version two. The object lives at namespace scope
// because its address is handed over and used after SetUp has returned.
const PlayCameraCalls kWatch{plain, version2};


// A keyed track curve with one key: u16 count, u16 kind 3, key (kind, frame, value).
std::string curve(u16 frame, f32 value) {
  // Twelve bytes: a 4-byte header, then the key with its kind at 4, frame at 6 and value at 8.
  std::string c(12, '\0');
  zt::put_u16(c, 0, 1);
  zt::put_u16(c, 2, 3);
  zt::put_u16(c, 4, 0);
  zt::put_u16(c, 6, frame);
  memcpy(&c[8], &value, 4);
  return c;
}

// Entry 0 "camera" with two curves keyed at frame 11, entry 1 "other" with
// one keyed at frame 50, entry 2 without a name.
std::string chart() {
  // All offsets count from the start of the file. An entry takes 8 bytes plus 4 for each curve, so
  // after the 32-byte header the entries start at 32, 48 and 60, the names at 72 and the curves at
  // 85, 97 and 109; the file ends at 121.
  std::string s(32, '\0');
  const size_t e0 = s.size();
  s.resize(e0 + 16 + 12 + 12);
  const size_t e1 = e0 + 16, e2 = e1 + 12;
  const size_t names = s.size();
  // The length is given because the text holds null bytes; without it the string would end after
  // "camera".
  s += std::string("camera\0other\0", 13);
  const size_t c0 = s.size();
  s += curve(11, 1.5f);
  const size_t c1 = s.size();
  s += curve(11, 2.5f);
  const size_t c2 = s.size();
  s += curve(50, 9.0f);
  zt::put_u16(s, 4, 3);
  zt::put_u16(s, e0, 2);
  zt::put_u32(s, e0 + 4, (u32)names);
  zt::put_u32(s, e0 + 8, (u32)c0);
  zt::put_u32(s, e0 + 12, (u32)c1);
  zt::put_u16(s, e1, 1);
  // Seven bytes skip "camera" and its null.
  zt::put_u32(s, e1 + 4, (u32)names + 7);
  zt::put_u32(s, e1 + 8, (u32)c2);
  // The name word of this entry stays 0, and its curve is the one entry 1 uses. Name look-ups have
  // to get past it.
  zt::put_u16(s, e2, 1);
  zt::put_u32(s, e2 + 8, (u32)c2);
  return s;
}

std::string bad_curve_chart() {
  std::string s = chart();
  // The file has 121 bytes, so offset 119 leaves 2 bytes, fewer than a curve's header. The first
  // curve stays valid, which makes a half-finished relocation detectable.
  zt::put_u32(s, 32 + 12, (u32)s.size() - 2);  // the second curve runs past the end
  return s;
}

std::string bad_name_chart() {
  std::string s = chart();
  // An offset equal to the size points at the first byte after the file, the smallest one that is
  // out of range.
  zt::put_u32(s, 32 + 4, (u32)s.size());
  return s;
}

std::string camera_pack(const char *magic, u16 start, u16 end) {
  std::string s(64, '\0');
  // Four bytes are copied, so a three-letter magic brings its terminating null along.
  memcpy(&s[0], magic, 4);
  zt::put_u16(s, 8, start);
  zt::put_u16(s, 10, end);
  return s;
}

class PlayControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    notes.clear();
    floats.clear();
    camera_calls.clear();
    jvm_native_override_for_tests("Java_PlayScript_note__I", note);
    jvm_native_override_for_tests("Java_PlayScript_noteF__F", note_f);
    zglStudioInit();
    PLAY_setupDefault(&playControl);
    play_control_calls_for_tests(&kWatch);
    stageVM = JNI_createThread(JTHREAD_ALG_SYSTEM, 8, 256);
    // The scene's resource pack where scenes have it, so its curves are read in place.
    ASSERT_TRUE(zt::console_windows());
    const std::string pack = zt::pdb_pack({{".", "a.tch", chart()},
                                           {".", "b.tch", bad_curve_chart()},
                                           {".", "c.tch", bad_name_chart()},
                                           {".", "v2.cam", camera_pack("CAM", 5, 40)},
                                           {".", "v1.cam", camera_pack("MOT", 5, 40)}});
    void *at = (void *)(uintptr_t)SCRIPT_RESOURCE0;
    // The pack is copied to its fixed address before it is registered, and the copy outlives the
    // local string. File addresses found later point into it.
    memcpy(at, pack.data(), pack.size());
    script_resource_pack_for_tests(at, (u32)pack.size());
  }
  void TearDown() override {
    play_control_calls_for_tests(nullptr);
    script_resource_pack_for_tests(nullptr, 0);
    PLAY_setupDefault(&playControl);
    stageVM = nullptr;
  }
  // The field's value member holds the address of the static's storage, which takes one 32-bit
  // word. A failed ASSERT leaves this helper but does not stop the test that called it.
  void set_static(const char *field, const void *value) {
    ScriptField *f = lookupClassField(rig.load("PlayScript"), loadConstString2(field, -1), 1);
    ASSERT_NE(f, nullptr) << field;
    *(u32 *)(uintptr_t)f->value = (u32)(uintptr_t)value;
  }
  void *file(const char *name) { return XTK_findFile(name); }
  zt::ScriptRig rig;
};

TEST_F(PlayControlTest, TheClockReachesItsEndOnTheTenthStepAndStopsOrLoops) {
  struct Case {
    u32 flags;
    f32 after;  // the time once the end has been passed
  };
  // Ten steps of 1/30 s lead from 0.3333 to 0.6667. Without the loop flag the time stays at the
  // end; with it the time goes back to the start.
  static const Case cases[] = {{0, 0.6666667f}, {PLAY_F_LOOP, 0.33333334f}};
  for (const Case &c : cases) {
    const u32 flags = c.flags;
    set_static("flags", (const void *)(uintptr_t)flags);
    rig.run("PlayScript", "clock");
    // These comparisons are exact on purpose: a last-bit difference in the sums can decide whether
    // the end is reached on step ten or eleven.
    EXPECT_EQ(playControl.time, 0.33333334f);
    EXPECT_EQ(playControl.start, 0.33333334f);
    EXPECT_EQ(playControl.end, 0.6666667f);
    EXPECT_EQ(playControl.step, 0.033333335f);
    for (int i = 1; i < 10; i++) {
      PLAY_ctrl();
      EXPECT_EQ(playControl.signal, 0) << "step " << i;
    }
    PLAY_ctrl();
    EXPECT_EQ(playControl.signal, 255);
    EXPECT_EQ(playControl.time, c.after) << "flags " << c.flags;
  }
}

TEST_F(PlayControlTest, SetUpMakesItsCameraTheActiveOneAndStillsItsChannels) {
  zglStudioGetCamera2(0)->active = 1;
  tcameraRec *r = TCAMERA_get(0);
  // All four channels start at 18, so a channel that set-up changes can be told from the one it
  // leaves alone.
  r->trans_mode = r->view_mode = r->roll_mode = r->fov_mode = 18;
  set_static("flags", nullptr);
  rig.run("PlayScript", "clock");
  for (int i = 0; i < 8; i++) EXPECT_EQ(zglStudioGetCamera2(i)->active, i == 0 ? 1 : 0) << i;
  EXPECT_EQ(r->trans_mode, 16);
  EXPECT_EQ(r->view_mode, 16);
  EXPECT_EQ(r->roll_mode, 16);
  EXPECT_EQ(r->fov_mode, 18) << "the field of view keeps its channel";
  rig.run("PlayScript", "signal");
  EXPECT_EQ(notes, (std::vector<s32>{0, 7}));
}

TEST_F(PlayControlTest, ACamPackTakesTheVersionTwoPathWithHalfThePlayStep) {
  struct Case {
    const char *file;
    bool version2;
  };
  static const Case cases[] = {{"v2.cam", true}, {"v1.cam", false}};
  for (const Case &c : cases) {
    camera_calls.clear();
    // A value no pack produces: the version-two path must replace it with half a step, about
    // 0.0167, and the plain path must leave it as it is.
    fcv2Step = 123.0f;
    set_static("pack", file(c.file));
    rig.run("PlayScript", "withPack");
    // The pack stores frames and the control keeps seconds: frame 5 becomes about 0.167 and frame
    // 40 about 1.333.
    EXPECT_EQ(playControl.start, 5 * 0.033333335f) << "the pack's frames";
    EXPECT_EQ(playControl.end, 40 * 0.033333335f);
    // PLAY_ctrl moves the clock on, so the time the camera should have seen has to be read first.
    const f32 before = playControl.time;
    PLAY_ctrl();
    ASSERT_EQ(camera_calls.size(), 1u) << c.file;
    EXPECT_EQ(camera_calls[0].version2, c.version2) << c.file;
    EXPECT_EQ(camera_calls[0].camera, zglStudioGetCamera2(2));
    EXPECT_EQ(camera_calls[0].pack, file(c.file));
    EXPECT_EQ(camera_calls[0].time, before) << "the camera is driven before the advance";
    EXPECT_EQ(fcv2Step, c.version2 ? 0.033333335f * 0.5f : 123.0f) << c.file;
  }
  // A free-travel camera is left to its controller.
  camera_calls.clear();
  // The pack of the last row is still playing, so this step would record a call if the camera's
  // mode did not prevent it.
  zglStudioGetCamera2(2)->mode = 2;
  PLAY_ctrl();
  EXPECT_TRUE(camera_calls.empty());
}

TEST_F(PlayControlTest, AnAddressThatIsNoFileOfTheResourcePackIsNoCameraPack) {
  // The bytes begin like a proper camera pack, which leaves the address as the reason for the
  // refusal.
  static u8 loose[64] = {'C', 'A', 'M', 0};
  set_static("pack", loose);
  zt::StderrCapture err;
  rig.run("PlayScript", "withPack");
  const std::string log = err.take();
  EXPECT_EQ(playControl.camera_pack, nullptr);
  EXPECT_NE(log.find("is no file of the scene's resource pack; refused"), std::string::npos) << log;
  PLAY_ctrl();
  EXPECT_TRUE(camera_calls.empty());
}

TEST_F(PlayControlTest, ThePlayLogNamesSteps1And31And61) {
  zt::EnvScope env("ZORV_PC_PLAY_LOG", "1");
  play_control_calls_for_tests(&kWatch);
  PLAY_setupDefault(&playControl);
  // Seventy steps last about 2.33 s, so an end at 100 s keeps the clock running throughout.
  playControl.end = 100.0f;
  playControl.flags = PLAY_F_RUN;
  PLAY_setup(&playControl);
  zt::StderrCapture err;
  for (int i = 0; i < 70; i++) PLAY_ctrl();
  const std::string log = err.take();
  std::vector<std::string> times;
  // The searched text is 25 characters long; the five after it are the time to three decimals.
  // Step 31 gives 31/30, printed as 1.033.
  for (size_t at = log.find("play: step 0.033333 time "); at != std::string::npos;
       at = log.find("play: step 0.033333 time ", at + 1))
    times.push_back(log.substr(at + 25, 5));
  EXPECT_EQ(times, (std::vector<std::string>{"0.033", "1.033", "2.033"})) << log;
}

TEST_F(PlayControlTest, AnObserverOnTwoCurvesIsCalledForEachInCurveOrder) {
  set_static("chart", file("a.tch"));
  rig.run("PlayScript", "loadChart");
  ASSERT_EQ(playControl.chart, file("a.tch"));
  rig.run("PlayScript", "halfSpeed");
  rig.run("PlayScript", "observeByName");
  ASSERT_NE(playControl.observer[0].object, nullptr);
  EXPECT_EQ(playControl.observer[0].entry, 0);
  PLAY_ctrl();  // 0.35 s: one frame before both keys at frame 11
  // Curve 0's pair of notes comes before curve 1's. The two key values differ, so the floats
  // confirm the same order.
  EXPECT_EQ(notes, (std::vector<s32>{0, 10, 1, 10}));
  EXPECT_EQ(floats, (std::vector<f32>{1.5f, 2.5f}));
}

TEST_F(PlayControlTest, ANameMatchesOverTheGivenLengthAndTheChartIsRelocatedOnce) {
  u8 *c = (u8 *)file("a.tch");
  const std::string stored = chart();
  // The size goes in with the chart because its offsets are checked against it.
  ASSERT_TRUE(play_chart_accept(c, (u32)stored.size()));
  struct Case {
    const char *name;
    int length;
    int entry;
  };
  // A length of 3 compares three characters, so "camx" finds "camera"; with -1 the whole name
  // counts and it finds nothing. Length 0 matches the first entry, and "zz" has to pass the
  // nameless entry before the answer is -1.
  static const Case cases[] = {
      {"cam", 3, 0}, {"camx", 3, 0}, {"camx", -1, -1}, {"camera", -1, 0}, {"other", -1, 1}, {"", 0, 0}, {"zz", 2, -1},
  };
  for (const Case &k : cases) EXPECT_EQ(TCH_getInfoID(c, k.name, k.length), k.entry) << k.name << " " << k.length;
  // Byte 3 marks a chart whose offsets have been turned into addresses; it stays 0 in a refused
  // one.
  EXPECT_EQ(c[3], 1);
  u32 name, first_curve;
  // Entry 0 starts at 32, so its name word is at 36 and its first curve word at 40. Relocating
  // twice would add the base address a second time.
  memcpy(&name, c + 36, 4);
  memcpy(&first_curve, c + 40, 4);
  u32 name_at, curve_at;
  memcpy(&name_at, stored.data() + 36, 4);
  memcpy(&curve_at, stored.data() + 40, 4);
  EXPECT_EQ(name, (u32)(uintptr_t)c + name_at) << "relocated once, however many look-ups followed";
  EXPECT_EQ(first_curve, (u32)(uintptr_t)c + curve_at);
  // Entry sizes vary with their curve counts, so entry 2 is found by passing 16 and 12 bytes from
  // 32, which gives 60.
  EXPECT_EQ(TCH_getInfo(c, 2), (TchEntry *)(c + 60));
  EXPECT_EQ(TCH_getInfo(c, 3), nullptr);
  EXPECT_EQ(TCH_getInfo(c, -1), nullptr);
}

TEST_F(PlayControlTest, AChartWhoseOffsetsLeaveItsFileIsRefused) {
  struct Case {
    const char *file;
    const char *why;
  };
  static const Case cases[] = {{"b.tch", "a curve leaves the file"}, {"c.tch", "an entry's name leaves the file"}};
  for (const Case &k : cases) {
    u8 *c = (u8 *)file(k.file);
    set_static("chart", c);
    zt::StderrCapture err;
    rig.run("PlayScript", "loadChart");
    const std::string log = err.take();
    EXPECT_EQ(playControl.chart, nullptr) << k.file;
    EXPECT_NE(log.find(std::string("is refused: ") + k.why), std::string::npos) << log;
    // The chart must be checked completely before any word is rewritten: in b.tch the name and the
    // first curve are good and would otherwise be changed already.
    EXPECT_EQ(c[3], 0) << "nothing relocated";
    // Entry 0 of b.tch would match "cam", so -1 shows that a refused chart is not searched at all.
    EXPECT_EQ(TCH_getInfoID(c, "cam", 3), -1);
    rig.run("PlayScript", "observeMissing");
    EXPECT_EQ(playControl.observer[0].object, nullptr);
  }
}

}  // namespace
