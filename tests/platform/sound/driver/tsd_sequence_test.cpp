// The sequence engine on the IOP thread: adding and disposing with every
// error, the records it builds, key-on times on the audio clock under tempo
// commands, tempo-scale fades and skipping, loops, repeats and the signal,
// the master volume's fade and the play state, mutes, faders and patch sets,
// and malformed sequences whose data end at an inaccessible page.
#include "platform/sound/driver/tsd_sequence.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_sequence_internal.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/libsd.h"
#include "support/capture.h"
#include "support/iop_rig.h"
#include "support/page_end.h"
#include "support/smdm_sequence.h"
#include "support/swdm_bank.h"
#include "support/tsd_rig.h"

namespace {

// Resets the rig before each test, so no driver state carries over from one case to the next. The
// tests share a pattern: build a sequence file in host memory, run a job that starts the driver,
// adds and plays the sequence, copies what matters into locals and stops the driver, then compare
// those locals after the job has returned. Key-ons reach the checks through a switch tap that
// fills one shared list, and one test compares that list with a separate model of the tempo
// arithmetic.
class TsdSequenceEngine : public ::testing::Test {
 protected:
  void SetUp() override { zt::iop_rig_reset(); }
};

// Alias for the driver's own work area, so a read through it sees the state at that moment. Values
// that a check needs later are therefore copied inside the job.
TsdWork &w = iop_TsdWork;
// Audio samples in one driver tick: 2 ms at 48 kHz is 96. It equals the 96 sequencer ticks of a
// quarter note by coincidence; the two units must not be mixed.
constexpr u32 TICK_SAMPLES = 96;

// The key-on switch writes: when, on which driver tick, which voices and
// the keys they play.
struct Kon {
  // Bit 0 of the switch number selects the core, and the mask has one bit for each of that core's
  // 24 voices.
  u16 sw;
  u32 mask;
  u64 sample;
  u32 tick;
  std::vector<u8> keys;
};
std::vector<Kon> kons;
// Runs inside the driver's switch write, so the sample clock, tick count and voice keys are those
// of the key-on itself. Reading the keys later could show a voice that has since been given
// another note.
void on_switch(u16 sw, u32 value) {
  // Clearing bit 0 lets the key-on switches of both cores through and drops other switch writes.
  if ((sw & 0xFFFE) != SD_S_KON) return;
  Kon k{sw, value, pc_iop_samples, w.ticks, {}};
  // Voice records are numbered across both cores: bit 2 written to core 1 is record 1 x 24 + 2 =
  // 26. Keys are stored in voice order, not in the order of the tracks that played them.
  for (u32 i = 0; i < 24; ++i)
    if (value & (1u << i)) k.keys.push_back(w.voice[(sw & 1) * 24 + i].key);
  kons.push_back(k);
}
// Keeps the tap installed for one scope, which has to enclose the job. The list is emptied at the
// start but not at the end, so checks may read it after the tap is gone.
struct KonTap {
  KonTap() {
    kons.clear();
    tsd_set_switch_tap_for_tests(on_switch);
  }
  ~KonTap() { tsd_set_switch_tap_for_tests(nullptr); }
};

// A one-track sequence whose track plays program 0 of the rig's bank first.
zt::SmdmSequence one_track(const zt::SmdmEvents &body, u16 id = 7) {
  zt::SmdmSequence s;
  s.id = id;
  s.bank = zt::TSD_RIG_BANK;
  zt::SmdmEvents e;
  e.cmd(0xAC, {0});
  std::vector<u8> bytes = e.bytes();
  bytes.insert(bytes.end(), body.bytes().begin(), body.bytes().end());
  s.tracks.push_back(zt::SmdmTrack{0, 0, bytes});
  return s;
}

// Gives the id of the added sequence, or a negative error code. The exact file size is passed, so
// the length check sees no slack.
s32 add(const zt::SmdmFile &f) { return iop_TsdAddSequenceData(f.bytes.data(), (u32)f.bytes.size()); }

// --- tables -----------------------------------------------------------------------------------

TEST_F(TsdSequenceEngine, VolumeTableTempoIncrementAndTimeCodes) {
  // The curve is 127 x (i / 127)^0.8 rounded down, for example 73.4 gives 73 at i = 64. The tiny
  // addend keeps a product that should be whole, such as 127 at the top, from being floored to one
  // less by a rounding error.
  for (int i = 0; i < 128; ++i)
    EXPECT_EQ(iop_TsdVolumeTable[i], (u8)std::floor(127.0 * std::pow(i / 127.0, 0.8) + 1e-9)) << i;

  // Both shifts round down, and their order shows. 120 x 53687 >> 8 is 25165, and doubling that
  // through the scale gives 50330, while doubling the tempo to 240 gives 50331. An increment of
  // 65536 would be one sequencer tick per driver tick.
  static const struct {
    s32 bpm, scale;
    s32 increment;
  } tempos[] = {
      {120, 256, 25165},   // 96 ticks a quarter note, a quarter note 250 ticks of 2 ms
      {60, 256, 12582},    // (60 x 53687 >> 8) = 12582
      {240, 256, 50331},   //
      {120, 512, 50330},   // the scale after the tempo: 25165 x 512 >> 8
      {120, 16384, 1610560},  // skipping: 64 times normal speed
      {0, 256, 0},
  };
  for (const auto &c : tempos) {
    TsdSequence q{};
    q.tempo = c.bpm << 16;
    q.tempo_scale.value = c.scale << 16;
    tsd_seq_increment(&q);
    EXPECT_EQ(q.increment, c.increment) << c.bpm << " at " << c.scale;
  }

  // At 500 ticks a second, a minute is 30000 ticks and an hour 1800000. For 749 ticks that leaves
  // 1 second and 249 ticks, and 249 x 30 / 1000 rounds down to frame 7.
  static const struct {
    u32 ticks;
    u16 hours;
    u8 minutes, seconds, frame;
    u16 subticks;
  } codes[] = {
      {1830500, 1, 1, 1, 0, 0},
      {0, 0, 0, 0, 0, 0},
      {749, 0, 0, 1, 7, 249},
      {1799999, 0, 59, 59, 14, 499},  // (ticks mod 500) x 30 / 1000
      {3600000 * 2 + 30000 * 3 + 17, 4, 3, 0, 0, 17},
  };
  for (const auto &c : codes) {
    TsdTimeCode tc;
    // The pattern shows both sides of the contract: a field that must be left alone keeps 0xAAAA,
    // and one that must be written as 0 cannot pass by having been 0 already.
    memset(&tc, 0xAA, sizeof tc);
    iop_TsdGetTimeCode(c.ticks, &tc);
    EXPECT_EQ(tc.reserved, 0xAAAA) << "bytes 0-1 are left as they are";
    EXPECT_EQ(tc.hours, c.hours) << c.ticks;
    EXPECT_EQ(tc.minutes, c.minutes) << c.ticks;
    EXPECT_EQ(tc.seconds, c.seconds) << c.ticks;
    EXPECT_EQ(tc.frame, c.frame) << c.ticks;
    EXPECT_EQ(tc.zero, 0) << c.ticks;
    EXPECT_EQ(tc.subticks, c.subticks) << c.ticks;
  }

  // The gain is output volume x table entry x 32768 / 16129, where 16129 is 127 x 127, so two full
  // volumes give exactly 32768.
  TsdSequence q{};
  q.output_volume = 127;
  q.volume.value = 127 << 16;
  EXPECT_EQ(tsd_seq_music_gain(&q), 32768);
  q.volume.value = 64 << 16;
  q.output_volume = 200;  // counted as 127
  // The table gives 73 for volume 64, so this expects 127 x 73 x 32768 / 16129 = 18835 after
  // rounding down.
  EXPECT_EQ(tsd_seq_music_gain(&q), 127 * iop_TsdVolumeTable[64] * 32768 / 16129);
  q.volume.value = -5 << 16;  // counted as 0
  EXPECT_EQ(tsd_seq_music_gain(&q), 0);
}

// --- adding -----------------------------------------------------------------------------------

TEST_F(TsdSequenceEngine, AddBindsTracksChannelsPatchSetsAndTheValueChunk) {
  zt::SmdmSequence s;
  s.id = 0x1234;
  s.bank = 9;
  s.byte24 = 0x5A;
  s.reverb_flags = 0;
  s.priority = 6;
  s.low_voice = 4;
  s.high_voice = 30;
  s.reverb_type = 3;
  s.reverb_depth = 0x12;
  s.reverb_delay = 5;
  s.reverb_feedback = 6;
  // The channels 2, 0, 5 are out of order on purpose: tracks are numbered by the position of their
  // chunk, while the highest channel, 5, makes the device 6 channels wide.
  s.tracks = {{2, 0, {0x84, 1, 0x90}}, {0, 0x02, {0x90}}, {5, 0, {0x84, 2, 0x90}}};
  s.patch_chunk = true;
  s.patch_sets = {{true, {{1, 3, 100, 20}}}};
  s.value_chunk = true;
  s.chunk_value = 0xCAFEF00D;
  const zt::SmdmFile f = zt::smdm_build(s);
  // Same data under another id, since an id can be loaded once. Its header gives 8 channels, which
  // replaces the count of 6 worked out from the tracks.
  zt::SmdmSequence header_channels = s;
  header_channels.id = 0x1236;
  header_channels.channels = 8;
  // Results are copied here within the job, and pointers into the driver's copy are kept as
  // offsets from its start, so they can be compared with offsets in the built file.
  struct {
    s32 id, work, work_bad, checked;
    TsdSequence rec;
    TsdTrack tracks[3];
    const u8 *data;
    ptrdiff_t track_start[3], track_end[3], patches;
    u8 device_channels[2], low, high, channel_priority, output;
    bool head;
    u16 bank_of_channel;
  } got{};
  zt::tsd_job([&] {
    zt::tsd_start();
    got.id = add(f);
    got.work = iop_TsdGetSeqWorkSize(f.bytes.data(), (u32)f.bytes.size());
    // Bytes without a valid sequence header give -1 rather than a size.
    got.work_bad = iop_TsdGetSeqWorkSize("swdm....", 8);
    TsdSequence *q = iop_TsdGetSequencePtr(got.id);
    if (!q) return;
    got.rec = *q;
    got.head = w.sequences == q;
    got.checked = iop_TsdCheckMidiChannel(q);
    for (int i = 0; i < 3; ++i) {
      got.tracks[i] = q->tracks[i];
      got.track_start[i] = q->tracks[i].start - q->data;
      got.track_end[i] = q->tracks[i].end - q->data;
    }
    got.patches = q->patch_sets - q->data;
    got.data = q->data;
    got.low = q->device->low_voice;
    got.high = q->device->high_voice;
    got.channel_priority = q->device->channel[0].priority;
    got.output = q->device->output_volume;
    got.bank_of_channel = q->device->channel[5].bank;
    got.device_channels[0] = q->device->channels;
    const zt::SmdmFile f2 = zt::smdm_build(header_channels);
    got.device_channels[1] = iop_TsdGetSequencePtr(add(f2))->device->channels;
    zt::tsd_stop();
  });
  ASSERT_EQ(got.id, 0x1234);
  // The work grows by 176 bytes a track on top of a fixed 292: 3 x 176 + 292 = 820. The memory
  // error cases further down rely on the same sum.
  EXPECT_EQ(got.work, 3 * 176 + 292);
  EXPECT_EQ(got.work_bad, -1);
  EXPECT_EQ(got.rec.magic, TSD_MSEQ_MAGIC);
  EXPECT_TRUE(got.head) << "linked at the head";
  EXPECT_EQ(got.rec.bank, 9);
  EXPECT_EQ(got.rec.track_count, 3);
  EXPECT_EQ(got.rec.byte24, 0x5A);
  EXPECT_EQ(got.rec.track_kind, 0);
  EXPECT_EQ(got.rec.group, 0);
  EXPECT_EQ(got.rec.output_volume, 127);
  EXPECT_EQ(got.output, 127);
  EXPECT_EQ(got.rec.chunk_value, 0xCAFEF00Du);
  EXPECT_EQ(got.rec.reverb_type, 3);
  // The header's depth byte becomes the high byte of a 16-bit value, 0x12 to 0x1200, and both
  // depth fields start out equal.
  EXPECT_EQ(got.rec.reverb_depth, 0x1200);
  EXPECT_EQ(got.rec.reverb_depth2, 0x1200);
  EXPECT_EQ(got.rec.reverb_delay, 5);
  EXPECT_EQ(got.rec.reverb_feedback, 6);
  EXPECT_EQ(got.rec.low_voice, 4);
  EXPECT_EQ(got.rec.high_voice, 30);
  EXPECT_EQ(got.low, 4);
  EXPECT_EQ(got.high, 30);
  EXPECT_EQ(got.channel_priority, 6);
  // Tempo, tempo scale and volume are kept with 16 fraction bits. A scale of 256 is normal speed,
  // so the increment is the 25165 of 120 beats a minute.
  EXPECT_EQ(got.rec.tempo, 120 << 16);
  EXPECT_EQ(got.rec.increment, 25165);
  EXPECT_EQ(got.rec.ticks_per_beat, 96);
  EXPECT_EQ(got.rec.beats_per_measure, 4);
  EXPECT_EQ(got.rec.tempo_scale.value, 256 << 16);
  EXPECT_EQ(got.rec.volume.value, 127 << 16);
  EXPECT_EQ(got.rec.flags, 0) << "added, not started";
  EXPECT_EQ(got.bank_of_channel, 9);
  EXPECT_EQ(got.device_channels[0], 6) << "one more than the highest channel";
  EXPECT_EQ(got.device_channels[1], 8) << "the header's count";
  EXPECT_EQ(got.checked, 6);
  EXPECT_EQ(got.patches, (ptrdiff_t)f.patch_chunk);
  // The chunk's length is a little-endian 16-bit value 2 bytes into the chunk.
  EXPECT_EQ(got.rec.patch_bytes, f.bytes[f.patch_chunk + 2] | f.bytes[f.patch_chunk + 3] << 8);
  const u8 channels[3] = {2, 0, 5}, flags[3] = {0, 2, 0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(got.tracks[i].number, i);
    EXPECT_EQ(got.tracks[i].channel_number, channels[i]);
    EXPECT_EQ(got.tracks[i].data_flags, flags[i]);
    // A track's events begin 8 bytes into its chunk, and the end points one past the last event
    // byte, so end minus start is the event length.
    EXPECT_EQ(got.track_start[i], (ptrdiff_t)f.track_chunks[i] + 8);
    EXPECT_EQ(got.track_end[i], got.track_start[i] + (ptrdiff_t)s.tracks[i].events.size());
  }
}

// Fills the arena so that `left` bytes stay free in its largest gap.
void *leave_free(u32 left) {
  const u32 free = iop_TsdGetMemoryFreeSize();
  return free > left + 16 ? iop_TsdNewPtr((s32)(free - 16 - left)) : nullptr;
}

// The faults run in the order in which adding meets them: first the data checks, then the id, then
// memory. The last three each refuse one later allocation: record, tracks, device.
enum AddFault { MAGIC, CHECKSUM, LENGTH_BEYOND, LENGTH_SHORT, CHUNKS, DUPLICATE, COPY, WORK, RECORD, TRACKS, DEVICE };

TEST_F(TsdSequenceEngine, AddErrorsLeaveTheArenaAsItWas) {
  // Several faults share a result code, so where a log text is given it is what tells them apart:
  // a wrong magic, a short length and a broken chunk list all return -1.
  static const struct {
    const char *name;
    AddFault fault;
    s32 result;
    s32 func_error;  // 0: only a warning
    const char *log;
  } cases[] = {
      {"wrong magic", MAGIC, -1, -1, nullptr},
      {"words not summing to 0", CHECKSUM, -2, -2, nullptr},
      {"length beyond the bytes given", LENGTH_BEYOND, -2, -2, "beyond the"},
      {"length below the header", LENGTH_SHORT, -1, -1, "shorter than its header"},
      {"broken chunk list", CHUNKS, -1, -1, "does not fit"},
      {"id already loaded", DUPLICATE, -25, 0, "Tsd function warning : -25,0x00000007"},
      {"no memory for the copy", COPY, -32, -32, nullptr},
      {"no room for the work", WORK, -32, -32, nullptr},
      {"no record", RECORD, -36, -36, nullptr},
      {"no tracks", TRACKS, -37, -37, nullptr},
      {"no device", DEVICE, -40, -40, nullptr},
  };
  zt::SmdmSequence s = one_track(zt::SmdmEvents().note(100, 0, 0, 10).delta(96).cmd(0x90));
  // The second track gives the broken chunk case a chunk to damage after one that is well formed,
  // and it makes the work size in the arena case 2 x 176 + 292 = 644.
  s.tracks.push_back(s.tracks[0]);
  const zt::SmdmFile good = zt::smdm_build(s);
  for (const auto &c : cases) {
    std::vector<u8> bytes = good.bytes;
    u32 held = (u32)bytes.size();
    // Damage meant for a later check is sealed again so that the sum still comes to 0. Without the
    // seal, the sum check would refuse the file first and the intended check would go untested.
    switch (c.fault) {
      case MAGIC:
        bytes[1] = 'x';
        zt::smdm_seal(bytes);
        break;
      // Deliberately left unsealed, because here the sum itself is the fault.
      case CHECKSUM: bytes[20] ^= 1; break;
      case LENGTH_BEYOND: zt::smdm_seal(bytes, (s64)bytes.size() + 4); break;
      case LENGTH_SHORT: zt::smdm_seal(bytes, 36); break;
      case CHUNKS:
        zt::swdm_put16(bytes, good.track_chunks[1] + 2, 2);
        zt::smdm_seal(bytes);
        break;
      default: break;
    }
    struct {
      s32 result, func_error, warning, present;
      u32 free_before, free_after;
      s32 blocks_before, blocks_after;
      std::string log;
    } got{};
    zt::StderrCapture cap;
    zt::tsd_job([&] {
      zt::tsd_start();
      void *filler = nullptr;
      if (c.fault == DUPLICATE) add(good);
      // Leaves exactly as many bytes as the file has, which is too few once the block's 16 extra
      // bytes are counted.
      if (c.fault == COPY) filler = leave_free(held);
      // Leaves room for the copy, rounded up to 4 bytes with its 16 extra, but 4 bytes less than
      // the 644 of work. The copy would fit, so the refusal must come from the room for the work.
      if (c.fault == WORK) filler = leave_free(((held + 3) & ~3u) + 16 + 2 * 176 + 292 - 4);
      // Measured after the filler or the first copy is in place, so the comparison covers what the
      // failing add alone took and gave back.
      got.free_before = iop_TsdGetMemoryFreeSize();
      got.blocks_before = iop_TsdGetMemoryBlockCount();
      // Armed after the earlier allocations, so the count begins with the add under test: 1 is the
      // copy of the data, 2 the record, 3 the tracks and 4 the device.
      if (c.fault == RECORD) tsd_fail_new_ptr_for_tests(2);
      if (c.fault == TRACKS) tsd_fail_new_ptr_for_tests(3);
      if (c.fault == DEVICE) tsd_fail_new_ptr_for_tests(4);
      // Clears the code so that the value read below belongs to this add. A duplicate id then
      // leaves it at 0, because it is reported as a warning.
      iop_TsdResetFuncErrorCode();
      got.result = iop_TsdAddSequenceData(bytes.data(), held);
      // Disarms the allocation failure before the job makes further driver calls.
      tsd_fail_new_ptr_for_tests(0);
      got.func_error = iop_TsdGetFuncErrorCode();
      got.warning = w.warning;
      // Id 7 is rightly present in the duplicate case, loaded by the first add, so the lookup is
      // skipped there.
      got.present = c.fault != DUPLICATE && iop_TsdGetSequencePtr(7) != nullptr;
      got.free_after = iop_TsdGetMemoryFreeSize();
      got.blocks_after = iop_TsdGetMemoryBlockCount();
      if (filler) iop_TsdDisposePtr(filler);
      zt::tsd_stop();
    });
    got.log = cap.take();
    EXPECT_EQ(got.result, c.result) << c.name;
    EXPECT_EQ(got.func_error, c.func_error) << c.name;
    if (c.fault == DUPLICATE) {
      EXPECT_EQ(got.warning, -25) << c.name;
    }
    EXPECT_FALSE(got.present) << c.name;
    EXPECT_EQ(got.free_after, got.free_before) << c.name;
    EXPECT_EQ(got.blocks_after, got.blocks_before) << c.name;
    if (c.func_error) {
      EXPECT_NE(got.log.find("Tsd function error : " + std::to_string(c.func_error)), std::string::npos) << c.name << "\n" << got.log;
    }
    if (c.log) {
      EXPECT_NE(got.log.find(c.log), std::string::npos) << c.name << "\n" << got.log;
    }
  }
}

TEST_F(TsdSequenceEngine, DisposeChecksTheCopyAgainAndFreesEverything) {
  const zt::SmdmFile f = zt::smdm_build(one_track(zt::SmdmEvents().note(100, 0, 0, 10).delta(96).cmd(0x90)));
  struct {
    s32 unknown, broken, present_after_broken, disposed, present_after, unlink_again;
    u32 free_before, free_after;
    s32 blocks_before, blocks_after;
    s32 effect_id, effect_group, effect_output;
    s32 check_unknown;
  } got{};
  zt::StderrCapture cap;
  zt::tsd_job([&] {
    zt::tsd_start();
    // Taken before the add, so the later comparison covers everything that adding and starting the
    // sequence allocated.
    got.free_before = iop_TsdGetMemoryFreeSize();
    got.blocks_before = iop_TsdGetMemoryBlockCount();
    got.unknown = iop_TsdDisposeSequence(99);
    got.check_unknown = iop_TsdCheckSequence(99);
    const s32 id = add(f);
    TsdSequence *q = iop_TsdGetSequencePtr(id);
    // Started first, so that the disposal is tried on a sequence that is playing and not just on
    // an idle one.
    iop_TsdStartSequence(id, 127, 0);
    // Flips one bit of the driver's copy so that its words no longer sum to 0. The same operation
    // after the refused disposal restores the byte, and disposing then works.
    q->data[20] ^= 0x40;  // the copy overwritten
    got.broken = iop_TsdDisposeSequence(id);
    got.present_after_broken = iop_TsdCheckSequence(id);
    q->data[20] ^= 0x40;
    got.disposed = iop_TsdDisposeSequence(id);
    got.present_after = iop_TsdCheckSequence(id);
    got.free_after = iop_TsdGetMemoryFreeSize();
    got.blocks_after = iop_TsdGetMemoryBlockCount();
    // A record that was never linked, so unlinking has to report that it is not in the list.
    TsdSequence stray{};
    got.unlink_again = iop_TsdUnlinkSequence(&stray);
    // Done after the free size was read, as this sequence stays loaded until the driver stops. The
    // effect call accepts the same data and id, but puts the sequence in group 1, where a plain
    // add uses group 0.
    got.effect_id = iop_TsdAddSeqEffectData(f.bytes.data(), (u32)f.bytes.size());
    if (TsdSequence *e = iop_TsdGetSequencePtr(got.effect_id)) {
      got.effect_group = e->group;
      got.effect_output = e->device->output_volume;
    }
    zt::tsd_stop();
  });
  EXPECT_EQ(got.unknown, -17);
  EXPECT_EQ(got.check_unknown, -17);
  EXPECT_EQ(got.broken, -2) << "the data check fails";
  EXPECT_EQ(got.present_after_broken, 7) << "and the sequence stays";
  EXPECT_EQ(got.disposed, 0);
  EXPECT_EQ(got.present_after, -17);
  EXPECT_EQ(got.free_after, got.free_before) << "tracks, copy, device and record freed";
  EXPECT_EQ(got.blocks_after, got.blocks_before);
  EXPECT_EQ(got.unlink_again, -17);
  EXPECT_EQ(got.effect_id, 7);
  EXPECT_EQ(got.effect_group, 1);
  EXPECT_EQ(got.effect_output, 127);
}

// --- playing on the audio clock ---------------------------------------------------------------

// A timeline of one track: notes, tempo commands and skipping, each item
// followed by its delta.
enum ItemKind { NOTE, TEMPO, TEMPO_UP, SKIP_ON, SKIP_OFF };
// The delta is in sequencer ticks and comes after the item, so a delta of 0 puts the next item on
// the same tick.
struct Item {
  ItemKind kind;
  u8 value;
  u32 delta;
};

zt::SmdmEvents timeline_events(const std::vector<Item> &items) {
  zt::SmdmEvents e;
  for (const Item &it : items) {
    switch (it.kind) {
      // The value is a key offset, kept to 0 to 15, and the last argument is the length, short
      // enough to end before the next note of the timelines.
      case NOTE: e.note(100, 0, (u8)(it.value & 0x0F), 10); break;
      case TEMPO: e.cmd(0x9C, {it.value}); break;
      case TEMPO_UP: e.cmd(0x9D, {it.value}); break;
      case SKIP_ON: e.cmd(0xFE, {1}); break;
      case SKIP_OFF: e.cmd(0xFE, {0}); break;
    }
    if (it.delta) e.delta(it.delta);
  }
  return e.cmd(0x90);
}

// The 2 ms steps (from 1, the first tick after the start) at which the
// notes that sound are keyed on: the accumulator loses the increment each
// step and runs a sequencer tick each time it is negative.
std::vector<u32> model_steps(const std::vector<Item> &items, s32 scale_to, u32 scale_ticks) {
  std::vector<std::pair<u32, const Item *>> at;  // sequencer tick of each item
  u32 tick = 0;
  for (const Item &it : items) {
    at.push_back({tick, &it});
    tick += it.delta;
  }
  s64 tempo = 120, scale = 256 << 16, step = 0, acc = 0;
  u32 remaining = 0;
  if (scale_ticks) {
    remaining = scale_ticks;
    // For a fade from 256 to 512 over 300 ticks this is 16777216 / 300 = 55924, rounded down.
    step = (((s64)scale_to << 16) - scale) / scale_ticks;
  }
  // The tempo product is cut to whole units before the scale is applied, and the scale loses its
  // fraction bits first. Another order would drift from the driver by a unit at some tempos.
  auto inc = [&] { return (((tempo * 53687) >> 8) * (scale >> 16)) >> 8; };
  s64 increment = inc();
  bool skipping = false;
  std::vector<u32> steps;
  size_t next = 0;
  u32 seq_tick = 0;
  // Ends once the last item has run. The upper bound stops the loop if an increment of 0 would
  // keep the sequencer from advancing.
  for (u32 s = 1; next < at.size() && s < 1000000; ++s) {
    // The fade moves before the accumulator does, so the first driver tick already uses the
    // changed scale. The last step sets the target itself, as 300 x 55924 falls 16 short of
    // 16777216.
    if (remaining) {
      scale = --remaining ? scale + step : (s64)scale_to << 16;
      increment = inc();
    }
    // With 25165 the accumulator goes to -25165 on step 1, so sequencer tick 0 runs at once and
    // leaves 40371. Step 2 leaves 15206 and runs nothing; step 3 reaches -9959 and runs tick 1.
    acc -= increment;
    // A loop rather than a test, because when skipping the increment is 1610560, about 24.6
    // sequencer ticks in one driver tick.
    while (acc < 0) {
      acc += 65536;
      // Runs every item due on this sequencer tick, in list order, so a tempo command with no
      // delta takes effect before the note after it.
      for (; next < at.size() && at[next].first == seq_tick; ++next) {
        const Item &it = *at[next].second;
        // Notes passed while skipping stay silent, so they leave no key-on to expect.
        if (it.kind == NOTE && !skipping) steps.push_back(s);
        if (it.kind == TEMPO) tempo = it.value;
        if (it.kind == TEMPO_UP) tempo += it.value;
        // Switching the skip either way sets the scale at once and drops a fade still running, so
        // the fade cannot overwrite it on the next step.
        if (it.kind == SKIP_ON || it.kind == SKIP_OFF) {
          skipping = it.kind == SKIP_ON;
          scale = (skipping ? 16384 : 256) << 16;
          remaining = 0;
        }
        // The new increment counts from the next driver tick; the amount already taken from the
        // accumulator in this step stands.
        if (it.kind == TEMPO || it.kind == TEMPO_UP || it.kind == SKIP_ON || it.kind == SKIP_OFF) increment = inc();
      }
      ++seq_tick;
    }
  }
  return steps;
}

TEST_F(TsdSequenceEngine, NotesKeyOnAtTheSamplesTheTempoGives) {
  static const struct {
    const char *name;
    std::vector<Item> items;
    s32 scale_to;
    u32 scale_ticks;
  } cases[] = {
      {"quarter notes at 120", {{NOTE, 0, 96}, {NOTE, 2, 96}, {NOTE, 4, 96}, {NOTE, 5, 96}, {NOTE, 7, 96}}, 0, 0},
      {"tempo 240, then 60",
       {{NOTE, 0, 96}, {TEMPO, 240, 0}, {NOTE, 1, 96}, {NOTE, 2, 96}, {TEMPO, 60, 0}, {NOTE, 3, 48}, {NOTE, 4, 96}},
       0,
       0},
      {"tempo 100 raised by 37", {{TEMPO, 100, 0}, {NOTE, 0, 96}, {TEMPO_UP, 37, 0}, {NOTE, 1, 96}, {NOTE, 2, 96}}, 0, 0},
      {"tempo scale fading to double speed over 300 ticks",
       {{NOTE, 0, 96}, {NOTE, 1, 96}, {NOTE, 2, 96}, {NOTE, 3, 96}, {NOTE, 4, 96}, {NOTE, 5, 96}},
       512,
       300},
      {"skipping at 64 times speed",
       {{NOTE, 0, 96}, {SKIP_ON, 0, 0}, {NOTE, 1, 96}, {NOTE, 2, 96}, {NOTE, 3, 96}, {NOTE, 4, 96}, {SKIP_OFF, 0, 0},
        {NOTE, 5, 96}, {NOTE, 6, 96}},
       0,
       0},
  };
  for (const auto &c : cases) {
    const zt::SmdmFile f = zt::smdm_build(one_track(timeline_events(c.items)));
    const std::vector<u32> want = model_steps(c.items, c.scale_to, c.scale_ticks);
    u32 start_tick = 0;
    s32 status_after = -1;
    zt::StderrCapture quiet;
    {
      KonTap tap;
      zt::tsd_job([&] {
        zt::tsd_start();
        zt::tsd_rig_bank();
        const s32 id = add(f);
        zt::iop_rig_unpaced();
        // Drops anything recorded before the start, so the entries line up one to one with the
        // modelled notes.
        kons.clear();
        // The start is the zero point: a note on the first driver tick after it has step 1, as in
        // the model.
        start_tick = w.ticks;
        iop_TsdStartSequence(id, 127, 0);
        // Set right after the start, since the model begins its fade on step 1.
        if (c.scale_ticks) iop_TsdSetSeqMasterTempo(id, c.scale_to, (s32)c.scale_ticks);
        // Each wait lasts 9600 samples, or 100 driver ticks, and the count limits a sequence that
        // fails to end to 20000 ticks, 40 seconds of audio.
        for (int i = 0; i < 200 && iop_TsdGetSeqPlayStatus(id) != 0; ++i) zt::iop_rig_wait_samples(9600);
        status_after = iop_TsdGetSeqPlayStatus(id);
        zt::tsd_stop();
      });
    }
    EXPECT_EQ(status_after, 0) << c.name << ": every track ended";
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(kons.size(), want.size()) << c.name;
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(kons[i].tick - start_tick, want[i]) << c.name << ", note " << i;
      // Checks the audio clock as well as the tick counter: quarter notes at 120 are 250 ticks
      // apart, or 250 x 96 = 24000 samples.
      EXPECT_EQ(kons[i].sample - kons[0].sample, (u64)(want[i] - want[0]) * TICK_SAMPLES) << c.name << ", note " << i;
      // Clearing the lowest set bit leaves 0 when the mask has a single voice.
      EXPECT_EQ(kons[i].mask & (kons[i].mask - 1), 0u) << c.name << ": one voice a note";
    }
  }
  // The first case by the numbers: quarter notes 250 ticks of 2 ms apart.
  const std::vector<u32> q = model_steps({{NOTE, 0, 96}, {NOTE, 0, 96}, {NOTE, 0, 96}}, 0, 0);
  EXPECT_EQ(q, (std::vector<u32>{1, 251, 501}));
}

