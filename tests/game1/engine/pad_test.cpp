// The engine's pad layer through a double of the console's pad calls: the
// set-up states, both button words with edges and repeat, sticks, dead
// zones, pressures and the remap; and once through the platform's calls.
#include "game1/engine/pad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/io/pad.h"

namespace {

// Stands in for one port's controller. The scalar fields are the fixed answers a test picks, while
// calls, direct and aligned collect what the engine asked for or sent. With the defaults, an
// analog pad with no motors, set-up goes from detection to ready in two reads.
struct FakePad {
  int state = 6;
  int cur_id = 7, ex_id = 0x1234, id_table = 2;
  int main_mode = 1, motors = 0, align = 1, press_mode = 1, enter = 1;
  std::deque<int> req;  // answers of scePadGetReqState; 0 (done) when empty
  u8 record[32] = {};
  std::vector<std::string> calls;
  std::vector<std::vector<u8>> direct;  // the motor bytes of each scePadSetActDirect
  std::vector<u8> aligned;
};
// Indexed by port. The table's functions reach their answers through this global, so a test
// changes a pad's behaviour between two reads just by assigning to a field.
FakePad fake[2];

// Only the mode query, the main mode switch and the pressure mode request are logged, so the
// expected call lists leave out polling of state and requests and the record reads. The mask keeps
// the index within the two fakes.
void log_call(int port, const std::string &what) { fake[port & 1].calls.push_back(what); }

// Entries are matched to the members of ZglPadCalls by position, so their order here must follow
// that struct.
const ZglPadCalls fake_calls = {
    [](int port, int) { return fake[port].state; },
    [](int port, int, int term, int offs) {
      log_call(port, "info_mode " + std::to_string(term) + " " + std::to_string(offs));
      // Terms 1, 2 and 4 have their own answers, and any other term gives 0. The digital
      // controller test reads the order of these queries back from the log.
      return term == 1 ? fake[port].cur_id : term == 2 ? fake[port].ex_id : term == 4 ? fake[port].id_table : 0;
    },
    [](int port, int, int offs, int lock) {
      log_call(port, "set_main_mode " + std::to_string(offs) + " " + std::to_string(lock));
      return fake[port].main_mode;
    },
    [](int port, int) {
      if (fake[port].req.empty()) return 0;
      // Each poll uses up one scripted answer, so {2, 0} means busy on the first poll and done
      // from the second on.
      int r = fake[port].req.front();
      fake[port].req.pop_front();
      return r;
    },
    [](int port, int, int actno, int) { return actno == -1 ? fake[port].motors : 0; },
    [](int port, int, const u8 *data) {
      fake[port].aligned.assign(data, data + 6);
      return fake[port].align;
    },
    [](int port, int) { return fake[port].press_mode; },
    [](int port, int) {
      log_call(port, "enter_press_mode");
      return fake[port].enter;
    },
    [](int port, int, u8 *record) {
      // The whole 32-byte record is copied whatever its status byte or mode says; judging those is
      // left to the engine.
      memcpy(record, fake[port].record, 32);
      return 32;
    },
    [](int port, int, const u8 *data) {
      fake[port].direct.emplace_back(data, data + 6);
      return 1;
    },
};

// The record of a controller of mode id `mode` holding engine word `word`.
void hold(int port, u16 word, u8 mode = 0x73) {
  u8 *r = fake[port].record;
  r[0] = 0;
  r[1] = mode;
  // Buttons are active low: a held button is a 0 bit. Circle, 0x0020, gives 0xFF here and 0xDF in
  // the next byte. Bytes 4 and up are not touched, so sticks and pressures set earlier stay in the
  // record.
  r[2] = (u8)~(word >> 8);
  r[3] = (u8)~word;
}

// Raw bytes in record order, right stick before left. 128 is the centre for an analog pad.
void sticks(int port, u8 rx, u8 ry, u8 lx, u8 ly) {
  u8 *r = fake[port].record;
  r[4] = rx;
  r[5] = ry;
  r[6] = lx;
  r[7] = ly;
}

// Runs the engine on the fake calls with both ports at rest. Tests set the fake's fields first and
// then count frames in calls of zglPadRead.
class EnginePad : public ::testing::Test {
 protected:
  void SetUp() override {
    for (FakePad &f : fake) f = FakePad{};
    for (int p = 0; p < 2; ++p) {
      // A record left at zero would read as every button held, since the bits are active low, and
      // as both sticks pushed to -128.
      hold(p, 0);
      sticks(p, 128, 128, 128, 128);
    }
    zgl_pad_calls_for_tests(&fake_calls);
    zglPadInitial();
  }
  // Puts the calls back so that the fake table does not stay installed for tests outside this
  // fixture.
  void TearDown() override { zgl_pad_calls_for_tests(nullptr); }
  // Reads until port 0 is ready (an analog pad without motors: two frames).
  void ready() {
    // Bounded, so a set-up that never finishes fails the check below instead of looping for ever.
    for (int i = 0; i < 8 && PadData[0].setup != ZGL_PAD_READY; ++i) zglPadRead();
    ASSERT_EQ(PadData[0].setup, ZGL_PAD_READY);
  }
};

TEST_F(EnginePad, InitialSettings) {
  // Checked before the first read, because that read already moves the set-up on from
  // ZGL_PAD_DETECT.
  for (const sPadData &p : PadData) {
    EXPECT_EQ(p.repeat_mask, 0xF00C);
    EXPECT_EQ(p.repeat_delay, 8);
    EXPECT_EQ(p.repeat_interval, 1);
    EXPECT_EQ(p.threshold[0], 64);
    EXPECT_EQ(p.threshold[1], 64);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p.dead_zone[i], 32);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(p.remap[j], 1 << j);
    EXPECT_EQ(p.setup, ZGL_PAD_DETECT);
  }
  EXPECT_EQ(zglPadRead(), 2);
}

