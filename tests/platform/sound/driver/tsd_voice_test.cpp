// The driver's voices on the IOP thread: allocation and stealing, note to
// pitch, the volume and pan law, the register update of a tick, forced
// silence and the direct register operations.
#include "platform/sound/driver/tsd_voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_work.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2_internal.h"
#include "support/capture.h"
#include "support/iop_rig.h"

namespace {

// The fixture resets the rig before each test, so no test depends on voices or registers left by
// the one before it.
class TsdVoices : public ::testing::Test {
 protected:
  void SetUp() override { zt::iop_rig_reset(); }
};

// A short name for the driver's global work record. The tests poke its fields directly and then
// read back what the driver made of them.
TsdWork &w = iop_TsdWork;

// A clean driver work record and chip, no timer: nothing ticks.
void fresh() {
  // Table tests run this again for each case, so that voices, masks and chip registers of one case
  // cannot colour the next. With no timer running, the tests call the steps of a tick themselves
  // and choose their order.
  tsd_reset();
  iop_sceSdInit(0);
  iop_TsdInitVoiceManager();
}

// Builds a voice register address from a flat voice number: the voice within its core goes in from
// bit 1 and the core in bit 0. Voice 30 is voice 6 of core 1, so the result is reg | 0xC | 1.
u16 vp(u32 reg, s32 n) { return (u16)(reg | (u32)((n % 24) << 1) | (u32)(n / 24)); }

// One logged write to a chip switch. The core sits in bit 0 of sw, as in SD_S_KON | 1. The
// equality operator lets a whole log be compared with an expected list, order included.
struct SwitchWrite {
  u16 sw;
  u32 value;
  bool operator==(const SwitchWrite &o) const { return sw == o.sw && value == o.value; }
};
// The log is global because the tap is a plain function that can capture nothing. A test clears it
// before installing the tap and removes the tap when done, or later writes would be logged too.
std::vector<SwitchWrite> switches;
void on_switch(u16 sw, u32 value) { switches.push_back({sw, value}); }

// A device of one channel, by hand, linked as the driver's only device.
struct HandDevice {
  // Raw storage, because the channel array runs past the device head: the head and one channel lie
  // back to back, and d() and c() are views into these bytes. The alignment makes the cast to the
  // device type usable.
  alignas(8) u8 bytes[TSD_DEVICE_HEAD_BYTES + TSD_CHANNEL_BYTES];
  TsdMidiDevice &d() { return *(TsdMidiDevice *)bytes; }
  TsdChannel &c() { return d().channel[0]; }
  // Call this after fresh(). It puts the device at the head of the driver's list, and if the
  // device were still the head from an earlier call, its next pointer would lead to itself and a
  // walk of the list would not end. The zeroing also drops the channel's old voice list.
  void make() {
    memset(bytes, 0, sizeof bytes);
    d().channels = 1;
    // The scale is ((volume + 1) * 128 - 1) * 512: volume 127 gives 16383 * 512 = 0x7FFE00, and
    // the table below builds volume 63 the same way.
    d().volume_factor = 0x7FFE00;  // output and device volume 127
    c().pan = 0x3F0000;
    c().pan_fader = 64;
    c().volume_fader = 127;
    c().device = &d();
    d().next = w.midi_devices;
    w.midi_devices = &d();
  }
};

// --- pitch ---------------------------------------------------------------------------

TEST_F(TsdVoices, PitchTableIsOneOctaveInFineSteps) {
  // 3072 entries are 12 semitones of 256 steps. The next entry would be 16384, twice the first, so
  // further octaves come from shifting and need no table.
  for (int i = 0; i < 3072; ++i)
    ASSERT_EQ(iop_TsdAllPitchTable[i], (s16)lround(8192.0 * exp2(i / 3072.0))) << i;
  EXPECT_EQ(iop_TsdAllPitchTable[0], 8192);
  EXPECT_EQ(iop_TsdAllPitchTable[3071], 16380);
  // The key table packs the octave in the high four bits and the semitone in the low four: note 60
  // is 0x50, and the last entry, note 116, is 0x98.
  for (int n = 0; n < 117; ++n) ASSERT_EQ(iop_TsdAllKeyTable[n], (n / 12) * 16 + n % 12) << n;
}

// The pitch is table[semitone * 256 + fine] shifted right by 6 - octave. Note 60 is octave 5: 8192
// >> 1 = 0x1000. Above octave 6 the shift count goes negative and its low five bits count, so
// octave 7 shifts by 31 and the result is 0. Notes past the key table's 117 entries fall back to
// key 0, which is octave 0, semitone 0, but keep their fine part.
TEST_F(TsdVoices, NoteToPitch) {
  const auto &t = iop_TsdAllPitchTable;
  struct Case {
    const char *name;
    // The semitone is in the high byte and 1/256 semitones are in the low byte, so 0x80 is half a
    // semitone. The top bit is ignored.
    u16 note;
    u16 pitch;
  } cases[] = {
      {"note 60 plays at the recorded rate", 60 << 8, 0x1000},
      {"note 72 an octave up", 72 << 8, 0x2000},
      {"note 48 an octave down", 48 << 8, 0x0800},
      {"note 0, five octaves down", 0, 0x0080},
      {"note 84: octave 7 shifts by 31", 84 << 8, 0},
      {"note 95", 95 << 8 | 0xFF, 0},
      {"note 100: octave 8 shifts by 30", 100 << 8, 0},
      {"note 116: octave 9 shifts by 29", 116 << 8 | 0x80, 0},
      {"note 117 reads key 0", 117 << 8, (u16)(t[0] >> 6)},
      {"note 127 and fine 255 read key 0", 127 << 8 | 0xFF, (u16)(t[255] >> 6)},
      {"a half semitone above 60", 60 << 8 | 0x80, (u16)(t[0x80] >> 1)},
      {"note 59", 59 << 8, (u16)(t[11 * 256] >> 2)},
      {"note 71 and fine 255", 71 << 8 | 0xFF, (u16)(t[11 * 256 + 255] >> 1)},
      {"note 83 and fine 255, the highest", 83 << 8 | 0xFF, (u16)(t[3071])},
      {"the sign bit is not part of the note", 0x8000 | 60 << 8, 0x1000},
  };
  for (const Case &c : cases) EXPECT_EQ(iop_TsdNoteToPitch(c.note), c.pitch) << c.name;
}

// --- volume and pan ---------------------------------------------------------------------

TEST_F(TsdVoices, DirectVoiceVolumeFollowsThePanLaw) {
  // The expected values fit a squared volume multiplied by a pan weight. Volume 64 counts as 4096,
  // so the centre would give 0x5A00 x 4096 >> 15 = 2880, and one step to either side gives 2898
  // and 2834. The left and right figures swap when the pan is mirrored around 64.
  struct Case {
    u8 mode;
    s32 volume, pan;
    u16 left, right;
  } cases[] = {
      {1, 127, 64, 11340, 11340},  // 0x5A00 x 16129 >> 15 on both sides
      {1, 127, 1, 16002, 0},       // full left: 0x7F00
      {1, 127, 127, 0, 16002},     // full right
      {1, 127, 0, 16002, 0},       // below full left: clamped
      {1, 127, 200, 0, 16002},     // beyond full right: clamped
      {0, 127, 1, 11340, 11340},   // mono ignores the pan
      {0, 127, 127, 11340, 11340},
      {1, 0, 64, 0, 0},
      {1, 100, 32, 8499, 3459},
      {1, 100, 96, 3459, 8499},
      {1, 64, 63, 2898, 2834},
      {1, 64, 65, 2834, 2898},
  };
  for (const Case &c : cases) {
    w.output.mode = c.mode;
    // Both sides start at 1, so an expected 0 shows that the function really stored it.
    TsdVolumePair v{1, 1};
    iop_TsdCalcDirectVoiceVolume(&v, c.volume, c.pan);
    EXPECT_EQ(v.left, c.left) << "mode " << (int)c.mode << " volume " << c.volume << " pan " << c.pan;
    EXPECT_EQ(v.right, c.right) << "mode " << (int)c.mode << " volume " << c.volume << " pan " << c.pan;
  }
  // The mode lives in the shared work record, so it is put back to mono, the value the tests that
  // do not set it count on.
  w.output.mode = 0;
}

// Inputs of the volume step, gathered from the voice, its LFO, its channel and its device,
// followed by the two register values they should give.
struct VolumeCase {
  const char *name;
  u8 mode;
  s16 velocity_volume;
  s32 channel_volume;
  s16 lfo_volume, lfo_pan;
  s32 device_factor, device_pan;
  u8 pan_fader;
  u16 voice_pan;
  u16 left, right;
};
// The expected values fit a combined level that is cut to a whole number and then squared. Half
// volume leaves 63, and 0x5A00 x 3969 >> 15 = 2790, both for the tremolo and for the device
// volume. Channel volume 100 ends at level 99: 0x5A00 x 9801 >> 15 = 6891. In the last row 21248
// is -11520 with its sign bit dropped, 0x8000 - 11520.
const VolumeCase volume_cases[] = {
    {"full volume, centre", 1, 16129, 127, 0, 0, 0x7FFE00, 0, 64, 64, 11340, 11340},
    {"full volume, mono", 0, 16129, 127, 0, 0, 0x7FFE00, 0, 64, 1, 11340, 11340},
    {"full left", 1, 16129, 127, 0, 0, 0x7FFE00, 0, 64, 1, 16002, 0},
    {"full right by the device pan", 1, 16129, 127, 0, 0, 0x7FFE00, 63 << 17, 64, 64, 0, 16002},
    {"channel volume 100", 0, 16129, 100, 0, 0, 0x7FFE00, 0, 64, 64, 6891, 6891},
    {"tremolo sum halves the volume", 0, 16129, 127, 8192, 0, 0x7FFE00, 0, 64, 64, 2790, 2790},
    {"pan LFO a quarter right", 1, 16129, 127, 0, 0x1F80, 0x7FFE00, 0, 64, 64, 5670, 13671},
    {"pan fader left", 1, 16129, 127, 0, 0, 0x7FFE00, 0, 32, 64, 13709, 5580},
    {"device volume 63", 0, 16129, 127, 0, 0, (64 * 128 - 1) * 512, 0, 64, 64, 2790, 2790},
    {"a negative velocity keeps the low 15 bits", 0, -16129, 127, 0, 0, 0x7FFE00, 0, 64, 64, 21248, 21248},
};

TEST_F(TsdVoices, VoiceEventsComputeVolumeStepByStep) {
  struct Got {
    u16 left, right, dirty, events;
  } got[std::size(volume_cases)];
  // Driver state is touched inside the rig call; results are copied out and compared after it
  // returns.
  zt::iop_rig_call([&] {
    // Static, because the driver's device list still points at this storage after the lambda has
    // returned.
    static HandDevice hd;
    for (size_t i = 0; i < std::size(volume_cases); ++i) {
      const VolumeCase &c = volume_cases[i];
      fresh();
      hd.make();
      w.output.mode = c.mode;
      hd.c().volume = c.channel_volume;
      hd.c().pan_fader = c.pan_fader;
      hd.d().volume_factor = c.device_factor;
      hd.d().pan_offset = c.device_pan;
      TsdVoice &v = w.voice[5];
      // The link is what gives the voice its channel and, through it, its device. The event step
      // needs both to find the volume and pan factors.
      iop_TsdLinkChannelVoice(&hd.c(), &v);
      v.velocity_volume = c.velocity_volume;
      v.pan = c.voice_pan;
      v.lfo.volume = c.lfo_volume;
      v.lfo.pan = c.lfo_pan;
      // With one event raised, the dirty word must come out as exactly the volume bit and the
      // event word as 0, which shows that the event was consumed and nothing else was recomputed.
      v.events = TSD_EV_VOLUME;
      iop_TsdVoiceEvent();
      got[i] = {v.vol_l, v.vol_r, v.dirty, v.events};
    }
    w.output.mode = 0;
  });
  for (size_t i = 0; i < std::size(volume_cases); ++i) {
    EXPECT_EQ(got[i].left, volume_cases[i].left) << volume_cases[i].name;
    EXPECT_EQ(got[i].right, volume_cases[i].right) << volume_cases[i].name;
    EXPECT_EQ(got[i].dirty, TSD_DIRTY_VOLUME) << volume_cases[i].name;
    EXPECT_EQ(got[i].events, 0) << volume_cases[i].name;
  }
}

// All offsets are added before the table lookup. Note, transpose and LFO count 1/256 semitones,
// while device note and bend carry the same unit in their upper 16 bits. A transpose and an LFO of
// 6 * 256 each lift note 60 by 12 semitones to 72, hence 0x2000.
TEST_F(TsdVoices, VoiceEventsComputePitchFromAllOffsets) {
  struct Case {
    const char *name;
    s32 device_note, bend;
    s16 transpose, note, lfo;
    u16 pitch;
  } cases[] = {
      {"note 60", 0, 0, 0, 60 << 8, 0, 0x1000},
      {"device an octave up", 12 * 256 << 16, 0, 0, 60 << 8, 0, 0x2000},
      {"bend an octave down", 0, -12 * 256 << 16, 0, 60 << 8, 0, 0x0800},
      {"transpose and LFO", 0, 0, 6 * 256, 60 << 8, 6 * 256, 0x2000},
      {"the sum is 16 bits", 0, 0, 0, 60 << 8, 0, 0x1000},
      {"a high note keeps 14 bits", 0, 0, 0, 83 << 8 | 0xFF, 0, (u16)(iop_TsdAllPitchTable[3071] & 0x3FFF)},
  };
  struct Got {
    u16 pitch, dirty;
  } got[std::size(cases)];
  zt::iop_rig_call([&] {
    static HandDevice hd;
    for (size_t i = 0; i < std::size(cases); ++i) {
      fresh();
      hd.make();
      hd.d().note_offset = cases[i].device_note;
      hd.c().bend = cases[i].bend;
      hd.c().transpose = cases[i].transpose;
      // Voice 40 belongs to core 1, so the event step is also seen to reach the second half of the
      // voices.
      TsdVoice &v = w.voice[40];
      iop_TsdLinkChannelVoice(&hd.c(), &v);
      v.note = cases[i].note;
      v.lfo.pitch = cases[i].lfo;
      v.events = TSD_EV_PITCH;
      iop_TsdVoiceEvent();
      got[i] = {v.pitch, v.dirty};
    }
  });
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(got[i].pitch, cases[i].pitch) << cases[i].name;
    EXPECT_EQ(got[i].dirty, TSD_DIRTY_PITCH) << cases[i].name;
  }
}