// --- loops, repeats and the signal, ticked by hand ---------------------------------------------

TEST_F(TsdSequenceEngine, LoopsRepeatsAndTheSignal) {
  // 0x98 with 0 passes 256 times through its body, then the note after it.
  const zt::SmdmFile loop = zt::smdm_build(one_track(
      zt::SmdmEvents().cmd(0x98, {0}).note(100, 0, 0, 1).delta(1).cmd(0x99).note(100, 0, 5, 1).delta(1).cmd(0x90)));
  // A note, then a repeat of one note every 3 ticks.
  const zt::SmdmFile repeat = zt::smdm_build(
      one_track(zt::SmdmEvents().note(100, 0, 1, 1).delta(2).cmd(0x91).note(100, 0, 2, 1).delta(3).cmd(0x90), 8));
  // Signal 1 turns the repeated note from key 61 to key 66.
  zt::SmdmEvents ife;
  // The jump distance is counted from the If's command byte: 4 bytes of If, 3 of note, 2 of delta
  // and 1 stop make 10, which lands on the second note. Changing the size of any of these events
  // means changing the operand.
  ife.cmd(0x91).cmd(0x93, {1, 10, 0}).note(100, 0, 1, 1).delta(4).cmd(0x90);
  ife.note(100, 0, 6, 1).delta(4).cmd(0x90);  // the If's command byte + 10
  const zt::SmdmFile iff = zt::smdm_build(one_track(ife, 9));
  struct {
    std::vector<Kon> loop, repeat, signal;
    u8 loop_level, loop_flags;
    u16 repeat_count;
  } got{};
  zt::StderrCapture quiet;
  KonTap tap;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_rig_bank();
    zt::tsd_manual();
    iop_TsdStartSequence(add(loop), 127, 0);
    TsdSequence *q = iop_TsdGetSequencePtr(7);
    kons.clear();
    // The body takes 256 sequencer ticks and the last note one more. 258 x 65536 / 25165 is 671
    // driver ticks, and 4 more make 675, enough to reach the stop.
    zt::tsd_ticks(258 * 65536 / 25165 + 4);
    got.loop = kons;
    got.loop_level = q->tracks[0].loop_level;
    got.loop_flags = (u8)(q->tracks[0].flags >> 8);
    // Stopped before the next part, or its notes would mix with those of the next sequence in the
    // shared list.
    iop_TsdStopSequence(7);

    iop_TsdStartSequence(add(repeat), 127, 0);
    kons.clear();
    // 30 x 65536 / 25165 is 78.1, so sequencer tick 30 runs on the 79th driver tick, which the
    // added 1 provides.
    zt::tsd_ticks(30 * 65536 / 25165 + 1);  // sequencer ticks 0 to 30
    got.repeat = kons;
    got.repeat_count = iop_TsdGetSequencePtr(8)->tracks[0].repeat_count;
    iop_TsdStopSequence(8);

    iop_TsdStartSequence(add(iff), 127, 0);
    kons.clear();
    zt::tsd_ticks(10 * 65536 / 25165 + 1);  // ticks 0, 4, 8 on key 61
    // Given between the If at tick 8 and the one at tick 12, so three notes take each branch. The
    // 27 ticks before it reach sequencer tick 10, and the 26 after it reach tick 20.
    iop_TsdSetSeqSignal(9, 1);
    zt::tsd_ticks(10 * 65536 / 25165);  // 12, 16, 20 on key 66
    got.signal = kons;
    zt::tsd_stop();
  });
  ASSERT_EQ(got.loop.size(), 257u);
  for (size_t i = 0; i < 256; ++i) ASSERT_EQ(got.loop[i].keys, std::vector<u8>{60}) << i;
  EXPECT_EQ(got.loop[256].keys, std::vector<u8>{65});
  EXPECT_EQ(got.loop_level, TSD_NO_LOOP) << "the level is popped";
  EXPECT_EQ(got.loop_flags, 0) << "and the track ended at its stop";

  ASSERT_EQ(got.repeat.size(), 11u);  // ticks 0, 2, 5, 8 ... 29
  EXPECT_EQ(got.repeat[0].keys, std::vector<u8>{61});
  for (size_t i = 1; i < got.repeat.size(); ++i) EXPECT_EQ(got.repeat[i].keys, std::vector<u8>{62}) << i;
  // The first repeated note is at tick 2 and its stop at tick 5; further stops follow every 3
  // ticks up to 29, which makes 9.
  EXPECT_EQ(got.repeat_count, 9) << "stops that went back to the repeat";

  ASSERT_EQ(got.signal.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(got.signal[i].keys, std::vector<u8>{(u8)(i < 3 ? 61 : 66)}) << i;
}

