// The sequence commands: the dispatch table, the look-ahead's length table
// and every handler. The dispatcher hands a handler its operands only when
// they lie inside the track's chunk, so handlers read them freely; targets
// of jumps are checked against the chunk before they are taken.
#include <cstring>

#include "platform/kernel/iop.h"
#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_internal.h"
#include "platform/sound/driver/tsd_lfo.h"
#include "platform/sound/driver/tsd_midi.h"
#include "platform/sound/driver/tsd_sequence.h"
#include "platform/sound/driver/tsd_sequence_internal.h"

namespace {

// 126 in 16.16, the largest value `pan_of` gives.
constexpr s32 PAN_RIGHT = 0x7E0000;
constexpr s32 SEMITONE = 1 << 24;  // of a bend: 256 units of 1/256 semitone, 16.16

inline s16 s16_at(const u8 *p) { return (s16)tsd_read_u16(p); }
inline s32 s8_at(const u8 *p) { return (s8)*p; }
inline u32 u24_at(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16; }

TsdChannel &channel(TsdTrack *t) { return *t->channel; }

void pitch_events(TsdTrack *t) { iop_TsdSetChannelVoiceEvent(t->channel, TSD_EV_PITCH); }
void volume_events(TsdTrack *t) { iop_TsdSetChannelVoiceEvent(t->channel, TSD_EV_VOLUME); }

// The channel's volume is worked out before its voices are told to pick it up.
void recompute_volume(TsdTrack *t) {
  tsd_channel_volume(t->channel);
  volume_events(t);
}

// Besides setting the wait, stores it as `last_delta`, the value that 0x81 repeats and 0x82 builds
// on. Commands that write `wait` directly leave that memory alone.
const u8 *set_delta(TsdTrack *t, s32 n, const u8 *next) {
  t->last_delta = t->wait = n;
  return next;
}

// The envelope word changes for the channel and every voice it plays.
const u8 *adsr1(TsdTrack *t, u16 keep, u16 add, const u8 *next) {
  TsdChannel &c = channel(t);
  // `keep` masks the bits that survive and `add` must already be shifted into place. A word of
  // 0x80FF with keep 0x80FF and add 0x2000 becomes 0xA0FF.
  c.adsr1 = (u16)((c.adsr1 & keep) | add);
  for (TsdVoice *v = c.voices; v; v = v->next) {
    v->adsr1 = c.adsr1;
    v->dirty |= TSD_DIRTY_ADSR1;
  }
  return next;
}
// The same scheme for the second envelope word, with its own dirty flag, so only the changed
// register is marked.
const u8 *adsr2(TsdTrack *t, u16 keep, u16 add, const u8 *next) {
  TsdChannel &c = channel(t);
  c.adsr2 = (u16)((c.adsr2 & keep) | add);
  for (TsdVoice *v = c.voices; v; v = v->next) {
    v->adsr2 = c.adsr2;
    v->dirty |= TSD_DIRTY_ADSR2;
  }
  return next;
}

// `bits` selects the effects and `switches` the matching dirty flags; the two must name the same
// effects.
const u8 *effect(TsdTrack *t, bool on, u8 bits, u16 switches, const u8 *next) {
  if (on)
    iop_TsdSetChannelHWEffectOn(t->channel, bits, switches);
  else
    iop_TsdSetChannelHWEffectOff(t->channel, bits, switches);
  return next;
}

const u8 *transpose(TsdTrack *t, s32 to, const u8 *next) {
  // Counts in 1/256 semitone, cut to 16 bits. That wrap makes unsigned operands work downwards:
  // 0xF4 * 256 = 62464 is stored as -3072, twelve semitones down.
  channel(t).transpose = (s16)to;
  pitch_events(t);
  return next;
}

// Both the remaining ticks and the track's flag are cleared, so an earlier sweep can't overwrite a
// bend that has just been set.
void stop_bend(TsdTrack *t) {
  t->bend.remaining = 0;
  t->fade_flags &= ~TSD_FADE_BEND;
}

void set_pan(TsdTrack *t, s32 pan) {
  // The track's fade value and the channel's pan are kept equal, so a later move or relative pan
  // starts from what is heard now.
  t->pan.value = channel(t).pan = pan;
  t->pan.remaining = 0;
  t->fade_flags &= ~TSD_FADE_PAN;
  volume_events(t);
}

// Operands up to 1, negative ones included, mean 0; 64 gives the centre 63 and 127 gives 126,
// which is `PAN_RIGHT`.
inline s32 pan_of(s32 p) { return (p - 1 > 0 ? p - 1 : 0) << 16; }

// A jump target relative to the command byte; outside the chunk the track
// ends.
const u8 *jump(TsdSequence *q, TsdTrack *t, const u8 *command, s32 offset) {
  // Worked out as an offset from the chunk's start, so no pointer is formed until the target is
  // known to lie inside. A command at 0x40 with offset -0x30 lands at 0x10.
  const s64 to = (command - t->start) + (s64)offset;
  // The end itself is refused too, since no command byte can be read there.
  if (to < 0 || to >= t->end - t->start) {
    tsd_seq_end_track(q, t, command, "a jump leaves the chunk");
    return command;
  }
  return t->start + to;
}

// Gives null when no loop is open; this relies on `TSD_NO_LOOP` lying outside 0 to 3.
inline TsdLoop *open_loop(TsdTrack *t) { return t->loop_level < 4 ? &t->loop[t->loop_level] : nullptr; }
// Level 0 is a real open loop, so leaving it goes to `TSD_NO_LOOP` rather than to a lower number.
inline void pop_loop(TsdTrack *t) { t->loop_level = t->loop_level ? (u8)(t->loop_level - 1) : TSD_NO_LOOP; }

// Three operands, of which only the middle one is signed.
const u8 *lfo_command(TsdTrack *t, TsdLfoCommand command, const u8 *p) {
  tsd_lfo_command(&channel(t).lfo, command, p[0], (s8)p[1], p[2]);
  return p + 3;
}

// For commands that are accepted without effect; the caller passes the address past their
// operands.
const u8 *nothing(const u8 *next) { return next; }

// The two sizes serve different readers and need not agree. A jump has look-ahead length 0 yet
// reads 3 bytes, and a dummy reads just its command byte because it ends the track whatever
// follows. A handler that reads further needs its `reads` raised as well.
struct Row {
  TsdSeqFunc handler;
  u8 length;  // of the look-ahead
  u8 reads;   // bytes the handler reads, the command byte included
};

// Command byte 0x80 + i.
constexpr Row ROWS[128] = {
    {iop_TsdSeqDeltaForGate, 1, 1},             // 0x80
    {iop_TsdSeqDeltaForAfterDelta, 1, 1},       // 0x81
    {iop_TsdSeqDeltaAddGate, 2, 2},             // 0x82
    {iop_TsdSeqDeltaAddAfterDelta, 2, 2},       // 0x83
    {iop_TsdSeqDelta1, 2, 2},                   // 0x84
    {iop_TsdSeqDelta2, 3, 3},                   // 0x85
    {iop_TsdSeqDelta3, 4, 4},                   // 0x86
    {iop_TsdSeqDummy, 5, 1},                    // 0x87
    {iop_TsdSeqRest, 2, 3},                     // 0x88
    {iop_TsdSeqTie, 2, 3},                      // 0x89
    {iop_TsdSeqDummy, 3, 1},                    // 0x8A
    {iop_TsdSeqDummy, 1, 1},                    // 0x8B
    {iop_TsdSeqDummy, 4, 1},                    // 0x8C
    {iop_TsdSeqDummy, 3, 1},                    // 0x8D
    {iop_TsdSeqDummy, 4, 1},                    // 0x8E
    {iop_TsdSeqDummy, 1, 1},                    // 0x8F
    {iop_TsdSeqStop, 1, 1},                     // 0x90
    {iop_TsdSeqRepeat, 1, 1},                   // 0x91
    {iop_TsdSeqJump, 0, 3},                     // 0x92
    {iop_TsdSeqIf, 0, 4},                       // 0x93
    {iop_TsdSeqOctaveAbsolute, 2, 2},           // 0x94
    {iop_TsdSeqOctaveRelative, 2, 2},           // 0x95
    {iop_TsdSeqOctaveUp, 1, 1},                 // 0x96
    {iop_TsdSeqOctaveDown, 1, 1},               // 0x97
    {iop_TsdSeqLoopTop, 2, 2},                  // 0x98
    {iop_TsdSeqLoopEnd, 1, 1},                  // 0x99
    {iop_TsdSeqLoopEscape, 1, 1},               // 0x9A
    {iop_TsdSeqDummy, 2, 1},                    // 0x9B
    {iop_TsdSeqTempoAbsolute, 2, 2},            // 0x9C
    {iop_TsdSeqTempoRelative, 2, 2},            // 0x9D
    {iop_TsdSeqDummy, 3, 1},                    // 0x9E
    {iop_TsdSeqDummy, 3, 1},                    // 0x9F
    {iop_TsdSeqMeasure, 3, 3},                  // 0xA0
    {iop_TsdSeqPosition, 4, 3},                 // 0xA1
    {iop_TsdSeqDummy, 2, 1},                    // 0xA2
    {iop_TsdSeqDummy, 2, 1},                    // 0xA3
    {iop_TsdSeqDummy, 2, 1},                    // 0xA4
    {iop_TsdSeqDummy, 2, 1},                    // 0xA5
    {iop_TsdSeqMasterFader, 4, 3},              // 0xA6
    {iop_TsdSeqDummy, 0, 1},                    // 0xA7
    {iop_TsdSeqBankMSB, 2, 2},                  // 0xA8
    {iop_TsdSeqBankLSB, 2, 2},                  // 0xA9
    {iop_TsdSeqWaveChange, 2, 2},               // 0xAA
    {iop_TsdSeqWaveBankType, 4, 4},             // 0xAB
    {iop_TsdSeqProgramChange, 2, 2},            // 0xAC
    {iop_TsdSeqDummy, 2, 1},                    // 0xAD
    {iop_TsdSeqRandomNote, 4, 4},               // 0xAE
    {iop_TsdSeqDummy, 1, 1},                    // 0xAF
    {iop_TsdSeqADSRReset, 1, 1},                // 0xB0
    {iop_TsdSeqADSRMode, 4, 4},                 // 0xB1
    {iop_TsdSeqAR, 2, 2},                       // 0xB2
    {iop_TsdSeqDR, 2, 2},                       // 0xB3
    {iop_TsdSeqSL, 2, 2},                       // 0xB4
    {iop_TsdSeqSR, 2, 2},                       // 0xB5
    {iop_TsdSeqRR, 2, 2},                       // 0xB6
    {iop_TsdSeqDRSL, 3, 3},                     // 0xB7
    {iop_TsdSeqAMode, 2, 2},                    // 0xB8
    {iop_TsdSeqSMode, 2, 2},                    // 0xB9
    {iop_TsdSeqRMode, 2, 2},                    // 0xBA
    {iop_TsdSeqPriority, 2, 2},                 // 0xBB
    {iop_TsdSeqGateTime, 2, 2},                 // 0xBC
    {iop_TsdSeqDummy, 2, 1},                    // 0xBD
    {iop_TsdSeqDummy, 2, 1},                    // 0xBE
    {iop_TsdSeqSustaion, 0, 2},                 // 0xBF
    {iop_TsdSeqSulrOn, 1, 1},                   // 0xC0
    {iop_TsdSeqSulrOff, 1, 1},                  // 0xC1
    {iop_TsdSeqPMOn, 1, 1},                     // 0xC2
    {iop_TsdSeqPMOff, 1, 1},                    // 0xC3
    {iop_TsdSeqNoiseAbsolute, 2, 2},            // 0xC4
    {iop_TsdSeqNoiseRelative, 2, 2},            // 0xC5
    {iop_TsdSeqNoiseOn, 1, 1},                  // 0xC6
    {iop_TsdSeqNoiseOff, 1, 1},                 // 0xC7
    {iop_TsdSeqReverbParameter, 4, 4},          // 0xC8
    {iop_TsdSeqReverbSet, 1, 3},                // 0xC9
    {iop_TsdSeqReverbOn, 1, 1},                 // 0xCA
    {iop_TsdSeqReverbOff, 1, 1},                // 0xCB
    {iop_TsdSeqDummy, 4, 1},                    // 0xCC
    {iop_TsdSeqDummy, 1, 1},                    // 0xCD
    {iop_TsdSeqDummy, 1, 1},                    // 0xCE
    {iop_TsdSeqDummy, 1, 1},                    // 0xCF
    {iop_TsdSeqKeyTransposeAbsolute, 2, 2},     // 0xD0
    {iop_TsdSeqKeyTransposeRelative, 2, 2},     // 0xD1
    {iop_TsdSeqTune, 2, 2},                     // 0xD2
    {iop_TsdSeqDetune, 3, 3},                   // 0xD3
    {iop_TsdSeqBender, 3, 3},                   // 0xD4
    {iop_TsdSeqSweep, 4, 4},                    // 0xD5
    {iop_TsdSeqDummy, 3, 1},                    // 0xD6
    {iop_TsdSeqVibrateFade, 2, 2},              // 0xD7
    {iop_TsdSeqVibrate1, 4, 4},                 // 0xD8
    {iop_TsdSeqVibrate2, 4, 4},                 // 0xD9
    {iop_TsdSeqVibrateOn, 1, 1},                // 0xDA
    {iop_TsdSeqVibrateOff, 1, 1},               // 0xDB
    {iop_TsdSeqDummy, 1, 1},                    // 0xDC
    {iop_TsdSeqBenderOff, 1, 1},                // 0xDD
    {iop_TsdSeqDummy, 0, 1},                    // 0xDE
    {iop_TsdSeqExpression, 3, 2},               // 0xDF
    {iop_TsdSeqVolumeAbsolute, 2, 2},           // 0xE0
    {iop_TsdSeqVolumeRelative, 2, 2},           // 0xE1
    {iop_TsdSeqVolumeFade, 4, 4},               // 0xE2
    {iop_TsdSeqTremoloFade, 2, 2},              // 0xE3
    {iop_TsdSeqTremolo1, 4, 4},                 // 0xE4
    {iop_TsdSeqTremolo2, 4, 4},                 // 0xE5
    {iop_TsdSeqTremoloOn, 1, 1},                // 0xE6
    {iop_TsdSeqTremoloOff, 1, 1},               // 0xE7
    {iop_TsdSeqPanpotAbsolute, 2, 2},           // 0xE8
    {iop_TsdSeqPanpotRelative, 2, 2},           // 0xE9
    {iop_TsdSeqPanpoMove, 4, 4},                // 0xEA
    {iop_TsdSeqShakeFade, 2, 2},                // 0xEB
    {iop_TsdSeqShake1, 4, 4},                   // 0xEC
    {iop_TsdSeqShake2, 4, 4},                   // 0xED
    {iop_TsdSeqShakeOn, 1, 1},                  // 0xEE
    {iop_TsdSeqShakeOff, 1, 1},                 // 0xEF
    {iop_TsdSeqLFOProcess, 4, 4},               // 0xF0
    {iop_TsdSeqLFOParameter, 4, 4},             // 0xF1
    {iop_TsdSeqLFODelay, 3, 3},                 // 0xF2
    {iop_TsdSeqDummy, 0, 1},                    // 0xF3
    {iop_TsdSeqDummy, 0, 1},                    // 0xF4
    {iop_TsdSeqDummy, 0, 1},                    // 0xF5
    {iop_TsdSeqLFOOn, 2, 2},                    // 0xF6
    {iop_TsdSeqLFOOff, 2, 2},                   // 0xF7
    {iop_TsdSeqAllReset, 4, 1},                 // 0xF8
    {iop_TsdSeqLabel, 0, 2},                    // 0xF9
    {iop_TsdSeqSMPTETime, 0, 4},                // 0xFA
    {iop_TsdSeqSMPTEFrame, 0, 3},               // 0xFB
    {iop_TsdSeqDummy, 3, 1},                    // 0xFC
    {iop_TsdSeqSMPTEOffset, 2, 6},              // 0xFD
    {iop_TsdSeqSkip, 2, 2},                     // 0xFE
    {iop_TsdSeqDummy, 1, 1},                    // 0xFF
};

// Built from `ROWS` at compile time, so the exported tables can't drift from the rows the
// dispatcher uses.
constexpr std::array<TsdSeqFunc, 128> make_trap() {
  std::array<TsdSeqFunc, 128> t{};
  for (size_t i = 0; i < 128; ++i) t[i] = ROWS[i].handler;
  return t;
}
constexpr std::array<u8, 128> make_length() {
  std::array<u8, 128> t{};
  for (size_t i = 0; i < 128; ++i) t[i] = ROWS[i].length;
  return t;
}

}  // namespace