// A skipping device keeps its events pending: they stay raised and nothing turns dirty.
TEST_F(TsdVoices, SkippingDeviceGetsNoVoiceEvents) {
  // The starting values are the opposite of the expected ones, so the test fails if the lambda
  // never stores a result.
  u16 events = 0, dirty = 1;
  zt::iop_rig_call([&] {
    static HandDevice hd;
    fresh();
    hd.make();
    hd.d().flags = TSD_DEVICE_SKIPPING;
    TsdVoice &v = w.voice[3];
    iop_TsdLinkChannelVoice(&hd.c(), &v);
    v.events = TSD_EV_ALL | TSD_EV_KEYON;
    iop_TsdVoiceEvent();
    events = v.events;
    dirty = v.dirty;
  });
  EXPECT_EQ(events, TSD_EV_ALL | TSD_EV_KEYON);
  EXPECT_EQ(dirty, 0);
}

// --- allocation ------------------------------------------------------------------------------

struct AllocCase {
  // A key word holds the priority from bit 16, the keyed flag 0x100 and the envelope in the low
  // byte. 0x501FF is priority 5, keyed, at full envelope; 0 is a free voice. A plain comparison
  // therefore ranks by priority, then by keyed or released, then by loudness.
  const char *name;
  // Mode 0 searches the range, 1 is mono and 2 is fixed to the lowest voice of the range. Modes 1
  // and 2 reuse a voice the channel already has, even one outside the range, as voice 30 is for
  // range 7 to 7.
  u8 mode, priority;
  u32 low, high;
  u32 base;             // key word of every voice
  s32 special[3];       // voices with the key word `special_key`, -1 none
  u32 special_key;
  s32 own;              // a voice the requesting channel already has, -1 none
  s32 expect;           // -1: none
};
// The mode 0 results fit a search that starts with the voice at `high` as its candidate and
// replaces it when a weaker one turns up. A priority 4 request against priority 5 voices thus ends
// with voice 47, or with 20 for range 10 to 20. For range 40 to 60 the candidate 60 does not
// exist, so without a weaker voice there is none. On a tie the lower number wins: 17, not 30.
const AllocCase alloc_cases[] = {
    {"a free voice wins at once", 0, 5, 0, 47, 0x501FF, {4, 9, -1}, 0, -1, 4},
    {"the lowest envelope at equal priority", 0, 5, 0, 47, 0x50180, {17, 30, -1}, 0x50120, -1, 17},
    {"a lower priority key-on takes the highest voice all the same", 0, 4, 0, 47, 0x50180, {17, -1, -1}, 0x50120,
     -1, 47},
    {"... of its own range", 0, 4, 10, 20, 0x50180, {-1, -1, -1}, 0, -1, 20},
    {"a released voice before any keyed one", 0, 5, 0, 47, 0x501FF, {9, -1, -1}, 0x500F0, -1, 9},
    {"a lower priority voice first", 0, 5, 0, 47, 0x501FF, {3, -1, -1}, 0x301FF, -1, 3},
    {"the range bounds the search", 0, 5, 10, 20, 0x501FF, {4, 25, 14}, 0, -1, 14},
    {"an empty range takes none", 0, 5, 20, 10, 0, {-1, -1, -1}, 0, -1, -1},
    {"a range beyond voice 47 with nothing weaker takes none", 0, 5, 40, 60, 0x501FF, {-1, -1, -1}, 0, -1, -1},
    {"a range beyond voice 47 still finds a free voice", 0, 5, 40, 60, 0x501FF, {45, -1, -1}, 0, -1, 45},
    {"a range wholly beyond 47 takes none", 0, 5, 50, 60, 0, {-1, -1, -1}, 0, -1, -1},
    {"mono keeps its voice", 1, 5, 0, 47, 0, {-1, -1, -1}, 0, 12, 12},
    {"mono without a voice searches", 1, 5, 0, 47, 0x501FF, {7, -1, -1}, 0, -1, 7},
    {"fixed keeps its voice", 2, 3, 7, 7, 0, {-1, -1, -1}, 0, 30, 30},
    {"fixed takes its lowest voice when weaker", 2, 3, 7, 7, 0x301FE, {-1, -1, -1}, 0, -1, 7},
    {"fixed leaves a stronger voice", 2, 3, 7, 7, 0x401FF, {-1, -1, -1}, 0, -1, -1},
    {"fixed beyond voice 47", 2, 3, 50, 50, 0, {-1, -1, -1}, 0, -1, -1},
};

