// The LFO family. Integer arithmetic throughout, one procedure call per
// running LFO per tick.
#include "platform/sound/driver/tsd_lfo.h"

#include <cstring>

#include "platform/sound/driver/tsd_core.h"
#include "platform/sound/driver/tsd_internal.h"

namespace {

// Runs the low-frequency oscillators that move the pitch, volume and pan of sounding voices. Bank
// data or sequence commands fill the entries of a parameter set; iop_TsdResetLfoProc copies the
// enabled ones into a voice's run list, and iop_TsdLfoControlProc steps that list once per call.
// Because the voice works on copies, a change to the parameter set reaches it only at the next
// reset. Values carry their whole part in the upper 16 bits.
constexpr u16 FLAGS_COMMAND = 0x11;     // enabled, as the commands set it
constexpr u16 FLAGS_COMMAND_ALT = 0x01;  // mode bit 4 set
// A gain of 1024 means times one, matching the shift by 10 in iop_TsdLfoControlProc.
constexpr u16 FULL_GAIN = 1024;
constexpr u16 PHASES = TSD_LFO_STARTED | TSD_LFO_PHASE;

TsdWork &w = iop_TsdWork;

inline s32 depth_of(const TsdLfoRun *l) { return l->entry.depth; }
inline bool phase_set(const TsdLfoRun *l) { return l->entry.flags & TSD_LFO_PHASE; }

TsdLfoFunc waveform(u32 index) {
  // The index may come straight from bank data, so it is checked before it reaches the table of
  // 16.
  if (index < 16) return iop_WaveformTable[index];
  tsd_note_oddity(TSD_ODD_WAVEFORM, "Tsd LFO waveform %u is beyond the table: off", index);
  return iop_TsdLfoOffProc;
}

// Rates above 20 grow with the square: 21 gives 22 and 255 gives 3251. At 20 both forms give 20,
// so there is no jump.
u16 period_of(u8 rate) { return rate <= 20 ? rate : (u16)(rate * rate / 20); }
// The gain rises by this much per tick and reaches full after about 4 * fade ticks: a fade of 4
// steps by 64 and is full on the 16th. The largest fade, 255, still steps by 1.
u16 fade_step(u8 fade) { return fade ? (u16)(FULL_GAIN / (4 * fade)) : FULL_GAIN; }

enum DepthKind : u8 { SQUARED_14, TIMES_2_23, TIMES_2_24 };
struct CommandSetup {
  u8 entry, target;
  s8 waveform;  // -1: from the mode
  DepthKind depth;
};
// In the order of TsdLfoCommand.
const CommandSetup setups[6] = {
    {0, 0, 3, SQUARED_14},  // vibrate 1
    {0, 0, -1, SQUARED_14}, // vibrate 2
    {1, 1, 2, TIMES_2_23},  // tremolo 1
    {1, 1, -1, TIMES_2_23}, // tremolo 2
    {2, 2, 3, TIMES_2_24},  // shake 1
    {2, 2, -1, TIMES_2_24}, // shake 2
};

s32 depth_argument(DepthKind kind, s8 d) {
  switch (kind) {
    // Squaring would lose the sign, so it is put back: 2 gives 65536, one whole unit, and -2 gives
    // -65536.
    case SQUARED_14: return (d < 0 ? -1 : 1) * d * d * 16384;
    case TIMES_2_23: return (s32)((s64)d * (1 << 23));
    default: return (s32)((s64)d * (1 << 24));
  }
}

TsdLfoParamEntry *selected(TsdLfoParam *p) { return &p->entry[p->selected & (TSD_LFOS - 1)]; }

}  // namespace

