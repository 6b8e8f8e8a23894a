// Sound effects on the IOP thread: the effect sequence, effect sets added
// and disposed, the free-track search and stealing, binding, parameters,
// fades, wave effects and effect data that does not fit.
#include "platform/sound/driver/tsd_effect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_work.h"
#include "support/capture.h"
#include "support/seds_effect.h"
#include "support/smdm_sequence.h"
#include "support/tsd_rig.h"

namespace {

// The tests read the driver's global work area through this alias and plant track states in it
// directly. It outlives each test, so every test begins from the fixture's rig reset.
TsdWork &w = iop_TsdWork;

class TsdEffects : public ::testing::Test {
 protected:
  void SetUp() override { zt::iop_rig_reset(); }
};

// Looked up on each call and not cached, so a test sees the sequence of its own run. Every use
// here falls between tsd_start and tsd_stop.
TsdSequence *fx() { return w.effect_sequence; }

// Gives the file id on success, also when the file is already loaded, and -1 when the data is
// refused. Callers may pass a temporary: the tests play effects after the built bytes are gone, so
// they rely on the driver keeping its own copy.
s32 add(const zt::SedsBuilt &b) { return iop_TsdAddEffectData(b.bytes.data(), (u32)b.bytes.size()); }

// Effects of file 3 on bank 1: effect i has tracks[i] tracks of one note.
zt::SedsBuilt file_of(const std::vector<int> &tracks, u8 flags = 0, u8 priority = 0) {
  // An effect key holds the file id in the high 16 bits and the effect index in the low 16.
  // file_of({2, 1}) therefore gives 0x30000 with two tracks and 0x30001 with one.
  zt::SedsFile f;
  f.id = 3;
  f.bank = zt::TSD_RIG_BANK;
  for (int n : tracks) {
    zt::SedsEffect e;
    e.flags = flags;
    e.priority = priority;
    for (int t = 0; t < n; ++t) e.tracks.push_back(zt::seds_note_track((u8)t, 2000));
    f.effects.push_back(e);
  }
  return zt::seds_build(f);
}

// The tracks in use, as a string of 44 characters ('.' free, 'x' used).
std::string used() {
  // Character i stands for track i, and any nonzero flags value counts as used. A two-track effect
  // placed at the top of the range reads as 42 dots and "xx".
  std::string s;
  for (u32 i = 0; i < 44; ++i) s += fx()->tracks[i].flags ? 'x' : '.';
  return s;
}

TEST_F(TsdEffects, TheEffectSequenceHas44TracksEachOnItsOwnVoice) {
  struct {
    u32 magic, id, kind, group, tracks, channels;
    u8 mode, priority, low, high;
    bool first;
  } got{};
  zt::tsd_job([&] {
    zt::tsd_start();
    TsdSequence *q = fx();
    // The initialisers follow the member order of the struct, so a new field has to go into both
    // at the same place. Channel 17 serves as the sample: low and high voice are both 17, which
    // leaves it exactly one voice.
    got = {q->magic, q->id, q->track_kind, q->group, q->track_count, q->device->channels,
           q->device->channel[17].voice_mode, q->device->channel[17].priority, q->device->channel[17].low_voice,
           q->device->channel[17].high_voice, w.sequences == q};
    // Starts from the "linked first" result above and can only clear it, so one flag covers both
    // the list position and the whole track-to-channel mapping.
    for (u32 i = 0; i < 44; ++i)
      if (q->tracks[i].channel != &q->device->channel[i] || q->tracks[i].effect_base != i) got.first = false;
    zt::tsd_stop();
  });
  EXPECT_EQ(got.magic, TSD_SSEQ_MAGIC);
  EXPECT_EQ(got.id, 0xF000u);
  EXPECT_EQ(got.kind, 1u);
  EXPECT_EQ(got.group, 1u);
  EXPECT_EQ(got.tracks, 44u);
  EXPECT_EQ(got.channels, 44u);
  EXPECT_EQ(got.mode, TSD_MODE_FIXED);
  EXPECT_EQ(got.priority, 3);
  EXPECT_EQ(got.low, 17);
  EXPECT_EQ(got.high, 17);
  EXPECT_TRUE(got.first) << "linked first, track i on channel i";
}

// The search as a table: tracks in use beforehand (with their priority and
// start stamp), the request, the window found and the tracks left in use.
TEST_F(TsdEffects, FreeTrackSearchAndStealing) {
  // Both ends are inclusive: {24, 43} fills the 20 tracks of the high region.
  struct Busy {
    int first, last;
    u8 priority;
    bool equal_stamps;  // all the same stamp; else the stamp is the track number
  };
  struct Case {
    const char *name;
    std::vector<Busy> busy;
    int tracks;
    u8 flags, priority;
    int first;  // -1: none
    int stopped;  // tracks the search stopped
  };
  // The search walks down from the top of a region, high being 24-43 and low ending at 23. Four
  // tracks start at 44 - 4 = 40. With track 40 busy, the windows starting at 40, 39, 38 and 37 all
  // contain it, so 36 is the first clear one. Twenty-one tracks exceed the region's 20, so even an
  // empty table and priority 9 do not help.
  static const Case cases[] = {
      {"a 4-track effect in the high region tries 40-43 first", {}, 4, 0, 0, 40, 0},
      {"track 43 in use moves the window down by one", {{43, 43, 0, false}}, 4, 0, 0, 39, 0},
      {"track 40 in use moves it below 40", {{40, 40, 0, false}}, 4, 0, 0, 36, 0},
      {"the low region ends at track 23", {}, 2, TSD_EFFECT_LOW_REGION, 0, 22, 0},
      {"a full high region: the oldest of no higher priority gives way", {{24, 43, 2, false}}, 1, 0, 2, 24, 1},
      {"all 44 busy at priority 5: a priority-4 effect is dropped", {{0, 43, 5, true}}, 1, 0, 4, -1, 0},
      {"all 44 busy at priority 5: a priority-5 effect takes the highest oldest", {{0, 43, 5, true}}, 1, 0, 5, 43, 1},
      {"a 21-track effect does not fit the high region", {}, 21, 0, 9, -1, 0},
  };
  for (const Case &c : cases) {
    struct {
      s32 result, first, stopped;
      std::string before, after;
    } got{};
    zt::tsd_job([&] {
      zt::tsd_start();
      zt::tsd_manual();
      for (const Busy &b : c.busy)
        for (int i = b.first; i <= b.last; ++i) {
          TsdTrack &t = fx()->tracks[i];
          t.flags = 0x8400;
          t.priority = b.priority;
          // The smallest stamp is the oldest. With stamps 24 to 43 the victim is track 24; with
          // all stamps at 7 the tie goes to the highest track, 43.
          t.start_stamp = b.equal_stamps ? 7 : (u32)i;
          t.effect_key = 0x90000u + (u32)i;  // one instance a track
          t.user_key = 0;
        }
      got.before = used();
      TsdEffectRequest r{};
      r.effect_key = 0x30000;
      r.track_count = (u8)c.tracks;
      r.flags = c.flags;
      r.priority = c.priority;
      // The search only clears a window and reports its start; it does not mark the window as
      // used. That is why a stolen track shows as '.' in the second snapshot and can be counted
      // below.
      got.result = iop_TsdSaechSeqFreeTrack(&r);
      got.first = r.first_track;
      got.after = used();
      zt::tsd_stop();
    });
    int stopped = 0;
    for (size_t i = 0; i < 44; ++i) stopped += got.before[i] == 'x' && got.after[i] == '.';
    EXPECT_EQ(got.result, c.first < 0 ? -1 : 0) << c.name;
    // first_track means something only when a window was found, so the failing cases skip this
    // check.
    if (c.first >= 0) {
      EXPECT_EQ(got.first, c.first) << c.name;
    }
    EXPECT_EQ(stopped, c.stopped) << c.name << "\n" << got.before << "\n" << got.after;
  }
}

TEST_F(TsdEffects, StartsBindTracksAndKeysStopAndCheck) {
  struct {
    s32 id, again, check, missing;
    std::string one, twice, other_user, after_stop_user, all_stopped;
    u8 vf, pf, mv;
    s32 cv, level;
    u16 flags;
    bool stream_inside;
    s32 check_any, check_user, check_none, check_file, set_hit, set_miss;
    u8 vf_after;
  } got{};
  zt::StderrCapture quiet;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_rig_bank();
    zt::tsd_manual();
    const zt::SedsBuilt b = file_of({2, 1});
    got.id = add(b);
    got.again = add(b);  // loaded already: its id
    got.check = iop_TsdCheckEffectData(3);
    got.missing = iop_TsdCheckEffectData(4);
    // The arguments after the key are volume 100, pan 20 and user key 7. The user key tells apart
    // instances of the same effect.
    iop_TsdPlayEffectParam(0x30000, 100, 20, 7);
    got.one = used();
    // Two tracks take the window 42-43, so 42 is the first track of this instance.
    const TsdTrack &t = fx()->tracks[42];
    got.vf = t.channel->volume_fader;
    got.pf = t.channel->pan_fader;
    got.mv = t.channel->main_volume;
    got.cv = t.channel->volume;
    got.level = t.level;
    got.flags = t.flags;
    const TsdEffectSet *set = iop_TsdGetFileIDToEffectData(3);
    // The stream has to lie inside the driver's copy, past its beginning. The end pointer marks
    // the end of the whole set, not of this one stream.
    got.stream_inside = t.start > set->data && t.end == set->data + set->length;
    // The same keys again: the first instance stops before the search.
    iop_TsdPlayEffectParam(0x30000, 100, 20, 7);
    got.twice = used();
    // Another user key makes a second instance, so the first one stays on 42-43 and this one takes
    // 40-41.
    iop_TsdPlayEffectNormal(0x30000, 8);
    got.other_user = used();
    // User key 0 matches an instance of any user, while 8 matches only its own.
    got.check_any = iop_TsdCheckPlayEffect(0x30000, 0);
    got.check_user = iop_TsdCheckPlayEffect(0x30000, 8);
    got.check_none = iop_TsdCheckPlayEffect(0x30001, 0);
    got.check_file = iop_TsdCheckPlayEffectFileID(3);
    // Returns 1 when a playing instance matched and 0 when none did. Only user 8's tracks are
    // addressed, hence the read of track 40 below.
    got.set_hit = iop_TsdSetEffectParam(0x30000, 64, 10, 8);
    got.set_miss = iop_TsdSetEffectParam(0x30001, 64, 10, 0);
    got.vf_after = fx()->tracks[40].channel->volume_fader;
    // Frees 42-43 and leaves user 8's 40-41 playing, which gives "xx.." at the end of the string.
    iop_TsdStopEffect(0x30000, 7);
    got.after_stop_user = used();
    iop_TsdStopAllEffect();
    got.all_stopped = used();
    zt::tsd_stop();
  });
  EXPECT_EQ(got.id, 3);
  EXPECT_EQ(got.again, 3);
  EXPECT_EQ(got.check, 3);
  EXPECT_EQ(got.missing, -1);
  EXPECT_EQ(got.one, std::string(42, '.') + "xx");
  // The fader holds the volume after the table lookup, whereas main_volume keeps the plain 100.
  EXPECT_EQ(got.vf, iop_TsdVolumeTable[100]);
  EXPECT_EQ(got.pf, 20);
  EXPECT_EQ(got.mv, 100);
  // The level carries 16 fraction bits: 100 << 16 is 6553600.
  EXPECT_EQ(got.level, 100 << 16);
  EXPECT_EQ(got.flags & 0x8000, 0x8000);
  EXPECT_TRUE(got.stream_inside);
  EXPECT_EQ(got.twice, std::string(42, '.') + "xx") << "never twice with the same keys";
  EXPECT_EQ(got.other_user, std::string(40, '.') + "xxxx");
  EXPECT_EQ(got.check_any, 1);
  EXPECT_EQ(got.check_user, 1);
  EXPECT_EQ(got.check_none, 0);
  EXPECT_EQ(got.check_file, 1);
  EXPECT_EQ(got.set_hit, 1);
  EXPECT_EQ(got.set_miss, 0);
  EXPECT_EQ(got.vf_after, iop_TsdVolumeTable[64]);
  EXPECT_EQ(got.after_stop_user, std::string(40, '.') + "xx..");
  EXPECT_EQ(got.all_stopped, std::string(44, '.'));
}