// Runs one command and returns where reading goes on. On a failed check the track is ended and the
// address returned is the command's own.
const u8 *tsd_seq_command(TsdSequence *q, TsdTrack *t, const u8 *at) {
  // The chunk test comes before `*at` is read. Bytes below 0x80 are refused because they would
  // index before the first row.
  if (!t->channel || !tsd_track_holds(t, at, 1) || *at < 0x80) {
    tsd_seq_end_track(q, t, at, "no command to run");
    return at;
  }
  const Row &row = ROWS[*at - 0x80];
  if (!tsd_track_holds(t, at, row.reads)) {
    tsd_seq_end_track(q, t, at, "a command is cut short by the end of its chunk");
    return at;
  }
  // Handlers get the address after the command byte, which is why those that need the command
  // itself use `p - 1`.
  return row.handler(q, t, at + 1);
}

extern "C" {

const std::array<TsdSeqFunc, 128> iop_TsdSeqFuncTrap = make_trap();
const std::array<u8, 128> iop_TsdSeqFuncLength = make_length();

const u8 *iop_TsdSeqDummy(TsdSequence *q, TsdTrack *t, const u8 *p) {
  // Ends the track without a reason text and stays on the command, as the number of its operands
  // isn't relied on.
  tsd_seq_end_track(q, t, p - 1, nullptr);
  iop_printf("Tsd exec dummy trap\n");
  return p - 1;
}

// --- time -------------------------------------------------------------------------------------

const u8 *iop_TsdSeqDeltaForGate(TsdSequence *, TsdTrack *t, const u8 *p) { return set_delta(t, t->last_length, p); }

const u8 *iop_TsdSeqDeltaForAfterDelta(TsdSequence *, TsdTrack *t, const u8 *p) {
  // Repeats the last delta without storing anything, so it can be used any number of times in a
  // row.
  t->wait = t->last_delta;
  return p;
}

const u8 *iop_TsdSeqDeltaAddGate(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The sum becomes the new `last_delta`, so repeats add up: from 48, an operand of 0xF4 (-12)
  // waits 36, and the same command again waits 24.
  return set_delta(t, t->last_delta + s8_at(p), p + 1);
}

const u8 *iop_TsdSeqDeltaAddAfterDelta(TsdSequence *, TsdTrack *t, const u8 *p) {
  // Starts from `last_length`, which it doesn't change, so repeats of it give the same wait each
  // time.
  return set_delta(t, t->last_length + s8_at(p), p + 1);
}

// One, two or three operand bytes, lowest first, for waits up to 255, 65535 and 16777215.
const u8 *iop_TsdSeqDelta1(TsdSequence *, TsdTrack *t, const u8 *p) { return set_delta(t, p[0], p + 1); }
const u8 *iop_TsdSeqDelta2(TsdSequence *, TsdTrack *t, const u8 *p) { return set_delta(t, tsd_read_u16(p), p + 2); }
const u8 *iop_TsdSeqDelta3(TsdSequence *, TsdTrack *t, const u8 *p) { return set_delta(t, (s32)u24_at(p), p + 3); }

const u8 *iop_TsdSeqRest(TsdSequence *, TsdTrack *t, const u8 *p) {
  t->wait = tsd_read_u16(p);
  // Clears bits 8 to 12 before marking the rest, so state from the previous note in those bits
  // does not carry into it.
  t->flags = (u16)((t->flags & ~0x1F00) | TSD_TRACK_REST);
  // A rest also ends legato and sustain on the channel.
  channel(t).flags &= ~(TSD_CH_LEGATO | TSD_CH_SUSTAIN);
  return p + 2;
}

const u8 *iop_TsdSeqTie(TsdSequence *, TsdTrack *t, const u8 *p) {
  // Only `wait` changes, so the delta commands still refer to the values from before the tie.
  t->wait = tsd_read_u16(p);
  t->flags |= TSD_TRACK_TIE;
  return p + 2;
}

// --- flow -------------------------------------------------------------------------------------

const u8 *iop_TsdSeqStop(TsdSequence *, TsdTrack *t, const u8 *p) {
  // With a repeat point set, the stop becomes a jump back to it. The deltas are zeroed and the
  // octave restored just as `iop_TsdSeqRepeat` left them, so each pass starts from the same state.
  if (t->repeat) {
    t->last_delta = t->last_length = 0;
    ++t->repeat_count;
    t->octave = t->saved_octave;
    return t->repeat;
  }
  iop_TsdCutoffChannel(t->channel);
  // Clearing all flags ends the track, and the returned address stays on the stop command.
  t->flags = 0;
  return p - 1;
}

const u8 *iop_TsdSeqRepeat(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The point lies after this command, so a pass back doesn't run it again and the saved octave
  // stays that of the first pass.
  t->repeat = p;
  t->last_delta = t->last_length = 0;
  t->saved_octave = t->octave;
  return p;
}

// Offsets count from the command byte, hence `p - 1`.
const u8 *iop_TsdSeqJump(TsdSequence *q, TsdTrack *t, const u8 *p) { return jump(q, t, p - 1, s16_at(p)); }

const u8 *iop_TsdSeqIf(TsdSequence *q, TsdTrack *t, const u8 *p) {
  // The operands are a signal byte and a 16-bit offset. When the signal differs from the
  // sequence's, all three bytes are stepped over.
  return p[0] == q->signal ? jump(q, t, p - 1, s16_at(p + 1)) : p + 3;
}

const u8 *iop_TsdSeqOctaveAbsolute(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The octave is held in semitones: operand 5 is stored as 60.
  t->octave = (u8)(p[0] * 12);
  return p + 1;
}

const u8 *iop_TsdSeqOctaveRelative(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The 7-bit mask lets an unsigned operand go down as well: from 60, 0xFF adds 3060, and 3120 &
  // 0x7F is 48, one octave lower.
  t->octave = (u8)((t->octave + p[0] * 12) & 0x7F);
  return p + 1;
}

const u8 *iop_TsdSeqOctaveUp(TsdSequence *, TsdTrack *t, const u8 *p) {
  t->octave = (u8)(t->octave + 12);
  return p;
}

const u8 *iop_TsdSeqOctaveDown(TsdSequence *, TsdTrack *t, const u8 *p) {
  t->octave = (u8)(t->octave - 12);
  return p;
}

// Four levels: a fifth push is ignored.
const u8 *iop_TsdSeqLoopTop(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The first loop takes level 0, and a nested one the level above the loop now open.
  const u8 level = t->loop_level == TSD_NO_LOOP ? 0 : (u8)(t->loop_level + 1);
  if (level >= 4) {
    iop_TsdSeqErrorProc(TSD_SEQERR_UNDEFINED_COMMAND, (u32)(uintptr_t)(p - 1));
    tsd_note_oddity(TSD_ODD_LOOP_DEPTH, "Tsd sequence: a fifth nested loop is ignored");
    return p + 1;
  }
  t->loop_level = level;
  TsdLoop &l = t->loop[level];
  // Counts the passes still to come after the current one: an operand of 3 stores 2.
  l.remaining = (u8)(p[0] - 1);  // 0: 256 passes
  l.top = p + 1;
  l.top_octave = t->octave;
  // A slot is reused by later loops at the same level, so the old exit must go.
  // `iop_TsdSeqLoopEscape` takes null to mean that the end has not run yet.
  l.exit = nullptr;
  return p + 1;
}

const u8 *iop_TsdSeqLoopEnd(TsdSequence *, TsdTrack *t, const u8 *p) {
  TsdLoop *l = open_loop(t);
  if (!l) {
    tsd_note_oddity(TSD_ODD_LOOP_UNOPENED, "Tsd sequence: a loop end with no loop open is stepped over");
    return p;
  }
  // This was the last pass: the loop is closed and reading goes on after the end command.
  if (!l->remaining) {
    pop_loop(t);
    return p;
  }
  --l->remaining;
  // The place after the loop end, and the octave there, are noted for an escape on the last pass.
  // The octave then returns to that of the top, so octave steps inside the loop don't pile up from
  // pass to pass.
  l->exit = p;
  l->end_octave = t->octave;
  t->octave = l->top_octave;
  return l->top;
}

const u8 *iop_TsdSeqLoopEscape(TsdSequence *, TsdTrack *t, const u8 *p) {
  TsdLoop *l = open_loop(t);
  if (!l) {
    tsd_note_oddity(TSD_ODD_LOOP_UNOPENED, "Tsd sequence: a loop escape with no loop open is stepped over");
    return p;
  }
  // Takes effect on the last pass only; on earlier ones the rest of the loop is played.
  if (l->remaining) return p;
  // A loop of a single pass gets here with no exit noted, because its end has not yet sent it
  // back.
  if (!l->exit) {
    tsd_note_oddity(TSD_ODD_EARLY_ESCAPE, "Tsd sequence: a loop escape before its loop end ran is stepped over");
    return p;
  }
  // The skipped part may have changed the octave, so the value noted at the loop end is taken
  // over, as if that part had been played.
  t->octave = l->end_octave;
  const u8 *exit = l->exit;
  pop_loop(t);
  return exit;
}

// --- tempo and position -------------------------------------------------------------------------

const u8 *iop_TsdSeqTempoAbsolute(TsdSequence *q, TsdTrack *, const u8 *p) {
  // The tempo is held in 16.16, and the increment derived from it has to be recomputed after a
  // change.
  q->tempo = p[0] << 16;
  tsd_seq_increment(q);
  return p + 1;
}

const u8 *iop_TsdSeqTempoRelative(TsdSequence *q, TsdTrack *, const u8 *p) {
  q->tempo = tsd_add(q->tempo, p[0] << 16);
  tsd_seq_increment(q);
  return p + 1;
}

// Unit 0 keeps the ticks per beat.
const u8 *iop_TsdSeqMeasure(TsdSequence *q, TsdTrack *, const u8 *p) {
  q->signature_unit = p[0];
  q->signature_beats = p[1];
  q->beats_per_measure = p[1];
  if (p[0])
    q->ticks_per_beat = (u16)(384 / p[0]);
  else
    tsd_note_oddity(TSD_ODD_MEASURE_UNIT, "Tsd sequence %u: a time signature of unit 0 keeps %u ticks a beat", q->id,
                    q->ticks_per_beat);
  return p + 2;
}

const u8 *iop_TsdSeqPosition(TsdSequence *q, TsdTrack *, const u8 *p) {
  // Operands count from 1, the fields from 0: measure 1, beat 1 is stored as 0 and 0.
  q->measure = (u16)(p[0] - 1);
  q->beat = (u16)(p[1] - 1);
  q->tick = 0;
  return p + 2;
}

const u8 *iop_TsdSeqMasterFader(TsdSequence *q, TsdTrack *, const u8 *p) {
  const s32 target = p[0] << 16;
  q->volume.target = target;
  if (p[1]) {
    // The second operand is the length in steps of 500: a value of 2 asks for 1000. A fader
    // already at the target starts no fade.
    if (target != q->volume.value) tsd_fade_start(&q->volume, target, p[1] * 500u);
  } else {
    q->volume.value = target;  // the device volume follows a later fade
    q->volume.remaining = 0;
  }
  return p + 2;
}

// --- the sound source -------------------------------------------------------------------------

const u8 *iop_TsdSeqBankMSB(TsdSequence *, TsdTrack *t, const u8 *p) {
  // This operand goes into the low byte of `bank` and the high byte is kept: 0x0200 with operand 5
  // becomes 0x0205.
  channel(t).bank = (u16)((channel(t).bank & 0xFF00) | p[0]);
  return p + 1;
}

const u8 *iop_TsdSeqBankLSB(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The counterpart fills the high byte: 0x0005 with operand 2 becomes 0x0205.
  channel(t).bank = (u16)((channel(t).bank & 0x00FF) | p[0] << 8);
  return p + 1;
}

const u8 *iop_TsdSeqWaveChange(TsdSequence *, TsdTrack *t, const u8 *p) {
  iop_TsdSetChannelWave(t->channel, p[0]);
  return p + 1;
}

const u8 *iop_TsdSeqWaveBankType(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The operands come as wave, bank high byte, bank low byte; the whole bank is replaced before
  // the wave is set.
  channel(t).bank = (u16)(p[1] * 256 + p[2]);
  iop_TsdSetChannelWave(t->channel, p[0]);
  return p + 3;
}

const u8 *iop_TsdSeqProgramChange(TsdSequence *, TsdTrack *t, const u8 *p) {
  iop_TsdSetChannelProgram(t->channel, p[0]);
  return p + 1;
}

const u8 *iop_TsdSeqRandomNote(TsdSequence *, TsdTrack *t, const u8 *p) {
  TsdChannel &c = channel(t);
  // Zero switches the random note off and leaves the old range in place. The two range bytes are
  // present in either case, so three operands are consumed.
  if (p[0]) {
    c.flags |= TSD_CH_RANDOM_NOTE | TSD_CH_FIXED_PITCH;
    c.random_low = p[1];
    c.random_high = p[2];
  } else {
    c.flags &= ~(TSD_CH_RANDOM_NOTE | TSD_CH_FIXED_PITCH);
  }
  return p + 3;
}

// --- envelope ---------------------------------------------------------------------------------

const u8 *iop_TsdSeqADSRReset(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p); }
const u8 *iop_TsdSeqADSRMode(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p + 3); }
// Attack rate in bits 8 to 14; the mode bit above and the low byte are kept.
const u8 *iop_TsdSeqAR(TsdSequence *, TsdTrack *t, const u8 *p) { return adsr1(t, 0x80FF, (u16)(p[0] << 8), p + 1); }
// Decay rate in bits 4 to 7.
const u8 *iop_TsdSeqDR(TsdSequence *, TsdTrack *t, const u8 *p) { return adsr1(t, 0xFF0F, (u16)(p[0] << 4), p + 1); }
// Sustain level in bits 0 to 3.
const u8 *iop_TsdSeqSL(TsdSequence *, TsdTrack *t, const u8 *p) { return adsr1(t, 0xFFF0, p[0], p + 1); }
// Sustain rate in bits 6 to 12 of the second word.
const u8 *iop_TsdSeqSR(TsdSequence *, TsdTrack *t, const u8 *p) { return adsr2(t, 0xE03F, (u16)(p[0] << 6), p + 1); }
// Release rate in bits 0 to 4 of the second word.
const u8 *iop_TsdSeqRR(TsdSequence *, TsdTrack *t, const u8 *p) { return adsr2(t, 0xFFE0, p[0], p + 1); }
const u8 *iop_TsdSeqDRSL(TsdSequence *, TsdTrack *t, const u8 *p) {
  // Decay and sustain level in one step, replacing the whole low byte: operands 0x0A and 0x05 give
  // 0xA5.
  return adsr1(t, 0xFF00, (u16)(p[0] << 4 | p[1]), p + 2);
}
const u8 *iop_TsdSeqAMode(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The attack mode is bit 15 alone, so the rate below it is kept.
  return adsr1(t, 0x7FFF, (u16)(p[0] << 15), p + 1);
}
const u8 *iop_TsdSeqSMode(TsdSequence *, TsdTrack *t, const u8 *p) {
  return adsr2(t, 0x3FFF, (u16)(p[0] << 13), p + 1);
}
const u8 *iop_TsdSeqRMode(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The release mode is bit 5, just above the release rate.
  return adsr2(t, (u16)~0x20, (u16)(p[0] << 5), p + 1);
}

