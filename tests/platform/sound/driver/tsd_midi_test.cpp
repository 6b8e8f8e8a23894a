// MIDI devices and channels on the IOP thread: devices and their ids, wave
// and program key-ons (overlapping zones, random note, fixed pitch),
// key-offs with legato and sustain, suspend and resume, and a program keyed
// through a channel while the driver ticks, heard sample for sample.
#include "platform/sound/driver/tsd_midi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/core/adpcm.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_lfo.h"
#include "platform/sound/driver/tsd_memory.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_wave.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "support/adpcm_encoder.h"
#include "support/capture.h"
#include "support/iop_rig.h"
#include "support/swdm_bank.h"

namespace {

class TsdMidi : public ::testing::Test {
 protected:
  // Every test begins from a reset rig, so nothing a previous test set up on the IOP side is
  // relied on here.
  void SetUp() override { zt::iop_rig_reset(); }
};

// Tests read and write the driver's own work record through this reference: voices, key masks and
// output mode. They do so inside driver jobs, and copy what they need into locals before the
// driver stops.
TsdWork &w = iop_TsdWork;
constexpr s32 ARENA = 64 * 1024;

// Runs `f` on the IOP thread after a driver reset. The jobs capture the test's locals by reference
// and the test checks them straight afterwards, so the job has to be finished when this returns.
// Expectations therefore stay outside the jobs and look at copied results.
template <typename F>
void driver_job(F &&f) {
  zt::iop_rig_call([&] {
    tsd_reset();
    f();
  });
}

void *arena;
void start_driver() {
  // The timer field is carried across the reset, so that iop_TsdInit below finds the value that
  // was there before it.
  const s32 timer = w.timer;
  tsd_reset();
  w.timer = timer;
  iop_sceSdInit(0);
  // The driver works inside this block, so it has to stay allocated until stop_driver has called
  // iop_TsdQuit. Freeing it first would pull the memory from under a running driver.
  arena = iop_AllocSysMemory(0, ARENA, nullptr);
  iop_TsdInit(arena, ARENA, 0);
}
void stop_driver() {
  iop_TsdQuit();
  iop_FreeSysMemory(arena);
}

std::vector<s16> tone(size_t n, double period, double amp) {
  std::vector<s16> pcm(n);
  // The phase starts at i + 1, not i, so the first sample already sounds: with period 20 and
  // amplitude 5000 it is 5000 x sin(18 degrees), about 1545.
  for (size_t i = 0; i < n; ++i) pcm[i] = (s16)lround(amp * sin(2 * M_PI * (double)(i + 1) / period));
  return pcm;
}

// A wave of `lines` lines that ends (loop end, no repeat) on its last line.
zt::AdpcmClip ending_wave(size_t lines, double period, double amp) {
  // `lines` must be at least 1, since the last element is flagged below. A line holds 28 samples,
  // so 4 lines make a tone of 112 samples.
  std::vector<u8> flags(lines, 0);
  flags[lines - 1] = ADPCM_LOOP_END;
  return zt::adpcm_encode(tone(28 * lines, period, amp), flags);
}

// Bank 3: waves 0 to 2; program 0 with two overlapping zones, program 1 with
// a zone beyond the waves, program 2 absent, program 3 on voices 30 to 20.
zt::SwdmBank test_bank() {
  zt::SwdmBank b;
  b.number = 3;
  // The waves differ in length, tune, volume, pan and envelope, so a voice's fields tell which
  // wave it took. Wave 1, for example, has tune 0x10, volume 126, pan 11 and envelope words 0x1101
  // and 0x2201.
  for (int i = 0; i < 3; ++i) {
    zt::SwdmWave wv;
    wv.adpcm = ending_wave(4 + (size_t)i, 20.0 + i, 5000).bytes;
    wv.tune = (u16)(i * 0x10);
    wv.volume = (u8)(127 - i);
    wv.pan = (u8)(10 + i);
    wv.adsr1 = (u16)(0x1100 + i);
    wv.adsr2 = (u16)(0x2200 + i);
    b.waves.push_back(wv);
  }
  zt::SwdmProgram p0;
  p0.adsr1 = 0x00F0;
  p0.adsr2 = 0x1FC4;
  // A zone starts with wave, root key, lowest and highest key, volume, pan and effect mask. The
  // first covers keys 40 to 70 and the second 55 to 90, so keys 55 to 70 start both, 50 starts the
  // first alone and 30 starts neither.
  p0.zones = {{0, 60, 40, 70, 127, 1, 0x0F, 0x0011, 0x0023}, {1, 48, 55, 90, 64, 127, 0x07, 0x0033, 0x0045}};
  zt::SwdmProgram p1;
  // Wave 9 does not exist in a bank of three, so only the second zone, on wave 2, can sound.
  p1.zones = {{9, 60, 0, 127, 127, 64, 0xFF, 0, 0}, {2, 60, 0, 127, 127, 64, 0xFF, 0, 0}};
  zt::SwdmProgram p2;
  p2.present = false;
  zt::SwdmProgram p3;
  // The lowest voice lies above the highest, which makes the range empty: a key-on of this program
  // finds no voice it may use.
  p3.low_voice = 30;
  p3.high_voice = 20;
  p3.zones = {{0, 60, 0, 127, 127, 64, 0xFF, 0, 0}};
  b.programs = {p0, p1, p2, p3};
  return b;
}

// A device of one channel on bank 3, its volume full.
TsdChannel *bank_channel(const zt::SwdmFile &f, s32 mode = TSD_MODE_ANY) {
  iop_TsdAddWaveData(f.bytes.data(), (u32)f.bytes.size(), 0);
  zt::iop_rig_wait_samples(16);
  TsdMidiDevice *d = iop_TsdNewMidiDevice(1, mode, nullptr);
  iop_TsdResetMidiDeviceParam(d, 3);
  iop_TsdResetChannelAll(d, -1);
  return &d->channel[0];
}

// Follows the channel's list from its head. A new voice goes in at the head, so the numbers come
// out newest first: key-ons on voice 24 and then 25 give {25, 24}.
std::vector<s32> voices_of(const TsdChannel *c) {
  std::vector<s32> v;
  for (const TsdVoice *x = c->voices; x; x = x->next) v.push_back(x->number);
  return v;
}

// --- devices ----------------------------------------------------------------------

TEST_F(TsdMidi, DevicesTakeTheSmallestFreeIdAndRefuseWhenAllAreUsed) {
  struct {
    u8 ids[3];
    s32 next_after_free;
    bool refused_255;
    u8 low, high, low_default, high_default, low_kept, high_kept;
    u8 output, channels;
    s32 blocks_before, blocks_after;
    s32 channel_volume, pan_fader, volume_fader;
    u8 channel_numbers[3];
    TsdMidiDevice *owner;
    std::string log;
  } got;
  zt::StderrCapture cap;
  driver_job([&] {
    start_driver();
    got.blocks_before = iop_TsdGetMemoryBlockCount();
    // One range lies wholly above the last voice, 47, and is corrected to 0 and 47. The other is
    // valid and must reach the channels unchanged.
    const u8 wide[2] = {50, 60}, narrow[2] = {4, 9};
    TsdMidiDevice *a = iop_TsdNewMidiDevice(3, TSD_MODE_MONO, wide);
    TsdMidiDevice *b = iop_TsdNewMidiDevice(1, 0, nullptr);
    TsdMidiDevice *c = iop_TsdNewMidiDevice(2, 0, narrow);
    got.ids[0] = a->id;
    got.ids[1] = b->id;
    got.ids[2] = c->id;
    got.low = a->channel[2].low_voice;
    got.high = a->channel[2].high_voice;
    got.low_default = b->low_voice;
    got.high_default = b->high_voice;
    got.low_kept = c->channel[1].low_voice;
    got.high_kept = c->channel[1].high_voice;
    got.output = a->output_volume;
    got.channels = a->channels;
    got.pan_fader = a->channel[1].pan_fader;
    got.volume_fader = a->channel[1].volume_fader;
    for (int i = 0; i < 3; ++i) got.channel_numbers[i] = a->channel[i].number;
    got.owner = a->channel[2].device;
    // The reset gives the channel volume 127 x 12700 / 16129 = 1612900 / 16129 = 100.
    iop_TsdResetChannelAll(a, 0);
    got.channel_volume = a->channel[0].volume;
    // Freeing the middle device leaves id 3 open while 2 and 4 are still held, so the next device
    // shows whether the smallest free id is taken and not the one after the highest.
    iop_TsdDisposeMidiDevice(b);
    TsdMidiDevice *again = iop_TsdNewMidiDevice(1, 0, nullptr);
    got.next_after_free = again->id;
    iop_TsdDisposeMidiDevice(again);
    iop_TsdDisposeMidiDevice(a);
    iop_TsdDisposeMidiDevice(c);
    // With all the devices made so far disposed of, the count must be back where it started; a
    // higher one would mean that a device left a block behind.
    got.blocks_after = iop_TsdGetMemoryBlockCount();
    // With the effect sequence's device (id 1), 253 devices of no channels
    // hold every id.
    std::vector<TsdMidiDevice *> all;
    // Ids 2 to 254 go to these 253 devices, so the last must get 254 and one more request must
    // return null.
    for (int i = 0; i < 253; ++i) all.push_back(iop_TsdNewMidiDevice(0, 0, nullptr));
    // A second capture, begun after the ids are used up, so the text checked below belongs to the
    // refused request and not to the earlier work.
    zt::StderrCapture log;
    got.refused_255 = iop_TsdNewMidiDevice(0, 0, nullptr) == nullptr && all.back() && all.back()->id == 254;
    got.log = log.take();
    for (TsdMidiDevice *d : all)
      if (d) iop_TsdDisposeMidiDevice(d);
    stop_driver();
  });
  // Id 1 is the effect sequence's device, made at start-up.
  EXPECT_EQ(got.ids[0], 2);
  EXPECT_EQ(got.ids[1], 3);
  EXPECT_EQ(got.ids[2], 4);
  EXPECT_EQ(got.next_after_free, 3);
  EXPECT_EQ(got.low, 0) << "a lowest voice above 47 becomes 0";
  EXPECT_EQ(got.high, 47) << "a highest voice above 47 becomes 47";
  EXPECT_EQ(got.low_default, 0);
  EXPECT_EQ(got.high_default, 47);
  EXPECT_EQ(got.low_kept, 4);
  EXPECT_EQ(got.high_kept, 9);
  EXPECT_EQ(got.output, 127);
  EXPECT_EQ(got.channels, 3);
  EXPECT_EQ(got.pan_fader, 64);
  EXPECT_EQ(got.volume_fader, 127);
  EXPECT_EQ(got.channel_numbers[2], 2);
  EXPECT_EQ(got.channel_volume, 100) << "127 x 12700 / 16129";
  EXPECT_EQ(got.blocks_after, got.blocks_before);
  EXPECT_TRUE(got.refused_255);
  EXPECT_NE(got.log.find("Tsd MIDI device: all 254 device ids are in use"), std::string::npos) << got.log;
}

TEST_F(TsdMidi, DeviceValuesAndTheirEvents) {
  // Each case applies one setter to a freshly reset device and gives the combined values expected
  // after it, with the events that a voice on one of its channels must receive.
  struct Case {
    const char *name;
    void (*op)(TsdMidiDevice *);
    s32 note, factor, pan;
    u16 events;
  } cases[] = {
      {"reset", [](TsdMidiDevice *d) { iop_TsdResetMidiDeviceParam(d, 5); }, 0, 127 * 65536 + 0xFE00, 0, 0},
      {"note", [](TsdMidiDevice *d) { iop_TsdSetMidiDeviceNote(d, -768); }, -768 * 65536, 0x7FFE00, 0, TSD_EV_PITCH},
      {"device volume", [](TsdMidiDevice *d) { iop_TsdSetMidiDeviceVolume(d, 63); }, 0, (64 * 128 - 1) * 512, 0,
       TSD_EV_VOLUME},
      {"output volume", [](TsdMidiDevice *d) { iop_TsdSetMidiDeviceOutputVolume(d, 0); }, 0, (128 - 1) * 512, 0,
       TSD_EV_VOLUME},
      {"pan", [](TsdMidiDevice *d) { iop_TsdSetMidiDevicePanpot(d, 0); }, 0, 0x7FFE00, -64 << 17, TSD_EV_VOLUME},
      {"master values", [](TsdMidiDevice *d) { iop_TsdSetMidiDeviceMasterValue(d, 12, 100, -3); }, 12 << 16,
       100 << 16, -3 << 16, TSD_EV_PITCH | TSD_EV_VOLUME},
  };
  struct Got {
    s32 note, factor, pan;
    u16 events;
    u16 bank;
  } got[std::size(cases)];
  driver_job([&] {
    start_driver();
    for (size_t i = 0; i < std::size(cases); ++i) {
      TsdMidiDevice *d = iop_TsdNewMidiDevice(2, 0, nullptr);
      iop_TsdResetMidiDeviceParam(d, 1);
      // The voice hangs on the second channel, so a setter must reach beyond channel 0 to mark it.
      iop_TsdLinkChannelVoice(&d->channel[1], &w.voice[8]);
      // Cleared after linking and before the operation, so the events read back come from the
      // operation alone.
      w.voice[8].events = 0;
      cases[i].op(d);
      got[i] = {d->note_offset, d->volume_factor, d->pan_offset, w.voice[8].events, d->bank};
      // Disposed of in each round, so that the next case starts with a new device and can link
      // voice 8 again.
      iop_TsdDisposeMidiDevice(d);
    }
    stop_driver();
  });
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(got[i].note, cases[i].note) << cases[i].name;
    EXPECT_EQ(got[i].factor, cases[i].factor) << cases[i].name;
    EXPECT_EQ(got[i].pan, cases[i].pan) << cases[i].name;
    EXPECT_EQ(got[i].events, cases[i].events) << cases[i].name;
  }
  EXPECT_EQ(got[0].bank, 5);
}