// --- the play state ---------------------------------------------------------------------------

TEST_F(TsdSequenceEngine, MasterFadeToZeroStopsTheSequenceAndCutsItsVoices) {
  // Notes last 200 ticks but follow each other every 24, so several voices are still held when the
  // fade ends, and the endless repeat rules out a stop by the track itself.
  const zt::SmdmFile f = zt::smdm_build(
      one_track(zt::SmdmEvents().cmd(0x91).note(100, 0, 0, 200).delta(24).note(100, 0, 4, 200).delta(24).cmd(0x90)));
  struct {
    s32 status_fading, status_before_end, status_after, device_volume_mid;
    u16 flags_after;
    u32 voices_before, voices_after, koff_cut;
    s32 volume_value;
  } got{};
  zt::StderrCapture quiet;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_rig_bank();
    zt::tsd_manual();
    const s32 id = add(f);
    TsdSequence *q = iop_TsdGetSequencePtr(id);
    iop_TsdStartSequence(id, 127, 0);
    zt::tsd_ticks(100);
    for (TsdChannel *c = q->device->channel; c < q->device->channel + q->device->channels; ++c)
      for (TsdVoice *v = c->voices; v; v = v->next) ++got.voices_before;
    iop_TsdSetSeqMasterVolume(id, 0, 500);
    // The fade shows in the status word once a tick has run: bit 0 is playing and 0x40000 the
    // volume fade.
    zt::tsd_ticks(1);
    got.status_fading = iop_TsdGetSeqPlayStatus(id);
    // Together with the tick before, this makes 250 of the 500 steps, where the volume is 63.5 and
    // the device gets 63.
    zt::tsd_ticks(249);
    got.device_volume_mid = q->device->volume;
    zt::tsd_ticks(249);  // 499 steps of the fade
    got.status_before_end = iop_TsdGetSeqPlayStatus(id);
    zt::tsd_ticks(3);
    got.status_after = iop_TsdGetSeqPlayStatus(id);
    got.flags_after = q->flags;
    got.volume_value = q->volume.value;
    for (TsdChannel *c = q->device->channel; c < q->device->channel + q->device->channels; ++c)
      for (TsdVoice *v = c->voices; v; v = v->next) ++got.voices_after;
    zt::tsd_stop();
  });
  EXPECT_GT(got.voices_before, 0u);
  EXPECT_EQ(got.status_fading, 0x40001) << "playing, a volume fade running";
  EXPECT_EQ(got.device_volume_mid, 63) << "the device volume follows the fade (127 - 250 x 127/500)";
  EXPECT_EQ(got.status_before_end, 0x40001);
  EXPECT_EQ(got.status_after, 0);
  // A fade to zero leaves the sequence started but not playing, so it can be resumed. A sequence
  // whose tracks have all ended has flags of 0 instead.
  EXPECT_EQ(got.flags_after, TSD_SEQ_STARTED);
  EXPECT_EQ(got.volume_value, 0);
  EXPECT_EQ(got.voices_after, 0u) << "its voices cut off";
}