// --- the track's playing ----------------------------------------------------------------------

const u8 *iop_TsdSeqPriority(TsdSequence *, TsdTrack *t, const u8 *p) {
  // Only the low four bits count, giving priorities 0 to 15.
  t->priority = p[0] & 0x0F;
  return p + 1;
}

const u8 *iop_TsdSeqGateTime(TsdSequence *, TsdTrack *t, const u8 *p) {
  t->gate_ratio = p[0];
  return p + 1;
}

const u8 *iop_TsdSeqSustaion(TsdSequence *, TsdTrack *t, const u8 *p) {
  // Works like a MIDI hold pedal: 64 and up is down, less is up. On release the flag is cleared
  // before the key-off event goes out.
  if (p[0] < 64) {
    channel(t).flags &= ~TSD_CH_SUSTAIN;
    iop_TsdSendChannelKeyoffEvent(t->channel);
  } else {
    channel(t).flags |= TSD_CH_SUSTAIN;
  }
  return p + 1;
}

const u8 *iop_TsdSeqSulrOn(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The slur mode is a flag of the track and lasts until 0xC1 or another command that clears the
  // track's flags.
  t->flags |= TSD_TRACK_SLUR_MODE;
  return p;
}

const u8 *iop_TsdSeqSulrOff(TsdSequence *, TsdTrack *t, const u8 *p) {
  t->flags &= ~TSD_TRACK_SLUR_MODE;
  return p;
}