TEST_F(EnginePad, DigitalControllerIsSwitchedToLockedAnalogBeforeItIsRead) {
  fake[0].cur_id = 4;
  fake[0].req = {2, 0};  // busy once, then done
  hold(0, ZGL_PAD_CIRCLE, 0x41);
  std::vector<int> states;
  for (int frame = 0; frame < 8; ++frame) {
    // Frame 4 is also the read that gets the "done" answer and goes back to state 0x00. The ids
    // are asked again in frame 5, which then finds 7 and takes the analog path.
    if (frame == 4) fake[0].cur_id = 7;  // the switch took effect
    zglPadRead();
    states.push_back(PadData[0].setup);
    if (PadData[0].setup != ZGL_PAD_READY) {
      EXPECT_EQ(PadData[0].word1.held, 0) << "frame " << frame;
    }
  }
  // The answer 2 holds state 0x42 through frame 3. The second pair of info_mode calls in the log
  // below comes from the detection that is run again after the switch.
  EXPECT_EQ(states, (std::vector<int>{0x40, 0x41, 0x42, 0x42, 0x00, 0x70, 0xFF, 0xFF}));
  EXPECT_EQ(fake[0].calls, (std::vector<std::string>{"info_mode 1 0", "info_mode 2 0", "info_mode 4 -1",
                                                     "set_main_mode 1 3", "info_mode 1 0", "info_mode 2 0"}));
  EXPECT_EQ(PadData[0].ext_mode_id, 0x1234);
  EXPECT_EQ(PadData[0].word1.held, ZGL_PAD_CIRCLE);
}

TEST_F(EnginePad, MotorsAreAlignedAndPressureModeEnteredThenVibrationIsSentAndCleared) {
  fake[0].motors = 2;
  fake[0].req = {1, 0};  // the first pressure request fails
  std::vector<int> states;
  for (int frame = 0; frame < 8; ++frame) {
    fake[0].state = frame == 1 || frame == 2 ? 5 : 6;  // busy after the alignment
    zglPadRead();
    states.push_back(PadData[0].setup);
  }
  // State 5 in frames 1 and 2 holds the set-up at 0x71. The failed request sends 0x82 back to
  // 0x81, which asks again; the ninth read, after this loop, gets the 0 and reaches ready.
  EXPECT_EQ(states, (std::vector<int>{0x70, 0x71, 0x71, 0x80, 0x81, 0x82, 0x81, 0x82}));
  zglPadRead();
  ASSERT_EQ(PadData[0].setup, ZGL_PAD_READY);
  EXPECT_EQ(PadData[0].motors, 2);
  EXPECT_EQ(fake[0].aligned, (std::vector<u8>{0, 1, 0xFF, 0xFF, 0xFF, 0xFF}));

  const u8 buzz[6] = {1, 200, 0, 0, 0, 0};
  memcpy(PadData[0].vibration, buzz, 6);
  zglPadRead();
  // Filled again so that the zeros sent by the next read must come from vibration_off and not from
  // bytes that were already clear.
  memcpy(PadData[0].vibration, buzz, 6);
  PadData[0].vibration_off = 1;
  zglPadRead();
  ASSERT_EQ(fake[0].direct.size(), 2u);
  EXPECT_EQ(fake[0].direct[0], std::vector<u8>(buzz, buzz + 6));
  EXPECT_EQ(fake[0].direct[1], std::vector<u8>(6, 0)) << "vibration switched off";
  for (u8 b : PadData[0].vibration) EXPECT_EQ(b, 0);
}

