// The sequence commands: every command of the table run on a track (operand
// bytes in, record fields out), the two tables, and the effect interpreter
// with its look-ahead, its slurs and its gates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_lfo.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_sequence_internal.h"
#include "platform/sound/driver/tsd_voice.h"
#include "platform/sound/driver/tsd_work.h"
#include "support/capture.h"
#include "support/smdm_sequence.h"
#include "support/tsd_rig.h"

namespace {

// Runs sequence bytes through the driver's interpreters and compares the records they leave with
// worked values. The command table takes the same baseline for each row, applies the row's setup,
// executes one command and keeps copies in an After, which the row's check reads once the driver
// has stopped. A second test pins the look-ahead lengths and handlers for 0x80 to 0xFF. The last
// two drive whole effect tracks tick by tick, where those lengths decide how far a note sees
// ahead. Driver state is global, so it is touched inside zt::tsd_job only.
class TsdSeqCommands : public ::testing::Test {
 protected:
  void SetUp() override { zt::iop_rig_reset(); }
};

TsdWork &w = iop_TsdWork;

// What a command left behind: copies of the records (offsets for the
// positions inside the command's bytes).
struct After {
  // The row's bytes live for one pass of the loop, so pointers inside the copied records dangle by
  // the time a check runs. Checks must use the offsets in this struct for positions and never
  // follow a pointer in seq, track, channel or voice.
  ptrdiff_t next;  // where reading goes on, from the command byte
  TsdSequence seq;
  TsdTrack track;
  TsdChannel channel;
  u32 device_flags;
  u8 device_volume;
  TsdVoice voice;  // the first of the channel's two voices
  u32 voices;      // still on the channel
  // Taken from the loop entry of the level left after the command, or from entry 0 when no loop is
  // open.
  ptrdiff_t repeat, loop_top, loop_exit;  // -1: none
  s8 seq_error;
};

// Runs inside the job, after the baseline and after the track has been pointed at the bytes, so it
// can override either and can aim loop or repeat pointers into them.
typedef void (*Setup)(TsdSequence *q, TsdTrack *t, TsdChannel *c, const u8 *bytes);
// Runs after tsd_stop, so it may look at the copies in After but not at the live driver records.
typedef void (*Check)(const After &a);

struct CommandCase {
  const char *name;
  std::vector<u8> bytes;
  Setup setup;
  Check check;
};

// The baseline before every command: the track and channel as a start
// leaves them, and a few fields set apart from their defaults.
void baseline(TsdSequence *q, TsdTrack *t, TsdChannel *c) {
  // The two init calls below supply the defaults that many rows count from: tempo 120, octave 60,
  // volume 100, pan 63, bank 1 and 96 ticks per beat. Fields set here must come after those calls
  // or they would be overwritten.
  t->flags = 0;
  iop_TsdInitSequence(q);
  iop_TsdInitMusicTrackRec(q);
  q->flags = TSD_SEQ_PLAYING;
  // The 0x93 rows compare their operand with this value: 3 jumps, 4 falls through.
  q->signal = 3;
  // Two below the top of a six-bit clock, so that adding 5 has to wrap: 0x3E + 5 = 0x43, which
  // leaves 0x03.
  q->noise_clock = 0x3E;
  // Different values on purpose: 0x80 and 0x82 to 0x83 start from one or the other, and equal ones
  // would hide a mix-up.
  t->last_delta = 20;
  t->last_length = 30;
  // Alternating bits in both envelope words, so that a command which spills out of its own field
  // changes a neighbouring bit and fails the comparison.
  c->adsr1 = 0x5555;
  c->adsr2 = 0xAAAA;
  c->transpose = 0x0100;
  // Both flags start on, because 0x88 and 0xF8 are expected to clear them.
  c->flags = TSD_CH_LEGATO | TSD_CH_SUSTAIN;
  // Two voices, so that a command has a list to walk. Each one starts with zero envelope words, no
  // dirty bits and no events, so anything found there afterwards was put there by the command.
  for (int i = 0; i < 2; ++i) {
    TsdVoice *v = &w.voice[40 + i];
    // Links the voice anew for each row, which relies on the cutoff at the end of the previous row
    // having taken it off the channel.
    iop_TsdLinkChannelVoice(c, v);
    v->key_word = 0x1FF;
    v->adsr1 = v->adsr2 = 0;
    v->dirty = 0;
    v->events = 0;
    v->effect = c->effect;
    v->state = 0;
  }
}

#define NO_SETUP nullptr

// One row for each behaviour, not for each command: edge cases such as operand 0, a clamp or a
// wrap have rows of their own. The byte list is also the whole chunk, so its length decides
// whether a command is cut short, and spare 0xEE bytes show that an operand is not read.
const CommandCase CASES[] = {
    // time
    {"0x80 delta from the last length", {0x80}, NO_SETUP,
     [](const After &a) {
       // The last length of 30 becomes the wait and also the new last delta, which was 20. A
       // following 0x81 would therefore wait 30.
       EXPECT_EQ(a.next, 1);
       EXPECT_EQ(a.track.wait, 30);
       EXPECT_EQ(a.track.last_delta, 30);
     }},
    {"0x81 wait of the last delta", {0x81}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 1);
       EXPECT_EQ(a.track.wait, 20);
       EXPECT_EQ(a.track.last_delta, 20);
     }},
    {"0x82 last delta + d", {0x82, 0xFB}, NO_SETUP,
     [](const After &a) {
       // The operand is signed: 0xFB is -5, and 20 - 5 = 15.
       EXPECT_EQ(a.next, 2);
       EXPECT_EQ(a.track.wait, 15);
       EXPECT_EQ(a.track.last_delta, 15);
     }},
    {"0x83 last length + d", {0x83, 5}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 2);
       EXPECT_EQ(a.track.wait, 35);
       EXPECT_EQ(a.track.last_delta, 35);
     }},
    {"0x84 delta of a byte", {0x84, 200}, NO_SETUP, [](const After &a) {
       // Unsigned here, unlike 0x82: as a signed byte 200 would be -56.
       EXPECT_EQ(a.next, 2);
       EXPECT_EQ(a.track.wait, 200);
     }},
    {"0x85 delta of 16 bits", {0x85, 0x34, 0x12}, NO_SETUP,
     [](const After &a) {
       // Low byte first, as in the 24-bit form below, where 1, 2, 3 gives 0x030201.
       EXPECT_EQ(a.next, 3);
       EXPECT_EQ(a.track.wait, 0x1234);
       EXPECT_EQ(a.track.last_delta, 0x1234);
     }},
    {"0x86 delta of 24 bits", {0x86, 1, 2, 3}, NO_SETUP, [](const After &a) {
       EXPECT_EQ(a.next, 4);
       EXPECT_EQ(a.track.wait, 0x030201);
     }},
    {"0x88 rest", {0x88, 0x10, 0x00},
     [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *) { t->flags |= 0x0B00; },
     [](const After &a) {
       // The rows whose message starts with "reads" are ones where the interpreter consumes a
       // different number of bytes than the look-ahead table gives. Here it reads 3 while the
       // table says 2.
       EXPECT_EQ(a.next, 3) << "reads 3";
       EXPECT_EQ(a.track.wait, 16);
       // Compared as a whole, so this also shows that the 0x0B00 bits set beforehand are gone.
       EXPECT_EQ(a.track.flags, TSD_TRACK_ACTIVE | TSD_TRACK_REST);
       EXPECT_EQ(a.channel.flags & (TSD_CH_LEGATO | TSD_CH_SUSTAIN), 0u);
     }},
    {"0x89 tie", {0x89, 5, 0}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 3);
       EXPECT_EQ(a.track.wait, 5);
       EXPECT_EQ(a.track.flags & TSD_TRACK_TIE, TSD_TRACK_TIE);
     }},
    // flow
    {"0x90 stop without a repeat", {0x90}, NO_SETUP,
     [](const After &a) {
       // The returned position does not move on, and the cleared flags are what ends the track.
       EXPECT_EQ(a.next, 0) << "its own address";
       EXPECT_EQ(a.track.flags, 0);
       EXPECT_EQ(a.voices, 0u) << "the channel cut off";
     }},
    {"0x90 stop with a repeat", {0x90, 0, 0, 0, 0, 0x84, 1},
     [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *b) {
       // Offset 5 is where 0x91 would have marked the repeat. The operand zeros between are never
       // executed.
       t->repeat = b + 5;
       t->repeat_count = 2;
       t->saved_octave = 48;
     },
     [](const After &a) {
       EXPECT_EQ(a.next, 5);
       // The count goes up from 2 to 3 with each return. The octave comes back from the saved 48,
       // and the delta and length memories of 20 and 30 are zeroed.
       EXPECT_EQ(a.track.repeat_count, 3);
       EXPECT_EQ(a.track.octave, 48);
       EXPECT_EQ(a.track.last_delta, 0);
       EXPECT_EQ(a.track.last_length, 0);
       EXPECT_EQ(a.track.flags & TSD_TRACK_ACTIVE, TSD_TRACK_ACTIVE);
     }},
    {"0x91 repeat", {0x91}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 1);
       // The mark is the byte after the command. Octave, last delta and last length are put into
       // the state that 0x90 restores when it comes back here, so relative timing reads the same
       // on the first pass and on later ones.
       EXPECT_EQ(a.repeat, 1);
       EXPECT_EQ(a.track.saved_octave, 60);
       EXPECT_EQ(a.track.last_delta, 0);
       EXPECT_EQ(a.track.last_length, 0);
     }},
    {"0x92 jump", {0x92, 5, 0, 0, 0, 0x84, 1}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 5); }},
    {"0x93 if on the signal", {0x93, 3, 5, 0, 0, 0x84, 1}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 5); }},
    {"0x93 if not on the signal", {0x93, 4, 5, 0, 0, 0x84, 1}, NO_SETUP,
     [](const After &a) { EXPECT_EQ(a.next, 4); }},
    {"0x94 octave", {0x94, 3}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.track.octave, 36); }},
    {"0x95 octave up by", {0x95, 2}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.track.octave, 84); }},
    {"0x95 octave wraps at 128", {0x95, 6}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.track.octave, 4); }},
    {"0x96 octave up", {0x96}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.track.octave, 72); }},
    {"0x97 octave down", {0x97}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.track.octave, 48); }},
    {"0x98 loop top", {0x98, 3}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 2);
       EXPECT_EQ(a.track.loop_level, 0);
       // Three passes leave 2, because the pass now beginning is already counted. With operand 0
       // the same subtraction gives 255 left, 256 passes in all.
       EXPECT_EQ(a.track.loop[0].remaining, 2);
       EXPECT_EQ(a.loop_top, 2);
       // The exit is unknown until the loop end has been reached once, which matters to 0x9A
       // below.
       EXPECT_EQ(a.loop_exit, -1);
       EXPECT_EQ(a.track.loop[0].top_octave, 60);
     }},
    {"0x98 with 0 passes 256 times", {0x98, 0}, NO_SETUP,
     [](const After &a) { EXPECT_EQ(a.track.loop[0].remaining, 255); }},
    {"0x98 a fifth level is ignored", {0x98, 3},
     [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *) { t->loop_level = 3; },
     [](const After &a) {
       EXPECT_EQ(a.next, 2);
       // Levels run from 0 to 3. The extra loop top is consumed and reported through seq_error,
       // but it opens no level and overwrites none.
       EXPECT_EQ(a.track.loop_level, 3);
       EXPECT_EQ(a.seq_error, 64);
       EXPECT_EQ(a.track.flags & TSD_TRACK_ACTIVE, TSD_TRACK_ACTIVE) << "the track goes on";
     }},
    {"0x99 loop end with passes left", {0x99, 0, 0, 0},
     [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *b) {
       t->loop_level = 0;
       // The values are passes remaining, octave at the top, octave at the end, a field that is 0
       // throughout this table, then the top and the exit position.
       t->loop[0] = TsdLoop{1, 48, 0, 0, b + 2, nullptr};
     },
     [](const After &a) {
       // One pass left becomes 0 and reading goes back to offset 2. The way out is recorded
       // meanwhile: exit offset 1 and the current octave 60, while the octave itself returns to
       // the 48 saved at the top.
       EXPECT_EQ(a.next, 2) << "the top";
       EXPECT_EQ(a.track.loop[0].remaining, 0);
       EXPECT_EQ(a.loop_exit, 1) << "after the loop end";
       EXPECT_EQ(a.track.loop[0].end_octave, 60);
       EXPECT_EQ(a.track.octave, 48);
       EXPECT_EQ(a.track.loop_level, 0);
     }},
    {"0x99 loop end on the last pass", {0x99},
     [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *b) {
       t->loop_level = 1;
       t->loop[1] = TsdLoop{0, 48, 0, 0, b, nullptr};
     },
     [](const After &a) {
       EXPECT_EQ(a.next, 1);
       // With no passes left the level closes, from 1 to 0, and the octave stays at 60 instead of
       // going back to the 48 of the top.
       EXPECT_EQ(a.track.loop_level, 0);
       EXPECT_EQ(a.track.octave, 60);
     }},
    {"0x99 loop end with no loop", {0x99}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 1);
       EXPECT_EQ(a.track.loop_level, TSD_NO_LOOP);
     }},
    {"0x9A escape on the last pass", {0x9A, 0, 0, 0, 0, 0, 0x84, 1},
     [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *b) {
       t->loop_level = 0;
       t->loop[0] = TsdLoop{0, 48, 36, 0, b, b + 6};
     },
     [](const After &a) {
       // The escape takes the exit at offset 6 and the end octave 36 that an earlier pass through
       // 0x99 recorded, then closes the level just as the loop end would have.
       EXPECT_EQ(a.next, 6);
       EXPECT_EQ(a.track.octave, 36);
       EXPECT_EQ(a.track.loop_level, TSD_NO_LOOP);
     }},
    {"0x9A escape before the last pass", {0x9A},
     [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *b) {
       t->loop_level = 0;
       t->loop[0] = TsdLoop{1, 48, 36, 0, b, b};
     },
     [](const After &a) {
       EXPECT_EQ(a.next, 1);
       // With a pass still to come the escape does nothing: the loop stays open and the octave
       // keeps its 60.
       EXPECT_EQ(a.track.loop_level, 0);
       EXPECT_EQ(a.track.octave, 60);
     }},
    {"0x9A escape before its loop end ran", {0x9A},
     [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *b) {
       t->loop_level = 0;
       t->loop[0] = TsdLoop{0, 48, 36, 0, b, nullptr};
     },
     [](const After &a) {
       // In a loop whose first pass is also its last no exit has been recorded, so there is
       // nowhere to jump. The null exit must be tested before use, and the level stays open for
       // the real loop end.
       EXPECT_EQ(a.next, 1) << "stepped over";
       EXPECT_EQ(a.track.loop_level, 0);
     }},
    // tempo and position
    {"0x9C tempo", {0x9C, 150}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.seq.tempo, 150 << 16);
       // Tempo is held with 16 fraction bits. The increment is 150 * 53687 >> 8 = 31457, the
       // formula that the next row spells out.
       EXPECT_EQ(a.seq.increment, 31457);
     }},
    {"0x9D tempo up", {0x9D, 10}, NO_SETUP,
     [](const After &a) {
       // The operand adds to the default tempo: 120 + 10 = 130.
       EXPECT_EQ(a.seq.tempo, 130 << 16);
       EXPECT_EQ(a.seq.increment, (130 * 53687) >> 8);
     }},
    {"0xA0 measure 6/8", {0xA0, 8, 6}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 3);
       // The unit comes before the beats in the bytes. A unit of 8 halves the default 96 ticks per
       // beat to 48.
       EXPECT_EQ(a.seq.ticks_per_beat, 48);
       EXPECT_EQ(a.seq.beats_per_measure, 6);
       EXPECT_EQ(a.seq.signature_unit, 8);
       EXPECT_EQ(a.seq.signature_beats, 6);
     }},
    {"0xA0 unit 0 keeps the ticks per beat", {0xA0, 0, 3}, NO_SETUP,
     [](const After &a) {
       // A unit of 0 cannot be divided by, so only the beats change.
       EXPECT_EQ(a.seq.ticks_per_beat, 96);
       EXPECT_EQ(a.seq.beats_per_measure, 3);
     }},
    {"0xA1 position", {0xA1, 3, 2, 0xEE}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 3) << "reads 3";
       // Measure and beat count from 1 in the bytes and from 0 in the record: 3 becomes 2, 2
       // becomes 1.
       EXPECT_EQ(a.seq.measure, 2);
       EXPECT_EQ(a.seq.beat, 1);
       EXPECT_EQ(a.seq.tick, 0);
     }},
    {"0xA6 master fader over seconds", {0xA6, 64, 2, 0xEE}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 3) << "reads 3";
       EXPECT_EQ(a.seq.volume.target, 64 << 16);
       // The fader runs at 500 steps a second, so 2 seconds are 1000 steps and 255 seconds are
       // 127500. From 127 down to 64 is 63 units of 65536, or -4128 a step after the division
       // truncates.
       EXPECT_EQ(a.seq.volume.remaining, 1000u);
       EXPECT_EQ(a.seq.volume.step, -63 * 65536 / 1000);
       EXPECT_EQ(a.seq.volume.value, 127 << 16);
     }},
    {"0xA6 master fader of 255 seconds", {0xA6, 0, 255}, NO_SETUP,
     [](const After &a) { EXPECT_EQ(a.seq.volume.remaining, 127500u); }},
    {"0xA6 master fader at once", {0xA6, 0, 0}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.seq.volume.value, 0);
       EXPECT_EQ(a.seq.volume.remaining, 0u);
       EXPECT_EQ(a.device_volume, 127) << "the device volume follows only a fade";
     }},
    // the sound source
    {"0xA8 bank low byte", {0xA8, 0x34}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.bank, 0x0034); }},
    {"0xA9 bank high byte", {0xA9, 0x12}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.bank, 0x1201); }},
    {"0xAA wave", {0xAA, 0}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.channel.kind, TSD_SOURCE_WAVE);
       EXPECT_EQ(a.channel.wave, 0);
       // 255 stands for no program, since a channel plays either a wave or a program.
       EXPECT_EQ(a.channel.program, 255);
     }},
    {"0xAB wave of a bank", {0xAB, 0, 0x12, 0x34}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 4);
       // The bank comes high byte first here, unlike the 16-bit times.
       EXPECT_EQ(a.channel.bank, 0x1234);
       // The bank number is stored even though the lookup fails; the channel is just left without
       // a source.
       EXPECT_EQ(a.channel.kind, TSD_SOURCE_NONE) << "no such bank";
     }},
    {"0xAB wave of the loaded bank", {0xAB, 0, 0, 1}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.channel.bank, 1);
       EXPECT_EQ(a.channel.kind, TSD_SOURCE_WAVE);
     }},
    {"0xAC program", {0xAC, 0}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.channel.kind, TSD_SOURCE_PROGRAM);
       EXPECT_EQ(a.channel.program, 0);
     }},
    {"0xAC missing program", {0xAC, 5}, NO_SETUP,
     [](const After &a) {
       // A failed lookup also takes away the source the channel had, so a later note cannot play
       // the old program.
       EXPECT_EQ(a.channel.kind, TSD_SOURCE_NONE);
       EXPECT_EQ(a.channel.program, 255);
     }},
    {"0xAE random note on", {0xAE, 1, 40, 41}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 4);
       EXPECT_EQ(a.channel.flags & 0x30, 0x30u);
       EXPECT_EQ(a.channel.random_low, 40);
       EXPECT_EQ(a.channel.random_high, 41);
     }},
    {"0xAE random note off", {0xAE, 0, 40, 41},
     [](TsdSequence *, TsdTrack *, TsdChannel *c, const u8 *) { c->flags |= 0x30; },
     [](const After &a) { EXPECT_EQ(a.channel.flags & 0x30, 0u); }},
    // envelope: the channel's word and every voice's, marked dirty
    {"0xB0 nothing", {0xB0}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 1);
       EXPECT_EQ(a.channel.adsr1, 0x5555);
     }},
    {"0xB1 nothing", {0xB1, 1, 2, 3}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 4);
       EXPECT_EQ(a.channel.adsr2, 0xAAAA);
     }},
    {"0xB2 attack rate", {0xB2, 0x7F}, NO_SETUP,
     [](const After &a) {
       // The rate fills bits 8 to 14 and leaves bit 15, the attack mode, alone: 0x5555 becomes
       // 0x7F55. The other bits of this word are the decay rate in 4 to 7 and the sustain level in
       // 0 to 3.
       EXPECT_EQ(a.channel.adsr1, 0x7F55);
       EXPECT_EQ(a.voice.adsr1, 0x7F55);
       EXPECT_EQ(a.voice.dirty, TSD_DIRTY_ADSR1);
     }},
    {"0xB3 decay rate", {0xB3, 0xA}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.voice.adsr1, 0x55A5); }},
    {"0xB4 sustain level", {0xB4, 0xC}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.adsr1, 0x555C); }},
    {"0xB5 sustain rate", {0xB5, 0x7F}, NO_SETUP,
     [](const After &a) {
       // The rate covers bits 6 to 12. 0xAAAA with those seven bits set is 0xBFEA, and the release
       // bits 0 to 5 stay as they were.
       EXPECT_EQ(a.channel.adsr2, 0xBFEA);
       EXPECT_EQ(a.voice.adsr2, 0xBFEA);
       EXPECT_EQ(a.voice.dirty, TSD_DIRTY_ADSR2);
     }},
    {"0xB6 release rate", {0xB6, 0x1F}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.adsr2, 0xAABF); }},
    {"0xB7 decay rate and sustain level", {0xB7, 3, 4}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 3);
       // Both nibbles of the low byte are replaced at once, 3 above 4, and the attack half 0x55 is
       // untouched.
       EXPECT_EQ(a.channel.adsr1, 0x5534);
     }},
    {"0xB8 attack mode", {0xB8, 1}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.adsr1, 0xD555); }},
    {"0xB9 sustain mode", {0xB9, 2}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.adsr2, 0x6AAA); }},
    {"0xBA release mode", {0xBA, 0}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.adsr2, 0xAA8A); }},
    // the track's playing
    {"0xBB priority", {0xBB, 0x37}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.track.priority, 7); }},
    {"0xBC gate time", {0xBC, 12}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.track.gate_ratio, 12); }},
    {"0xBF sustain on", {0xBF, 100},
     [](TsdSequence *, TsdTrack *, TsdChannel *c, const u8 *) { c->flags = 0; },
     [](const After &a) {
       EXPECT_EQ(a.next, 2) << "reads 2";
       EXPECT_EQ(a.channel.flags, TSD_CH_SUSTAIN);
     }},
    {"0xBF sustain off sends the pending key-offs", {0xBF, 10},
     [](TsdSequence *, TsdTrack *, TsdChannel *c, const u8 *) {
       c->flags = TSD_CH_SUSTAIN;
       // Stands for a key that was released while the sustain held it. Lifting the sustain has to
       // turn this state into a key-off event, or the note would hang.
       w.voice[40].state = TSD_VOICE_KEYOFF_PENDING;
     },
     [](const After &a) {
       EXPECT_EQ(a.channel.flags, 0u);
       EXPECT_EQ(a.voice.events & TSD_EV_KEYOFF, TSD_EV_KEYOFF);
     }},
    {"0xC0 slur on", {0xC0}, NO_SETUP,
     [](const After &a) { EXPECT_EQ(a.track.flags & TSD_TRACK_SLUR_MODE, TSD_TRACK_SLUR_MODE); }},
    {"0xC1 slur off", {0xC1}, [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *) { t->flags |= 0x0800; },
     [](const After &a) { EXPECT_EQ(a.track.flags & TSD_TRACK_SLUR_MODE, 0); }},
    // hardware effects
    {"0xC2 pitch modulation on", {0xC2}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.channel.effect, TSD_FX_DRY | TSD_FX_PMON);
       EXPECT_EQ(a.voice.effect, TSD_FX_DRY | TSD_FX_PMON);
       EXPECT_EQ(a.voice.dirty, TSD_DIRTY_PMON);
     }},
    {"0xC3 pitch modulation off", {0xC3},
     [](TsdSequence *, TsdTrack *, TsdChannel *c, const u8 *) { iop_TsdSetChannelHWEffectOn(c, 1, 0); },
     [](const After &a) {
       EXPECT_EQ(a.channel.effect, TSD_FX_DRY);
       EXPECT_EQ(a.voice.dirty, TSD_DIRTY_PMON);
     }},
    {"0xC4 noise clock", {0xC4, 0x20}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.seq.noise_clock, 0x20);
       // Setting the clock switches noise on for the channel as well; no separate 0xC6 is needed.
       EXPECT_EQ(a.channel.effect & TSD_FX_NOISE, TSD_FX_NOISE);
       EXPECT_EQ(a.voice.dirty, TSD_DIRTY_NOISE);
     }},
    {"0xC5 noise clock up", {0xC5, 5}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.seq.noise_clock, 0x03); }},
    {"0xC5 noise clock down", {0xC5, 0xFE}, NO_SETUP,
     [](const After &a) {
       // 0xFE is -2, so 0x3E becomes 0x3C. The row before goes the other way and wraps to 0x03.
       EXPECT_EQ(a.seq.noise_clock, 0x3C);
       EXPECT_EQ(a.channel.effect & TSD_FX_NOISE, TSD_FX_NOISE);
     }},
    {"0xC6 noise on", {0xC6}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.voice.effect & TSD_FX_NOISE, TSD_FX_NOISE); }},
    {"0xC7 noise off", {0xC7},
     [](TsdSequence *, TsdTrack *, TsdChannel *c, const u8 *) { iop_TsdSetChannelHWEffectOn(c, 2, 0); },
     [](const After &a) { EXPECT_EQ(a.voice.effect & TSD_FX_NOISE, 0); }},
    {"0xC8 reverb parameters", {0xC8, 0x40, 7, 9}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 4);
       // The operand 0x40 becomes the high byte, and both depths get the same value.
       EXPECT_EQ(a.seq.reverb_depth, 0x4000);
       EXPECT_EQ(a.seq.reverb_depth2, 0x4000);
       EXPECT_EQ(a.seq.reverb_delay, 7);
       EXPECT_EQ(a.seq.reverb_feedback, 9);
     }},
    {"0xC9 dry off, wet on", {0xC9, 0, 1}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 3) << "reads 3";
       EXPECT_EQ(a.channel.effect, TSD_FX_WET);
       EXPECT_EQ(a.voice.effect, TSD_FX_WET);
       // One command changes two switches, so both dirty bits have to be set for the change to
       // reach the hardware.
       EXPECT_EQ(a.voice.dirty, TSD_DIRTY_WET | TSD_DIRTY_DRY);
     }},
    {"0xCA wet on", {0xCA}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.effect, TSD_FX_DRY | TSD_FX_WET); }},
    {"0xCB wet off", {0xCB},
     [](TsdSequence *, TsdTrack *, TsdChannel *c, const u8 *) { iop_TsdSetChannelHWEffectOn(c, 4, 0); },
     [](const After &a) { EXPECT_EQ(a.channel.effect, TSD_FX_DRY); }},
    // pitch
    {"0xD0 0xF4 transposes down 12 semitones", {0xD0, 0xF4}, NO_SETUP,
     [](const After &a) {
       // A semitone is 256 units. The value replaces the baseline's 0x0100, while 0xD1 and 0xD2
       // add to it: 2 semitones give 0x0300, and a tune of -1 takes off 8 for 0x00F8.
       EXPECT_EQ(a.channel.transpose, -12 * 256);
       EXPECT_EQ(a.voice.events, TSD_EV_PITCH);
     }},
    {"0xD1 transpose up", {0xD1, 2}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.transpose, 0x0300); }},
    {"0xD2 tune", {0xD2, 0xFF}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.transpose, 0x00F8); }},
    {"0xD3 detune", {0xD3, 0x10, 0}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 3);
       EXPECT_EQ(a.channel.transpose, 0x0110);
     }},
    {"0xD4 bend", {0xD4, 0x00, 0x01},
     [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *) {
       t->fade_flags = TSD_FADE_BEND;
       t->bend.remaining = 9;
     },
     [](const After &a) {
       // The operand 0x0100 is kept with 16 fraction bits, in the track for later sweeps and in
       // the channel for the voices.
       EXPECT_EQ(a.track.bend.value, 256 << 16);
       EXPECT_EQ(a.channel.bend, 256 << 16);
       EXPECT_EQ(a.track.fade_flags, 0) << "the sweep stopped";
       EXPECT_EQ(a.track.bend.remaining, 0u);
       EXPECT_EQ(a.voice.events, TSD_EV_PITCH);
     }},
    {"0xD5 sweep over ticks", {0xD5, 100, 0, 2}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 4);
       // One byte of ticks, then a signed 16-bit target with the low byte first: 0x0200 shifted by
       // 16 is 2 << 24.
       EXPECT_EQ(a.track.bend.target, 2 << 24);
       EXPECT_EQ(a.track.bend.remaining, 100u);
       EXPECT_EQ(a.track.bend.step, (2 << 24) / 100);
       EXPECT_EQ(a.track.fade_flags, TSD_FADE_BEND);
       EXPECT_EQ(a.channel.bend, 0) << "the sweep moves it tick by tick";
     }},
    {"0xD5 sweep back to 0", {0xD5, 10, 0, 0},
     [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *) { t->bend.value = 3 << 24; },
     [](const After &a) {
       EXPECT_EQ(a.track.bend.target, 0);
       // The step follows from the distance still to go, target minus current value, so a sweep
       // towards 0 gets a negative one.
       EXPECT_EQ(a.track.bend.step, -(3 << 24) / 10);
     }},
    {"0xD5 sweep without ticks", {0xD5, 0, 0, 0xFF}, NO_SETUP,
     [](const After &a) {
       // 0xFF00 is -256. With 0 ticks there is nothing to divide by, so the bend jumps to its
       // target and no sweep is started.
       EXPECT_EQ(a.channel.bend, -(1 << 24));
       EXPECT_EQ(a.track.fade_flags, 0);
     }},
    {"0xDD bend off", {0xDD},
     [](TsdSequence *, TsdTrack *t, TsdChannel *c, const u8 *) {
       t->bend.value = c->bend = 5 << 16;
       t->fade_flags = TSD_FADE_BEND;
     },
     [](const After &a) {
       EXPECT_EQ(a.track.bend.value, 0);
       EXPECT_EQ(a.channel.bend, 0);
       EXPECT_EQ(a.track.fade_flags, 0);
     }},
    // LFOs
    {"0xD7 vibrato fade", {0xD7, 4}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.lfo.entry[0].entry.fade, 64); }},
    {"0xD8 vibrato", {0xD8, 10, 16, 3}, NO_SETUP,
     [](const After &a) {
       const TsdLfoEntry &e = a.channel.lfo.entry[0].entry;
       EXPECT_EQ(e.flags, 0x11);
       EXPECT_EQ(e.waveform, 3);
       EXPECT_EQ(e.period, 10);
       // Depth is a step for one tick of the period, hence the division by 10. The total of 16 *
       // 16 * 16384 gives 419430.
       EXPECT_EQ(e.depth, 16 * 16 * 16384 / 10);
       // The delay operand counts in tens: 3 gives 30 here, 1 gives 10 for 0xE4 and 5 gives 50 for
       // 0xF2.
       EXPECT_EQ(e.delay, 30);
       // One bit for each LFO entry in use: vibrato is entry 0, tremolo entry 1 and shake entry 2,
       // which makes the masks 1, 2 and 4.
       EXPECT_EQ(a.channel.lfo.mask, 1);
     }},
    {"0xD9 vibrato of a waveform", {0xD9, 40, 0xFE, 0x12}, NO_SETUP,
     [](const After &a) {
       const TsdLfoEntry &e = a.channel.lfo.entry[0].entry;
       EXPECT_EQ(e.flags, 0x01);
       // The last operand splits into two nibbles: the low one, 2, is the waveform and the high
       // one feeds the flags.
       EXPECT_EQ(e.waveform, 2);
       // The stored period need not be the operand: 40 becomes 80 here, 30 becomes 45 for 0xED and
       // 25 becomes 31 for 0xF1. The depth is divided by the stored value.
       EXPECT_EQ(e.period, 80);
       EXPECT_EQ(e.depth, -65536 / 80);
     }},
    {"0xDA nothing", {0xDA}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 1); }},
    {"0xDB nothing", {0xDB}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 1); }},
    {"0xE3 tremolo fade", {0xE3, 0}, NO_SETUP,
     [](const After &a) { EXPECT_EQ(a.channel.lfo.entry[1].entry.fade, 1024); }},
    {"0xE4 tremolo", {0xE4, 5, 3, 1}, NO_SETUP,
     [](const After &a) {
       const TsdLfoEntry &e = a.channel.lfo.entry[1].entry;
       EXPECT_EQ(e.target, 1);
       EXPECT_EQ(e.waveform, 2);
       EXPECT_EQ(e.depth, 3 * (1 << 23) / 5);
       EXPECT_EQ(e.delay, 10);
       EXPECT_EQ(a.channel.lfo.mask, 2);
     }},
    {"0xE5 tremolo of a waveform", {0xE5, 5, 3, 4}, NO_SETUP,
     [](const After &a) { EXPECT_EQ(a.channel.lfo.entry[1].entry.depth, 3 * (1 << 23) / 4); }},
    {"0xE6 nothing", {0xE6}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 1); }},
    {"0xE7 nothing", {0xE7}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 1); }},
    {"0xEB shake fade", {0xEB, 2}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.lfo.entry[2].entry.fade, 128); }},
    {"0xEC shake", {0xEC, 4, 2, 0}, NO_SETUP,
     [](const After &a) {
       const TsdLfoEntry &e = a.channel.lfo.entry[2].entry;
       EXPECT_EQ(e.target, 2);
       EXPECT_EQ(e.waveform, 3);
       EXPECT_EQ(e.depth, 2 * (1 << 24) / 4);
       EXPECT_EQ(a.channel.lfo.mask, 4);
     }},
    {"0xED shake of a waveform", {0xED, 30, 1, 0x1F}, NO_SETUP,
     [](const After &a) {
       const TsdLfoEntry &e = a.channel.lfo.entry[2].entry;
       EXPECT_EQ(e.flags, 0x01);
       EXPECT_EQ(e.waveform, 15);
       EXPECT_EQ(e.period, 45);
       EXPECT_EQ(e.depth, 1 << 24);
     }},
    {"0xEE nothing", {0xEE}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 1); }},
    {"0xEF nothing", {0xEF}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 1); }},
    {"0xF0 LFO process", {0xF0, 3, 0x16, 1}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.channel.lfo.selected, 3);
       const TsdLfoEntry &e = a.channel.lfo.entry[3].entry;
       EXPECT_EQ(e.flags, 0x01);
       EXPECT_EQ(e.target, 1);
       EXPECT_EQ(e.waveform, 6);
       // 0xF0 only chooses the entry and its shape. The two commands after it act on the entry it
       // selected, so it has to run before them.
       EXPECT_EQ(a.channel.lfo.mask, 0) << "the process alone sets no mask bit";
     }},
    {"0xF1 LFO parameters", {0xF1, 25, 1, 2},
     [](TsdSequence *, TsdTrack *, TsdChannel *c, const u8 *) { tsd_lfo_process(&c->lfo, 3, 0x06, 0); },
     [](const After &a) {
       const TsdLfoEntry &e = a.channel.lfo.entry[3].entry;
       EXPECT_EQ(e.period, 31);
       // The operands 1 and 2 form 0x0102, high byte first, in the upper 16 bits.
       EXPECT_EQ(e.depth, 0x1020000);
     }},
    {"0xF2 LFO delay", {0xF2, 5, 2},
     [](TsdSequence *, TsdTrack *, TsdChannel *c, const u8 *) { tsd_lfo_process(&c->lfo, 1, 0x02, 1); },
     [](const After &a) {
       EXPECT_EQ(a.next, 3);
       EXPECT_EQ(a.channel.lfo.entry[1].entry.delay, 50);
       EXPECT_EQ(a.channel.lfo.entry[1].entry.fade, 128);
     }},
    {"0xF6 nothing", {0xF6, 1}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 2); }},
    {"0xF7 nothing", {0xF7, 1}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 2); }},
    // volume and pan
    {"0xDF expression", {0xDF, 64, 0xEE}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 2) << "reads 2";
       EXPECT_EQ(a.channel.expression, 64);
       // Main volume, expression and fader are multiplied, the last two out of 127 each, and 127 *
       // 127 = 16129. That makes 812800 / 16129 = 50.
       EXPECT_EQ(a.channel.volume, 100 * 64 * 127 / 16129);
       EXPECT_EQ(a.voice.events, TSD_EV_VOLUME);
     }},
    {"0xE0 volume", {0xE0, 90},
     [](TsdSequence *, TsdTrack *t, TsdChannel *, const u8 *) { t->fade_flags = TSD_FADE_VOLUME; },
     [](const After &a) {
       EXPECT_EQ(a.channel.main_volume, 90);
       EXPECT_EQ(a.track.volume.value, 90 << 16);
       EXPECT_EQ(a.channel.volume, 90);
       // A volume set directly cancels the fade under way, which would otherwise overwrite it on
       // the next tick.
       EXPECT_EQ(a.track.fade_flags, 0);
       EXPECT_EQ(a.voice.events, TSD_EV_VOLUME);
     }},
    {"0xE1 volume down", {0xE1, 0xF6}, NO_SETUP,
     [](const After &a) {
       // 0xF6 is -10, taken from the default of 100.
       EXPECT_EQ(a.channel.main_volume, 90);
       EXPECT_EQ(a.track.volume.value, 90 << 16);
     }},
    {"0xE2 volume fade", {0xE2, 50, 0, 60}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 4);
       EXPECT_EQ(a.track.volume.target, 60 << 16);
       // The ticks are 16 bits with the low byte first, 50 and 0, and the target volume follows
       // them.
       EXPECT_EQ(a.track.volume.remaining, 50u);
       EXPECT_EQ(a.track.fade_flags, TSD_FADE_VOLUME);
       EXPECT_EQ(a.channel.main_volume, 100) << "from the current value";
     }},
    {"0xE8 pan", {0xE8, 64}, NO_SETUP,
     [](const After &a) {
       // Pan counts from 1 in the bytes, so the centre 64 is stored as 63. Both 0 and 1 end up at
       // 0, as the rows for 0xE8 and 0xEA show.
       EXPECT_EQ(a.track.pan.value, 63 << 16);
       EXPECT_EQ(a.channel.pan, 63 << 16);
       EXPECT_EQ(a.voice.events, TSD_EV_VOLUME);
     }},
    {"0xE8 pan 0 is full left", {0xE8, 0}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.pan, 0); }},
    {"0xE9 pan right, clamped", {0xE9, 100}, NO_SETUP,
     [](const After &a) {
       // 63 + 100 = 163 stops at the upper end 126, which is 0x7E. In the next row 0x80 is -128
       // and stops at 0.
       EXPECT_EQ(a.track.pan.value, 0x7E0000);
       EXPECT_EQ(a.channel.pan, 0x7E0000);
     }},
    {"0xE9 pan left, clamped", {0xE9, 0x80}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.channel.pan, 0); }},
    {"0xEA pan move", {0xEA, 20, 0, 1}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.track.pan.target, 0);
       EXPECT_EQ(a.track.pan.remaining, 20u);
       EXPECT_EQ(a.track.fade_flags, TSD_FADE_PAN);
       EXPECT_EQ(a.channel.pan, 63 << 16);
     }},
    // the rest
    {"0xF8 reset", {0xF8, 0xEE, 0xEE, 0xEE},
     [](TsdSequence *, TsdTrack *t, TsdChannel *c, const u8 *) {
       // Each field the reset should restore is first moved away from its default, otherwise the
       // checks would pass without any reset.
       t->volume.value = 5 << 16;
       t->pan.value = 0;
       t->bend.value = 7;
       t->fade_flags = 0x39;
       t->flags |= 0x0B00;
       c->pan = 0;
       c->main_volume = 10;
       c->bend = 9;
       // The exception among these: the reset is expected to keep the fader, and the volume check
       // depends on that.
       c->volume_fader = 64;
       c->bank = 99;
       iop_TsdSetChannelHWEffectOn(c, 7, 0);
       iop_TsdSetChannelHWEffectOff(c, 8, 0);
       tsd_lfo_command(&c->lfo, TSD_LFO_VIBRATE1, 10, 16, 3);
     },
     [](const After &a) {
       EXPECT_EQ(a.next, 1) << "reads 1";
       EXPECT_EQ(a.track.volume.value, 100 << 16);
       EXPECT_EQ(a.track.pan.value, 63 << 16);
       EXPECT_EQ(a.track.bend.value, 0);
       EXPECT_EQ(a.track.fade_flags, 0);
       EXPECT_EQ(a.track.flags & 0x0B00, 0);
       EXPECT_EQ(a.channel.pan, 0x3F0000);
       EXPECT_EQ(a.channel.main_volume, 100);
       EXPECT_EQ(a.channel.bend, 0);
       EXPECT_EQ(a.channel.flags & (TSD_CH_LEGATO | TSD_CH_SUSTAIN), 0u);
       // Volume is back at 100 and expression at 127, but the fader is still 64: 64 * 12700 /
       // 16129 = 50.
       EXPECT_EQ(a.channel.volume, 64 * 12700 / 16129);
       EXPECT_EQ(a.channel.bank, 1) << "the track's bank";
       EXPECT_EQ(a.channel.effect, TSD_FX_DRY);
       EXPECT_EQ(a.channel.lfo.mask, 0);
       EXPECT_EQ(a.voices, 0u) << "cut off";
     }},
    {"0xF9 label", {0xF9, 1}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 2); }},
    {"0xFA time", {0xFA, 1, 2, 3}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 4); }},
    {"0xFB frame", {0xFB, 1, 2}, NO_SETUP, [](const After &a) { EXPECT_EQ(a.next, 3); }},
    {"0xFD time offset", {0xFD, 1, 2, 3, 15, 0}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 6) << "reads 6";
       // Play time runs at 500 steps a second with 8 fraction bits. One hour is 1800000 steps, two
       // minutes 60000, three seconds 1500, and the 15 adds half a second, 250.
       EXPECT_EQ(a.seq.play_time, (1800000u + 60000 + 1500 + 250) * 256);
     }},
    {"0xFE skip on", {0xFE, 1}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.device_flags & TSD_DEVICE_SKIPPING, TSD_DEVICE_SKIPPING);
       EXPECT_EQ(a.seq.tempo_scale.value, 16384 << 16);
       // The scale 16384 is 64 times the normal 256. The increment for tempo 120 is truncated to
       // 25165 first and then multiplied, which gives 1610560.
       EXPECT_EQ(a.seq.increment, 1610560);
     }},
    {"0xFE skip off", {0xFE, 0},
     [](TsdSequence *q, TsdTrack *, TsdChannel *, const u8 *) {
       q->device->flags |= TSD_DEVICE_SKIPPING;
       q->tempo_scale.value = 16384 << 16;
       q->tempo_scale.remaining = 5;
     },
     [](const After &a) {
       EXPECT_EQ(a.device_flags & TSD_DEVICE_SKIPPING, 0u);
       EXPECT_EQ(a.seq.tempo_scale.value, 256 << 16);
       // The change of scale that was still running must stop as well, or it would move the tempo
       // away from normal again.
       EXPECT_EQ(a.seq.tempo_scale.remaining, 0u);
       EXPECT_EQ(a.seq.increment, 25165);
     }},
    // undefined commands and commands cut short
    {"0x87 undefined", {0x87, 1, 2, 3, 4}, NO_SETUP,
     [](const After &a) {
       // An undefined command ends the track in place, as a stop does, but also cuts its voices
       // and reports 64. Its length is unknown, so reading cannot go on behind it.
       EXPECT_EQ(a.next, 0);
       EXPECT_EQ(a.track.flags, 0);
       EXPECT_EQ(a.seq_error, 64);
       EXPECT_EQ(a.voices, 0u);
     }},
    {"0xFF undefined", {0xFF}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 0);
       EXPECT_EQ(a.track.flags, 0);
       EXPECT_EQ(a.seq_error, 64);
     }},
    {"0x86 cut short", {0x86, 1, 2}, NO_SETUP,
     [](const After &a) {
       EXPECT_EQ(a.next, 0);
       EXPECT_EQ(a.track.flags, 0);
       // The command needs 4 bytes and the chunk has 3. The length is checked before any operand
       // is used, so no half-read wait is stored.
       EXPECT_EQ(a.track.wait, 0) << "nothing read";
       EXPECT_EQ(a.seq_error, 64);
     }},
};