// --- hardware effects -------------------------------------------------------------------------

const u8 *iop_TsdSeqPMOn(TsdSequence *, TsdTrack *t, const u8 *p) {
  return effect(t, true, TSD_FX_PMON, TSD_DIRTY_PMON, p);
}
const u8 *iop_TsdSeqPMOff(TsdSequence *, TsdTrack *t, const u8 *p) {
  return effect(t, false, TSD_FX_PMON, TSD_DIRTY_PMON, p);
}

const u8 *iop_TsdSeqNoiseAbsolute(TsdSequence *q, TsdTrack *t, const u8 *p) {
  // The noise clock belongs to the sequence, so its tracks share it; switching noise on concerns
  // this track's channel alone.
  q->noise_clock = p[0];
  return effect(t, true, TSD_FX_NOISE, TSD_DIRTY_NOISE, p + 1);
}

const u8 *iop_TsdSeqNoiseRelative(TsdSequence *q, TsdTrack *t, const u8 *p) {
  // Signed step, kept to six bits by wrapping: 2 with operand 0xFF becomes 1, and 0 becomes 0x3F.
  q->noise_clock = (u8)((q->noise_clock + s8_at(p)) & 0x3F);
  return effect(t, true, TSD_FX_NOISE, TSD_DIRTY_NOISE, p + 1);
}