// --- sound sources and key-ons ------------------------------------------------------------------

TEST_F(TsdMidi, ChoosingWavesAndPrograms) {
  // A snapshot of the channel after each choice. The order of the snapshots matters, since the
  // expectations below address them by index.
  struct Got {
    u8 kind, program, wave;
    u16 adsr1, adsr2;
    bool entry, record;
  };
  std::vector<Got> got;
  std::string log;
  zt::StderrCapture cap;
  driver_job([&] {
    start_driver();
    const zt::SwdmFile f = zt::swdm_build([] {
      zt::SwdmBank b = test_bank();
      // A volume of 0 is what marks a wave entry as empty, although its sample data is still in
      // the bank.
      b.waves[2].volume = 0;  // an empty entry
      b.programs[0].lfo[1] = {0x0001, 1, 2, 0x40000, 4, 0, 1024};
      return b;
    }());
    TsdChannel *c = bank_channel(f);
    auto take = [&] {
      got.push_back({c->kind, c->program, c->wave, c->adsr1, c->adsr2, c->wave_entry != nullptr,
                     c->program_record != nullptr});
    };
    iop_TsdSetChannelWave(c, 1);
    take();
    iop_TsdSetChannelWave(c, 2);  // empty
    take();
    iop_TsdSetChannelWave(c, 3);  // beyond the waves
    take();
    iop_TsdSetChannelProgram(c, 0);
    take();
    // This record borrows the fields of Got for the LFO: `kind` holds the mask, `program` the
    // waveform and `entry` whether a procedure was set. Entry 1 is the one filled in, so the mask
    // must be 1 << 1 = 0x02.
    got.push_back({c->lfo.mask, c->lfo.entry[1].entry.waveform, 0, 0, 0, c->lfo.entry[1].proc != nullptr, false});
    iop_TsdSetChannelProgram(c, 2);  // a table entry of 0
    take();
    iop_TsdSetChannelProgram(c, 4);  // beyond the programs
    take();
    // The bank number is written straight into the channel, so the next two choices have to look
    // for bank 9 and fail.
    c->bank = 9;  // no such bank
    iop_TsdSetChannelWave(c, 0);
    take();
    iop_TsdSetChannelProgram(c, 0);
    take();
    zt::StderrCapture logged;
    // A program whose offset lies beyond its table.
    zt::SwdmFile far = zt::swdm_build([] {
      zt::SwdmBank b = test_bank();
      b.number = 4;
      return b;
    }());
    // The table entry for program 0 is overwritten in the finished file, before the driver is
    // given it. Number 4 lets this bank stand beside the intact bank 3.
    zt::swdm_put16(far.bytes, far.program_chunk + 16, 0x7FF0);
    iop_TsdAddWaveData(far.bytes.data(), (u32)far.bytes.size(), 0);
    zt::iop_rig_wait_samples(16);
    c->bank = 4;
    iop_TsdSetChannelProgram(c, 0);
    take();
    log = logged.take();
    stop_driver();
  });
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(got[0].kind, TSD_SOURCE_WAVE);
  EXPECT_EQ(got[0].wave, 1);
  EXPECT_EQ(got[0].adsr1, 0x1101);
  EXPECT_EQ(got[0].adsr2, 0x2201);
  EXPECT_EQ(got[0].program, 255);
  EXPECT_EQ(got[1].kind, TSD_SOURCE_NONE) << "an empty entry";
  // An empty wave and a wave number out of range both leave the channel without a source, but the
  // empty one still has its entry pointer; the other has none.
  EXPECT_TRUE(got[1].entry);
  // A refused choice leaves the envelope words of the last good one, here wave 1.
  EXPECT_EQ(got[1].adsr1, 0x1101) << "kept";
  EXPECT_EQ(got[2].kind, TSD_SOURCE_NONE);
  EXPECT_FALSE(got[2].entry);
  EXPECT_EQ(got[2].wave, 3);
  EXPECT_EQ(got[3].kind, TSD_SOURCE_PROGRAM);
  EXPECT_EQ(got[3].program, 0);
  EXPECT_EQ(got[3].adsr1, 0x00F0);
  EXPECT_EQ(got[3].adsr2, 0x1FC4);
  EXPECT_TRUE(got[3].record);
  EXPECT_EQ(got[4].kind, 0x02) << "LFO mask from the program's entries";
  EXPECT_EQ(got[4].program, 2);
  EXPECT_TRUE(got[4].entry);
  // Snapshots of the absent program, the program number out of range, the unknown bank and the bad
  // offset: all four drop the program number to 255 and clear the record.
  for (int i : {5, 6, 8, 9}) {
    EXPECT_EQ(got[i].kind, TSD_SOURCE_NONE) << i;
    EXPECT_EQ(got[i].program, 255) << i;
    EXPECT_FALSE(got[i].record) << i;
  }
  EXPECT_EQ(got[7].kind, TSD_SOURCE_NONE) << "no bank";
  // The 3 dates from the third choice. The program choices in between did not touch the wave
  // number.
  EXPECT_EQ(got[7].wave, 3) << "without a bank the wave number stays";
  EXPECT_NE(log.find("Tsd bank 4: program 0 at 0x7ff0 lies beyond its table"), std::string::npos) << log;
}

