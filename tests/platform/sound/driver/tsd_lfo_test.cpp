// LFOs on the IOP thread: every waveform over two periods, the per-step
// depth, the sequence commands' set-ups, the fade-in, and the tick step.
#include "platform/sound/driver/tsd_lfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_work.h"
#include "support/capture.h"
#include "support/iop_rig.h"

namespace {

// Starts each test from a reset rig. The driver's own state is reset again by tsd_reset inside the
// jobs, since one test may run several cases in one job.
class TsdLfos : public ::testing::Test {
 protected:
  void SetUp() override { zt::iop_rig_reset(); }
};

TsdWork &w = iop_TsdWork;
// Waveform values are fixed point: the tick test expects a voice to get value >> 16, so D adds 1
// to a pitch, volume or pan.
constexpr s32 D = 0x10000;  // one unit in the upper half

// The random numbers after seeding, times `scale`, less `less`.
std::vector<s32> noise_steps(u32 steps, u32 period, s32 scale, s32 less) {
  // Each number is held for one period, so steps may be at most 3 x period or the index leaves the
  // array. With depth 0x40000 the single noise scales by 8 (0x40000 / 32768); the double noise
  // scales by 16 and subtracts the depth, so the first number gives 11248 x 16 - 262144 = -82176.
  const s32 random[] = {11248, 1606, 13032};
  std::vector<s32> v;
  for (u32 i = 0; i < steps; ++i) v.push_back(random[i / period] * scale - less);
  return v;
}

// The length of values also sets how many steps run. Since flags_after is read after the last of
// them, adding or removing a value can change the phase bits to expect.
struct WaveCase {
  const char *name;
  u8 waveform;
  u16 period;
  s32 depth;
  std::vector<s32> values;  // of the first steps
  u16 flags_after;          // enabled bit and phase bits
};

std::vector<WaveCase> wave_cases() {
  // The triangles have already moved by one depth on their first step, while the sawtooth starts
  // at 0 and so peaks at (period - 1) x depth. The double triangle repeats after 4 x period steps:
  // with period 4 the values at index 0 and index 16 are both D.
  return {
      {"rectangular single", 0, 4, D, {D, D, D, D, 0, 0, 0, 0, D}, 0x01},
      {"rectangular double", 1, 4, D, {D, D, D, D, -D, -D, -D, -D, D}, 0x41},
      {"triangular single: 0 to period x depth", 2, 4, D, {D, 2 * D, 3 * D, 4 * D, 3 * D, 2 * D, D, 0, D}, 0x41},
      {"triangular double: up one period, then two each way",
       3,
       4,
       D,
       {D, 2 * D, 3 * D, 4 * D, 3 * D, 2 * D, D, 0, -D, -2 * D, -3 * D, -4 * D, -3 * D, -2 * D, -D, 0, D, 2 * D, 3 * D,
        4 * D, 3 * D},
       0x21},
      {"sawtooth single", 4, 4, D, {0, D, 2 * D, 3 * D, 0, D, 2 * D, 3 * D, 0}, 0x01},
      {"waveform 5 is the sawtooth too", 5, 3, -D, {0, -D, -2 * D, 0, -D, -2 * D}, 0x01},
      {"noise single", 6, 4, 0x40000, noise_steps(12, 4, 8, 0), 0x01},
      {"noise double", 7, 3, 0x40000, noise_steps(9, 3, 16, 0x40000), 0x01},
      {"off", 8, 4, D, {0, 0}, 0x00},
      {"waveform 15 is off", 15, 4, D, {0}, 0x00},
  };
}

TEST_F(TsdLfos, EachWaveformOverTwoPeriods) {
  const std::vector<WaveCase> cases = wave_cases();
  // Sized before the job so that the IOP thread writes by index; the expectations are checked
  // afterwards on the test's own thread.
  std::vector<std::vector<s32>> got(cases.size());
  std::vector<u16> flags(cases.size());
  zt::iop_rig_call([&] {
    for (size_t i = 0; i < cases.size(); ++i) {
      tsd_reset();
      // Seeded after tsd_reset, and for each case anew, so the noise cases do not depend on their
      // place in the list.
      w.random = 0x12345678;
      TsdLfoRun r{};
      r.entry.flags = TSD_LFO_ENABLED;
      r.entry.waveform = cases[i].waveform;
      r.entry.period = cases[i].period;
      r.entry.depth = cases[i].depth;
      // The expected lists hold for a counter that starts at 1: a rectangle of period 4 then gives
      // four whole steps of D before it changes.
      r.counter = 1;
      // Calls the waveform's function directly, so neither delay nor fade nor the tick's shift to
      // the upper half takes part.
      for (size_t k = 0; k < cases[i].values.size(); ++k) got[i].push_back(iop_WaveformTable[r.entry.waveform](&r));
      flags[i] = r.entry.flags;
    }
  });
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(got[i], cases[i].values) << cases[i].name;
    EXPECT_EQ(flags[i], cases[i].flags_after) << cases[i].name;
  }
}