TEST_F(TsdVoices, AllocationByThePackedKeyWord) {
  struct Got {
    s32 voice;
    bool linked_elsewhere;  // the taken voice is still on its old channel
    bool own_still_linked;
    u32 cutoff[2];
  } got[std::size(alloc_cases)];
  // The case with range 20 to 10 makes the driver print a note, and this keeps it out of the test
  // output.
  zt::StderrCapture quiet;
  zt::iop_rig_call([&] {
    static HandDevice owner, requester;
    for (size_t i = 0; i < std::size(alloc_cases); ++i) {
      const AllocCase &c = alloc_cases[i];
      fresh();
      owner.make();
      requester.make();
      requester.c().voice_mode = c.mode;
      requester.c().priority = c.priority;
      // A base of 0 leaves the voices free and unlinked. Any other base hangs all 48 on the
      // owner's channel, so taking one has a visible effect on that channel's list.
      for (TsdVoice &v : w.voice) {
        v.key_word = c.base;
        if (c.base) iop_TsdLinkChannelVoice(&owner.c(), &v);
      }
      // Only the key word changes here. With special_key 0 the voice ranks as free but is still on
      // the owner's list, so taking it must unlink it and raise its cut-off bit as well.
      for (s32 s : c.special)
        if (s >= 0) w.voice[s].key_word = c.special_key;
      // The cases with a voice of their own use base 0, so this voice is not on the owner's list
      // at the same time.
      if (c.own >= 0) iop_TsdLinkChannelVoice(&requester.c(), &w.voice[c.own]);
      // Cleared after the links are made, so that any bit found later comes from the allocation
      // itself.
      for (TsdVoiceMasks &m : w.masks) m.cutoff = 0;
      TsdVoice *v = iop_TsdGetKeyonVoice(&requester.c(), c.low, c.high);
      Got &g = got[i];
      g.voice = v ? v->number : -1;
      g.linked_elsewhere = false;
      // Walks the owner's remaining voices. When nothing was allocated, v is null and matches no
      // entry.
      for (TsdVoice *o = owner.c().voices; o; o = o->next) g.linked_elsewhere |= o == v;
      g.own_still_linked = c.own >= 0 && requester.c().voices == &w.voice[c.own];
      g.cutoff[0] = w.masks[0].cutoff;
      g.cutoff[1] = w.masks[1].cutoff;
    }
  });
  for (size_t i = 0; i < std::size(alloc_cases); ++i) {
    const AllocCase &c = alloc_cases[i];
    const Got &g = got[i];
    EXPECT_EQ(g.voice, c.expect) << c.name;
    EXPECT_FALSE(g.linked_elsewhere) << c.name;
    // A reused voice must stay on its channel and must not be cut off, since the same channel is
    // about to key it again.
    if (c.own >= 0) {
      EXPECT_TRUE(g.own_still_linked) << c.name << ": retriggered in place";
      EXPECT_EQ(g.cutoff[0] | g.cutoff[1], 0u) << c.name;
    } else if (c.expect >= 0) {
      // Taken from its channel: cut off.
      EXPECT_EQ(g.cutoff[c.expect / 24], 1u << (c.expect % 24)) << c.name;
      // Each core has its own mask of 24 bits. Voice 47 is bit 23 of core 1, and the mask of the
      // other core must stay empty.
      EXPECT_EQ(g.cutoff[1 - c.expect / 24], 0u) << c.name;
    } else {
      EXPECT_EQ(g.cutoff[0] | g.cutoff[1], 0u) << c.name;
    }
  }
}