TEST_F(TsdEffects, AFadeOutOver100TicksLowersTheLevelLinearlyAndEndsOnThe100th) {
  std::vector<s32> levels;
  // The starting values are the failing ones: if the 99th tick is never observed, flags_99 stays 0
  // and its expectation fails.
  u16 flags_99 = 0, flags_100 = 1;
  bool seen_99 = false;
  s32 step = 0;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_rig_bank();
    zt::tsd_manual();
    add(file_of({1}));
    iop_TsdPlayEffectNormal(0x30000, 0);
    TsdSequence *q = fx();
    const u32 start = q->seq_ticks;
    while (q->seq_ticks < start + 3) zt::tsd_ticks(1);
    iop_TsdFadeoutEffect(0x30000, 100, 0);
    TsdTrack &t = q->tracks[43];
    step = t.level_step;
    levels.push_back(t.level);
    const u32 from = q->seq_ticks;
    // Counts sequencer ticks, not calls, because a call to tsd_ticks(1) may pass without a
    // sequencer tick. The distance can thus stay at 99 for several rounds, and seen_99 keeps the
    // first reading.
    while (q->seq_ticks < from + 100 && t.flags) {
      zt::tsd_ticks(1);
      if (q->seq_ticks - from == 99 && !seen_99) {
        flags_99 = t.flags;  // just after the 99th step
        seen_99 = true;
      }
      levels.push_back(t.level);
    }
    flags_100 = t.flags;
    zt::tsd_stop();
  });
  // 6553600 / 100 gives a step of -65536, one whole volume unit a tick.
  EXPECT_EQ(step, -((100 << 16) / 100));
  ASSERT_GE(levels.size(), 99u);
  // One step each sequencer tick (a 2 ms tick runs at most one here).
  std::vector<s32> distinct;
  // Rounds without a sequencer tick push the same level again, so repeats are folded before
  // counting.
  for (s32 l : levels)
    if (distinct.empty() || distinct.back() != l) distinct.push_back(l);
  // The 100th tick ends the track without storing a new level. The last distinct value is 6553600
  // - 99 * 65536 = 65536, not 0.
  ASSERT_EQ(distinct.size(), 100u) << "the level before, then 99 steps";
  for (size_t i = 0; i < 100; ++i) EXPECT_EQ(distinct[i], (100 << 16) + step * (s32)i) << i;
  EXPECT_NE(flags_99, 0) << "still fading on the 99th tick";
  EXPECT_EQ(flags_100, 0) << "ended on the 100th";
}