// Triangles divide the depth by the period (100 / 4 = 25) and sawtooths by period - 1 (100 / (5 -
// 1) = 25), as they begin at 0. Rectangles, noise and waveform 15 keep the whole depth. Periods
// that would divide by zero, 0 for a triangle and 1 for a sawtooth, also return it whole, and -100
// / 3 is cut towards zero to -33.
TEST_F(TsdLfos, PerStepDepth) {
  struct Case {
    s32 depth, period, waveform, expect;
  } cases[] = {
      {0, 5, 2, 0},      {100, 0, 2, 100},  {100, 4, 2, 25},   {100, 4, 3, 25},  {-100, 3, 3, -33},
      {100, 5, 4, 25},   {100, 5, 5, 25},   {100, 1, 4, 100},  {100, 4, 0, 100}, {100, 4, 6, 100},
      {100, 4, 15, 100}, {419430, 1, 3, 419430},
  };
  for (const Case &c : cases)
    EXPECT_EQ(iop_TsdSeqGetLFODepth(c.depth, c.period, c.waveform), c.expect)
        << c.depth << " " << c.period << " " << c.waveform;
}

// The meaning of third depends on the command: the first form of each takes a delay in units of 10
// ticks, the second a mode byte with the waveform in its low bits. In want the order is flags,
// target, waveform, depth, period, delay, fade.
struct SetupCase {
  const char *name;
  TsdLfoCommand command;
  u8 rate;
  s8 depth;
  u8 third;
  int entry;
  TsdLfoEntry want;
};
// Vibrate squares its depth but keeps the sign: 16 x 16 x 16384 / 10 = 419430, and -16 gives
// -419430. Tremolo scales by 2^23 and shake by 2^24, so a shake of -128 lands exactly on
// INT32_MIN. Mode bit 4 leaves flag 0x10 clear. Shake 2's odd rate of 21 becomes a period of 22,
// while shake 1's 20 stays 20.
const SetupCase setup_cases[] = {
    {"vibrate 1", TSD_LFO_VIBRATE1, 10, 16, 3, 0, {0x11, 0, 3, 16 * 16 * 16384 / 10, 10, 30, 1024, 0}},
    {"vibrate 1, negative depth", TSD_LFO_VIBRATE1, 10, -16, 0, 0, {0x11, 0, 3, -16 * 16 * 16384 / 10, 10, 0, 1024, 0}},
    {"vibrate 2 with a rectangle", TSD_LFO_VIBRATE2, 5, 8, 0x01, 0, {0x11, 0, 1, 8 * 8 * 16384, 5, 0, 1024, 0}},
    {"vibrate 2, mode bit 4", TSD_LFO_VIBRATE2, 5, 8, 0x13, 0, {0x01, 0, 3, 8 * 8 * 16384 / 5, 5, 0, 1024, 0}},
    {"tremolo 1", TSD_LFO_TREMOLO1, 40, 3, 2, 1, {0x11, 1, 2, 3 * (1 << 23) / 80, 80, 20, 1024, 0}},
    {"tremolo 2 with a sawtooth", TSD_LFO_TREMOLO2, 6, -2, 0x04, 1, {0x11, 1, 4, -2 * (1 << 23) / 5, 6, 0, 1024, 0}},
    {"shake 1", TSD_LFO_SHAKE1, 20, 127, 1, 2, {0x11, 2, 3, 127 * (1 << 24) / 20, 20, 10, 1024, 0}},
    {"shake 2 with noise", TSD_LFO_SHAKE2, 21, -128, 0x16, 2, {0x01, 2, 6, INT32_MIN, 22, 0, 1024, 0}},
};

