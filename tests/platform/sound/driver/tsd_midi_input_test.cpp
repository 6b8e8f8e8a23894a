// MIDI control changes, the external MIDI input and the debug device on the
// IOP thread: the controller table, the 64-event queue and its decoding,
// pitch bends and the bend range, events for channels the device lacks,
// debug key-ons from records that end at an inaccessible page, key-off by
// tag, and the effect preview.
#include "platform/sound/driver/tsd_midi_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_effect.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_work.h"
#include "support/capture.h"
#include "support/page_end.h"
#include "support/seds_effect.h"
#include "support/tsd_rig.h"

namespace {

// References to the driver's globals, so the tests see the same objects that the driver changes.
TsdWork &w = iop_TsdWork;
TsdDebWork &deb = iop_TsdDebWork;

class TsdMidiInputTest : public ::testing::Test {
 protected:
  void SetUp() override { zt::iop_rig_reset(); }
};

// Packs the port into the lowest byte, then status and the two data bytes: event(0, 0xB1, 7, 64)
// is 0x4007B100. The last byte is cast because a value of 0x80 or more would reach the sign bit of
// an int.
u32 event(u8 port, u8 status, u8 d1, u8 d2) { return port | status << 8 | d1 << 16 | (u32)d2 << 24; }

TEST_F(TsdMidiInputTest, OnlyTheListedControllersHaveHandlers) {
  // The table must be null for the other numbers up to 127; controller 38 is sent to such an entry
  // in a later test.
  const std::set<int> listed = {0, 1, 5, 6, 7, 10, 11, 32, 64, 91, 98, 99, 100, 101};
  for (int i = 0; i < 128; ++i)
    EXPECT_EQ(iop_TsdMidiControlChangeTable[i] != nullptr, listed.count(i) == 1) << "controller " << i;
}

TEST_F(TsdMidiInputTest, TheSixtyFifthEventIsDroppedAndTheQueueDrainsOnTheTick) {
  std::vector<s32> counts;
  // Starts at a value the test does not expect, so a job that ends early cannot pass for a drained
  // queue.
  u16 left = 99;
  u8 volume = 0;
  zt::tsd_job([&] {
    zt::tsd_start();
    // Ticks now come from tsd_ticks alone, so the queue cannot drain while it is being filled.
    zt::tsd_manual();
    TsdMidiDevice *d = iop_TsdMakeMidiSequenceRec(2);
    ASSERT_NE(d, nullptr);
    // Each event sets the volume of channel 1 to its own number. The final volume therefore names
    // the last event that ran: 64, or 65 had the last one been queued.
    for (int i = 0; i < 65; ++i) counts.push_back(iop_TsdInMidiEvent(event(0, 0xB1, 7, (u8)(i + 1))));
    zt::tsd_ticks(1);
    left = iop_TsdMidi.count;
    volume = d->channel[1].main_volume;
    iop_TsdDisposeMidiDevice(d);
    // Cleared after the dispose so that the MIDI input does not keep a pointer to the released
    // device.
    iop_TsdMidi.device = nullptr;
    zt::tsd_stop();
  });
  // The ASSERT in the job only leaves the lambda, so the length is checked here before counts is
  // indexed.
  ASSERT_EQ(counts.size(), 65u);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[63], 64);
  EXPECT_EQ(counts[64], 64);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(volume, 64) << "the events ran in order; the 65th never did";
}

// What a channel holds after a list of events.
struct ChannelView {
  // Values copied out of the channel, because the device is disposed of before the job ends.
  s32 bend = 0, pan = 0, volume = 0;
  u8 bend_range = 0, main_volume = 0, expression = 0, effect = 0;
  u16 bank = 0;
  u32 flags = 0;
};
// Used both as a helper and as the check of the cases in which an event must change nothing.
bool same(const ChannelView &a, const ChannelView &b) {
  return a.bend == b.bend && a.pan == b.pan && a.volume == b.volume && a.bend_range == b.bend_range &&
         a.main_volume == b.main_volume && a.expression == b.expression && a.effect == b.effect && a.bank == b.bank &&
         a.flags == b.flags;
}
// Decodes the events directly, without the queue, on a new device in a newly started driver, so no
// case inherits another's settings. It returns the view of channel look.
ChannelView run_events(const std::vector<u32> &events, s32 channels = 2, s32 look = 0) {
  ChannelView v;
  zt::tsd_job([&] {
    zt::tsd_start();
    zt::tsd_manual();
    TsdMidiDevice *d = iop_TsdMakeMidiSequenceRec(channels);
    for (u32 e : events) iop_TsdMidiEventDecode(d, e);
    const TsdChannel &c = d->channel[look];
    v.bend = c.bend;
    v.pan = c.pan;
    v.volume = c.volume;
    v.bend_range = c.bend_range;
    v.main_volume = c.main_volume;
    v.expression = c.expression;
    v.effect = c.effect;
    v.bank = c.bank;
    v.flags = c.flags;
    iop_TsdDisposeMidiDevice(d);
    iop_TsdMidi.device = nullptr;
    zt::tsd_stop();
  });
  return v;
}