// Two different empty ranges are tried and the first alone is reported. In one process with the
// allocation test, which also hits an empty range, this holds only if the resets in between clear
// the driver's "noted" state.
TEST_F(TsdVoices, AnEmptyRangeIsNotedOnce) {
  zt::StderrCapture cap;
  zt::iop_rig_call([&] {
    static HandDevice hd;
    fresh();
    hd.make();
    iop_TsdGetKeyonVoice(&hd.c(), 30, 29);
    iop_TsdGetKeyonVoice(&hd.c(), 9, 2);
  });
  const std::string err = cap.take();
  EXPECT_NE(err.find("[pc] iop: Tsd voice range 30 to 29 holds no voice (noted once)\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("9 to 2"), std::string::npos) << err;
}

// --- envelope read, register update ------------------------------------------------------------

TEST_F(TsdVoices, EnvelopeReadFillsTheKeyWordsLowByte) {
  // The high byte of the envelope register replaces the low byte of the key word: 0x7FFF turns
  // 0x501FF into 0x5017F. Voice 47 reads 0x00FF, whose high byte is 0, so its released word
  // 0x000FF drops to 0.
  u32 keys[3];
  zt::iop_rig_call([&] {
    fresh();
    w.voice[0].key_word = 0x501FF;
    w.voice[25].key_word = 0x30100;
    w.voice[47].key_word = 0x000FF;
    iop_sceSdSetParam(vp(SD_VP_ENVX, 0), 0x7FFF);
    iop_sceSdSetParam(vp(SD_VP_ENVX, 25), 0x1234);
    iop_sceSdSetParam(vp(SD_VP_ENVX, 47), 0x00FF);
    iop_TsdGetEnvx();
    keys[0] = w.voice[0].key_word;
    keys[1] = w.voice[25].key_word;
    keys[2] = w.voice[47].key_word;
  });
  EXPECT_EQ(keys[0], 0x5017Fu);
  EXPECT_EQ(keys[1], 0x30112u);
  EXPECT_EQ(keys[2], 0u);  // silent and released: free
}

struct Regs {
  u16 voll, volr, pitch, adsr1, adsr2;
};
Regs regs_of(s32 n) {
  return {iop_sceSdGetParam(vp(SD_VP_VOLL, n)), iop_sceSdGetParam(vp(SD_VP_VOLR, n)),
          iop_sceSdGetParam(vp(SD_VP_PITCH, n)), iop_sceSdGetParam(vp(SD_VP_ADSR1, n)),
          iop_sceSdGetParam(vp(SD_VP_ADSR2, n))};
}

// Gives each register a value that names its voice and field: base 0x1E00 for voice 30 puts 0x1E01
// in the left volume and 0x1E05 in ADSR2. A value written to the wrong voice or register then
// shows at once. Dirty bits and the key word are left to the caller.
void fill(TsdVoice &v, u16 base) {
  v.vol_l = base + 1;
  v.vol_r = base + 2;
  v.pitch = base + 3;
  v.adsr1 = base + 4;
  v.adsr2 = base + 5;
  v.start = 0x10000 + base * 16u;
}

TEST_F(TsdVoices, RegisterUpdateWritesWhatChangedAndOneKeyOnPerCore) {
  Regs r[5];
  u32 phase[5];
  u32 masks_after[2];
  zt::iop_rig_call([&] {
    fresh();
    switches.clear();
    tsd_set_switch_tap_for_tests(on_switch);
    // Voices 30 and 31 (core 1) keyed in the same tick, 31 dry and wet.
    for (s32 n : {30, 31}) {
      fill(w.voice[n], (u16)(n * 0x100));
      w.voice[n].effect = n == 31 ? TSD_FX_DRY | TSD_FX_WET : TSD_FX_DRY;
      iop_TsdKeyonVoice(&w.voice[n]);
    }
    // Voice 2 (core 0) sounding, only its pitch changed.
    w.voice[2].key_word = 0x20180;
    // All fields get new values but the pitch bit alone is raised, so the volume register must
    // still read 0 after the update.
    fill(w.voice[2], 0x200);
    w.voice[2].dirty = TSD_DIRTY_PITCH;
    // Voice 3 is silent and released: its changes wait.
    w.voice[3].key_word = 0x20000;
    fill(w.voice[3], 0x300);
    w.voice[3].dirty = TSD_DIRTY_PITCH | TSD_DIRTY_VOLUME;
    // iop_TsdKeyonVoice has merely queued the two voices; this call writes the registers and
    // switches. The key-off step follows with nothing queued and must add no switch write.
    iop_TsdSetVoiceKeyon();
    iop_TsdSetVoiceKeyoff();
    const s32 ns[5] = {30, 31, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
      r[i] = regs_of(ns[i]);
      phase[i] = (u32)spu2_phase_for_tests(ns[i]);
    }
    masks_after[0] = w.masks[1].keyon;
    // The second slot holds the dirty word of voice 3, not a mask.
    masks_after[1] = w.voice[3].dirty;
    tsd_set_switch_tap_for_tests(nullptr);
  });
  EXPECT_EQ(r[0].voll, 0x1E01);
  EXPECT_EQ(r[0].adsr2, 0x1E05);
  EXPECT_EQ(r[1].pitch, 0x1F03);
  EXPECT_EQ(r[1].adsr1, 0x1F04);
  EXPECT_EQ(r[2].pitch, 0x0203);
  EXPECT_EQ(r[2].voll, 0) << "only the pitch was dirty";
  EXPECT_EQ(r[3].pitch, 0) << "a silent voice is not written";
  EXPECT_EQ(phase[0], 1u);  // attack
  EXPECT_EQ(phase[1], 1u);
  EXPECT_EQ(masks_after[0], 0u);
  EXPECT_EQ(masks_after[1], TSD_DIRTY_PITCH | TSD_DIRTY_VOLUME);
  const u32 both = (1u << 6) | (1u << 7);
  // The order matters: modulation, noise and the wet and dry mixes are set before the key-on, so
  // the voices start with their routing in place. Voices 30 and 31 are bits 6 and 7 of core 1, and
  // bit 7 alone is wet. Core 0 had no key-on and gets no write.
  const std::vector<SwitchWrite> want = {
      {SD_S_PMON | 1, 0},    {SD_S_NON | 1, 0},     {SD_S_VMIXEL | 1, 1u << 7}, {SD_S_VMIXER | 1, 1u << 7},
      {SD_S_VMIXL | 1, both}, {SD_S_VMIXR | 1, both}, {SD_S_KON | 1, both},
  };
  EXPECT_EQ(switches, want);
}

// Key-offs and cut-offs queue in separate masks but are merged for the chip: voices 1 and 2 give
// 0x2 | 0x4 = 0x6 in one write, and voice 26 is bit 2 of core 1.
TEST_F(TsdVoices, KeyOffsAndCutOffsShareOneSwitchWrite) {
  u16 adsr2[3];
  u32 left[4];
  zt::iop_rig_call([&] {
    fresh();
    switches.clear();
    tsd_set_switch_tap_for_tests(on_switch);
    for (s32 n : {1, 2, 26}) {
      w.voice[n].key_word = 0x501FF;
      w.voice[n].adsr2 = 0x1FC3;
    }
    iop_TsdKeyoffVoice(&w.voice[1]);
    iop_TsdCutoffVoice(&w.voice[2]);
    iop_TsdKeyoffVoice(&w.voice[26]);
    iop_TsdSetVoiceKeyoff();
    // The register of voice 1 was never written, so it still reads 0 although the voice record
    // holds 0x1FC3. For the cut-off voice both the register and the record must change, from
    // 0x1FC3 to 0x1FE6.
    adsr2[0] = iop_sceSdGetParam(vp(SD_VP_ADSR2, 1));
    adsr2[1] = iop_sceSdGetParam(vp(SD_VP_ADSR2, 2));
    adsr2[2] = w.voice[2].adsr2;
    left[0] = w.masks[0].keyoff;
    left[1] = w.masks[0].cutoff;
    left[2] = w.masks[1].keyoff;
    // Releasing clears the keyed flag and nothing else: 0x501FF becomes 0x500FF, so priority and
    // envelope still rank the voice for stealing.
    left[3] = w.voice[2].key_word;
    tsd_set_switch_tap_for_tests(nullptr);
  });
  const std::vector<SwitchWrite> want = {{SD_S_KOFF, 0x6}, {SD_S_KOFF | 1, 1u << 2}};
  EXPECT_EQ(switches, want);
  EXPECT_EQ(adsr2[0], 0) << "a key-off keeps its release";
  EXPECT_EQ(adsr2[1], 0x1FE6) << "a cut-off releases fast";
  EXPECT_EQ(adsr2[2], 0x1FE6);
  EXPECT_EQ(left[0] | left[1] | left[2], 0u);
  EXPECT_EQ(left[3], 0x500FFu);
}

// Two voices are linked, yet the key-off must cover all 24 bits of both cores, whether or not a
// channel holds the voice.
TEST_F(TsdVoices, ForcedSilenceReleasesAndUnlinksEveryVoice) {
  u16 adsr2_5, adsr2_40;
  bool any_linked = true;
  zt::iop_rig_call([&] {
    static HandDevice hd;
    fresh();
    hd.make();
    switches.clear();
    tsd_set_switch_tap_for_tests(on_switch);
    // The two start values show which bits are replaced: 0x1FFF becomes 0x1FE6 and 0x0000 becomes
    // 0x0066. The low five bits turn into rate 6, bits 5 and 6 are set, and the bits above stay as
    // they were.
    iop_sceSdSetParam(vp(SD_VP_ADSR2, 5), 0x1FFF);
    iop_sceSdSetParam(vp(SD_VP_ADSR2, 40), 0x0000);
    for (s32 n : {5, 40}) iop_TsdLinkChannelVoice(&hd.c(), &w.voice[n]);
    iop_TsdCompellingKeyoff();
    adsr2_5 = iop_sceSdGetParam(vp(SD_VP_ADSR2, 5));
    adsr2_40 = iop_sceSdGetParam(vp(SD_VP_ADSR2, 40));
    any_linked = hd.c().voices != nullptr || w.voice[5].channel || w.voice[40].channel;
    tsd_set_switch_tap_for_tests(nullptr);
  });
  EXPECT_EQ(adsr2_5, 0x1FE6);  // rate 6, mode 3
  EXPECT_EQ(adsr2_40, 0x0066);
  EXPECT_FALSE(any_linked);
  const std::vector<SwitchWrite> want = {{SD_S_KOFF, 0xFFFFFF}, {SD_S_KOFF | 1, 0xFFFFFF}};
  EXPECT_EQ(switches, want);
}

// --- direct register operations ------------------------------------------------------------------------

TEST_F(TsdVoices, DirectOperations) {
  // The field setters are tried on a register filled beforehand, so that damage to neighbouring
  // bits shows. Attack 0x15 with mode 1 makes the high byte 0x95 and keeps 0x5A; sustain 0x2A with
  // mode 5 is 5 << 13 | 0x2A << 6 = 0xAA80 and keeps the low 0x3F. The operations are lambdas
  // without captures, so they fit a plain function pointer.
  struct Case {
    const char *name;
    void (*op)(s32 voice);
    u32 reg;
    u16 before, after;
  } cases[] = {
      {"volume left", [](s32 n) { iop_TsdSetVoiceVolume(n, 0x1111, 0x2222); }, SD_VP_VOLL, 0, 0x1111},
      {"volume right", [](s32 n) { iop_TsdSetVoiceVolume(n, 0x1111, 0x2222); }, SD_VP_VOLR, 0, 0x2222},
      {"pitch", [](s32 n) { iop_TsdSetVoicePitch(n, 0x0ABC); }, SD_VP_PITCH, 0, 0x0ABC},
      {"ADSR1", [](s32 n) { iop_TsdSetVoiceAdsr1(n, 0x1234); }, SD_VP_ADSR1, 0, 0x1234},
      {"ADSR2", [](s32 n) { iop_TsdSetVoiceAdsr2(n, 0x4321); }, SD_VP_ADSR2, 0, 0x4321},
      {"attack", [](s32 n) { iop_TsdSetVoiceARAttr(n, 0x15, 1); }, SD_VP_ADSR1, 0x7F5A, 0x955A},
      {"decay", [](s32 n) { iop_TsdSetVoiceDR(n, 0x9); }, SD_VP_ADSR1, 0x7F5A, 0x7F9A},
      {"sustain level", [](s32 n) { iop_TsdSetVoiceSL(n, 0x3); }, SD_VP_ADSR1, 0x7F5A, 0x7F53},
      {"sustain", [](s32 n) { iop_TsdSetVoiceSRAttr(n, 0x2A, 5); }, SD_VP_ADSR2, 0xFFFF, 0xAABF},
      {"release", [](s32 n) { iop_TsdSetVoiceRRAttr(n, 0x0D, 1); }, SD_VP_ADSR2, 0xFFFF, 0xFFED},
  };
  struct Got {
    u16 value;
    bool others_same;
  } got[std::size(cases)];
  u32 ssa_lsa[2];
  u16 env, env_out = 0, env_bad, env_bad_out = 7;
  zt::iop_rig_call([&] {
    for (size_t i = 0; i < std::size(cases); ++i) {
      fresh();
      const u16 p = vp(cases[i].reg, 30);
      iop_sceSdSetParam(p, cases[i].before);
      cases[i].op(30);
      got[i].value = iop_sceSdGetParam(p);
      // Voices outside 0 to 47 change nothing.
      std::vector<u16> all;
      // A snapshot of the voice registers up to ADSR2 for all 48 voices, taken after the valid
      // write. The loop after the bad calls must walk in the same order, since k pairs the entries
      // by position.
      for (u32 reg = 0; reg <= SD_VP_ADSR2; reg += 0x100)
        for (s32 n = 0; n < 48; ++n) all.push_back(iop_sceSdGetParam(vp(reg, n)));
      // One below the range, one above it and the largest s32, which would reach far outside the
      // registers if it were turned into an address.
      cases[i].op(-1);
      cases[i].op(48);
      cases[i].op(0x7FFFFFFF);
      size_t k = 0;
      got[i].others_same = true;
      for (u32 reg = 0; reg <= SD_VP_ADSR2; reg += 0x100)
        for (s32 n = 0; n < 48; ++n) got[i].others_same &= all[k++] == iop_sceSdGetParam(vp(reg, n));
    }
    fresh();
    iop_TsdSetVoiceStartAddress(47, 0x12340);
    iop_TsdSetVoiceLoopStartAddress(47, 0x23450);
    // Voice 48 does not exist, so this must leave the address just given to voice 47 alone.
    iop_TsdSetVoiceStartAddress(48, 0x0);
    iop_sceSdSetParam(vp(SD_VP_ENVX, 9), 0x2345);
    env = iop_TsdGetVoiceEnvelope(9, &env_out);
    // A bad voice number returns 0 and leaves the output untouched, which is why env_bad_out
    // starts at 7.
    env_bad = iop_TsdGetVoiceEnvelope(-3, &env_bad_out);
    // Start addresses are seen through a key-on.
    iop_sceSdSetSwitch(SD_S_KON | 1, 1u << 23);
    ssa_lsa[0] = spu2_nax_for_tests(47);
    ssa_lsa[1] = spu2_lsa_for_tests(47);
  });
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(got[i].value, cases[i].after) << cases[i].name;
    EXPECT_TRUE(got[i].others_same) << cases[i].name;
  }
  EXPECT_EQ(ssa_lsa[0], 0x12340u);
  EXPECT_EQ(ssa_lsa[1], 0x23450u);
  EXPECT_EQ(env, 0x2345);
  EXPECT_EQ(env_out, 0x2345);
  EXPECT_EQ(env_bad, 0);
  EXPECT_EQ(env_bad_out, 7);
}

}  // namespace