TEST_F(TsdSequenceEngine, StartStopPauseResumeAndTheStatusWord) {
  const zt::SmdmFile f =
      zt::smdm_build(one_track(zt::SmdmEvents().cmd(0x91).note(100, 0, 0, 20).delta(24).cmd(0x90)));
  struct Step {
    s32 result, status;
    u16 flags;
  };
  std::vector<Step> got;
  s32 unknown[5] = {};
  u32 seq_ticks_after_restart = 99, play_ticks = 0;
  TsdTimeCode tc{};
  s32 play_time_result = 0, play_time_unknown = 0;
  zt::StderrCapture quiet;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_rig_bank();
    zt::tsd_manual();
    const s32 id = add(f);
    TsdSequence *q = iop_TsdGetSequencePtr(id);
    // Takes the status and flags straight after the call, before another driver tick, so each
    // entry shows the effect of the call alone.
    auto note = [&](s32 r) { got.push_back({r, iop_TsdGetSeqPlayStatus(id), q->flags}); };
    // A volume of 0 starts the sequence without playing it, so the status reads 0 although the
    // call succeeded.
    note(iop_TsdStartSequence(id, 0, 0));  // started, not playing
    zt::tsd_ticks(5);
    note(iop_TsdResumeSequence(id, 100, 0));  // playing
    zt::tsd_ticks(5);
    note(iop_TsdPauseSequence(id, 0));  // stopped at once
    note(iop_TsdPauseSequence(id, 10));  // already started-not-playing: nothing
    note(iop_TsdResumeSequence(id, 100, 20));  // playing, the volume fading in
    // Much longer than the fade of 20 ticks, so the stop that follows finds no fade running.
    zt::tsd_ticks(500);
    note(iop_TsdStopSequence(id));
    note(iop_TsdStartSequence(id, 127, 0));  // from the start again
    // Read before any tick runs, to show that starting again rewinds the position left by the
    // earlier playing.
    seq_ticks_after_restart = q->seq_ticks;
    zt::tsd_ticks(1000);
    play_ticks = q->play_ticks;
    play_time_result = iop_TsdGetSeqPlayTime(id, &tc);
    play_time_unknown = iop_TsdGetSeqPlayTime(99, &tc);
    // Fills the time code again, so the checks below do not depend on what the call with the
    // unknown id did to it. No tick runs in between.
    iop_TsdGetSeqPlayTime(id, &tc);
    unknown[0] = iop_TsdStartSequence(99, 127, 0);
    unknown[1] = iop_TsdStopSequence(99);
    unknown[2] = iop_TsdPauseSequence(99, 0);
    unknown[3] = iop_TsdResumeSequence(99, 127, 0);
    unknown[4] = iop_TsdGetSeqPlayStatus(99);
    zt::tsd_stop();
  });
  const Step want[] = {
      {0, 0, TSD_SEQ_STARTED}, {0, 1, TSD_SEQ_PLAYING},       {0, 0, TSD_SEQ_STARTED}, {0, 0, TSD_SEQ_STARTED},
      {0, 0x40001, TSD_SEQ_PLAYING}, {0, 0, TSD_SEQ_STARTED}, {0, 1, TSD_SEQ_PLAYING},
  };
  ASSERT_EQ(got.size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(got[i].result, want[i].result) << i;
    EXPECT_EQ(got[i].status, want[i].status) << i;
    EXPECT_EQ(got[i].flags, want[i].flags) << i;
  }
  EXPECT_EQ(seq_ticks_after_restart, 0u);
  EXPECT_EQ(play_ticks, 1000u);
  EXPECT_EQ(play_time_result, 0);
  EXPECT_EQ(play_time_unknown, -17);
  EXPECT_EQ(tc.seconds, 2) << "1000 ticks of 2 ms";
  EXPECT_EQ(tc.subticks, 0);
  // 1000 x 25165 / 65536 rounds down to 383, and the 1 is for sequencer tick 0, which runs on the
  // first driver tick, making 384.
  EXPECT_EQ(tc.seq_ticks, 1000u * 25165 / 65536 + 1);
  // The four calls that change the play state report an unknown id as -5, while the status and
  // time queries give -17.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(unknown[i], -5) << i;
  EXPECT_EQ(unknown[4], -17);
}