TEST_F(TsdSeqCommands, EveryCommandOnItsRecords) {
  const zt::SmdmFile f = zt::smdm_build([] {
    zt::SmdmSequence s;
    s.id = 7;
    s.bank = zt::TSD_RIG_BANK;
    // A bare stop is enough: the track only has to exist, because each row swaps in bytes of its
    // own.
    s.tracks.push_back({0, 0, {0x90}});
    return s;
  }());
  // Sized before the job and filled by index. The elements start zeroed, which the voice count
  // below relies on.
  std::vector<After> got(sizeof CASES / sizeof CASES[0]);
  std::string log;
  {
    zt::StderrCapture cap;
    zt::tsd_job([&] {
      zt::tsd_start();
      zt::tsd_rig_bank();
      zt::tsd_manual();
      TsdSequence *q = iop_TsdGetSequencePtr(iop_TsdAddSequenceData(f.bytes.data(), (u32)f.bytes.size()));
      TsdTrack *t = &q->tracks[0];
      TsdChannel *c = t->channel;
      for (size_t i = 0; i < got.size(); ++i) {
        const CommandCase &k = CASES[i];
        baseline(q, t, c);
        // A copy that stays put until the end of this pass, because the setup and the track both
        // keep pointers into it.
        std::vector<u8> bytes = k.bytes;
        t->start = t->pos = bytes.data();
        // The end is what lets the interpreter notice a command cut short.
        t->end = bytes.data() + bytes.size();
        // The error stays set once reported, so it is cleared for each row to keep one row's
        // failure out of the next.
        w.seq_error = 0;
        if (k.setup) k.setup(q, t, c, bytes.data());
        const u8 *next = tsd_seq_command(q, t, bytes.data());
        After &a = got[i];
        a.next = next - bytes.data();
        a.seq = *q;
        a.track = *t;
        a.channel = *c;
        a.device_flags = q->device->flags;
        a.device_volume = q->device->volume;
        a.voice = w.voice[40];
        for (const TsdVoice *v = c->voices; v; v = v->next) ++a.voices;
        a.repeat = t->repeat ? t->repeat - bytes.data() : -1;
        // With no loop open the level is not a valid index, so entry 0 is read instead; the four
        // entries are all there are.
        const TsdLoop &l = t->loop[t->loop_level < 4 ? t->loop_level : 0];
        a.loop_top = l.top ? l.top - bytes.data() : -1;
        a.loop_exit = l.exit ? l.exit - bytes.data() : -1;
        a.seq_error = w.seq_error;
        // Takes both voices off the channel whatever the command did with them, so that the next
        // baseline can link them again.
        iop_TsdCutoffChannel(c);
      }
      zt::tsd_stop();
    });
    log = cap.take();
  }
  // Kept outside the job, where the driver is stopped and the checks depend on the copies alone.
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(CASES[i].name);
    CASES[i].check(got[i]);
  }
  // The undefined rows write the first message, the row cut short the second.
  EXPECT_NE(log.find("Tsd exec dummy trap"), std::string::npos);
  EXPECT_NE(log.find("a command is cut short by the end of its chunk"), std::string::npos);
}