const u8 *iop_TsdSeqNoiseOn(TsdSequence *, TsdTrack *t, const u8 *p) {
  return effect(t, true, TSD_FX_NOISE, TSD_DIRTY_NOISE, p);
}
const u8 *iop_TsdSeqNoiseOff(TsdSequence *, TsdTrack *t, const u8 *p) {
  return effect(t, false, TSD_FX_NOISE, TSD_DIRTY_NOISE, p);
}

// Applied when the sequence next starts playing.
const u8 *iop_TsdSeqReverbParameter(TsdSequence *q, TsdTrack *, const u8 *p) {
  // The operand is the high byte of a signed 16-bit depth, so 0x40 gives 0x4000 and values from
  // 0x80 up come out negative. Both depths get the same value.
  q->reverb_depth = q->reverb_depth2 = (s16)(p[0] * 256);
  q->reverb_delay = p[1];
  q->reverb_feedback = p[2];
  return p + 3;
}

const u8 *iop_TsdSeqReverbSet(TsdSequence *, TsdTrack *t, const u8 *p) {
  // Only the side effect is wanted here; the address to go on from comes from the second call,
  // which steps over both operands.
  effect(t, p[0] != 0, TSD_FX_DRY, TSD_DIRTY_DRY, p);
  return effect(t, p[1] != 0, TSD_FX_WET, TSD_DIRTY_WET, p + 2);
}