TEST_F(TsdSequenceEngine, AnUndefinedCommandEndsItsTrackAndTheLastEndedTrackStopsTheSequence) {
  // The note behind the undefined command is bait: a second key-on from this track would show that
  // reading went on past it.
  zt::SmdmSequence s = one_track(zt::SmdmEvents().note(100, 0, 0, 5).cmd(0xFF).note(100, 0, 3, 5));
  s.tracks.push_back(one_track(zt::SmdmEvents().note(100, 0, 1, 5).delta(10).cmd(0x90)).tracks[0]);
  const zt::SmdmFile f = zt::smdm_build(s);
  struct {
    u16 flags0, flags1, seq_flags_mid, seq_flags_end;
    s8 seq_error;
    u32 detail_offset;
    s32 status_end;
    size_t kons_mid;
    std::string log;
  } got{};
  zt::StderrCapture cap;
  KonTap tap;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_rig_bank();
    zt::tsd_manual();
    const s32 id = add(f);
    TsdSequence *q = iop_TsdGetSequencePtr(id);
    iop_TsdStartSequence(id, 127, 0);
    zt::tsd_ticks(1);
    got.flags0 = q->tracks[0].flags;
    got.flags1 = q->tracks[1].flags;
    got.seq_flags_mid = q->flags;
    got.seq_error = w.seq_error;
    // Both addresses are cut to 32 bits before the subtraction, so the offset comes out right even
    // where host pointers are wider.
    got.detail_offset = w.error_detail - (u32)(uintptr_t)q->tracks[0].start;
    got.kons_mid = kons.size();
    // 40 driver ticks are about 15 sequencer ticks, enough for the other track to reach its stop
    // at tick 10.
    zt::tsd_ticks(40);
    got.seq_flags_end = q->flags;
    got.status_end = iop_TsdGetSeqPlayStatus(id);
    zt::tsd_stop();
  });
  got.log = cap.take();
  EXPECT_EQ(got.flags0, 0) << "0xFF ended track 0";
  EXPECT_EQ(got.flags1 & TSD_TRACK_ACTIVE, TSD_TRACK_ACTIVE);
  EXPECT_EQ(got.seq_flags_mid, TSD_SEQ_PLAYING);
  EXPECT_EQ(got.seq_error, 64);
  EXPECT_EQ(got.detail_offset, 5u) << "the command's address (after the program change and the note)";
  // Counts switch writes, not notes: both tracks start a note on the same tick, and the two share
  // one write.
  EXPECT_EQ(got.kons_mid, 1u) << "both first notes in one switch write, nothing after 0xFF";
  EXPECT_NE(got.log.find("Tsd exec dummy trap"), std::string::npos);
  EXPECT_EQ(got.seq_flags_end, 0) << "once every track ended";
  EXPECT_EQ(got.status_end, 0);
}

