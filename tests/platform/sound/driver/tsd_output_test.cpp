// Output control on the IOP thread: start-up values, output modes and their
// negated sides, master and CD fades every second tick, the group output
// volumes and reverb type changes.
#include "platform/sound/driver/tsd_output.h"

#include <gtest/gtest.h>

#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/libsd.h"
#include "support/capture.h"
#include "support/smdm_sequence.h"
#include "support/tsd_rig.h"

namespace {

// Drives the output control inside zt::tsd_job callbacks with ticks issued by hand, so a test
// decides exactly when a volume step may happen. Each job starts the driver, makes its calls,
// copies work fields and chip registers into locals and stops the driver; the expectations run
// after the job. This reference is the driver's shared work area, and the tests touch it only
// between zt::tsd_start and zt::tsd_stop.
TsdWork &w = iop_TsdWork;

class TsdOutputControl : public ::testing::Test {
 protected:
  void SetUp() override { zt::iop_rig_reset(); }
};

TEST_F(TsdOutputControl, StartUpValues) {
  struct {
    u32 dirty;
    u8 mode, seqv, fxv;
    s16 master, cd;
    u16 mvoll, mvolr, mvoll1, mmix0, mmix1, mmix_reset;
    u8 type0, type1;
    s16 depth0;
    IopSdEffectAttr attr;
  } got{};
  zt::tsd_job([&] {
    iop_sceSdInit(0);
    // Read before the driver starts, so the later mixer checks compare against the chip's own
    // reset value and not a fixed number.
    got.mmix_reset = iop_sceSdGetParam(SD_P_MMIX);
    zt::tsd_start();
    zt::tsd_manual();
    // The fields are copied before the first manual tick, while the master volume is still marked
    // as waiting to be written.
    got.dirty = w.output.dirty;
    got.mode = w.output.mode;
    got.seqv = w.output.sequence_volume;
    got.fxv = w.output.effect_volume;
    got.master = w.output.master;
    got.cd = w.output.cd;
    got.type0 = w.output.reverb[0].type;
    got.type1 = w.output.reverb[1].type;
    got.depth0 = w.output.reverb[0].depth;
    iop_sceSdGetEffectAttr(1, &got.attr);
    zt::tsd_ticks(2);  // one common-control step writes the master volume
    got.mvoll = iop_sceSdGetParam(SD_P_MVOLL);
    got.mvolr = iop_sceSdGetParam(SD_P_MVOLR);
    got.mvoll1 = iop_sceSdGetParam(SD_P_MVOLL | 1);
    got.mmix0 = iop_sceSdGetParam(SD_P_MMIX);
    got.mmix1 = iop_sceSdGetParam(SD_P_MMIX | 1);
    zt::tsd_stop();
  });
  EXPECT_NE(got.dirty & TSD_OUT_MASTER, 0u);
  EXPECT_EQ(got.mode, 1);
  EXPECT_EQ(got.seqv, 127);
  EXPECT_EQ(got.fxv, 127);
  EXPECT_EQ(got.master, 0x3FFF);
  EXPECT_EQ(got.cd, 0);
  EXPECT_EQ(got.type0, 4);
  EXPECT_EQ(got.type1, 4);
  EXPECT_EQ(got.depth0, 0x2800);
  EXPECT_EQ(got.attr.mode, 4);
  EXPECT_EQ(got.attr.depth_l, 0x2800);
  EXPECT_EQ(got.attr.depth_r, 0x2800);
  EXPECT_EQ(got.mvoll, 0x3FFF);
  EXPECT_EQ(got.mvolr, 0x3FFF);
  EXPECT_EQ(got.mvoll1, 0x3FFF);
  // Guards the two checks below: if bits 4 and 5 were already clear at reset, they would pass
  // without the driver clearing anything.
  EXPECT_NE(got.mmix_reset & 0x30, 0) << "the chip's reset value has them";
  EXPECT_EQ(got.mmix0, got.mmix_reset & ~0x30) << "bits 4 and 5 cleared";
  EXPECT_EQ(got.mmix1, got.mmix_reset & ~0x30);
}

TEST_F(TsdOutputControl, OutputModesNegateOneSide) {
  struct Case {
    s32 mode;
    // Raw register words, so a negated side shows as its two's complement: -0x3FFF reads 0xC001
    // and -0x7FFF reads 0x8001. The reverb depths below are signed and compare directly.
    u16 mvoll, mvolr, avolr1;
    s16 depth_l, depth_r;
  };
  static const Case cases[] = {
      {0, 0x3FFF, 0x3FFF, 0x7FFF, 0x2800, 0x2800},
      {1, 0x3FFF, 0x3FFF, 0x7FFF, 0x2800, 0x2800},
      {2, (u16)-0x3FFF, 0x3FFF, 0x8001, 0x2800, -0x2800},
      {3, 0x3FFF, (u16)-0x3FFF, 0x8001, -0x2800, 0x2800},
      {1, 0x3FFF, 0x3FFF, 0x7FFF, 0x2800, 0x2800},  // back from a wide mode
  };
  struct Got {
    u16 mvoll, mvolr, avoll1, avolr1;
    IopSdEffectAttr attr;
  };
  std::vector<Got> got(sizeof cases / sizeof cases[0]);
  u8 refused_mode = 0;
  zt::StderrCapture quiet;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_manual();
    // All rows run on one driver start, so each mode begins from the registers the previous one
    // left. The last row depends on this: mode 3's negated sides must be there for mode 1 to undo.
    for (size_t i = 0; i < got.size(); ++i) {
      iop_TsdSetOutputMode(cases[i].mode);
      // The common control runs every second tick, so two ticks include one run whatever the
      // parity.
      zt::tsd_ticks(2);
      got[i] = {iop_sceSdGetParam(SD_P_MVOLL), iop_sceSdGetParam(SD_P_MVOLR), iop_sceSdGetParam(SD_P_AVOLL | 1),
                iop_sceSdGetParam(SD_P_AVOLR | 1), {}};
      iop_sceSdGetEffectAttr(0, &got[i].attr);
    }
    // The last accepted mode was 1, so reading 1 afterwards shows that a refused mode leaves the
    // old one in place.
    iop_TsdSetOutputMode(4);
    refused_mode = w.output.mode;
    zt::tsd_stop();
  });
  for (size_t i = 0; i < got.size(); ++i) {
    const Case &c = cases[i];
    EXPECT_EQ(got[i].mvoll, c.mvoll) << "mode " << c.mode;
    EXPECT_EQ(got[i].mvolr, c.mvolr) << "mode " << c.mode;
    EXPECT_EQ(got[i].avoll1, 0x7FFF) << "mode " << c.mode;
    EXPECT_EQ(got[i].avolr1, c.avolr1) << "mode " << c.mode;
    EXPECT_EQ(got[i].attr.depth_l, c.depth_l) << "mode " << c.mode;
    EXPECT_EQ(got[i].attr.depth_r, c.depth_r) << "mode " << c.mode;
  }
  EXPECT_EQ(refused_mode, 1) << "mode 4 refused";
}