// A bend is 14 bits, the first data byte being the low half, with its centre at 0x2000. The result
// is (value - 0x2000) x range / 32 in the upper half: 8191 x 2 / 32 gives 511, and -8192 x 2 / 32
// gives -512. Controllers 101 and 100 choose the parameter that data entry 6 then sets; only RPN 0
// changes the range, and choosing an NRPN afterwards cancels that choice.
TEST_F(TsdMidiInputTest, PitchBendsAndTheBendRange) {
  struct Case {
    const char *name;
    std::vector<u32> events;
    s32 bend;
    u8 range;
  } const cases[] = {
      {"0x3FFF at range 2", {event(0, 0xE0, 0x7F, 0x7F)}, 511 * 65536, 2},
      {"0 at range 2", {event(0, 0xE0, 0, 0)}, -512 * 65536, 2},
      {"the centre", {event(0, 0xE0, 0, 0x40)}, 0, 2},
      {"RPN 0 data 12",
       {event(0, 0xB0, 101, 0), event(0, 0xB0, 100, 0), event(0, 0xB0, 6, 12), event(0, 0xE0, 0x7F, 0x7F)},
       (8191 * 12 / 32) * 65536, 12},
      {"RPN 1 data 12", {event(0, 0xB0, 101, 0), event(0, 0xB0, 100, 1), event(0, 0xB0, 6, 12)}, 0, 2},
      {"NRPN 0 data 12", {event(0, 0xB0, 99, 0), event(0, 0xB0, 98, 0), event(0, 0xB0, 6, 12)}, 0, 2},
      {"RPN then NRPN", {event(0, 0xB0, 101, 0), event(0, 0xB0, 100, 0), event(0, 0xB0, 98, 0), event(0, 0xB0, 6, 12)},
       0, 2},
  };
  for (const Case &c : cases) {
    const ChannelView v = run_events(c.events);
    EXPECT_EQ(v.bend, c.bend) << c.name;
    EXPECT_EQ(v.bend_range, c.range) << c.name;
  }
}

TEST_F(TsdMidiInputTest, ControllersChangeTheirChannel) {
  // The untouched channel serves as the baseline, so the cases without effect need no list of
  // default values.
  const ChannelView fresh = run_events({});
  // Volume is the product main x expression x 127 / 127^2. With the expression at 32 and the main
  // volume at its starting 100, that is 406400 / 16129 = 25. The two bank controllers each write
  // one byte, so 32 with value 2 gives 0x200.
  struct Case {
    const char *name;
    u32 event;
    bool (*check)(const ChannelView &v, const ChannelView &fresh);
  } const cases[] = {
      {"volume", event(0, 0xB0, 7, 64),
       [](const ChannelView &v, const ChannelView &) { return v.main_volume == 64 && v.volume == 64 * 127 * 127 / 16129; }},
      {"expression", event(0, 0xB0, 11, 32),
       [](const ChannelView &v, const ChannelView &) { return v.expression == 32 && v.volume == 100 * 32 * 127 / 16129; }},
      {"pan", event(0, 0xB0, 10, 100), [](const ChannelView &v, const ChannelView &) { return v.pan == 99 * 65536; }},
      {"pan 0", event(0, 0xB0, 10, 0), [](const ChannelView &v, const ChannelView &) { return v.pan == 0; }},
      {"bank low byte", event(0, 0xB0, 0, 5), [](const ChannelView &v, const ChannelView &) { return v.bank == 5; }},
      {"bank high byte", event(0, 0xB0, 32, 2), [](const ChannelView &v, const ChannelView &) { return v.bank == 0x200; }},
      {"sustain on", event(0, 0xB0, 64, 64),
       [](const ChannelView &v, const ChannelView &) { return (v.flags & TSD_CH_SUSTAIN) != 0; }},
      {"reverb on", event(0, 0xB0, 91, 100),
       [](const ChannelView &v, const ChannelView &f) { return v.effect == (f.effect | TSD_FX_WET); }},
      {"modulation: nothing", event(0, 0xB0, 1, 100),
       same},
      {"controller 38: no entry", event(0, 0xB0, 38, 100),
       same},
      {"controller 200: beyond the table", event(0, 0xB0, 200, 100),
       same},
      {"channel 2 of a 2-channel device", event(0, 0xB2, 7, 1),
       same},
      {"port 1 of a 2-channel device", event(1, 0xE0, 0, 0),
       same},
      {"a system status", event(0, 0xF0, 7, 1),
       same},
  };
  for (const Case &c : cases) EXPECT_TRUE(c.check(run_events({c.event}), fresh)) << c.name;
}