TEST_F(TsdSeqCommands, TheTablesAsTheCommandSetGivesThem) {
  // Look-ahead lengths from 0x80, sixteen a row.
  static const u8 lengths[128] = {
      1, 1, 2, 2, 2, 3, 4, 5, 2, 2, 3, 1, 4, 3, 4, 1,  // 0x80
      1, 1, 0, 0, 2, 2, 1, 1, 2, 1, 1, 2, 2, 2, 3, 3,  // 0x90
      3, 4, 2, 2, 2, 2, 4, 0, 2, 2, 2, 4, 2, 2, 4, 1,  // 0xA0
      1, 4, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2, 0,  // 0xB0
      1, 1, 1, 1, 2, 2, 1, 1, 4, 1, 1, 1, 4, 1, 1, 1,  // 0xC0
      2, 2, 2, 3, 3, 4, 3, 2, 4, 4, 1, 1, 1, 1, 0, 3,  // 0xD0
      2, 2, 4, 2, 4, 4, 1, 1, 2, 2, 4, 2, 4, 4, 1, 1,  // 0xE0
      4, 4, 3, 0, 0, 0, 2, 2, 4, 0, 0, 0, 3, 2, 2, 1,  // 0xF0
  };
  static const u8 undefined[] = {0x87, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x9B, 0x9E, 0x9F, 0xA2,
                                 0xA3, 0xA4, 0xA5, 0xA7, 0xAD, 0xAF, 0xBD, 0xBE, 0xCC, 0xCD, 0xCE,
                                 0xCF, 0xD6, 0xDC, 0xDE, 0xF3, 0xF4, 0xF5, 0xFC, 0xFF};
  for (int c = 0; c < 128; ++c) {
    EXPECT_EQ(iop_TsdSeqFuncLength[c], lengths[c]) << std::hex << 0x80 + c;
    // Compared in both directions: a defined command that falls into the dummy fails, and so does
    // an undefined one with a handler. Commands that do nothing, such as 0xB0, have a handler of
    // their own.
    const bool dummy = std::find(std::begin(undefined), std::end(undefined), 0x80 + c) != std::end(undefined);
    EXPECT_EQ(iop_TsdSeqFuncTrap[c] == iop_TsdSeqDummy, dummy) << std::hex << 0x80 + c;
    EXPECT_NE(iop_TsdSeqFuncTrap[c], nullptr);
  }
}