TEST_F(EnginePad, UnpluggingRestartsTheSetUpAndReleasesTheButtons) {
  hold(0, ZGL_PAD_CROSS);
  ready();
  zglPadRead();
  ASSERT_EQ(PadData[0].word1.held, ZGL_PAD_CROSS);
  fake[0].state = 0;
  zglPadRead();
  EXPECT_EQ(PadData[0].setup, ZGL_PAD_DETECT);
  EXPECT_EQ(PadData[0].mode_id, 0);
  EXPECT_EQ(PadData[0].word1.held, 0);
  // Losing the pad counts as letting go: the button held a frame ago shows up as a release edge,
  // so code waiting for a release still gets one.
  EXPECT_EQ(PadData[0].word1.released, ZGL_PAD_CROSS);
}

TEST_F(EnginePad, EdgesAndRepeatPulsesOfHeldButtons) {
  ready();
  // Up (in the repeat mask) and circle (not) held for 20 frames, then let go.
  hold(0, ZGL_PAD_UP | ZGL_PAD_CIRCLE);
  std::vector<int> pressed_frames, up_repeats, up_repeats2, circle_repeats;
  for (int frame = 1; frame <= 21; ++frame) {
    if (frame == 21) hold(0, 0);
    zglPadRead();
    const sPadData &p = PadData[0];
    if (p.word1.pressed) pressed_frames.push_back(frame);
    if (p.word1.repeat & ZGL_PAD_UP) up_repeats.push_back(frame);
    if (p.word2.repeat & ZGL_PAD_UP) up_repeats2.push_back(frame);
    if (p.word1.repeat & ZGL_PAD_CIRCLE) circle_repeats.push_back(frame);
    if (frame < 21) {
      EXPECT_EQ(p.word1.held, ZGL_PAD_UP | ZGL_PAD_CIRCLE);
    }
    if (frame == 21) {
      EXPECT_EQ(p.word1.released, ZGL_PAD_UP | ZGL_PAD_CIRCLE);
      EXPECT_EQ(p.word2.released, ZGL_PAD_UP | ZGL_PAD_CIRCLE);
      EXPECT_EQ(p.word1.held, 0);
    }
  }
  EXPECT_EQ(pressed_frames, (std::vector<int>{1}));
  // The press itself gives the pulse in frame 1. The first repeat comes in frame delay + interval
  // + 3 = 8 + 1 + 3 = 12, then one every interval + 1 = 2 frames. Circle is outside the mask and
  // gets only the first pulse.
  EXPECT_EQ(up_repeats, (std::vector<int>{1, 12, 14, 16, 18, 20}));
  EXPECT_EQ(up_repeats2, up_repeats);
  EXPECT_EQ(circle_repeats, (std::vector<int>{1}));

  // The interval counter keeps its value (1 after the last pulse) across the
  // release: the next hold repeats a frame sooner.
  hold(0, ZGL_PAD_UP);
  up_repeats.clear();
  for (int frame = 1; frame <= 13; ++frame) {
    zglPadRead();
    if (PadData[0].word1.repeat) up_repeats.push_back(frame);
  }
  EXPECT_EQ(up_repeats, (std::vector<int>{1, 11, 13}));

  // Another delay and interval, for pad 0 only; both counters start again.
  hold(0, 0);
  // This read sees the button released. Without it, up would still count as held from the loop
  // above and frame 1 below would bring no press edge.
  zglPadRead();
  zglPadSetRepeat(0, ZGL_PAD_UP, 2, 3);
  EXPECT_EQ(PadData[0].repeat_count, 0);
  EXPECT_EQ(PadData[0].repeat_interval_count, 0);
  EXPECT_EQ(PadData[1].repeat_mask, 0xF00C) << "only pad 0 changed";
  hold(0, ZGL_PAD_UP);
  up_repeats.clear();
  for (int frame = 1; frame <= 12; ++frame) {
    zglPadRead();
    if (PadData[0].word1.repeat) up_repeats.push_back(frame);
  }
  // The same sums with delay 2 and interval 3: first repeat in frame 2 + 3 + 3 = 8, the next 3 + 1
  // = 4 frames later.
  EXPECT_EQ(up_repeats, (std::vector<int>{1, 8, 12}));
}