struct KeyonGot {
  std::vector<s32> voices;
  std::vector<TsdVoice> records;
  std::vector<u16> pitches;
};
KeyonGot keyon_state(const TsdChannel *c) {
  KeyonGot g;
  g.voices = voices_of(c);
  // The voice records are copied, not pointed to, so that later event handling and the driver's
  // stop cannot change what the test compares.
  for (s32 n : g.voices) g.records.push_back(w.voice[n]);
  return g;
}

TEST_F(TsdMidi, WaveKeyOnFillsTheVoice) {
  KeyonGot g;
  u32 start, masks;
  driver_job([&] {
    start_driver();
    const zt::SwdmFile f = zt::swdm_build(test_bank());
    TsdChannel *c = bank_channel(f);
    c->priority = 6;
    c->effect = TSD_FX_DRY | TSD_FX_WET;
    iop_TsdSetChannelWave(c, 1);
    // Velocity 100, key 64, gate 48. Wave 1 then gives a velocity volume of 100 x 126 = 12600 and
    // a note of 64 x 256 + 0x10 = 16400.
    const TsdKeyon k{100, 64, 48};
    iop_TsdKeyonChannel(c, &k);
    g = keyon_state(c);
    start = iop_TsdGetWSPtrBank(3)->spu_address + f.wave_offsets[1];
    // Called after the snapshot, which must still hold the pending key-on event. This step turns
    // that event into bit 0 of core 0's key-on mask, for voice 0.
    iop_TsdVoiceEvent();
    masks = w.masks[0].keyon;
    stop_driver();
  });
  ASSERT_EQ(g.voices, (std::vector<s32>{0}));
  const TsdVoice &v = g.records[0];
  EXPECT_EQ(v.start, start);
  EXPECT_EQ(v.key, 64);
  EXPECT_EQ(v.effect, TSD_FX_DRY | TSD_FX_WET);
  EXPECT_EQ(v.adsr1, 0x1101);
  EXPECT_EQ(v.adsr2, 0x2201);
  EXPECT_EQ(v.release_rate, 1);
  EXPECT_EQ(v.wave, 1);
  EXPECT_EQ(v.volume, 126);
  EXPECT_EQ(v.pan, 11);
  EXPECT_EQ(v.tune, 0x10);
  EXPECT_EQ(v.gate, 48);
  EXPECT_EQ(v.note, 0x10 + 64 * 256);
  EXPECT_EQ(v.velocity_volume, 100 * 126);
  EXPECT_EQ(v.events, TSD_EV_ALL | TSD_EV_KEYON);
  // The priority, 6, stands from bit 16 up, 0x100 marks the held key and the low byte is the
  // envelope. A key-off takes away the 0x100.
  EXPECT_EQ(v.key_word, 0x601FFu);
  EXPECT_EQ(masks, 1u) << "the key-on event reached the mask";
}

