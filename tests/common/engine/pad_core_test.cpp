// The shared pad reading over a record of its own layout, through a double
// of the console's pad calls: the rules in which the games differ, each
// both ways, and the counters' signed compare. The set-up, edges, repeat,
// sticks and types are told by each game's pad tests over its own record.
#include "common/engine/pad_core.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/pad_double.h"

namespace {

struct Record {
  u8 raw[32];
  u8 type, actuators;
  u16 ex_id;
  u8 port_state, phase;
  u16 word[4], word_a[4];
  s8 stick[4];
  s16 pad_x, pad_y;
  u8 pressure[8];
  u8 repeat_delay, repeat_interval;
  u16 repeat_mask;
  u8 delay_count, interval_count;
  u8 threshold[2];
  u8 actuator[6];
  u8 vibration_off;
  u8 remap[8];
  u8 dead_zone[4];
  s8 stick_dz[4];
};
Record rec[2];

PadPortRef ref(int port) {
  Record &r = rec[port];
  return {r.raw, r.type, r.actuators, r.ex_id, r.port_state, r.phase, {r.word[0], r.word[1], r.word[2], r.word[3]},
          {r.word_a[0], r.word_a[1], r.word_a[2], r.word_a[3]}, r.stick[0], r.stick[1], r.stick[2], r.stick[3],
          r.pad_x, r.pad_y, r.pressure, r.repeat_delay, r.repeat_interval, r.repeat_mask, r.delay_count,
          r.interval_count, r.threshold[0], r.threshold[1], r.actuator, r.vibration_off, r.remap, r.dead_zone,
          r.stick_dz[0], r.stick_dz[1], r.stick_dz[2], r.stick_dz[3]};
}

struct Case {
  const char *what;
  PadCoreRules rules;
  // Runs on a ready port 0 and tells what it saw.
  std::function<std::string(zt::PadDouble &pad, const PadCoreRules &rules)> run;
  std::string want;
};

void read(const PadCoreRules &rules) { pad_core_read(PadCoreGame{ref, rec, sizeof rec, rules}); }

std::string unplug(zt::PadDouble &pad, const PadCoreRules &rules) {
  pad.hold(ZGL_PAD_CROSS);
  pad.sticks(128, 128, 20, 128);
  read(rules);
  pad.state = 0;
  read(rules);
  return "released " + std::to_string(rec[0].word[3]) + " lx " + std::to_string(rec[0].stick[2]) + " phase " +
         std::to_string(rec[0].phase);
}

// Up held until its first repeat pulse, with Circle pressed in that frame.
std::string pulse_with_a_press(zt::PadDouble &pad, const PadCoreRules &rules) {
  pad.hold(ZGL_PAD_UP);
  for (int i = 0; i < 11; ++i) read(rules);
  pad.hold(ZGL_PAD_UP | ZGL_PAD_CIRCLE);
  read(rules);
  return "repeat " + std::to_string(rec[0].word[2]) + " " + std::to_string(rec[0].word_a[2]);
}

std::string unknown_phase(zt::PadDouble &, const PadCoreRules &rules) {
  rec[0].phase = 0x55;
  read(rules);
  return "phase " + std::to_string(rec[0].phase);
}

// A delay of 200 compares as -56: the pulses come from the third frame.
std::string long_delay(zt::PadDouble &pad, const PadCoreRules &rules) {
  pad_core_set_repeat(PadCoreGame{ref, rec, sizeof rec, rules}, 0, ZGL_PAD_UP, 200, 1);
  pad.hold(ZGL_PAD_UP);
  std::string s;
  for (int i = 0; i < 5; ++i) {
    read(rules);
    s += rec[0].word[2] ? "u" : "-";
  }
  return s;
}

constexpr PadCoreRules FIRST = {false, false, true}, SECOND = {true, true, false};

const Case cases[] = {
    {"an unplugged controller's buttons are seen released", FIRST, unplug, "released 64 lx -108 phase 0"},
    {"an unplugged controller's record is cleared", SECOND, unplug, "released 0 lx 0 phase 0"},
    {"a repeat pulse adds to the frame's presses", FIRST, pulse_with_a_press, "repeat 4128 4128"},
    {"a repeat pulse replaces the frame's presses", SECOND, pulse_with_a_press, "repeat 4096 4096"},
    {"an unknown phase restarts the set-up", FIRST, unknown_phase, "phase 0"},
    {"an unknown phase stays", SECOND, unknown_phase, "phase 85"},
    {"a repeat delay above 127", FIRST, long_delay, "u-u-u"},
};

TEST(PadCore, TheRulesTheGamesDifferIn) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    zt::PadDouble *pads = zt::pad_doubles_reset();
    zgl_pad_calls_for_tests(zt::pad_double_calls());
    memset(rec, 0x5A, sizeof rec);
    pad_core_initial(PadCoreGame{ref, rec, sizeof rec, c.rules});
    ASSERT_EQ(rec[1].port_state, 0) << "cleared";
    for (int i = 0; i < 8 && rec[0].phase != ZGL_PAD_READY; ++i) read(c.rules);
    ASSERT_EQ(rec[0].phase, ZGL_PAD_READY);
    EXPECT_EQ(c.run(pads[0], c.rules), c.want);
  }
  zgl_pad_calls_for_tests(nullptr);
}

}  // namespace