extern "C" {

const TsdLfoFunc iop_WaveformTable[16] = {
    iop_TsdLfoRectangularSingleProc, iop_TsdLfoRectangularDoubleProc, iop_TsdLfoTriangularSingleProc,
    iop_TsdLfoTriangularDoubleProc,  iop_TsdLfoSawtoothSingleProc,    iop_TsdLfoSawtoothSingleProc,
    iop_TsdLfoNoiseSingleProc,       iop_TsdLfoNoiseDoubleProc,       iop_TsdLfoOffProc,
    iop_TsdLfoOffProc,               iop_TsdLfoOffProc,               iop_TsdLfoOffProc,
    iop_TsdLfoOffProc,               iop_TsdLfoOffProc,               iop_TsdLfoOffProc,
    iop_TsdLfoOffProc,
};

// The counter starts at 1, so each waveform's first call reloads it.
s32 iop_TsdLfoRectangularSingleProc(TsdLfoRun *l) {
  if (l->counter == 1) {
    l->counter = l->entry.period;
    // Alternates between the depth and 0, one period each: a period of 3 gives three calls of
    // depth, then three of 0.
    l->value = l->value ? 0 : depth_of(l);
  } else {
    --l->counter;
  }
  return l->value;
}

s32 iop_TsdLfoRectangularDoubleProc(TsdLfoRun *l) {
  if (l->counter == 1) {
    l->counter = l->entry.period;
    l->value = phase_set(l) ? -depth_of(l) : depth_of(l);
    l->entry.flags ^= TSD_LFO_PHASE;
  } else {
    --l->counter;
  }
  return l->value;
}

s32 iop_TsdLfoTriangularSingleProc(TsdLfoRun *l) {
  if (l->counter == 1) {
    l->counter = l->entry.period;
    // The new direction already counts for this call. A step of 25 and a period of 4 give 25, 50,
    // 75, 100, 75, 50, 25, 0.
    l->step = phase_set(l) ? -depth_of(l) : depth_of(l);
    l->entry.flags ^= TSD_LFO_PHASE;
  } else {
    --l->counter;
  }
  l->value = tsd_add(l->value, l->step);
  return l->value;
}

// Rises for one period, then swings over two periods each way.
s32 iop_TsdLfoTriangularDoubleProc(TsdLfoRun *l) {
  if (l->counter == 1) {
    l->step = phase_set(l) ? -depth_of(l) : depth_of(l);
    // Only the first run lasts one period, since it starts from the middle. A period of 2 gives d,
    // 2d, d, 0, -d, -2d, -d, 0.
    l->counter = (l->entry.flags & TSD_LFO_STARTED) ? (u16)(l->entry.period * 2) : l->entry.period;
    l->entry.flags = (u16)((l->entry.flags | TSD_LFO_STARTED) ^ TSD_LFO_PHASE);
  } else {
    --l->counter;
  }
  l->value = tsd_add(l->value, l->step);
  return l->value;
}

s32 iop_TsdLfoSawtoothSingleProc(TsdLfoRun *l) {
  if (l->counter == 1) {
    // The reload call itself returns 0, so only period - 1 steps follow, which is why
    // iop_TsdSeqGetLFODepth divides by that number.
    l->value = 0;
    l->counter = l->entry.period;
    return 0;
  }
  --l->counter;
  l->value = tsd_add(l->value, depth_of(l));
  return l->value;
}

s32 iop_TsdLfoNoiseSingleProc(TsdLfoRun *l) {
  if (l->counter == 1) {
    l->counter = l->entry.period;
    // Shifting the depth first keeps the product within 32 bits. A depth of 65536 gives 0 to
    // 65534.
    l->value = tsd_mul(iop_TsdGetRSLFORandom(&w), depth_of(l) >> 15);
  } else {
    --l->counter;
  }
  return l->value;
}

s32 iop_TsdLfoNoiseDoubleProc(TsdLfoRun *l) {
  if (l->counter == 1) {
    l->counter = l->entry.period;
    // Twice the range less the depth centres the noise on 0: a depth of 65536 gives -65536 to
    // 65532.
    l->value = tsd_add(tsd_mul(iop_TsdGetRSLFORandom(&w), depth_of(l) >> 14), -depth_of(l));
  } else {
    --l->counter;
  }
  return l->value;
}

s32 iop_TsdLfoOffProc(TsdLfoRun *l) {
  l->entry.flags &= ~TSD_LFO_ENABLED;
  return 0;
}

void iop_TsdInitLfoWork(TsdLfoParam *p) { memset(p, 0, sizeof *p); }

void iop_TsdInitLfoParam(TsdLfoParam *p, const void *entries) {
  p->mask = 0;
  for (int i = 0; i < TSD_LFOS; ++i) {
    TsdLfoParamEntry &e = p->entry[i];
    memcpy(&e.entry, (const u8 *)entries + sizeof(TsdLfoEntry) * i, sizeof e.entry);
    // An entry without flags is wiped and left out of the mask; with an empty mask
    // iop_TsdResetLfoProc starts nothing.
    if (!e.entry.flags) {
      e = TsdLfoParamEntry{};
      continue;
    }
    e.proc = waveform(e.entry.waveform);
    p->mask |= (u8)(1u << i);
  }
}

void iop_TsdResetLfoProc(TsdLfo *lfo, const TsdLfoParam *p) {
  lfo->head = nullptr;
  lfo->pitch = lfo->volume = lfo->pan = 0;
  if (!p->mask) return;
  for (int i = 0; i < TSD_LFOS; ++i) {
    const TsdLfoParamEntry &e = p->entry[i];
    if (!(e.entry.flags & TSD_LFO_ENABLED)) continue;
    TsdLfoRun &r = lfo->run[i];
    r.entry = e.entry;
    // Clearing the phase bits makes each note start its waveform in the same direction.
    r.entry.flags &= ~PHASES;
    r.proc = e.proc ? e.proc : iop_TsdLfoOffProc;
    r.value = 0;
    r.step = 0;
    r.counter = 1;
    r.delay = e.entry.delay;
    r.gain = e.entry.fade;
    r.next = lfo->head;
    lfo->head = &r;
  }
}

void iop_TsdLfoControlProc(TsdWork *work) {
  for (TsdVoice &v : work->voice) {
    if (!(v.key_word & TSD_KEY_SOUNDING)) continue;
    TsdLfo &l = v.lfo;
    // The sums are rebuilt from 0 on every tick; otherwise each tick's offsets would pile up.
    l.pitch = l.volume = l.pan = 0;
    for (TsdLfoRun *r = l.head; r; r = r->next) {
      // The procedure is not called during the delay, so the waveform starts from its beginning
      // afterwards.
      if (r->delay) {
        --r->delay;
        continue;
      }
      s32 x = r->proc(r);
      if (r->gain < FULL_GAIN) {
        // The shift comes before the product to leave room for the gain; at 512 the value is
        // halved. A fade of 0 would hold the gain at 0 for good, so full strength at once needs a
        // fade of 1024.
        x = tsd_mul(x >> 10, r->gain);
        r->gain = (u16)(r->gain + r->entry.fade);
      }
      const s16 add = (s16)(x >> 16);
      switch (r->entry.target) {
        case 0:
          l.pitch = (s16)(l.pitch + add);
          v.events |= TSD_EV_PITCH;
          break;
        case 1:
          l.volume = (s16)(l.volume + add);
          v.events |= TSD_EV_VOLUME;
          break;
        case 2:
          l.pan = (s16)(l.pan + add);
          // A pan change is signalled through the volume event.
          v.events |= TSD_EV_VOLUME;
          break;
        default: break;  // computed, added nowhere
      }
    }
  }
}

s32 iop_TsdSeqGetLFODepth(s32 depth, s32 period, s32 waveform) {
  // Turns a total depth into the step per call for the waveforms that add up: 100 over a period of
  // 4 becomes 25 for a triangle. The other waveforms use the depth as it is.
  if (!depth || !period) return depth;
  switch (waveform) {
    case 2:
    case 3: return depth / period;
    case 4:
    case 5: return period == 1 ? depth : depth / (period - 1);
    default: return depth;
  }
}

s32 iop_TsdGetRSLFORandom(TsdWork *work) {
  (void)work;  // the driver's one random state
  return iop_TsdGetRSRandom();
}

void iop_TsdLfoOn(void) {}
void iop_TsdLfoOff(void) {}

}  // extern "C"