TEST_F(TsdEffects, EffectDataThatDoesNotFitIsRefusedOrLeftOut) {
  struct {
    s32 bad_sum, short_table, unknown_file, range_error;
    std::string too_many, outside, zero_offset;
    s32 no_bank_error, dispose_unknown, dispose;
    std::string after_dispose;
  } got{};
  zt::StderrCapture cap;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_manual();
    zt::SedsBuilt b = file_of({1});
    b.bytes[60] ^= 1;  // the checksum no longer holds
    got.bad_sum = add(b);
    zt::SedsFile f;
    f.id = 6;
    f.count = 500;  // the offset table leaves the data
    got.short_table = add(zt::seds_build(f));
    // The tests read a play call's outcome from the stored error code, so the code is cleared
    // before each attempt to keep an earlier error from being read as the new one.
    iop_TsdResetFuncErrorCode();
    iop_TsdPlayEffectNormal(0x70000, 0);
    got.unknown_file = iop_TsdGetFuncErrorCode();
    // No bank loaded yet: -20.
    add(file_of({1}, 0));
    iop_TsdResetFuncErrorCode();
    // Has to run before tsd_rig_bank: the effect set is found here, but its bank is not.
    iop_TsdPlayEffectNormal(0x30000, 0);
    got.no_bank_error = iop_TsdGetFuncErrorCode();
    zt::tsd_rig_bank();
    iop_TsdResetFuncErrorCode();
    // File 3 holds one effect, so index 5 is out of range although file and bank are both present.
    iop_TsdPlayEffectNormal(0x30005, 0);
    got.range_error = iop_TsdGetFuncErrorCode();
    // 21 tracks in the high region, a stream offset past the copy, a zero offset.
    zt::SedsFile g;
    g.id = 8;
    g.bank = zt::TSD_RIG_BANK;
    zt::SedsEffect many;
    for (int i = 0; i < 21; ++i) many.tracks.push_back(zt::seds_note_track(0, 10));
    zt::SedsEffect two;
    two.tracks = {zt::seds_note_track(0, 500), zt::seds_note_track(1, 500)};
    zt::SedsEffect gap;
    gap.tracks = {{}, zt::seds_note_track(2, 500)};
    g.effects = {many, two, gap};
    zt::SedsBuilt gb = zt::seds_build(g);
    // Effect 1's second track points past the end of the file.
    const u32 rec = gb.records[1];
    // Low byte first, this makes the second track's offset 0x7FF0, or 32752.
    gb.bytes[rec + 10] = 0xF0;
    gb.bytes[rec + 11] = 0x7F;
    // The patch changes the sum, so the file is sealed again; otherwise it would be refused as a
    // whole, like the first one, and the track check would not be reached.
    zt::smdm_seal(gb.bytes);
    add(gb);
    iop_TsdPlayEffectNormal(0x80000, 0);
    got.too_many = used();
    iop_TsdPlayEffectNormal(0x80001, 0);
    got.outside = used();
    // Clears track 42 so that the next snapshot shows the third effect alone.
    iop_TsdStopAllEffect();
    iop_TsdPlayEffectNormal(0x80002, 0);
    got.zero_offset = used();
    got.dispose_unknown = iop_TsdDisposeEffectData(99);
    // Effect 2 is still playing on track 43 at this point, so the empty snapshot afterwards shows
    // that disposing the set stopped it.
    got.dispose = iop_TsdDisposeEffectData(8);
    got.after_dispose = used();
    zt::tsd_stop();
  });
  EXPECT_EQ(got.bad_sum, -1);
  EXPECT_EQ(got.short_table, -1);
  EXPECT_EQ(got.unknown_file, TSD_ERR_NO_EFFECT_SET);
  EXPECT_EQ(got.no_bank_error, TSD_ERR_EFFECT_BANK);
  EXPECT_EQ(got.range_error, TSD_ERR_EFFECT_RANGE);
  EXPECT_EQ(got.too_many, std::string(44, '.'));
  EXPECT_EQ(got.outside, std::string(42, '.') + "x.") << "the second track is left out";
  EXPECT_EQ(got.zero_offset, std::string(43, '.') + "x") << "the first track has no stream";
  EXPECT_EQ(got.dispose_unknown, TSD_ERR_NO_EFFECT_SET);
  EXPECT_EQ(got.dispose, 0);
  EXPECT_EQ(got.after_dispose, std::string(44, '.')) << "its effects stop with it";
  const std::string err = cap.take();
  EXPECT_NE(err.find("21 tracks do not fit"), std::string::npos) << err;
  EXPECT_NE(err.find("outside its data; it is left out"), std::string::npos) << err;
}