// A note on with velocity 0 leaves the voices as a note off does.
TEST_F(TsdMidiInputTest, NoteOnWithVelocityZeroIsANoteOff) {
  // What the two kinds of note end are compared by.
  struct Seen {
    u32 key_word;
    u16 events, state;
    bool linked;
  };
  // Plays the same note in a fresh driver and ends it with the given status and velocity, so a
  // difference between two results can only come from that last event.
  auto play = [](u8 off_status, u8 off_velocity) {
    Seen s{};
    zt::tsd_job([&] {
      zt::tsd_start();
      zt::tsd_rig_bank();
      zt::tsd_manual();
      TsdMidiDevice *d = iop_TsdMakeMidiSequenceRec(1);
      // Bank and program have to be chosen before the note, which needs them to find its wave.
      iop_TsdMidiEventDecode(d, event(0, 0xB0, 0, zt::TSD_RIG_BANK));
      iop_TsdMidiEventDecode(d, event(0, 0xC0, 0, 0));
      iop_TsdMidiEventDecode(d, event(0, 0x90, 60, 100));
      // Lets the note on take effect before the note off is decoded.
      zt::tsd_ticks(1);
      TsdVoice *v = d->channel[0].voices;
      ASSERT_NE(v, nullptr);
      iop_TsdMidiEventDecode(d, event(0, off_status, 60, off_velocity));
      // The low byte of the key word is left out of the comparison. The record is taken before the
      // device is disposed of.
      s = {v->key_word & ~0xFFu, v->events, v->state, v->channel == &d->channel[0]};
      iop_TsdDisposeMidiDevice(d);
      iop_TsdMidi.device = nullptr;
      zt::tsd_stop();
    });
    return s;
  };
  const Seen off = play(0x80, 64), zero = play(0x90, 0);
  EXPECT_EQ(zero.key_word, off.key_word);
  EXPECT_EQ(zero.events, off.events);
  EXPECT_EQ(zero.state, off.state);
  EXPECT_EQ(zero.linked, off.linked);
  // Without this, two calls that both did nothing would also compare equal.
  EXPECT_TRUE(off.events & TSD_EV_KEYOFF);
}

// A debug wave key-on record.
std::vector<u8> deb_record(u8 wave, u8 low, u8 high, u8 key = 60) {
  // Fields not set below stay 0. Equal low and high voice numbers pin the note to one voice, which
  // lets a test predict where it plays.
  std::vector<u8> r(TSD_DEB_RECORD, 0);
  r[TSD_DEB_BANK] = zt::TSD_RIG_BANK;
  r[TSD_DEB_WAVE] = wave;
  r[TSD_DEB_MASK] = 0xFF;
  r[TSD_DEB_KEY] = key;
  r[TSD_DEB_KEY_OFFSET] = 2;
  r[TSD_DEB_VELOCITY] = 100;
  r[TSD_DEB_VOLUME] = 90;
  r[TSD_DEB_PAN] = 64;
  r[TSD_DEB_LOW_VOICE] = low;
  r[TSD_DEB_HIGH_VOICE] = high;
  r[TSD_DEB_ADSR1] = 0xFF;
  // ADSR2 is stored low byte first, so 0xC6 and then 0x5F read back as 0x5FC6.
  r[TSD_DEB_ADSR2 + 1] = 0x5F;
  r[TSD_DEB_ADSR2] = 0xC6;
  return r;
}