const u8 *iop_TsdSeqReverbOn(TsdSequence *, TsdTrack *t, const u8 *p) {
  return effect(t, true, TSD_FX_WET, TSD_DIRTY_WET, p);
}
const u8 *iop_TsdSeqReverbOff(TsdSequence *, TsdTrack *t, const u8 *p) {
  return effect(t, false, TSD_FX_WET, TSD_DIRTY_WET, p);
}

// --- pitch ------------------------------------------------------------------------------------

const u8 *iop_TsdSeqKeyTransposeAbsolute(TsdSequence *, TsdTrack *t, const u8 *p) {
  // Whole semitones, 256 units each.
  return transpose(t, p[0] * 256, p + 1);
}
const u8 *iop_TsdSeqKeyTransposeRelative(TsdSequence *, TsdTrack *t, const u8 *p) {
  return transpose(t, channel(t).transpose + p[0] * 256, p + 1);
}
const u8 *iop_TsdSeqTune(TsdSequence *, TsdTrack *t, const u8 *p) {
  // Fine steps of 8 units, 1/32 semitone: an operand of -4 lowers the pitch by an eighth of a
  // semitone.
  return transpose(t, channel(t).transpose + s8_at(p) * 8, p + 1);
}
const u8 *iop_TsdSeqDetune(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The operand is added as it is, in units of 1/256 semitone.
  return transpose(t, channel(t).transpose + s16_at(p), p + 2);
}