TEST_F(TsdOutputControl, FadesStepEverySecondTick) {
  struct Case {
    const char *name;
    bool cd;
    // Steps are common-control runs, not ticks: 8 steps fall on ticks 0, 2, up to 14.
    s32 from, to, steps;
  };
  static const Case cases[] = {
      {"master 0x3FFF to 0 over 100 steps", false, 0x3FFF, 0, 100},
      {"master 0 to 0x2000 over 8 steps", false, 0, 0x2000, 8},
      {"CD 0 to 0x7FFF over 50 steps", true, 0, 0x7FFF, 50},
  };
  for (const Case &c : cases) {
    std::vector<s32> values;  // after each tick
    // The 1 is no expected register value, so a read that never happened cannot pass.
    u16 reg_before = 0, reg_after = 1;
    zt::tsd_job([&] {
      zt::tsd_start();
      zt::tsd_manual();
      // Fixes the parity for the whole case. Without it the changes could land on odd indices and
      // the checks after the job would be off by one.
      if (w.ticks & 1) zt::tsd_ticks(1);  // the next tick runs the common control
      if (c.cd)
        iop_TsdSetCDVolume(c.from, 0);
      else
        iop_TsdSetSpuVolume(c.from, 0);
      // Lets the start value take effect; an even count keeps the parity set above.
      zt::tsd_ticks(2);
      if (c.cd)
        iop_TsdSetCDVolume(c.to, c.steps);
      else
        iop_TsdSetSpuVolume(c.to, c.steps);
      // Runs four ticks past the nominal length, to show that the volume stays on its target.
      for (s32 t = 0; t < 2 * c.steps + 4; ++t) {
        // This tick makes the last step, so the register is sampled just before it and must not
        // hold the target yet.
        if (t == 2 * c.steps - 2) reg_before = iop_sceSdGetParam(SD_P_MVOLL);
        zt::tsd_ticks(1);
        values.push_back(c.cd ? w.output.cd : w.output.master);
      }
      reg_after = iop_sceSdGetParam(SD_P_MVOLL);
      zt::tsd_stop();
    });
    ASSERT_EQ(values.size(), (size_t)(2 * c.steps + 4)) << c.name;
    // A step every second tick; the last step, on the tick before the
    // 200th of 100 steps, reaches the target.
    for (s32 t = 1; t < 2 * c.steps; t += 2) EXPECT_EQ(values[t], values[t - 1]) << c.name << " tick " << t;
    // Starts at 2 because values[0] has no earlier sample. Even the finest fade here, 0x3FFF over
    // 100 steps, moves about 163 a step, so no step should vanish in rounding.
    for (s32 t = 2; t < 2 * c.steps; t += 2) EXPECT_NE(values[t], values[t - 1]) << c.name << " tick " << t;
    // With 8 steps, index 13 is still short of the target and index 14 is on it.
    EXPECT_NE(values[2 * c.steps - 3], c.to) << c.name;
    EXPECT_EQ(values[2 * c.steps - 2], c.to) << c.name;
    EXPECT_EQ(values.back(), c.to) << c.name;
    if (!c.cd) {
      EXPECT_NE(reg_before, (u16)c.to) << c.name;
      EXPECT_EQ(reg_after, (u16)c.to) << c.name << ": the master registers read the target";
    } else {
      // The case before left the master at 0x2000, so 0x3FFF also shows that a new start restores
      // the master volume.
      EXPECT_EQ(reg_after, 0x3FFF) << "the CD volume is not written to the chip";
    }
  }
}