TEST_F(TsdMidiInputTest, DebugKeyOnsPlayEachRecordTheyCanAndKeyOffByTag) {
  // In the last case the count asks for two records but one is sent: the whole packet is refused,
  // including the record that did arrive. A record that fails by itself, through its voice range
  // or wave number, is skipped alone.
  struct Case {
    const char *name;
    std::vector<std::vector<u8>> records;
    s32 count;        // sent in the packet
    u32 held_extra;   // bytes sent beyond count x 92 (negative: fewer)
    // In the order of the channel's list, where the voice keyed last comes first: records for 10
    // and 20 give 20, 10.
    std::vector<s32> voices;  // keyed, by number
  } const cases[] = {
      {"two records", {deb_record(0, 10, 10), deb_record(0, 20, 20)}, 2, 0, {20, 10}},
      {"an empty voice range plays nothing, the others still play",
       {deb_record(0, 30, 29), deb_record(0, 11, 11)}, 2, 0, {11}},
      {"a wave beyond the bank", {deb_record(7, 12, 12), deb_record(0, 13, 13)}, 2, 0, {13}},
      {"a count beyond the bytes sent", {deb_record(0, 10, 10)}, 2, 0, {}},
  };
  for (const Case &c : cases) {
    std::vector<s32> keyed;
    u32 tag_word = 0, keyoff_events = 0;
    zt::StderrCapture quiet;
    zt::tsd_job([&] {
      zt::tsd_start();
      zt::tsd_rig_bank();
      zt::tsd_manual();
      iop_TsdDebOpenDevice();
      ASSERT_NE(deb.channel, nullptr);
      std::vector<u8> bytes;
      for (const auto &r : c.records) bytes.insert(bytes.end(), r.begin(), r.end());
      zt::PageEnd page(2);
      // The records end right at the inaccessible page, so reading one byte too many faults
      // instead of passing unnoticed.
      const u8 *at = page.place(bytes);
      iop_TsdDebWaveKeyon(at, (u32)bytes.size(), c.count, 0x77);
      for (const TsdVoice *v = deb.channel->voices; v; v = v->next) {
        keyed.push_back(v->number);
        tag_word = v->tag;
      }
      if (const TsdVoice *v = deb.channel->voices) {
        const s16 note = v->note;
        // The key and its offset are added and held in 256ths of a semitone: (60 + 2) x 256 =
        // 15872.
        EXPECT_EQ(note, (60 + 2) * 256) << c.name;
        EXPECT_EQ(v->velocity_volume, 100 * 90) << c.name;
        EXPECT_EQ(v->adsr2, 0x5FC6) << c.name;
      }
      iop_TsdDebWaveKeyoff(0x77);
      // Key-off marks the event and also clears the tag, so both are required of a voice for it to
      // count.
      for (const TsdVoice *v = deb.channel->voices; v; v = v->next)
        if ((v->events & TSD_EV_KEYOFF) && !v->tag) ++keyoff_events;
      iop_TsdDebCloseDevice();
      zt::tsd_stop();
    });
    EXPECT_EQ(keyed, c.voices) << c.name;
    if (!c.voices.empty()) {
      EXPECT_EQ(tag_word, 0x77u) << c.name;
      EXPECT_EQ(keyoff_events, c.voices.size()) << c.name;
    }
  }
}

// The preview: an effect record copied and played on the effect sequence's
// last tracks; more tracks than the sequence has are refused.
TEST_F(TsdMidiInputTest, TheEffectPreviewPlaysItsCopyOrRefusesIt) {
  // The track count in the record and the streams behind it are set apart, so a record can claim
  // 45 tracks while carrying one.
  struct Case {
    const char *name;
    int tracks;  // in the record
    int sent_tracks;  // streams present
    bool plays;
  } const cases[] = {
      {"one track", 1, 1, true},
      {"two tracks", 2, 2, true},
      {"45 tracks", 45, 1, false},
  };
  for (const Case &c : cases) {
    std::vector<int> playing;
    zt::StderrCapture quiet;
    zt::SedsFile f;
    zt::SedsEffect e;
    e.track_count = c.tracks;
    for (int i = 0; i < c.sent_tracks; ++i) e.tracks.push_back(zt::seds_note_track((u8)i, 48));
    f.effects = {e};
    const zt::SedsBuilt built = zt::seds_build(f);
    // Only the effect's record and what follows it are sent, without the file's leading part.
    const std::vector<u8> record(built.bytes.begin() + built.records[0], built.bytes.end());
    zt::tsd_job([&] {
      zt::tsd_start();
      zt::tsd_rig_bank();
      zt::tsd_manual();
      zt::PageEnd page(2);
      const u8 *at = page.place(record);
      iop_TsdDebAddEffect(at, (u32)record.size(), (s32)record.size(), 0x00990001, zt::TSD_RIG_BANK);
      const TsdSequence *q = w.effect_sequence;
      // Collects track numbers in ascending order, so back() below is the highest track in use.
      for (u32 i = 0; i < q->track_count; ++i)
        if (q->tracks[i].flags) playing.push_back((int)i);
      // A second preview replaces the first.
      iop_TsdDebAddEffect(at, (u32)record.size(), (s32)record.size(), 0x00990002, zt::TSD_RIG_BANK);
      // One byte fewer is reported than the record claims to have. The refusal must also leave no
      // preview from the earlier calls, which is why deb.effect is expected to be null even where
      // the second one played.
      iop_TsdDebAddEffect(at, (u32)record.size() - 1, (s32)record.size(), 0x00990003, zt::TSD_RIG_BANK);
      EXPECT_EQ(deb.effect, nullptr) << c.name << ": a size beyond what came";
      zt::tsd_stop();
    });
    if (!c.plays) {
      EXPECT_TRUE(playing.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(playing.size(), (size_t)c.tracks) << c.name;
    // With the number of tracks checked above, this shows that the preview reaches up to the
    // sequence's last track.
    EXPECT_EQ(playing.back(), TSD_EFFECT_TRACK_COUNT - 1) << c.name;
  }
}

}  // namespace