TEST_F(TsdLfos, CommandSetUps) {
  for (const SetupCase &c : setup_cases) {
    TsdLfoParam p;
    iop_TsdInitLfoWork(&p);
    tsd_lfo_command(&p, c.command, c.rate, c.depth, c.third);
    const TsdLfoParamEntry &e = p.entry[c.entry];
    // Compared with one exact bit, so a command that also enabled another LFO would fail.
    EXPECT_EQ(p.mask, 1u << c.entry) << c.name;
    EXPECT_EQ(e.entry.flags, c.want.flags) << c.name;
    EXPECT_EQ(e.entry.target, c.want.target) << c.name;
    EXPECT_EQ(e.entry.waveform, c.want.waveform) << c.name;
    EXPECT_EQ(e.entry.depth, c.want.depth) << c.name;
    EXPECT_EQ(e.entry.period, c.want.period) << c.name;
    EXPECT_EQ(e.entry.delay, c.want.delay) << c.name;
    EXPECT_EQ(e.entry.fade, c.want.fade) << c.name;
    EXPECT_EQ(e.proc, iop_WaveformTable[c.want.waveform]) << c.name;
    // A rate or depth of 0 changes nothing.
    TsdLfoParam q;
    // A fresh set is needed here: in p the mask and flags are already set, which would hide a
    // change made by either call.
    iop_TsdInitLfoWork(&q);
    tsd_lfo_command(&q, c.command, 0, c.depth, c.third);
    tsd_lfo_command(&q, c.command, c.rate, 0, c.third);
    EXPECT_EQ(q.mask, 0) << c.name;
    EXPECT_EQ(q.entry[c.entry].entry.flags, 0) << c.name;
  }
}

TEST_F(TsdLfos, FadeProcessParameterAndDelayCommands) {
  TsdLfoParam p;
  iop_TsdInitLfoWork(&p);
  // The expected gains are 256 / n per step: 4 gives 64 and 255 gives 1. A fade of 0 gives 1024,
  // which is full depth from the first step.
  tsd_lfo_fade(&p, 1, 4);
  EXPECT_EQ(p.entry[1].entry.fade, 64);
  tsd_lfo_fade(&p, 2, 0);
  EXPECT_EQ(p.entry[2].entry.fade, 1024);
  tsd_lfo_fade(&p, 1, 255);
  EXPECT_EQ(p.entry[1].entry.fade, 1);

  tsd_lfo_process(&p, 3, 0x12, 1);
  // The parameter and delay commands below carry no LFO number; they act on the one selected here.
  EXPECT_EQ(p.selected, 3);
  EXPECT_EQ(p.mask, 0) << "the process command leaves the mask";
  // A reference, so the checks after the later commands read the changed entry.
  const TsdLfoEntry &e = p.entry[3].entry;
  EXPECT_EQ(e.flags, 0x01);
  EXPECT_EQ(e.target, 1);
  EXPECT_EQ(e.waveform, 2);
  EXPECT_EQ(e.depth, 0);
  EXPECT_EQ(e.period, 0);
  EXPECT_EQ(e.fade, 1024);
  // The two bytes form the upper half of the depth, 0x0180 << 16, which equals 3 x 2^23. With rate
  // 40 and waveform 2 this gives the same period of 80 and depth of 314572 as the tremolo 1 case.
  tsd_lfo_parameter(&p, 40, 0x01, 0x80);
  EXPECT_EQ(e.period, 80);
  EXPECT_EQ(e.depth, 0x01800000 / 80);
  tsd_lfo_delay(&p, 7, 2);
  EXPECT_EQ(e.delay, 70);
  EXPECT_EQ(e.fade, 128);

  zt::StderrCapture cap;
  tsd_lfo_process(&p, 4, 0x12, 0);
  EXPECT_EQ(p.selected, 3) << "there are four LFOs";
  EXPECT_NE(cap.take().find("Tsd LFO process of LFO 4: there are four"), std::string::npos);
}