TEST_F(TsdEffects, AWaveEffectSetsItsTrackUpWithoutAStream) {
  struct {
    u16 flags;
    bool no_stream;
    u8 wave, kind;
    s32 wave_error, bank_error;
    u16 flags_later;
  } got{};
  zt::StderrCapture quiet;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_manual();
    iop_TsdResetFuncErrorCode();
    // A wave key holds the bank in the high 16 bits and the wave index in the low 16. This call
    // comes before the bank is loaded in order to get the bank error.
    iop_TsdPlayWaveNormal(((u32)zt::TSD_RIG_BANK << 16) | 0, 0);
    got.bank_error = iop_TsdGetFuncErrorCode();
    zt::tsd_rig_bank();
    iop_TsdResetFuncErrorCode();
    iop_TsdPlayWaveNormal(((u32)zt::TSD_RIG_BANK << 16) | 5, 0);
    got.wave_error = iop_TsdGetFuncErrorCode();
    iop_TsdPlayWaveParam((u32)zt::TSD_RIG_BANK << 16, 90, 30, 2);
    // A wave effect takes a single track, and with nothing else playing that is the topmost, 43.
    const TsdTrack &t = fx()->tracks[43];
    got.flags = t.flags;
    got.no_stream = t.start == nullptr;
    got.wave = t.channel->wave;
    got.kind = t.channel->kind;
    zt::tsd_ticks(50);  // the interpreter never reads an absent stream
    got.flags_later = t.flags;
    zt::tsd_stop();
  });
  EXPECT_EQ(got.bank_error, TSD_ERR_EFFECT_BANK);
  EXPECT_EQ(got.wave_error, TSD_ERR_WAVE_RANGE);
  EXPECT_EQ(got.flags, 0x8420);
  EXPECT_TRUE(got.no_stream);
  EXPECT_EQ(got.wave, 0);
  EXPECT_EQ(got.kind, TSD_SOURCE_WAVE);
  EXPECT_EQ(got.flags_later, 0x8420) << "the track waits";
}

}  // namespace