// One key-on of a program: the channel's flags, the key, the random range and voice range, then
// the voices that must result. `waves` and `notes` run in parallel.
struct ProgramCase {
  const char *name;
  u32 flags;
  u8 key, random_low, random_high;
  s32 program;
  u8 channel_low, channel_high;
  std::vector<u8> waves;  // of the voices that sound, newest first
  std::vector<s16> notes;
};
// A note is (key - root + 60) x 256 plus the wave's tune. Key 60 on the second zone, root 48,
// gives 72 << 8, plus 0x10 for wave 1. The upper end of a random range is left out unless both
// ends are equal, so 40 to 41 can only draw 40. Fixed pitch still picks zones by the key but
// sounds as 60: key 66 starts both zones and gives the same notes as key 60.
const ProgramCase program_cases[] = {
    {"a key outside every zone", 0, 30, 0, 0, 0, 0, 47, {}, {}},
    {"a key of one zone", 0, 50, 0, 0, 0, 0, 47, {0}, {50 << 8}},
    {"overlapping zones start two voices", 0, 60, 0, 0, 0, 0, 47, {1, 0}, {0x10 + (72 << 8), 60 << 8}},
    {"fixed pitch sounds as key 60", TSD_CH_FIXED_PITCH, 66, 0, 0, 0, 0, 47, {1, 0}, {0x10 + (72 << 8), 60 << 8}},
    {"random note over 40 to 41 plays key 40", TSD_CH_RANDOM_NOTE | TSD_CH_FIXED_PITCH, 90, 40, 41, 0, 0, 47, {0},
     {60 << 8}},
    {"random note with equal keys plays that key", TSD_CH_RANDOM_NOTE, 90, 56, 56, 0, 0, 47, {1, 0},
     {0x10 + (68 << 8), 56 << 8}},
    {"a zone beyond the waves is skipped", 0, 60, 0, 0, 1, 0, 47, {2}, {0x20 + (60 << 8)}},
    {"an empty program range takes no voice", 0, 60, 0, 0, 3, 0, 47, {}, {}},
    {"program and channel ranges that do not meet", 0, 60, 0, 0, 0, 48, 60, {}, {}},
    {"legato plays nothing new", TSD_CH_LEGATO, 60, 0, 0, 0, 0, 47, {}, {}},
};