TEST_F(TsdSequenceEngine, GatesKeyOffAtOneAndEndlessGatesStay) {
  const zt::SmdmFile f = zt::smdm_build(one_track(zt::SmdmEvents().cmd(0x90)));
  s32 gates[3] = {};
  u16 events[3] = {};
  zt::StderrCapture quiet;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_rig_bank();
    TsdSequence *q = iop_TsdGetSequencePtr(add(f));
    TsdChannel *c = &q->device->channel[0];
    const s32 start[3] = {-1, 1, 3};
    // Voices are linked by hand and the gate step is called directly, so one countdown can be
    // checked without playing notes. The events are cleared first, so a key-off bit must come from
    // this call.
    for (int i = 0; i < 3; ++i) {
      iop_TsdLinkChannelVoice(c, &w.voice[i]);
      w.voice[i].gate = start[i];
      w.voice[i].events = 0;
    }
    iop_TsdNormalTrackGate(q);
    for (int i = 0; i < 3; ++i) {
      gates[i] = w.voice[i].gate;
      events[i] = w.voice[i].events;
    }
    zt::tsd_stop();
  });
  EXPECT_EQ(gates[0], -1) << "never ends";
  EXPECT_EQ(events[0], 0);
  EXPECT_EQ(gates[1], 0);
  EXPECT_EQ(events[1] & TSD_EV_KEYOFF, TSD_EV_KEYOFF);
  EXPECT_EQ(gates[2], 2);
  EXPECT_EQ(events[2], 0);
}

// --- mutes, faders and patch sets --------------------------------------------------------------