const u8 *iop_TsdSeqBender(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The operand counts 1/256 semitones and is stored in 16.16, so 256 becomes 0x1000000, one
  // `SEMITONE`. Setting the bend outright also cancels a running sweep.
  t->bend.value = channel(t).bend = s16_at(p) * 65536;
  stop_bend(t);
  pitch_events(t);
  return p + 2;
}

// Without ticks the bend moves at once.
const u8 *iop_TsdSeqSweep(TsdSequence *, TsdTrack *t, const u8 *p) {
  const u32 ticks = tsd_read_u16(p);
  const s32 s = s8_at(p + 2);
  // The operand is a number of semitones from the present bend, but 0 means back to no bend. From
  // 0, an operand of -2 aims at -0x2000000.
  const s32 target = s ? tsd_add(t->bend.value, tsd_mul(s, SEMITONE)) : 0;
  if (ticks && target != t->bend.value) {
    tsd_fade_start(&t->bend, target, ticks);
    t->fade_flags |= TSD_FADE_BEND;
  } else if (!ticks) {
    // The track's value and the channel's are set together, and any earlier sweep is stopped so it
    // can't go on from its old target.
    t->bend.value = channel(t).bend = target;
    stop_bend(t);
  }
  pitch_events(t);
  return p + 3;
}

const u8 *iop_TsdSeqBenderOff(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The fade's value is zeroed along with the channel's bend, so a later sweep starts from 0.
  t->bend.value = 0;
  stop_bend(t);
  channel(t).bend = 0;
  pitch_events(t);
  return p;
}

// --- LFOs -------------------------------------------------------------------------------------

const u8 *iop_TsdSeqVibrateFade(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The middle argument picks the LFO: 0 for vibrato here, 1 in the tremolo command and 2 in the
  // shake command.
  tsd_lfo_fade(&channel(t).lfo, 0, p[0]);
  return p + 1;
}
const u8 *iop_TsdSeqVibrate1(TsdSequence *, TsdTrack *t, const u8 *p) { return lfo_command(t, TSD_LFO_VIBRATE1, p); }
const u8 *iop_TsdSeqVibrate2(TsdSequence *, TsdTrack *t, const u8 *p) { return lfo_command(t, TSD_LFO_VIBRATE2, p); }
// The on and off commands of the three LFO kinds are accepted without effect and have no operands.
const u8 *iop_TsdSeqVibrateOn(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p); }
const u8 *iop_TsdSeqVibrateOff(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p); }

const u8 *iop_TsdSeqTremoloFade(TsdSequence *, TsdTrack *t, const u8 *p) {
  tsd_lfo_fade(&channel(t).lfo, 1, p[0]);
  return p + 1;
}
const u8 *iop_TsdSeqTremolo1(TsdSequence *, TsdTrack *t, const u8 *p) { return lfo_command(t, TSD_LFO_TREMOLO1, p); }
const u8 *iop_TsdSeqTremolo2(TsdSequence *, TsdTrack *t, const u8 *p) { return lfo_command(t, TSD_LFO_TREMOLO2, p); }
const u8 *iop_TsdSeqTremoloOn(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p); }
const u8 *iop_TsdSeqTremoloOff(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p); }

const u8 *iop_TsdSeqShakeFade(TsdSequence *, TsdTrack *t, const u8 *p) {
  tsd_lfo_fade(&channel(t).lfo, 2, p[0]);
  return p + 1;
}
const u8 *iop_TsdSeqShake1(TsdSequence *, TsdTrack *t, const u8 *p) { return lfo_command(t, TSD_LFO_SHAKE1, p); }
const u8 *iop_TsdSeqShake2(TsdSequence *, TsdTrack *t, const u8 *p) { return lfo_command(t, TSD_LFO_SHAKE2, p); }
const u8 *iop_TsdSeqShakeOn(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p); }
const u8 *iop_TsdSeqShakeOff(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p); }

const u8 *iop_TsdSeqLFOProcess(TsdSequence *, TsdTrack *t, const u8 *p) {
  // The general LFO commands pass their operands on unsigned, unlike `lfo_command`, whose second
  // one is signed.
  tsd_lfo_process(&channel(t).lfo, p[0], p[1], p[2]);
  return p + 3;
}
const u8 *iop_TsdSeqLFOParameter(TsdSequence *, TsdTrack *t, const u8 *p) {
  tsd_lfo_parameter(&channel(t).lfo, p[0], p[1], p[2]);
  return p + 3;
}
const u8 *iop_TsdSeqLFODelay(TsdSequence *, TsdTrack *t, const u8 *p) {
  tsd_lfo_delay(&channel(t).lfo, p[0], p[1]);
  return p + 2;
}
// No effect, but the one operand has to be stepped over or it would be read as the next command.
const u8 *iop_TsdSeqLFOOn(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p + 1); }
const u8 *iop_TsdSeqLFOOff(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p + 1); }

// --- volume and pan ---------------------------------------------------------------------------

const u8 *iop_TsdSeqExpression(TsdSequence *, TsdTrack *t, const u8 *p) {
  // Expression is separate from the main volume, so a running volume fade goes on.
  channel(t).expression = p[0];
  recompute_volume(t);
  return p + 1;
}