TEST_F(EnginePad, SticksDeadZonesAndTheLeftStickAsDirections) {
  ready();
  struct Case {
    u8 raw[4];  // right x, right y, left x, left y
    s8 plain[4], dead[4];
    u16 word2_only;  // directions word 2 holds that word 1 does not
  };
  // Values are raw - 128. The dead zone of 32 clears 159 (31) but keeps 160 (32) at its full
  // value. The direction threshold of 64 must be passed, not just met: 192 (64) gives no
  // direction, 193 (65) does.
  static const Case cases[] = {
      {{128, 128, 128, 128}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0},
      {{159, 97, 160, 96}, {31, -31, 32, -32}, {0, 0, 32, -32}, 0},
      {{0, 255, 63, 128}, {-128, 127, -65, 0}, {-128, 127, -65, 0}, ZGL_PAD_LEFT},
      {{128, 128, 192, 193}, {0, 0, 64, 65}, {0, 0, 64, 65}, ZGL_PAD_DOWN},
      {{128, 128, 193, 63}, {0, 0, 65, -65}, {0, 0, 65, -65}, ZGL_PAD_RIGHT | ZGL_PAD_UP},
  };
  for (const Case &c : cases) {
    sticks(0, c.raw[0], c.raw[1], c.raw[2], c.raw[3]);
    zglPadRead();
    const sPadData &p = PadData[0];
    const s8 *plain = p.stick, *dead = p.stick_dz;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(plain[i], c.plain[i]) << "stick " << i << " raw " << (int)c.raw[i];
      EXPECT_EQ(dead[i], c.dead[i]) << "stick " << i << " raw " << (int)c.raw[i];
    }
    // Stick directions go into word 2 only, so code that reads word 1 sees the real d-pad alone.
    EXPECT_EQ(p.word1.held, 0);
    EXPECT_EQ(p.word2.held, c.word2_only);
  }
}

TEST_F(EnginePad, PressuresComeFromThePadOnlyInPressureMode) {
  ready();
  u8 *r = fake[0].record;
  for (int i = 0; i < 12; ++i) r[8 + i] = (u8)(10 * (i + 1));  // right, left, up, down, triangle ... R2
  hold(0, ZGL_PAD_RIGHT | ZGL_PAD_TRIANGLE | ZGL_PAD_R2, 0x79);
  zglPadRead();
  const sPadData &p = PadData[0];
  // Right minus left, and below it down minus up, so positive means right and down. The first four
  // pressure bytes feed the axes; the other eight, from 50 for triangle to 120 for R2, fill
  // pressure[].
  EXPECT_EQ(p.axis_x, 10 - 20);
  EXPECT_EQ(p.axis_y, 40 - 30);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.pressure[i], 10 * (i + 5)) << i;
  // Without pressure mode: the d-pad bits and 0xFF for the held buttons.
  hold(0, ZGL_PAD_RIGHT | ZGL_PAD_UP | ZGL_PAD_TRIANGLE | ZGL_PAD_R2, 0x73);
  // The record still holds the bytes 10 to 120 from before, so results of 255 and 0xFF show that
  // mode 0x73 ignores them.
  zglPadRead();
  EXPECT_EQ(p.axis_x, 255);
  EXPECT_EQ(p.axis_y, -255);
  const u8 want[8] = {0xFF, 0, 0, 0, 0, 0, 0, 0xFF};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(p.pressure[i], want[i]) << i;
}

TEST_F(EnginePad, RemapMovesLowByteBitsOnly) {
  ready();
  // The index is the bit number in the low byte and the value is the mask it turns into: bit 5,
  // circle, comes out as cross. Start lies in the high byte and passes unchanged.
  PadData[0].remap[5] = ZGL_PAD_CROSS;   // circle reads as cross
  PadData[0].remap[6] = ZGL_PAD_CIRCLE;  // and cross as circle
  hold(0, ZGL_PAD_CIRCLE | ZGL_PAD_START);
  zglPadRead();
  EXPECT_EQ(PadData[0].word1.held, ZGL_PAD_CROSS | ZGL_PAD_START);
  EXPECT_EQ(PadData[0].word2.held, ZGL_PAD_CROSS | ZGL_PAD_START);
}