TEST_F(TsdOutputControl, ReverbTypeChanges) {
  struct Case {
    const char *name;
    // The word holds the type in its low byte and the core above it: 0x107 is core 1, type 7.
    s32 word, depth, delay, feedback;
    // 1 when the call changes the type, 0 when the type stays or the word is ignored or refused.
    s32 result;
    // 255 marks a row where nothing may change; only the result is checked for it.
    u8 type;
    IopSdEffectAttr after;  // as written by the set call
  };
  static const Case cases[] = {
      {"the same type: depth, delay and feedback at once", 4, 0x1000, 3, 9, 0, 4, {0, 4, 0x1000, 0x1000, 3, 9}},
      {"another type: silent while the area clears", 5, 0x1800, 1, 2, 1, 5, {0, 5, 0, 0, 1, 2}},
      {"type 0 is off", 0, 0x1800, 1, 2, 1, 0, {0, 0, 0, 0, 0, 0}},
      {"core 1", 0x107, 0x100, 0, 0, 1, 7, {1, 7, 0, 0, 0, 0}},
      {"a word of -2 does nothing", -2, 0x7000, 7, 7, 0, 255, {}},
      {"a type above 9 is refused", 0x00A, 0x7000, 7, 7, 0, 255, {}},
      {"a core above 1 is refused", 0x204, 0x7000, 7, 7, 0, 255, {}},
  };
  for (const Case &c : cases) {
    s32 result = -9;
    u8 type = 0;
    IopSdEffectAttr attr{}, enabled{};
    zt::StderrCapture quiet;
    zt::tsd_job([&] {
      zt::tsd_start();
      zt::tsd_manual();
      // Picks the record to look at. A negative word or a core such as 2 from 0x204 falls back to
      // core 0, which keeps the index into reverb in range.
      const s32 core = c.word >= 0 && (c.word >> 8) <= 1 ? c.word >> 8 : 0;
      result = iop_TsdSetReverbParameter(c.word, c.depth, c.delay, c.feedback);
      type = w.output.reverb[core].type;
      // Must come before the enable call, which overwrites the depth: after the change to type 5
      // this reads depth 0, and the read after enabling gives 0x1800.
      iop_sceSdGetEffectAttr(core, &attr);
      iop_TsdEnableReverbParam(core);
      iop_sceSdGetEffectAttr(core, &enabled);
      zt::tsd_stop();
    });
    EXPECT_EQ(result, c.result) << c.name;
    if (c.type == 255) continue;  // nothing changed
    EXPECT_EQ(type, c.type) << c.name;
    EXPECT_EQ(attr.mode, c.after.mode) << c.name;
    EXPECT_EQ(attr.depth_l, c.after.depth_l) << c.name;
    EXPECT_EQ(attr.depth_r, c.after.depth_r) << c.name;
    EXPECT_EQ(attr.delay, c.after.delay) << c.name;
    EXPECT_EQ(attr.feedback, c.after.feedback) << c.name;
    // Enabling writes the record's depth back.
    EXPECT_EQ(enabled.depth_l, c.word == 0 ? 0 : c.depth) << c.name;
  }
}

TEST_F(TsdOutputControl, GroupOutputVolumeOfEffectsLeavesMusicAlone) {
  u8 music = 0, music_dev = 0, fx = 0, fx_dev = 0, music2 = 0;
  zt::SmdmSequence q;
  q.id = 4;
  q.tracks.push_back(zt::SmdmTrack{0, 0, zt::SmdmEvents().cmd(0x90).bytes()});
  // Built outside the job, so the bytes outlive the driver calls that are given their address.
  const zt::SmdmFile f = zt::smdm_build(q);
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_manual();
    iop_TsdAddSequenceData(f.bytes.data(), (u32)f.bytes.size());
    iop_TsdSetEffectOutputVolume(40);
    // Looked up after the effect volume was set, so the values read next would show it leaking
    // into the music.
    TsdSequence *m = iop_TsdGetSequencePtr(4);
    music = m->output_volume;
    music_dev = m->device->output_volume;
    fx = w.effect_sequence->output_volume;
    fx_dev = w.effect_sequence->device->output_volume;
    // The opposite call must reach the same sequence; otherwise the 127 above could come from a
    // sequence that ignores output volumes altogether.
    iop_TsdSetSequenceOutputVolume(90);
    music2 = m->output_volume;
    zt::tsd_stop();
  });
  EXPECT_EQ(music, 127);
  EXPECT_EQ(music_dev, 127);
  EXPECT_EQ(fx, 40);
  EXPECT_EQ(fx_dev, 40);
  EXPECT_EQ(music2, 90);
}

}  // namespace