// --- the effect interpreter ---------------------------------------------------------------------

struct EffectCase {
  const char *name;
  std::vector<u8> events;  // after the program change
  u32 ticks;               // sequencer ticks run
  bool legato;             // of the channel after them
  // Stays 0 when no voice was keyed.
  s32 gate;                // of the last voice keyed
  u32 keyons;
  // True when the track was ended with an error, which shows as cleared flags and seq_error 64.
  bool ended;
};

TEST_F(TsdSeqCommands, EffectTracksLookAheadForSlursAndAdjustTheirGates) {
  using E = zt::SmdmEvents;
  // Without a 0xBC the gate is two ticks short of the length: 10 gives 8, 6 gives 4 and 3 gives 1.
  // With one, the ratio counts in sixteenths and the gate never falls below 1. Slurring itself
  // shows in the legato flag, not in the gate.
  const EffectCase cases[] = {
      {"slur mode, then a jump: the look-ahead stops", E().cmd(0xC0).effect_note(0, 10).cmd(0x92, {0, 0}).bytes(), 1,
       true, 8, 1, false},
      {"slur mode, then a label: the look-ahead stops", E().cmd(0xC0).effect_note(0, 10).cmd(0xF9, {0}).bytes(), 1,
       true, 8, 1, false},
      {"slur mode, then a rest", E().cmd(0xC0).effect_note(0, 10).cmd(0x88, {5, 0}).bytes(), 1, false, 8, 1, false},
      {"slur mode, then slur off", E().cmd(0xC0).effect_note(0, 10).cmd(0xC1).effect_note(1, 5).bytes(), 1, false, 8,
       1, false},
      {"a tie slurs without slur mode", E().effect_note(0, 10).cmd(0x89, {5, 0}).bytes(), 1, true, 8, 1, false},
      {"no slur mode, a note next", E().effect_note(0, 10).effect_note(1, 10).bytes(), 1, false, 8, 1, false},
      {"slur mode, a rest hidden by 0xF8's length", E().cmd(0xC0).effect_note(0, 10).cmd(0xF8).cmd(0x88, {5, 0})
                                                       .effect_note(1, 4).bytes(), 1, true, 8, 1, false},
      {"gate ratio 16 keeps the length", E().cmd(0xBC, {16}).effect_note(0, 10).cmd(0x90).bytes(), 1, false, 10, 1,
       false},
      {"gate ratio 8 halves it", E().cmd(0xBC, {8}).effect_note(0, 10).cmd(0x90).bytes(), 1, false, 5, 1, false},
      {"gate ratio 0 leaves 1", E().cmd(0xBC, {0}).effect_note(0, 10).cmd(0x90).bytes(), 1, false, 1, 1, false},
      {"slur into the loop's next pass", E().cmd(0xC0).cmd(0x98, {2}).effect_note(0, 3).cmd(0x99).cmd(0x88, {5, 0})
                                             .bytes(), 1, true, 1, 1, false},
      // The second pass is slurred into (a legato program keys nothing) and
      // looks ahead to the rest.
      {"the loop's last pass rests", E().cmd(0xC0).cmd(0x98, {2}).effect_note(0, 3).cmd(0x99).cmd(0x88, {5, 0})
                                         .bytes(), 4, false, 1, 1, false},
      {"slur through a stop's repeat", E().cmd(0x91).cmd(0xC0).effect_note(0, 6).cmd(0x90).bytes(), 1, true, 4, 1,
       false},
      // 0xF8's length hides the rest from the look-ahead, which goes round
      // the loop's 256 passes of 22 steps each: past the cap.
      {"a look-ahead without end", [] {
         E e;
         // The track itself reads 0xF8 as one byte and so meets the rest, while the look-ahead
         // steps 4 bytes and passes over it. No note is ever keyed, and the track ends within its
         // first tick.
         e.cmd(0x98, {0}).cmd(0xF8).cmd(0x88, {5, 0});
         for (int i = 0; i < 20; ++i) e.cmd(0x96);
         return e.cmd(0x99).cmd(0x90).bytes();
       }(), 1, false, 0, 0, true},
  };
  for (const EffectCase &c : cases) {
    zt::SmdmSequence s;
    s.id = 7;
    s.bank = zt::TSD_RIG_BANK;
    // Selects program 0 first, so that the notes have a source to key.
    std::vector<u8> events = {0xAC, 0};
    events.insert(events.end(), c.events.begin(), c.events.end());
    s.tracks.push_back({0, 0, events});
    const zt::SmdmFile f = zt::smdm_build(s);
    struct {
      bool legato;
      s32 gate;
      u32 keyons;
      u16 flags;
      s8 seq_error;
    } got{};
    zt::StderrCapture quiet;
    zt::tsd_job([&] {
      zt::tsd_start();
      zt::tsd_rig_bank();
      zt::tsd_manual();
      TsdSequence *q = iop_TsdGetSequencePtr(iop_TsdAddSequenceData(f.bytes.data(), (u32)f.bytes.size()));
      iop_TsdStartSequence(7, 127, 0);
      q->track_kind = 1;
      TsdChannel *ch = q->tracks[0].channel;
      for (u32 k = 0; k < c.ticks; ++k) {
        q->active_tracks = 0;
        iop_TsdEffectTrackSequence(q);
        // The key-on events are counted before the two calls below process them, and so once each.
        // Over four ticks the slurred second note must add none.
        for (const TsdVoice *v = ch->voices; v; v = v->next)
          if (v->events & TSD_EV_KEYON) {
            ++got.keyons;
            got.gate = v->gate;
          }
        iop_TsdVoiceEvent();
        iop_TsdSetVoiceKeyon();
      }
      got.legato = ch->flags & TSD_CH_LEGATO;
      got.flags = q->tracks[0].flags;
      got.seq_error = w.seq_error;
      zt::tsd_stop();
    });
    EXPECT_EQ(got.legato, c.legato) << c.name;
    EXPECT_EQ(got.gate, c.gate) << c.name;
    EXPECT_EQ(got.keyons, c.keyons) << c.name;
    EXPECT_EQ(got.flags == 0, c.ended) << c.name;
    // Running past the look-ahead limit is the only way a row here may raise an error.
    EXPECT_EQ(got.seq_error, c.ended ? 64 : 0) << c.name;
  }
}