TEST_F(TsdMidi, ProgramKeyOns) {
  struct Got {
    std::vector<u8> waves;
    std::vector<s16> notes;
    std::vector<u8> effects, keys;
    std::vector<u16> volumes;
  } got[std::size(program_cases)];
  zt::StderrCapture quiet;
  driver_job([&] {
    start_driver();
    const zt::SwdmFile f = zt::swdm_build(test_bank());
    TsdChannel *c = bank_channel(f);
    for (size_t i = 0; i < std::size(program_cases); ++i) {
      const ProgramCase &pc = program_cases[i];
      // Takes the last case's voices off the channel, and the next line clears the key words of
      // all voices, so that no case finds voices still busy from the one before it.
      iop_TsdCutoffChannel(c);
      for (TsdVoice &v : w.voice) v.key_word = 0;
      iop_TsdSetChannelProgram(c, pc.program);
      c->flags = pc.flags;
      c->random_low = pc.random_low;
      c->random_high = pc.random_high;
      c->low_voice = pc.channel_low;
      c->high_voice = pc.channel_high;
      const TsdKeyon k{127, pc.key, -1};
      iop_TsdKeyonChannel(c, &k);
      for (const TsdVoice *v = c->voices; v; v = v->next) {
        got[i].waves.push_back(v->wave);
        got[i].notes.push_back(v->note);
        got[i].effects.push_back(v->effect);
        got[i].keys.push_back(v->key);
        got[i].volumes.push_back(v->volume);
      }
    }
    stop_driver();
  });
  for (size_t i = 0; i < std::size(program_cases); ++i) {
    const ProgramCase &pc = program_cases[i];
    EXPECT_EQ(got[i].waves, pc.waves) << pc.name;
    EXPECT_EQ(got[i].notes, pc.notes) << pc.name;
  }
  // The overlapping zones: effect bits through each zone's mask, the
  // volumes scaled by the zone, both voices on the played key.
  EXPECT_EQ(got[2].effects, (std::vector<u8>{TSD_FX_DRY & 0x07, TSD_FX_DRY & 0x0F}));
  EXPECT_EQ(got[2].keys, (std::vector<u8>{60, 60}));
  EXPECT_EQ(got[2].volumes, (std::vector<u16>{126 * 64 / 127, 127}));
  // The voice records the key that was drawn, 40, even though fixed pitch makes it sound as 60.
  EXPECT_EQ(got[4].keys, (std::vector<u8>{40}));
}

