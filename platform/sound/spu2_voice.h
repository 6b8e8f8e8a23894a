// The voice engine that both SPU2 emulations share: a voice's registers and
// state, its envelope, the noise generator and the rendering of a voice over
// a block. Where a voice's next line comes from (end flags, interrupts,
// pinned loops) is each chip's own: rendering calls the chip back at the end
// of every line.
//
// A voice's state stays in registers for the whole block and its samples
// between two envelope steps run without looking at the envelope.
#pragma once
#include <cstdlib>

#include "platform/console/types.h"
#include "platform/core/adpcm.h"

namespace spu2_voice {

enum : u8 { ENV_OFF, ENV_ATTACK, ENV_DECAY, ENV_SUSTAIN, ENV_RELEASE };

constexpr u32 PITCH_MAX = 0x3FFF;
constexpr s32 BLOCK_FRAMES = 256;  // the most a block renders
constexpr s32 LEVEL_MAX = 0x7FFF;

struct Voice {
  u16 voll, volr, pitch, adsr1, adsr2;
  u32 ssa, lsa, nax;
  bool lsa_set;  // software wrote the loop address: loop-start flags no longer move it
  bool nax_set;  // software wrote NAX: the next line comes from there
  u8 phase;
  u8 pos;    // next of the 28 decoded samples
  u8 flags;  // of the current line
  bool env_exp_inc, env_exp_dec;
  s32 level;
  s32 wait;     // envelope step counter
  s32 env_inc;  // of the phase, worked out when it begins or ADSR changes
  s32 env_period;
  u32 counter;  // pitch counter, 12-bit fraction
  s32 h1, h2;   // ADPCM history
  s32 prev, cur;
  s32 out;
  s16 buf[ADPCM_LINE_SAMPLES];
};

inline s32 clamp16(s32 x) { return x > 32767 ? 32767 : x < -32768 ? -32768 : x; }

// Volume register to gain: a signed 15-bit value doubled, or a fixed half
// volume for sweep mode, which is not modelled.
inline s32 gain(u16 r) { return (r & 0x8000) ? 0x3FFF : (s32)(s16)(u16)(r << 1); }

// A core's clamped sum times its master gain.
inline s32 master(s32 sum, s32 g) {
  s32 x = (clamp16(sum) * g) >> 15;
  return x > 32767 ? 32767 : x;
}

inline void stop(Voice &v) {
  v.phase = ENV_OFF;
  v.level = 0;
}

// The step and period of the voice's phase from its ADSR registers.
inline void env_setup(Voice &v) {
  u32 shift = 0;
  s32 step = 0;
  bool exp = false, dec = false;
  switch (v.phase) {
    case ENV_ATTACK:
      shift = (v.adsr1 >> 10) & 0x1F;
      step = 7 - ((v.adsr1 >> 8) & 3);
      exp = v.adsr1 & 0x8000;
      break;
    case ENV_DECAY:
      shift = (v.adsr1 >> 4) & 0x0F;
      step = -8;
      exp = dec = true;
      break;
    case ENV_SUSTAIN:
      shift = (v.adsr2 >> 8) & 0x1F;
      dec = v.adsr2 & 0x4000;
      step = dec ? -8 + ((v.adsr2 >> 6) & 3) : 7 - ((v.adsr2 >> 6) & 3);
      exp = v.adsr2 & 0x8000;
      break;
    case ENV_RELEASE:
      shift = v.adsr2 & 0x1F;
      step = -8;
      exp = v.adsr2 & 0x20;
      dec = true;
      break;
    default:
      return;
  }
  if (shift <= 10) {
    v.env_inc = step * (1 << (11 - shift));
    v.env_period = 1;
  } else {
    v.env_inc = step;
    v.env_period = 1 << (shift - 11);
  }
  v.env_exp_inc = exp && !dec;
  v.env_exp_dec = exp && dec;
}

inline void set_phase(Voice &v, u8 phase) {
  v.phase = phase;
  v.wait = 0;  // the new phase steps on the next sample
  env_setup(v);
}

// The step counter ran out: the level moves, the counter is reloaded, and a
// phase that reached its end hands over to the next.
inline void env_apply(Voice &v) {
  s32 inc = v.env_inc;
  if (v.env_exp_dec) {
    inc = (inc * v.level) >> 15;
    if (!inc) inc = -1;
  }
  s32 lv = v.level + inc;
  lv = lv < 0 ? 0 : lv > LEVEL_MAX ? LEVEL_MAX : lv;
  v.level = lv;
  v.wait = (v.env_exp_inc && lv > 0x6000) ? v.env_period * 4 : v.env_period;
  switch (v.phase) {
    case ENV_ATTACK:
      if (lv > 32766) set_phase(v, ENV_DECAY);
      break;
    case ENV_DECAY:
      if (lv <= (((v.adsr1 & 0x0F) + 1) << 11)) set_phase(v, ENV_SUSTAIN);
      break;
    case ENV_RELEASE:
      if (lv <= 0) stop(v);
      break;
    default:
      break;
  }
}

// One sample's envelope step.
inline void env_tick(Voice &v) {
  if (v.wait > 1)
    --v.wait;
  else
    env_apply(v);
}

// A core's noise over n samples, its counter and 16-bit shift register
// carried on; clock: low 2 bits step, high 4 bits shift.
inline void render_noise(u8 clock, s32 &noise_counter, u16 &noise, s32 n, s16 *out) {
  const s32 dec = (clock & 3) + 4;
  const s32 add = 0x20000 >> (clock >> 2);
  s32 counter = noise_counter;
  u32 value = noise;
  for (s32 i = 0; i < n; ++i) {
    counter -= dec;
    if (counter < 0) {
      u32 bit = ~((value >> 15) ^ (value >> 12) ^ (value >> 11) ^ (value >> 10)) & 1;
      value = ((value << 1) | bit) & 0xFFFF;
      counter += add;
      if (counter < 0) counter += add;
    }
    out[i] = (s16)(u16)value;
  }
  noise_counter = counter;
  noise = (u16)value;
}

// A voice's output through its gains into interleaved left/right sums.
inline void mix(const s32 *__restrict out, s32 n, s32 gl, s32 gr, s32 *__restrict acc) {
  for (s32 i = 0; i < n; ++i) {
    acc[2 * i] += (out[i] * gl) >> 15;
    acc[2 * i + 1] += (out[i] * gr) >> 15;
  }
}

// Where a chip's statistics of a block go (kStats only).
struct Peaks {
  s32 out;     // after the envelope
  s32 source;  // before it
};

// One voice over n samples into out (zeros after it stops); returns the
// samples it sounded. mod: the previous voice's output (pitch modulation);
// noise: the core's noise of the block. kPmodMask: what is kept of a
// modulated step before the cap. line_end(v) is called after the 28th sample
// of a line, with v.out the last output: it fetches the next line (v.pos 0)
// or stops the voice.
template <bool kNoise, bool kPmon, bool kStats, u32 kPmodMask, class LineEnd>
s32 render(Voice &v, s32 n, const s32 *__restrict mod, const s16 *__restrict noise, s32 *__restrict out,
           LineEnd &&line_end, Peaks *peaks) {
  const u32 pitch = v.pitch;
  const u32 plain_step = pitch > PITCH_MAX ? PITCH_MAX : pitch;
  u32 counter = v.counter;
  s32 prev = v.prev, cur = v.cur, level = v.level, wait = v.wait;
  u32 pos = v.pos;
  s32 peak_out = 0, peak_src = 0;
  s32 i = 0;
  bool sounding = true;
  while (sounding && i < n) {
    // Samples up to and including the next envelope step: every one of them
    // plays at `level`.
    const s32 start = i;
    const s32 quiet = wait > 1 ? wait - 1 : 0;
    const bool steps = n - i > quiet;
    const s32 end = steps ? i + quiet + 1 : n;
    for (; i < end; ++i) {
      const s32 src = kNoise ? (s32)noise[i] : prev + (((cur - prev) * (s32)(counter & 0xFFF)) >> 12);
      const s32 o = (level * src) >> 15;
      out[i] = o;
      if (kStats) {
        peak_src = abs(src) > peak_src ? abs(src) : peak_src;
        peak_out = abs(o) > peak_out ? abs(o) : peak_out;
      }
      u32 step = plain_step;
      if (kPmon) {
        step = ((pitch * (u32)(mod[i] + 0x8000)) >> 15) & kPmodMask;
        if (step > PITCH_MAX) step = PITCH_MAX;
      }
      counter += step;
      while (counter > 0xFFF) {
        counter -= 0x1000;
        prev = cur;
        cur = v.buf[pos++];
        if (pos == ADPCM_LINE_SAMPLES) {
          v.out = o;
          line_end(v);
          pos = v.pos;
          if (!v.phase) break;
        }
      }
      if (!v.phase) {
        sounding = false;
        ++i;
        break;
      }
    }
    if (!sounding) break;
    if (steps) {
      v.level = level;
      env_apply(v);
      level = v.level;
      wait = v.wait;
      if (!v.phase) sounding = false;
    } else {
      wait -= i - start;  // the block ended first
    }
  }
  const s32 sounded = i;
  v.out = sounded ? out[sounded - 1] : v.out;
  for (; i < n; ++i) out[i] = 0;
  if (sounding) {
    v.counter = counter;
    v.prev = prev;
    v.cur = cur;
    v.level = level;
    v.wait = wait;
    v.pos = (u8)pos;
  }
  if (kStats) {
    if (peak_out > peaks->out) peaks->out = peak_out;
    if (peak_src > peaks->source) peaks->source = peak_src;
  }
  return sounded;
}

// A core's 24 voices over a block, in order: each sounding voice is rendered
// by render_one(vi, pmon, mod, out), mod being the previous voice's output
// and pmon whether it modulates this one, then handed to
// mixed(vi, out, sounded, pmon).
template <class RenderOne, class Mixed>
void render_core_voices(Voice *voices, u32 pmon_mask, RenderOne &&render_one, Mixed &&mixed) {
  alignas(16) s32 outs[2][BLOCK_FRAMES];
  bool prev_sounded = false;
  for (u32 vi = 0; vi < 24; ++vi) {
    if (!voices[vi].phase) {
      prev_sounded = false;
      continue;
    }
    // A silent previous voice modulates by 0: the plain pitch.
    const bool pmon = vi > 0 && (pmon_mask & (1u << vi)) && prev_sounded;
    s32 *out = outs[vi & 1];
    const s32 sounded = render_one(vi, pmon, (const s32 *)outs[(vi & 1) ^ 1], out);
    prev_sounded = true;
    mixed(vi, (const s32 *)out, sounded, pmon);
  }
}

}  // namespace spu2_voice