TEST_F(TsdSequenceEngine, MutesFadersAndPatchSets) {
  zt::SmdmSequence s;
  s.id = 7;
  s.bank = zt::TSD_RIG_BANK;
  const std::vector<u8> wait = zt::SmdmEvents().delta(200).cmd(0x90).bytes();
  // Four tracks on channels 0 to 3, so the track number also picks the channel whose faders are
  // read.
  for (u8 i = 0; i < 4; ++i) s.tracks.push_back({i, 0, wait});
  s.patch_chunk = true;
  // Set 0 changes tracks 1 and 3 and has an entry for a track that does not exist, which must be
  // logged and passed over. Set 1 is empty, which still resets the faders.
  s.patch_sets = {{true, {{1, 0x0102, 90, 30}, {3, 0xFFFE, 10, 100}, {9, 5, 5, 5}}}, {false, {}}};
  const zt::SmdmFile f = zt::smdm_build(s);
  zt::SmdmSequence lone = s;
  lone.id = 8;
  lone.tracks.resize(1);
  lone.patch_chunk = true;
  lone.patch_sets.clear();  // a chunk of no sets
  const zt::SmdmFile f8 = zt::smdm_build(lone);
  struct Faders {
    s16 note;
    u8 volume, pan;
    s32 channel_volume;
  };
  struct {
    u8 flags[4], data_flags[4];
    u8 lone_flags;
    u8 inactive_data_flags;
    Faders after_set[4], after_empty[4], after_negative[2];
    s32 r_set, r_empty, r_negative, r_range, r_none, r_no_chunk, r_outside;
    Faders fader_calls[3];
    std::string log;
  } got{};
  zt::StderrCapture cap;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_rig_bank();
    zt::tsd_manual();
    TsdSequence *q = iop_TsdGetSequencePtr(add(f));
    TsdSequence *q8 = iop_TsdGetSequencePtr(add(f8));
    iop_TsdStartSequence(7, 127, 0);
    iop_TsdStartSequence(8, 127, 0);
    zt::tsd_ticks(2);
    // Bit n of the mask stands for track n + 1, so the 5 in the lowest digit picks tracks 1 and 3.
    // The higher bits name tracks that this sequence does not have.
    iop_TsdSetSeqMute(7, 0xFFFFFFF5);  // tracks 1 and 3 (bits 0 and 2); track 0 never
    for (int i = 0; i < 4; ++i) {
      got.flags[i] = (u8)q->tracks[i].flags;
      got.data_flags[i] = q->tracks[i].data_flags;
    }
    iop_TsdSetSeqMute(7, 0);
    iop_TsdSetSeqMute(8, 0xFFFFFFFF);
    got.lone_flags = (u8)q8->tracks[0].flags;
    // Stands in for a track that has reached its stop, to see how muting treats one that is no
    // longer active.
    q->tracks[2].flags = 0;  // ended
    iop_TsdSetSeqMute(7, 0x2);
    got.inactive_data_flags = q->tracks[2].data_flags;
    auto faders = [&](int track) {
      const TsdChannel *c = q->tracks[track].channel;
      return Faders{c->note_fader, c->volume_fader, c->pan_fader, c->volume};
    };
    got.r_set = iop_TsdSetSeqPatchNumber(7, 0);
    for (int i = 0; i < 4; ++i) got.after_set[i] = faders(i);
    got.r_empty = iop_TsdSetSeqPatchNumber(7, 1);
    for (int i = 0; i < 4; ++i) got.after_empty[i] = faders(i);
    // Applied again so that the call with -1 has faders to reset; after the empty set they are
    // already at their defaults.
    iop_TsdSetSeqPatchNumber(7, 0);
    got.r_negative = iop_TsdSetSeqPatchNumber(7, -1);
    got.after_negative[0] = faders(1);
    got.after_negative[1] = faders(3);
    // With two sets the valid numbers are 0 and 1, so 2 is out of range. A chunk with no sets has
    // its own code, and a sequence with no chunk at all counts as success.
    got.r_range = iop_TsdSetSeqPatchNumber(7, 2);
    got.r_none = iop_TsdSetSeqPatchNumber(8, 0);
    q->patch_sets = nullptr;
    got.r_no_chunk = iop_TsdSetSeqPatchNumber(7, 0);
    // A set whose offset points past its chunk.
    u8 chunk[12] = {4, 0, 12, 0, 0, 0, 1, 0, 200, 0, 0, 0};
    // The pointer and the length are replaced together, since the bounds check needs the length
    // that belongs to these bytes.
    q->patch_sets = chunk;
    q->patch_bytes = sizeof chunk;
    got.r_outside = iop_TsdSetSeqPatchNumber(7, 0);
    iop_TsdSetSeqNoteFader(7, 2, -300);
    iop_TsdSetSeqVolumeFader(7, 2, 64);
    iop_TsdSetSeqPanpotFader(7, 2, 10);
    got.fader_calls[0] = faders(2);
    // Tracks 4 and -1 lie just outside both ends of the range 0 to 3. Such calls must leave the
    // faders alone, which is read back from track 0.
    iop_TsdSetSeqVolumeFader(7, 4, 1);  // no track 4
    iop_TsdSetSeqVolumeFader(7, -1, 1);
    iop_TsdSetSeqVolumeFader(99, 0, 1);  // no sequence 99
    got.fader_calls[1] = faders(0);
    zt::tsd_stop();
  });
  got.log = cap.take();
  const u8 muted[4] = {0, 2, 0, 2};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(got.flags[i] & 2, muted[i]) << i;
    EXPECT_EQ(got.data_flags[i] & 2, muted[i]) << i;
  }
  EXPECT_EQ(got.lone_flags & 2, 0) << "a sequence of one track is left alone";
  EXPECT_EQ(got.inactive_data_flags & 2, 2) << "an ended track keeps only its data flag";
  EXPECT_EQ(got.r_set, 0);
  // Reset with update: 100 x 127 / 127; the set's tracks: 100 x 127 x fader / 16129.
  const Faders want_set[4] = {{0, 127, 64, 100}, {0x0102, 90, 30, 70}, {0, 127, 64, 100}, {-2, 10, 100, 7}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(got.after_set[i].note, want_set[i].note) << i;
    EXPECT_EQ(got.after_set[i].volume, want_set[i].volume) << i;
    EXPECT_EQ(got.after_set[i].pan, want_set[i].pan) << i;
    EXPECT_EQ(got.after_set[i].channel_volume, want_set[i].channel_volume) << i;
    EXPECT_EQ(got.after_empty[i].volume, 127) << "an empty set resets the faders, " << i;
    EXPECT_EQ(got.after_empty[i].note, 0) << i;
  }
  EXPECT_EQ(got.r_empty, 0);
  EXPECT_EQ(got.r_negative, 0);
  EXPECT_EQ(got.after_negative[0].volume, 127);
  EXPECT_EQ(got.after_negative[1].pan, 64);
  EXPECT_EQ(got.r_range, -49);
  EXPECT_EQ(got.r_none, -48);
  EXPECT_EQ(got.r_no_chunk, 0);
  EXPECT_EQ(got.r_outside, 0);
  EXPECT_NE(got.log.find("patch entry 2 names track 9 of 4"), std::string::npos) << got.log;
  EXPECT_NE(got.log.find("patch set 0 lies outside its chunk"), std::string::npos) << got.log;
  EXPECT_EQ(got.fader_calls[0].note, -300);
  EXPECT_EQ(got.fader_calls[0].volume, 64);
  EXPECT_EQ(got.fader_calls[0].pan, 10);
  EXPECT_EQ(got.fader_calls[0].channel_volume, 100 * 127 * 64 / 16129);
  EXPECT_EQ(got.fader_calls[1].volume, 127) << "track numbers are checked";
  EXPECT_NE(got.log.find("Tsd sequence 7: no track 4 of its 4"), std::string::npos);
}

TEST_F(TsdSequenceEngine, ReplacedMusicMutesEveryTrack) {
  zt::SmdmSequence s = one_track(zt::SmdmEvents().note(100, 0, 0, 50).delta(100).cmd(0x90));
  // The copied track also plays channel 0, so counting that one channel's voices covers both
  // tracks.
  s.tracks.push_back(s.tracks[0]);
  const zt::SmdmFile f = zt::smdm_build(s);
  u16 flags[2] = {};
  u8 data_flags[2] = {};
  u32 voices = 99;
  zt::StderrCapture quiet;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_rig_bank();
    zt::tsd_manual();
    TsdSequence *q = iop_TsdGetSequencePtr(add(f));
    iop_TsdStartSequence(7, 127, 0);
    zt::tsd_ticks(2);
    // Ended by hand, so one call shows both cases: the active track gets the mute in its flags and
    // its data flags, the ended one in its data flags alone.
    q->tracks[1].flags = 0;  // ended
    iop_TsdPcMuteTracks(q);
    for (int i = 0; i < 2; ++i) {
      flags[i] = q->tracks[i].flags;
      data_flags[i] = q->tracks[i].data_flags;
    }
    voices = 0;
    for (TsdVoice *v = q->device->channel[0].voices; v; v = v->next) ++voices;
    zt::tsd_stop();
  });
  EXPECT_EQ(flags[0] & (TSD_TRACK_ACTIVE | TSD_TRACK_MUTED), TSD_TRACK_ACTIVE | TSD_TRACK_MUTED);
  EXPECT_EQ(flags[1], 0);
  EXPECT_EQ(data_flags[0], 2);
  EXPECT_EQ(data_flags[1], 2);
  EXPECT_EQ(voices, 0u) << "the muted track's channel is cut off";
}