TEST_F(TsdMidi, KeyOffsWithLegatoAndSustain) {
  struct {
    u32 words_held[2];
    u16 events_held[2], state_held[2];
    u32 words_released[2];
    u16 adsr2_released, events_released;
    u16 forced_adsr2;
    u32 fixed_word;
    bool legato_no_keyon;
    u16 legato_events;
    u32 mono_voice_same;
    std::vector<s32> enveloped;
  } got;
  driver_job([&] {
    start_driver();
    const zt::SwdmFile f = zt::swdm_build(test_bank());
    TsdChannel *c = bank_channel(f);
    c->priority = 2;
    iop_TsdSetChannelWave(c, 0);
    const TsdKeyon k1{100, 60, -1}, k2{100, 62, -1};
    iop_TsdKeyonChannel(c, &k1);
    iop_TsdKeyonChannel(c, &k2);
    // Set once both voices sound and before the key-offs, which therefore only mark the voices as
    // pending and leave their key words and events alone.
    c->flags |= TSD_CH_SUSTAIN;
    iop_TsdKeyoffChannel(c, &k1);
    iop_TsdKeyoffChannel(c, &k2);
    // The head of the list is the later key-on, key 62; the voice of key 60 comes after it.
    TsdVoice *v60 = c->voices->next, *v62 = c->voices;
    got.words_held[0] = v60->key_word;
    got.words_held[1] = v62->key_word;
    got.events_held[0] = v60->events;
    got.events_held[1] = v62->events;
    got.state_held[0] = v60->state;
    got.state_held[1] = v62->state;
    // The flag has to go first: with sustain cleared, the next call releases the voices that were
    // left pending.
    c->flags &= ~TSD_CH_SUSTAIN;
    iop_TsdSendChannelKeyoffEvent(c);
    got.words_released[0] = v60->key_word;
    got.words_released[1] = v62->key_word;
    got.adsr2_released = v60->adsr2;
    got.events_released = v60->events;
    // A retrigger of the same key forces the old voice off with rate 6.
    v60->adsr2 = 0x1FFF;
    iop_TsdKeyonChannel(c, &k1);
    got.forced_adsr2 = v60->adsr2;
    // On a fixed-voice channel a key-off keeps the priority.
    TsdMidiDevice *fx = iop_TsdNewMidiDevice(1, TSD_MODE_FIXED, nullptr);
    TsdChannel *fc = &fx->channel[0];
    fc->priority = 3;
    // Lowest and highest voice are the same, which ties this channel to voice 40. After the
    // key-off the word is 0x300FF: priority 3 remains and the held bit 0x100 is gone.
    fc->low_voice = fc->high_voice = 40;
    iop_TsdKeyonChannelVoice(fc, &w.voice[40]);
    iop_TsdKeyoffChannelVoice(fc, &w.voice[40]);
    got.fixed_word = w.voice[40].key_word;
    // Legato: the voice is kept and not keyed again.
    TsdMidiDevice *mono = iop_TsdNewMidiDevice(1, TSD_MODE_MONO, nullptr);
    iop_TsdResetMidiDeviceParam(mono, 3);
    iop_TsdResetChannelAll(mono, -1);
    TsdChannel *mc = &mono->channel[0];
    iop_TsdSetChannelWave(mc, 0);
    iop_TsdKeyonChannel(mc, &k1);
    TsdVoice *first = mc->voices;
    // Cleared so that what follows comes from the legato key-on alone. It must ask for every
    // update except a new key-on.
    first->events = 0;
    mc->flags |= TSD_CH_LEGATO;
    iop_TsdKeyonChannel(mc, &k2);
    got.mono_voice_same = mc->voices == first && !first->next;
    got.legato_events = first->events;
    got.legato_no_keyon = !(first->events & TSD_EV_KEYON);
    // Silent voices leave their channel.
    iop_TsdKeyonChannel(c, &k2);
    // A key word of 0 stands for a voice that has fallen silent. Voice 0 gets one if it is on the
    // channel, and the other voices keep theirs; the next call must then leave voice 0 off the
    // list.
    for (TsdVoice *v = c->voices; v; v = v->next) v->key_word = v->number == 0 ? 0 : v->key_word;
    iop_TsdEnvxKeyoff(c);
    got.enveloped = voices_of(c);
    stop_driver();
  });
  EXPECT_EQ(got.words_held[0], 0x201FFu) << "sustained: only marked";
  EXPECT_EQ(got.events_held[0], TSD_EV_ALL | TSD_EV_KEYON);
  EXPECT_EQ(got.state_held[0], TSD_VOICE_KEYOFF_PENDING);
  EXPECT_EQ(got.state_held[1], TSD_VOICE_KEYOFF_PENDING);
  EXPECT_EQ(got.words_released[0], 0xFFu) << "released: the envelope byte alone";
  EXPECT_EQ(got.words_released[1], 0xFFu);
  EXPECT_EQ(got.adsr2_released, 0x2200) << "the voice's own release rate (0)";
  EXPECT_EQ(got.events_released, TSD_EV_ALL | TSD_EV_KEYON | TSD_EV_KEYOFF)
      << "the key-off keeps the events of its tick";
  EXPECT_EQ(got.forced_adsr2, 0x1FE6);
  EXPECT_EQ(got.fixed_word, 0x300FFu);
  EXPECT_TRUE(got.mono_voice_same);
  EXPECT_TRUE(got.legato_no_keyon);
  EXPECT_EQ(got.legato_events, TSD_EV_ALL);
  EXPECT_EQ(std::count(got.enveloped.begin(), got.enveloped.end(), 0), 0);
}

TEST_F(TsdMidi, SuspendWritesSilenceAndResumeRestores) {
  struct {
    u16 voll, volr, pitch, adsr1, adsr2;
    u16 dirty_after_resume;
    u16 written_back_pitch;
    u32 record_vol;
  } got;
  driver_job([&] {
    start_driver();
    TsdMidiDevice *d = iop_TsdNewMidiDevice(1, 0, nullptr);
    TsdVoice &v = w.voice[29];
    iop_TsdLinkChannelVoice(&d->channel[0], &v);
    v.key_word = 0x1FF;
    v.vol_l = 0x1234;
    v.pitch = 0x0800;
    v.adsr1 = 0x80FF;
    v.adsr2 = 0xC0C3;
    // Cleared before the suspend, so the bits read after iop_TsdResume show what resuming marks
    // for rewriting.
    v.dirty = 0;
    iop_TsdSuspend();
    // Voice 29 is voice 5 of core 1, as each core has 24. The voice number sits above the core
    // bit, so the parameter suffix is (5 << 1) | 1 = 11.
    const u16 p = (u16)((5 << 1) | 1);
    got.voll = iop_sceSdGetParam(SD_VP_VOLL | p);
    got.volr = iop_sceSdGetParam(SD_VP_VOLR | p);
    got.pitch = iop_sceSdGetParam(SD_VP_PITCH | p);
    got.adsr1 = iop_sceSdGetParam(SD_VP_ADSR1 | p);
    got.adsr2 = iop_sceSdGetParam(SD_VP_ADSR2 | p);
    got.record_vol = v.vol_l;
    iop_TsdResume();
    got.dirty_after_resume = v.dirty;
    // Resuming only marks the values as dirty, so the test lets 192 samples pass for a driver tick
    // to write the pitch to the chip before it is read.
    zt::iop_rig_wait_samples(2 * 96);
    got.written_back_pitch = iop_sceSdGetParam(SD_VP_PITCH | p);
    stop_driver();
  });
  EXPECT_EQ(got.voll, 0);
  EXPECT_EQ(got.volr, 0);
  EXPECT_EQ(got.pitch, 0);
  EXPECT_EQ(got.adsr1, 0xFFFF);  // attack rate 0x7F
  // From 0xC0C3: the sustain rate bits fill up to give 0xDFC3, then the low six bits become 0x26,
  // which makes 0xDFE6.
  EXPECT_EQ(got.adsr2, 0xDFE6);  // sustain rate 0x7F, exponential release, rate 6
  EXPECT_EQ(got.record_vol, 0x1234u) << "the record keeps its values";
  EXPECT_EQ(got.dirty_after_resume, 0x33);
  EXPECT_EQ(got.written_back_pitch, 0x0800) << "the next tick writes them back";
}