// A voice keyed with the channel's settings, stepped by the tick.
struct Stepped {
  std::vector<s16> pitch, volume, pan;
  std::vector<u16> events;
  s32 running;
};
// Sets up voice 17 by hand instead of through a key-on, so only the LFO code acts on it. It works
// on the driver's global state, so it is called from inside an IOP job.
Stepped step_voice(const TsdLfoParam &p, int ticks, u32 key_word = 0x501FF) {
  Stepped s;
  tsd_reset();
  w.random = 0x12345678;
  TsdVoice &v = w.voice[17];
  v.key_word = key_word;
  iop_TsdResetLfoProc(&v.lfo, &p);
  s.running = 0;
  // Counted before the first tick, because a waveform may switch itself off while stepping.
  for (TsdLfoRun *r = v.lfo.head; r; r = r->next) ++s.running;
  for (int t = 0; t < ticks; ++t) {
    // Cleared before each tick so that an item of events shows what that tick alone marked.
    v.events = 0;
    iop_TsdLfoControlProc(&w);
    s.pitch.push_back(v.lfo.pitch);
    s.volume.push_back(v.lfo.volume);
    s.pan.push_back(v.lfo.pan);
    s.events.push_back(v.events);
  }
  return s;
}

TEST_F(TsdLfos, VibratoPeaksAtPeriodTimesDepth) {
  Stepped s;
  zt::iop_rig_call([&] {
    TsdLfoParam p;
    iop_TsdInitLfoWork(&p);
    tsd_lfo_command(&p, TSD_LFO_VIBRATE1, 10, 16, 0);
    s = step_voice(p, 41);
  });
  // 16^2 x 16384 / 10 a step: after 10 steps 4,194,300, just under 64/256
  // of a semitone.
  EXPECT_EQ(s.running, 1);
  EXPECT_EQ(s.pitch[0], 419430 >> 16);
  EXPECT_EQ(s.pitch[9], 4194300 >> 16);
  // 4,194,300 is 4 short of 64 x 65536, so the shift gives 63 at the top, but it rounds down to
  // -64 at the bottom.
  EXPECT_EQ(s.pitch[9], 63);
  EXPECT_EQ(s.pitch[19], 0);
  EXPECT_EQ(s.pitch[29], -64);  // -4,194,300 in its upper half
  EXPECT_EQ(s.pitch[39], 0);
  // Pitch is marked on the ticks where the value is 0 too.
  for (u16 e : s.events) EXPECT_EQ(e, TSD_EV_PITCH);
  for (size_t i = 0; i < s.volume.size(); ++i) {
    EXPECT_EQ(s.volume[i], 0);
    EXPECT_EQ(s.pan[i], 0);
  }
}

TEST_F(TsdLfos, FadeInReachesFullDepthAtItsSixteenthStep) {
  Stepped s;
  zt::iop_rig_call([&] {
    TsdLfoParam p;
    iop_TsdInitLfoWork(&p);
    tsd_lfo_command(&p, TSD_LFO_TREMOLO2, 1, 1, 0x00);  // a rectangle of depth 2^23, period 1
    // Set after the command, whose set-ups end with a fade of 1024.
    tsd_lfo_fade(&p, 1, 4);
    s = step_voice(p, 20);
  });
  // Period 1: the rectangle alternates 2^23 and 0 each step.
  for (int k = 0; k < 20; ++k) {
    const s32 raw = (k % 2 == 0) ? (1 << 23) : 0;
    const s32 gain = 64 * (k + 1);
    // Shifted before the multiplication: 2^23 x 960 does not fit in 32 bits, but 8192 x 960 does.
    // Step 1 gives 8192 x 64 >> 16 = 8.
    const s32 v = gain < 1024 ? (raw >> 10) * gain : raw;
    EXPECT_EQ(s.volume[k], (s16)(v >> 16)) << "step " << k + 1;
    EXPECT_EQ(s.events[k], TSD_EV_VOLUME) << "step " << k + 1;
  }
  EXPECT_EQ(s.volume[14], (s16)((((1 << 23) >> 10) * 960) >> 16));
  // The gain reaches 1024 at index 15, where the rectangle is at 0, so full depth first shows at
  // index 16.
  EXPECT_EQ(s.volume[16], 128) << "full depth";
}