// --- malformed sequences at the end of a page ----------------------------------------------------

// The driver's copy moved so that its last byte is the last before an
// inaccessible page: a read past any chunk at the data's end faults.
void move_copy(TsdSequence *q, zt::PageEnd &page) {
  u8 *to = page.place(q->data, q->data_length);
  const ptrdiff_t by = to - q->data;
  for (u32 i = 0; i < q->track_count; ++i) {
    TsdTrack &t = q->tracks[i];
    if (!t.start) continue;
    t.start += by;
    t.pos += by;
    t.end += by;
  }
  if (q->patch_sets) q->patch_sets += by;
  q->data = to;
}

enum MalformedKind { ADDED, REFUSED };
// An add result of 7 is the sequence's id, meaning that the data are accepted and the fault has to
// be handled while loading or playing. A track count of -1 and a channel count of 0 are the
// defaults, for cases that do not test those counts.
struct MalformedCase {
  const char *name;
  std::vector<u8> events;  // of the last track, which ends the data
  s32 add_result;
  const char *log;
  bool seq_error;
  bool track_ends;  // track 0 ends within the ticks
  int track_count = -1;
  u8 channels = 0;
  int extra_chunk = 0;  // 1: a second track chunk beyond the count; 2: a chunk of 2 bytes
};

TEST_F(TsdSequenceEngine, MalformedSequencesAtAPageEndAreRefusedOrEnded) {
  using E = zt::SmdmEvents;
  // Jumps count from their command byte, low byte first: 0x9C, 0xFF is -100, which from offset 2
  // lands before the chunk, and 0x40, 0 is 64 forward, past the end of the few bytes there are. A
  // distance of 0 runs the same command again, which the limit of 4096 events in one tick breaks
  // off.
  const MalformedCase cases[] = {
      {"a chunk of 2 bytes", E().delta(1).cmd(0x90).bytes(), -1, "does not fit", false, false, -1, 0, 2},
      {"jump out of the chunk", E().delta(2).cmd(0x92, {0x9C, 0xFF}).bytes(), 7, "a jump leaves the chunk", true,
       true},
      {"If out of the chunk", E().delta(2).cmd(0x93, {0, 0x40, 0}).bytes(), 7, "a jump leaves the chunk", true, true},
      {"a jump to itself", E().cmd(0x92, {0, 0}).bytes(), 7, "4096 events in one tick and no wait", true, true},
      {"a repeat without a wait", E().cmd(0x91).note(100, 0, 0, 5).cmd(0x90).bytes(), 7,
       "4096 events in one tick and no wait", true, true},
      {"five nested loops",
       E().cmd(0x98, {2}).cmd(0x98, {2}).cmd(0x98, {2}).cmd(0x98, {2}).cmd(0x98, {2}).note(100, 0, 0, 1).delta(1)
           .cmd(0x99).cmd(0x99).cmd(0x99).cmd(0x99).cmd(0x99).cmd(0x90).bytes(),
       7, "a fifth nested loop is ignored", true, true},
      {"a time signature of unit 0", E().cmd(0xA0, {0, 3}).delta(1).cmd(0x90).bytes(), 7, "unit 0 keeps 96 ticks",
       false, true},
      {"a note cut by the end", E().delta(1).raw({100}).bytes(), 7, "its events leave their chunk", true, true},
      {"a note's length cut by the end", E().delta(1).raw({100, 0x91, 0}).bytes(), 7, "its events leave their chunk",
       true, true},
      {"operands cut by the end", E().delta(1).raw({0x85, 0x10}).bytes(), 7, "a command is cut short", true, true},
      {"events running off the end", E().delta(1).bytes(), 7, "its events leave their chunk", true, true},
      {"an escape before its loop end", E().cmd(0x98, {1}).cmd(0x9A).delta(1).cmd(0x99).cmd(0x90).bytes(), 7,
       "a loop escape before its loop end ran", false, true},
      {"a loop end with no loop", E().cmd(0x99).cmd(0x9A).delta(1).cmd(0x90).bytes(), 7, "with no loop open", false,
       true},
      {"more track chunks than the count", E().delta(1).cmd(0x90).bytes(), 7, "1 track chunks beyond the 1", false,
       true, 1, 0, 1},
      {"a channel beyond the count", E().delta(1).cmd(0x90).bytes(), 7, "plays channel 3 of 2; it is left out", false,
       true, -1, 2},
      {"fewer track chunks than the count", E().delta(1).cmd(0x90).bytes(), 7, nullptr, false, true, 3},
  };
  for (const MalformedCase &c : cases) {
    zt::SmdmSequence s;
    s.id = 7;
    s.bank = zt::TSD_RIG_BANK;
    // Without an end chunk the last track's events are the last bytes of the data, so one byte
    // read too many touches the inaccessible page.
    s.end_chunk = false;
    s.channels = c.channels;
    s.track_count = c.track_count;
    s.tracks.push_back({0, 0, c.events});
    if (c.channels) s.tracks.push_back({3, 0, c.events});  // the one left out
    if (c.extra_chunk == 1) s.tracks.push_back({1, 0, c.events});
    zt::SmdmFile f = zt::smdm_build(s);
    if (c.extra_chunk == 2) {
      // Appended after the file was built and sealed, so it has to be sealed again, or the sum
      // check would refuse it before the chunk list is read.
      f.bytes.insert(f.bytes.end(), {9, 0, 2, 0});  // a chunk of type 9, 2 bytes long
      zt::smdm_seal(f.bytes);
    }
    // Two page ends, one for the bytes handed to the add and one for the driver's copy, so both
    // the loading and the playing are tested for reads past the end. They are declared outside the
    // job so that they outlast it.
    zt::PageEnd given, copy;
    struct {
      s32 result;
      u16 flags_after;
      s8 seq_error;
      u32 ticks_done;
      u16 lone_flags;
      std::string log;
    } got{};
    zt::StderrCapture cap;
    zt::tsd_job([&] {
      zt::tsd_start();
      zt::tsd_rig_bank();
      zt::tsd_manual();
      got.result = iop_TsdAddSequenceData(given.place(f.bytes), (u32)f.bytes.size());
      TsdSequence *q = got.result >= 0 ? iop_TsdGetSequencePtr(got.result) : nullptr;
      if (q) {
        // Moved before the start, so that every event the sequence plays is read from the guarded
        // place.
        move_copy(q, copy);
        iop_TsdStartSequence(got.result, 127, 0);
        const u32 before = w.ticks;
        // 100 driver ticks are about 38 sequencer ticks, far more than the deltas of 1 or 2 in
        // these cases need.
        zt::tsd_ticks(100);
        got.ticks_done = w.ticks - before;
        got.flags_after = q->tracks[0].flags;
        got.lone_flags = q->track_count > 1 ? q->tracks[1].flags : 0;
      }
      got.seq_error = w.seq_error;
      zt::tsd_stop();
    });
    got.log = cap.take();
    EXPECT_EQ(got.result, c.add_result) << c.name;
    if (c.log) {
      EXPECT_NE(got.log.find(c.log), std::string::npos) << c.name << "\n" << got.log;
    }
    EXPECT_EQ(got.seq_error, c.seq_error ? 64 : 0) << c.name;
    // A refused file has no sequence, so the remaining fields were not filled in and say nothing.
    if (got.result < 0) continue;
    EXPECT_EQ(got.ticks_done, 100u) << c.name << ": every tick returns";
    if (c.track_ends) {
      EXPECT_EQ(got.flags_after, 0) << c.name;
    }
    EXPECT_EQ(got.lone_flags, 0) << c.name << ": a track left out never plays";
  }
}

}  // namespace