TEST_F(TsdMidi, ChannelVoiceOperations) {
  struct {
    s16 velocity[2];
    u16 events[2];
    u8 effect_on, effect_off, channel_effect;
    u16 dirty;
    const u8 *split[4];
    const u8 *program;
    bool forgot;
    u8 kind_after;
    std::vector<s32> after_cutoff;
    u32 cutoff_mask;
  } got;
  driver_job([&] {
    start_driver();
    const zt::SwdmFile f = zt::swdm_build(test_bank());
    TsdChannel *c = bank_channel(f);
    iop_TsdLinkChannelVoice(c, &w.voice[1]);
    iop_TsdLinkChannelVoice(c, &w.voice[2]);
    w.voice[1].volume = 100;
    w.voice[2].volume = 50;
    w.voice[1].events = w.voice[2].events = 0;
    // The byte is taken as signed and multiplied by each voice's own volume: -16 x 100 = -1600 and
    // -16 x 50 = -800.
    iop_TsdSetChannelVoiceVelocity(c, 0xF0);  // -16 as a signed byte
    got.velocity[0] = w.voice[1].velocity_volume;
    got.velocity[1] = w.voice[2].velocity_volume;
    got.events[0] = w.voice[1].events;
    // Dirty bits gather over the two effect calls, so the voice starts with none and with a known
    // effect byte, and the result must hold the bits of both calls.
    w.voice[2].dirty = 0;
    w.voice[2].effect = TSD_FX_DRY;
    iop_TsdSetChannelHWEffectOn(c, TSD_FX_NOISE | TSD_FX_PMON, TSD_DIRTY_NOISE | TSD_DIRTY_PMON);
    got.effect_on = w.voice[2].effect;
    iop_TsdSetChannelHWEffectOff(c, TSD_FX_DRY, TSD_DIRTY_DRY);
    got.effect_off = w.voice[2].effect;
    got.channel_effect = c->effect;
    got.dirty = w.voice[2].dirty;
    iop_TsdSetChannelProgram(c, 0);
    // Kept as a bare address. The checks after the job compare pointers with it but must not read
    // through them, since the bank and the arena are gone by then.
    got.program = c->program_record;
    got.split[0] = iop_TsdGetProgramSplitPtr(c, 30);
    got.split[1] = iop_TsdGetProgramSplitPtr(c, 70);
    got.split[2] = iop_TsdGetProgramSplitPtr(c, 71);
    got.split[3] = iop_TsdGetProgramSplitPtr(c, 91);
    // Emptied first, so the mask shows this cutoff alone: voices 1 and 2 give 0x2 | 0x4 = 0x6.
    w.masks[0].cutoff = 0;
    iop_TsdCutoffChannel(c);
    got.after_cutoff = voices_of(c);
    got.cutoff_mask = w.masks[0].cutoff;
    iop_TsdDisposeWaveBank(3);
    got.forgot = c->bank_record == nullptr && c->program_record == nullptr;
    got.kind_after = c->kind;
    stop_driver();
  });
  EXPECT_EQ(got.velocity[0], -1600);
  EXPECT_EQ(got.velocity[1], -800);
  EXPECT_EQ(got.events[0], TSD_EV_VOLUME);
  EXPECT_EQ(got.effect_on, TSD_FX_NOISE | TSD_FX_PMON | TSD_FX_DRY);
  EXPECT_EQ(got.effect_off, TSD_FX_NOISE | TSD_FX_PMON);
  EXPECT_EQ(got.channel_effect, TSD_FX_NOISE | TSD_FX_PMON);
  EXPECT_EQ(got.dirty, TSD_DIRTY_NOISE | TSD_DIRTY_PMON | TSD_DIRTY_DRY);
  // Only the high key is compared, so key 30 finds the first zone although that zone starts at 40.
  // The zones start 96 bytes into the record and are 16 bytes apart: key 71 is past the first
  // zone's 70 and lands at 112, and key 91 is past both and gives null.
  EXPECT_EQ(got.split[0], got.program + 96) << "the first zone whose high key is not below";
  EXPECT_EQ(got.split[1], got.program + 96);
  EXPECT_EQ(got.split[2], got.program + 112);
  EXPECT_EQ(got.split[3], nullptr);
  EXPECT_TRUE(got.after_cutoff.empty());
  EXPECT_EQ(got.cutoff_mask, 0x6u);
  EXPECT_TRUE(got.forgot) << "a disposed bank leaves its channels";
  EXPECT_EQ(got.kind_after, TSD_SOURCE_NONE);
}

// --- a program heard through the chip ------------------------------------------------------------------

std::vector<std::pair<u16, u32>> kons;
u64 kon_sample;
void on_switch(u16 sw, u32 value) {
  // Masking out the low bit, which selects the core, lets key-on writes to either core through and
  // drops all other switches.
  if ((sw & 0xFFFE) != SD_S_KON) return;
  kons.push_back({sw, value});
  kon_sample = pc_iop_samples;
}
std::vector<s16> heard;  // frames from sample heard_from on
u64 heard_from;
bool heard_gap;
void on_block(const s16 *frames, s32 n) {
  if (heard.empty()) heard_from = pc_iop_samples;
  // Frames are interleaved pairs, so size / 2 counts those held. If the first block began at
  // sample 1000 and 96 frames are held, the next must begin at 1096; otherwise the recording has a
  // hole and sample positions can't be trusted.
  if (heard_from + heard.size() / 2 != pc_iop_samples) heard_gap = true;
  heard.insert(heard.end(), frames, frames + 2 * n);
}

// What the chip makes of a voice: the envelope rises in three samples and
// then holds (attack step 7 at shift 0, sustain level 15, fast sustain),
// mixed at `gain` into its side and through the master volume 0x3FFF.
s32 expected_frame(const std::vector<s16> &decoded, u32 step, s64 i, s32 gain) {
  // Two attack steps of 14336, then the limit of 32767; the level dips by 8 for one sample before
  // it holds.
  static const s32 level[5] = {0, 14336, 28672, 32767, 32759};
  const s32 lv = i < 5 ? level[i] : 32767;
  const s64 at = step * i - 1;  // the sample the interpolation stands on
  // The first output frame is silent, and leaving here also keeps the index -1 from being used
  // below. The last two decoded samples are not expected to be heard.
  if (i == 0 || at >= (s64)decoded.size() - 2) return 0;
  const s32 out = (lv * decoded[(size_t)at]) >> 15;
  s32 sum = (out * gain) >> 15;
  sum = sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum;
  const s32 x = (sum * 0x7FFE) >> 15;
  return x > 32767 ? 32767 : x;
}