const u8 *iop_TsdSeqVolumeAbsolute(TsdSequence *, TsdTrack *t, const u8 *p) {
  channel(t).main_volume = p[0];
  t->volume.value = s8_at(p) * 65536;
  // An absolute volume ends a running fade, whose next step would otherwise replace it.
  t->volume.remaining = 0;
  t->fade_flags &= ~TSD_FADE_VOLUME;
  recompute_volume(t);
  return p + 1;
}

const u8 *iop_TsdSeqVolumeRelative(TsdSequence *, TsdTrack *t, const u8 *p) {
  TsdChannel &c = channel(t);
  c.main_volume = (u8)(c.main_volume + s8_at(p));
  // The fade's value follows the channel's new volume, so a later fade starts from there.
  t->volume.value = c.main_volume * 65536;
  t->volume.remaining = 0;
  t->fade_flags &= ~TSD_FADE_VOLUME;
  recompute_volume(t);
  return p + 1;
}

const u8 *iop_TsdSeqVolumeFade(TsdSequence *, TsdTrack *t, const u8 *p) {
  const u32 ticks = tsd_read_u16(p);
  const s32 target = s8_at(p + 2) * 65536;
  if (ticks && target != t->volume.value) {
    tsd_fade_start(&t->volume, target, ticks);
    t->fade_flags |= TSD_FADE_VOLUME;
  }
  // The channel takes the whole part of the fade's present value, not the target: 0x640000 gives
  // 100.
  channel(t).main_volume = (u8)(t->volume.value >> 16);
  recompute_volume(t);
  return p + 3;
}

const u8 *iop_TsdSeqPanpotAbsolute(TsdSequence *, TsdTrack *t, const u8 *p) {
  set_pan(t, pan_of(s8_at(p)));
  return p + 1;
}

const u8 *iop_TsdSeqPanpotRelative(TsdSequence *, TsdTrack *t, const u8 *p) {
  s32 pan = tsd_add(t->pan.value, s8_at(p) * 65536);
  // Held between 0 and `PAN_RIGHT`: from 120, a step of +10 stops at 126.
  pan = pan < 0 ? 0 : pan > PAN_RIGHT ? PAN_RIGHT : pan;
  set_pan(t, pan);
  return p + 1;
}

const u8 *iop_TsdSeqPanpoMove(TsdSequence *, TsdTrack *t, const u8 *p) {
  const u32 ticks = tsd_read_u16(p);
  // The target goes through the same mapping as an absolute pan, so both commands put 64 at the
  // centre.
  const s32 target = pan_of(s8_at(p + 2));
  if (ticks && target != t->pan.value) {
    tsd_fade_start(&t->pan, target, ticks);
    t->fade_flags |= TSD_FADE_PAN;
  }
  volume_events(t);
  return p + 3;
}

// --- the rest ---------------------------------------------------------------------------------

const u8 *iop_TsdSeqAllReset(TsdSequence *, TsdTrack *t, const u8 *p) {
  TsdChannel &c = channel(t);
  // Track fades and channel fields are reset in pairs: volume 100, pan 63 (0x3F0000) and bend 0.
  // All remaining counts are 0, so no earlier fade goes on.
  t->volume = TsdFade{100 << 16, 0, 0, 0};
  t->pan = TsdFade{63 << 16, 0, 0, 0};
  t->bend = TsdFade{};
  t->fade_flags = 0;
  // Clears bits 8, 9 and 11 and keeps the others, so the track itself goes on playing.
  t->flags &= 0xF4FF;
  c.pan = 0x3F0000;
  c.main_volume = 100;
  c.bend = 0;
  c.flags &= ~(TSD_CH_LEGATO | TSD_CH_SUSTAIN);
  // 12700 is 100 * 127 and 16129 is 127 * 127: the fader is scaled by the reset volume of 100 out
  // of 127. A fader of 127 gives 100.
  c.volume = c.volume_fader * 12700 / 16129;
  // The bank goes back to the one kept on the track, undoing changes made by bank commands.
  c.bank = t->bank;
  iop_TsdCutoffChannel(t->channel);
  iop_TsdSetChannelHWEffectOff(t->channel, TSD_FX_PMON | TSD_FX_NOISE | TSD_FX_WET,
                               TSD_DIRTY_PMON | TSD_DIRTY_NOISE | TSD_DIRTY_WET);
  // Dry output is switched on after modulation, noise and wet are off, so the channel ends up with
  // the plain signal.
  iop_TsdSetChannelHWEffectOn(t->channel, TSD_FX_DRY, TSD_DIRTY_DRY);
  iop_TsdSetChannelVoiceEvent(t->channel, TSD_EV_VOLUME | TSD_EV_PITCH);
  iop_TsdInitLfoWork(&c.lfo);
  return p;
}

// Labels and the two time marks that follow change nothing; only their operands are consumed.
const u8 *iop_TsdSeqLabel(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p + 1); }
const u8 *iop_TsdSeqSMPTETime(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p + 3); }
const u8 *iop_TsdSeqSMPTEFrame(TsdSequence *, TsdTrack *, const u8 *p) { return nothing(p + 2); }

const u8 *iop_TsdSeqSMPTEOffset(TsdSequence *q, TsdTrack *, const u8 *p) {
  // Time runs at 500 units a second, with hours, minutes, seconds and frames at 30 a second, then
  // 8 fraction bits. One second and 15 frames make 500 + 250 = 750, stored as 192000. The fifth
  // operand is stepped over unread.
  q->play_time = (p[0] * 1800000u + p[1] * 30000u + p[2] * 500u + p[3] * 500u / 30) * 256;
  return p + 5;
}

const u8 *iop_TsdSeqSkip(TsdSequence *q, TsdTrack *, const u8 *p) {
  if (p[0]) {
    // Skipping is marked on the device and sped up through the tempo scale, so `q->tempo` itself
    // is untouched and a zero operand brings back full speed.
    q->device->flags |= TSD_DEVICE_SKIPPING;
    q->tempo_scale.value = TSD_SKIP_SPEED << 16;
  } else {
    q->device->flags &= ~TSD_DEVICE_SKIPPING;
    q->tempo_scale.value = TSD_FULL_SPEED << 16;
  }
  // Stops a running fade of the scale, which would otherwise move it away from the speed just set;
  // the increment is then recomputed.
  q->tempo_scale.remaining = 0;
  tsd_seq_increment(q);
  return p + 1;
}

}  // extern "C"