TEST_F(TsdSeqCommands, AnEffectTrackWithoutAStreamWaits) {
  const zt::SmdmFile f = zt::smdm_build([] {
    zt::SmdmSequence s;
    s.id = 7;
    s.bank = zt::TSD_RIG_BANK;
    s.tracks.push_back({0, 0, {0x90}});
    return s;
  }());
  u16 active = 0, flags = 0;
  zt::StderrCapture quiet;
  zt::tsd_job([&] {
    // No bank is loaded, since this track is never meant to reach a note.
    zt::tsd_start();
    zt::tsd_manual();
    TsdSequence *q = iop_TsdGetSequencePtr(iop_TsdAddSequenceData(f.bytes.data(), (u32)f.bytes.size()));
    iop_TsdStartSequence(7, 127, 0);
    q->track_kind = 1;
    // Cleared after the start, so the sequence is playing while this track has nothing to read.
    // The interpreter has to test for that before it fetches a byte.
    q->tracks[0].start = q->tracks[0].pos = q->tracks[0].end = nullptr;
    q->tracks[0].flags = 0x8420;
    iop_TsdEffectTrackSequence(q);
    active = q->active_tracks;
    flags = q->tracks[0].flags;
    zt::tsd_stop();
  });
  // The waiting track still counts as active, so the sequence is not taken for finished, and its
  // flags come through unchanged.
  EXPECT_EQ(active, 1);
  EXPECT_EQ(flags, 0x8420);
}

}  // namespace