TEST_F(TsdLfos, DelayTargetsAndVoicesThatDoNotSound) {
  Stepped s, silent, process_only, program;
  zt::iop_rig_call([&] {
    TsdLfoParam p;
    iop_TsdInitLfoWork(&p);
    tsd_lfo_command(&p, TSD_LFO_SHAKE1, 2, 1, 1);  // pan, 10 ticks of delay
    tsd_lfo_process(&p, 3, 0x00, 3);             // target 3: added nowhere
    tsd_lfo_parameter(&p, 1, 0x01, 0);
    s = step_voice(p, 14);
    // Clears the low nine bits of the key word, leaving 0x50000.
    silent = step_voice(p, 3, 0x500FF & ~0x1FFu);
    TsdLfoParam only;
    iop_TsdInitLfoWork(&only);
    tsd_lfo_process(&only, 0, 0x03, 0);
    tsd_lfo_parameter(&only, 4, 0x10, 0);
    process_only = step_voice(only, 3);
    // A program's entries: a vibrato of waveform 8 stops at its first step.
    TsdLfoEntry entries[4] = {};
    entries[0] = {0x0001, 0, 8, 0x100000, 4, 0, 1024, 0};
    entries[2] = {0x0001, 1, 1, 0x40000, 2, 0, 1024, 0};
    TsdLfoParam prog;
    // The mask is built from the enabled entries; the target comes from the entry and not its
    // index, so entry 2 moves the volume here.
    iop_TsdInitLfoParam(&prog, entries);
    program = step_voice(prog, 3);
    // Reuses the field to carry the mask out of the job.
    program.running = prog.mask;
  });
  // The shake waits 10 ticks, then its triangle of 2^24 / 2 a step begins.
  for (int t = 0; t < 10; ++t) EXPECT_EQ(s.pan[t], 0) << t;
  EXPECT_EQ(s.pan[10], 128);
  EXPECT_EQ(s.pan[11], 256);
  EXPECT_EQ(s.pan[12], 128);
  EXPECT_EQ(s.events[0], 0) << "the delayed shake and the target-3 LFO mark nothing";
  // A pan change is announced through the volume event.
  EXPECT_EQ(s.events[10], TSD_EV_VOLUME);
  for (int t = 0; t < 14; ++t) {
    EXPECT_EQ(s.pitch[t], 0);
    EXPECT_EQ(s.volume[t], 0);
  }
  // Entry 3 got no mask bit from the process command, yet it runs beside the shake, whose command
  // set one. Without any bit, as in process_only, no LFO is linked.
  EXPECT_EQ(s.running, 2);
  for (u16 e : silent.events) EXPECT_EQ(e, 0) << "a voice that does not sound is not stepped";
  EXPECT_EQ(process_only.running, 0) << "the process command alone sets no mask";
  for (s16 x : process_only.pitch) EXPECT_EQ(x, 0);
  EXPECT_EQ(program.running, 0x05);  // entries 0 and 2
  EXPECT_EQ(program.pitch, (std::vector<s16>{0, 0, 0})) << "waveform 8 is off";
  EXPECT_EQ(program.volume, (std::vector<s16>{4, 4, -4}));
  // The waveform that switches itself off still marks pitch on its first step.
  EXPECT_EQ(program.events[0], TSD_EV_PITCH | TSD_EV_VOLUME);
}

}  // namespace