TEST_F(TsdMidi, ProgramKeyedThroughAChannelSoundsItsZonesSampleForSample) {
  const zt::AdpcmClip left = ending_wave(12, 37.0, 14000), right = ending_wave(20, 11.0, 9000);
  zt::SwdmBank bank;
  bank.number = 3;
  for (const zt::AdpcmClip *clip : {&left, &right}) {
    zt::SwdmWave wv;
    wv.adpcm = clip->bytes;
    bank.waves.push_back(wv);
  }
  zt::SwdmProgram p;
  // The range begins at core 1's first voice, so the two key-ons take voices 24 and 25.
  p.low_voice = 24;  // core 1: its output is the frame
  p.high_voice = 47;
  // Key 60 lies in both zones. Pan 1 sends the first to the left and pan 127 the second to the
  // right, so each side carries one wave and can be compared by itself. Root 48 plays the second
  // wave an octave up.
  p.zones = {{0, 60, 40, 70, 127, 1, 0xFF, 0x00FF, 0x0000}, {1, 48, 55, 90, 127, 127, 0xFF, 0x00FF, 0x0000}};
  bank.programs = {p};
  const zt::SwdmFile f = zt::swdm_build(bank);
  struct {
    std::vector<s32> voices;
    u16 pitches[2], vol[4];
    u64 kon_at;
  } got;
  heard.clear();
  heard_gap = false;
  kons.clear();
  driver_job([&] {
    start_driver();
    w.output.mode = 1;  // stereo
    for (u16 core : {0, 1}) {
      iop_sceSdSetParam(SD_P_MVOLL | core, 0x3FFF);
      iop_sceSdSetParam(SD_P_MVOLR | core, 0x3FFF);
    }
    TsdChannel *c = bank_channel(f);
    c->volume = 127;
    iop_TsdSetChannelProgram(c, 0);
    tsd_set_switch_tap_for_tests(on_switch);
    spu2_set_output_tap_for_tests(on_block);
    // Records a little silence before the key-on, so that the key-on falls inside the recording
    // and what precedes it can be checked.
    zt::iop_rig_wait_samples(8);
    const TsdKeyon k{127, 60, -1};
    iop_TsdKeyonChannel(c, &k);
    // Time for the longer wave, 20 lines of 28 samples, plus 288 samples of slack because the
    // key-on reaches the chip a little after the call.
    zt::iop_rig_wait_samples(28 * 20 + 3 * 96);
    // The taps come off before the driver stops, so its shutdown adds neither frames nor switch
    // writes to the recording.
    spu2_set_output_tap_for_tests(nullptr);
    tsd_set_switch_tap_for_tests(nullptr);
    got.voices = voices_of(c);
    for (int i = 0; i < 2; ++i) {
      // Voices 24 and 25 are voices 0 and 1 of core 1, hence `i` above a set core bit. For the
      // same reason the key-on mask expected below is 0x3.
      got.pitches[i] = iop_sceSdGetParam((u16)(SD_VP_PITCH | (i << 1) | 1));
      got.vol[2 * i] = iop_sceSdGetParam((u16)(SD_VP_VOLL | (i << 1) | 1));
      got.vol[2 * i + 1] = iop_sceSdGetParam((u16)(SD_VP_VOLR | (i << 1) | 1));
    }
    got.kon_at = kon_sample;
    stop_driver();
  });
  ASSERT_EQ(got.voices, (std::vector<s32>{25, 24})) << "two zones, two voices";
  ASSERT_EQ(kons.size(), 1u) << "one key-on switch write";
  EXPECT_EQ(kons[0].first, SD_S_KON | 1);
  EXPECT_EQ(kons[0].second, 0x3u) << "both voices in it";
  EXPECT_EQ(got.pitches[0], 0x1000) << "key 60 on root 60";
  EXPECT_EQ(got.pitches[1], 0x2000) << "key 60 on root 48";
  EXPECT_EQ(got.vol[0], 16002);  // full left
  EXPECT_EQ(got.vol[1], 0);
  EXPECT_EQ(got.vol[2], 0);  // full right
  EXPECT_EQ(got.vol[3], 16002);
  EXPECT_FALSE(heard_gap);
  ASSERT_GT(got.kon_at, heard_from);
  // The recording is lined up by the sample count noted at the key-on write, so frame `start` is
  // output sample 0 of both voices.
  const size_t start = (size_t)(got.kon_at - heard_from);
  ASSERT_GE(heard.size() / 2, start + 28 * 20);
  for (size_t i = 0; i < start; ++i) ASSERT_EQ(heard[2 * i] | heard[2 * i + 1], 0) << "silence before, " << i;
  size_t sounding_left = 0, sounding_right = 0;
  for (size_t i = 0; i < 28 * 20; ++i) {
    const s16 l = heard[2 * (start + i)], r = heard[2 * (start + i) + 1];
    // The gain is twice the volume register, 2 x 16002 = 32004, as the register's full scale is
    // 0x3FFF.
    ASSERT_EQ(l, expected_frame(left.decoded, 1, (s64)i, 32004)) << "left, sample " << i;
    ASSERT_EQ(r, expected_frame(right.decoded, 2, (s64)i, 32004)) << "right, sample " << i;
    sounding_left += l != 0;
    sounding_right += r != 0;
  }
  // These counts make sure the comparison did not pass on silence. At most 334 left and 279 right
  // samples can be non-zero, the right wave ending sooner because it is read at double speed.
  EXPECT_GT(sounding_left, 28u * 11);
  EXPECT_GT(sounding_right, 28u * 9);
}

}  // namespace