void tsd_lfo_command(TsdLfoParam *p, TsdLfoCommand command, u8 rate, s8 depth, u8 third) {
  // A rate or depth of 0 leaves the entry as it was.
  if (!rate || !depth || command > TSD_LFO_SHAKE2) return;
  const CommandSetup &s = setups[command];
  TsdLfoParamEntry &e = p->entry[s.entry];
  // The third byte has two meanings. With a fixed waveform it is a delay in tens of ticks, so 5
  // waits 50; otherwise its low four bits pick the waveform and bit 0x10 the flags.
  const bool chosen = s.waveform < 0;
  const u8 wave = chosen ? (u8)(third & 0x0F) : (u8)s.waveform;
  const u16 period = period_of(rate);
  e.entry = TsdLfoEntry{};
  e.entry.flags = chosen && (third & 0x10) ? FLAGS_COMMAND_ALT : FLAGS_COMMAND;
  e.entry.target = s.target;
  e.entry.waveform = wave;
  e.entry.period = period;
  e.entry.depth = iop_TsdSeqGetLFODepth(depth_argument(s.depth, depth), period, wave);
  e.entry.delay = chosen ? 0 : (u16)(third * 10);
  e.entry.fade = FULL_GAIN;
  e.proc = iop_WaveformTable[wave];
  // Without its mask bit the entry could be skipped, as a reset stops early when the mask is 0.
  p->mask |= (u8)(1u << s.entry);
}

void tsd_lfo_fade(TsdLfoParam *p, s32 entry, u8 fade) {
  // tsd_lfo_command stores a full gain in the entry, so a fade has to be set after it.
  if (entry >= 0 && entry < TSD_LFOS) p->entry[entry].entry.fade = fade_step(fade);
}

void tsd_lfo_process(TsdLfoParam *p, u8 index, u8 mode, u8 target) {
  if (index >= TSD_LFOS) {
    tsd_note_oddity(TSD_ODD_LFO_INDEX, "Tsd LFO process of LFO %u: there are four", index);
    return;
  }
  p->selected = index;
  TsdLfoParamEntry &e = *selected(p);
  // This clears the period and depth, so tsd_lfo_parameter has to come afterwards; it also needs
  // the waveform set here.
  e.entry = TsdLfoEntry{};
  e.entry.flags = (mode & 0x10) ? FLAGS_COMMAND_ALT : FLAGS_COMMAND;
  e.entry.target = target;
  e.entry.waveform = mode & 0x0F;
  e.entry.fade = FULL_GAIN;
  e.proc = iop_WaveformTable[mode & 0x0F];
}

void tsd_lfo_parameter(TsdLfoParam *p, u8 rate, u8 high, u8 low) {
  TsdLfoParamEntry &e = *selected(p);
  e.entry.period = period_of(rate);
  // The two bytes form the upper half of the depth: high 1 and low 0x80 make 384 whole units
  // before the division.
  e.entry.depth = iop_TsdSeqGetLFODepth((s32)((u32)high << 24 | (u32)low << 16), e.entry.period, e.entry.waveform);
}

void tsd_lfo_delay(TsdLfoParam *p, u8 delay, u8 fade) {
  TsdLfoParamEntry &e = *selected(p);
  e.entry.delay = (u16)(delay * 10);
  e.entry.fade = fade_step(fade);
}