TEST_F(EnginePad, ControllerTypesByTheModeIdsHighNibble) {
  ready();
  struct Case {
    const char *what;
    u8 status, mode;
    u8 raw[4];
    u16 held;
    s8 sticks[4];  // right x, right y, left x, left y after the read
  };
  // Before each case: right stick (5, 6), left stick (7, 8), nothing held.
  static const Case cases[] = {
      {"type 4: buttons only", 0, 0x41, {1, 2, 3, 4}, ZGL_PAD_SQUARE | ZGL_PAD_LEFT, {5, 6, 7, 8}},
      {"type 2: raw sticks", 0, 0x23, {1, 2, 3, 4}, ZGL_PAD_SQUARE | ZGL_PAD_LEFT, {1, 2, 3, 4}},
      {"type 1: accumulated, second byte shifted", 0, 0x12, {1, 0xFF, 3, 4}, 0x0080 << 3, {6, 5, 1, -1}},
      {"type 14: right stick from bytes 4 and 6", 0, 0xE3, {1, 2, 3, 4}, ZGL_PAD_SQUARE | ZGL_PAD_LEFT, {1, 3, 7, 8}},
      {"type 6: right from left, left follows", 0, 0x63, {10, 0, 20, 0}, ZGL_PAD_SQUARE | ZGL_PAD_LEFT,
       {17, 28, -113, 92}},
      {"type 0: no buttons", 0, 0x03, {1, 2, 3, 4}, 0, {5, 6, 7, 8}},
      {"type 9: no buttons", 0, 0x93, {1, 2, 3, 4}, 0, {5, 6, 7, 8}},
      {"a failed read: no buttons", 0xFF, 0x73, {1, 2, 3, 4}, 0, {5, 6, 7, 8}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    sPadData &p = PadData[0];
    // Some types add to the old stick values and others leave them alone, so each case needs the
    // same start; otherwise its result would depend on the case before it.
    p.stick[ZGL_PAD_RX] = 5, p.stick[ZGL_PAD_RY] = 6, p.stick[ZGL_PAD_LX] = 7, p.stick[ZGL_PAD_LY] = 8;
    p.word1.held = p.word2.held = 0;
    hold(0, ZGL_PAD_SQUARE | ZGL_PAD_LEFT, c.mode);
    // Must come after hold(), which sets the status byte to 0.
    fake[0].record[0] = c.status;
    sticks(0, c.raw[0], c.raw[1], c.raw[2], c.raw[3]);
    zglPadRead();
    EXPECT_EQ(p.word1.held, c.held);
    const s8 *got = p.stick;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], c.sticks[i]) << i;
  }
}

TEST_F(EnginePad, TypeEightLeavesTheRecordAsItWas) {
  ready();
  hold(0, ZGL_PAD_UP);
  zglPadRead();
  ASSERT_EQ(PadData[0].word1.pressed, ZGL_PAD_UP);
  hold(0, ZGL_PAD_CROSS, 0x83);
  // Twenty reads go well past frame 12, where a held up button would first repeat, and cross is
  // down in the record all the while. The unchanged words show that neither edges nor repeat are
  // worked out for this type.
  for (int i = 0; i < 20; ++i) zglPadRead();
  EXPECT_EQ(PadData[0].mode_id, 0x83);
  EXPECT_EQ(PadData[0].word1.held, ZGL_PAD_UP);
  EXPECT_EQ(PadData[0].word1.pressed, ZGL_PAD_UP) << "no new edges";
  EXPECT_EQ(PadData[0].word1.repeat, ZGL_PAD_UP) << "no repeat";
}

TEST(EnginePadPlatform, ThePlatformsPadReadsAsAPressureModeControllerOnPortZero) {
  // A null table selects the platform's own calls; this test does not use the fixture, so it makes
  // that choice itself.
  zgl_pad_calls_for_tests(nullptr);
  zglPadInitial();
  pc_buttons = PAD_CIRCLE | PAD_UP | PAD_L2;
  for (int i = 0; i < 3; ++i) zglPadRead();
  // pc_buttons is global and is cleared before the checks so that no later test sees these
  // buttons. PadData keeps the result of the last read.
  pc_buttons = 0;
  EXPECT_EQ(PadData[0].setup, ZGL_PAD_READY);
  EXPECT_EQ(PadData[0].mode_id, 0x79);
  EXPECT_EQ(PadData[0].word1.held, ZGL_PAD_CIRCLE | ZGL_PAD_UP | ZGL_PAD_L2);
  EXPECT_EQ(PadData[0].pressure[1], 0xFF) << "circle";
  EXPECT_EQ(PadData[0].axis_y, -255);
  EXPECT_EQ(PadData[1].word1.held, 0) << "port 1 reads empty";
}

}  // namespace
