// The SPU2 chip: two cores of 24 voices over 2 MiB of sound memory, driven
// through libsd. Rendering is voice by voice over a block: a voice's state
// stays in registers for the whole block and its mix is one loop; the only
// thing a voice takes from another is pitch modulation by the voice before
// it, which is rendered first.
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/core.h"
#include "platform/core/log.h"
#include "platform/core/memory.h"
#include "platform/core/retail_fill.h"
#include "platform/core/adpcm.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "platform/sound/spu2_voice.h"

static_assert(SPU2_BLOCK_FRAMES <= spu2_voice::BLOCK_FRAMES, "a block fits the voice engine's buffers");

const u32 iop_SpuReverbWorkSize[10] = {0x80, 0x26C0, 0x1F40, 0x4840, 0x6FE0, 0xADE0, 0xF6C0, 0x18040, 0x18040, 0x1BA0};

namespace {

constexpr u32 RAM_MASK = SPU2_RAM_BYTES - 1;
// Wraps an address into sound memory and rounds it down to its 16-byte line: 0x200018 becomes
// 0x10.
constexpr u32 LINE_MASK = RAM_MASK & ~15u;
constexpr u32 VOICE_BITS = 0xFFFFFF;
constexpr s32 LOUD = 1500;  // statistics: an output magnitude that is audible when cut
// |output| x |volume change| above this is an audible click.
constexpr s64 VOLUME_JUMP = 24590882;

using namespace spu2_voice;

// Registers are kept raw, as written, and turned into gains only when used. The switch words (endx
// to non) hold one bit per voice, bit 0 for voice 0.
struct Core {
  Voice v[24];
  u32 endx, vmixl, vmixr, vmixel, vmixer, pmon, non;
  u16 mmix, mvoll, mvolr, avoll, avolr, bvoll, bvolr;
  u32 irqa;
  bool irq_enable, irq_latched, effect_enable;
  u8 noise_clock;
  s32 noise_counter;
  u16 noise;
  // sound-data input
  const u8 *in_buf;
  // in_size is a multiple of 1,024 and in_pos moves 4 bytes a frame, so in_pos meets both the half
  // and the end exactly.
  u32 in_size, in_pos;
  bool in_active, in_loop;
};

struct Chip {
  alignas(64) u8 ram[SPU2_RAM_BYTES];
  Core core[2];
  IopSdEffectAttr effect[2];
  u32 irq_pending;    // bit per core
  u32 trans_pending;  // bit per transfer channel
  IopSdIntrHandler spu2_handler;
  void *spu2_data;
  IopSdTransHandler trans_handler[2];
  void *trans_data[2];
  u32 voice_muted[2];
  bool irq_armed;  // some core's interrupt is enabled and not latched
  bool stats_on;
  Spu2Stats stats;
};
Chip chip;

// irq_armed is a cached summary, so that fetch_line tests one flag per line instead of both cores.
// Run this after any change to irq_enable or irq_latched, or interrupts are missed.
void update_irq_armed() {
  chip.irq_armed = false;
  for (const Core &c : chip.core) chip.irq_armed |= c.irq_enable && !c.irq_latched;
}

// Both cores are tested, whichever one's voice fetched the line. The latch then keeps a looping
// sample from raising the interrupt again until the driver disables it.
void check_irq(u32 line) {
  for (u32 k = 0; k < 2; ++k) {
    Core &c = chip.core[k];
    if (c.irq_enable && !c.irq_latched && ((c.irqa & RAM_MASK) - line) < ADPCM_LINE_BYTES) {
      chip.irq_pending |= 1u << k;
      c.irq_latched = true;
    }
  }
  update_irq_armed();
}

// nax stays on the line being played; line_end moves it on once the samples are used up.
void fetch_line(Voice &v) {
  const u32 at = v.nax & LINE_MASK;
  v.nax = at;
  const u8 *line = chip.ram + at;
  v.flags = adpcm_line_flags(line);
  // A loop-start flag in the data sets the loop address, unless the driver has written one since
  // key-on.
  if ((v.flags & ADPCM_LOOP_START) && !v.lsa_set) v.lsa = at;
  if (chip.irq_armed) check_irq(at);
  // h1 and h2 carry the decoder's history from line to line, across a loop jump too; only key_on
  // clears them.
  adpcm_decode_line(line, v.buf, v.h1, v.h2);
  v.pos = 0;
}

// After the 28th sample of a line.
void line_end(Core &c, u32 vi, Voice &v) {
  // An address the driver wrote wins over the line's own flags: the voice goes there without
  // setting endx, even from a loop-end line.
  if (v.nax_set) {
    v.nax_set = false;
  } else if (v.flags & ADPCM_LOOP_END) {
    c.endx |= 1u << vi;
    v.nax = v.lsa;
    // Loop end without repeat ends the voice: endx is already set and nax already at the loop
    // address, but no further line is fetched.
    if (!(v.flags & ADPCM_REPEAT)) {
      if (chip.stats_on && abs(v.out) > LOUD) ++chip.stats.cut_at_loop_end;
      stop(v);
      return;
    }
  } else {
    v.nax += ADPCM_LINE_BYTES;
  }
  fetch_line(v);
}

// Taking the 28th sample fetches the next line at once, so pos is back at 0 for the following read
// unless the voice has ended.
inline s32 next_sample(Core &c, u32 vi, Voice &v) {
  s32 s = v.buf[v.pos++];
  if (v.pos == ADPCM_LINE_SAMPLES) line_end(c, vi, v);
  return s;
}

// Restarts the voice from ssa, whether or not it still sounds. The flags for driver-written
// addresses have to be cleared before fetch_line, which reads lsa_set: a loop start in the first
// line can then replace an lsa written before key-on.
void key_on(Core &c, u32 vi) {
  Voice &v = c.v[vi];
  // Counted before the reset below, which clears the old output this looks at.
  if (chip.stats_on) {
    ++chip.stats.key_ons;
    if (v.phase && abs(v.out) > LOUD) ++chip.stats.loud_stolen;
  }
  v.counter = 0;
  v.h1 = v.h2 = 0;
  v.prev = v.cur = 0;
  v.out = 0;
  v.nax = v.ssa;
  v.lsa_set = false;
  v.nax_set = false;
  set_phase(v, ENV_ATTACK);
  v.level = 0;
  c.endx &= ~(1u << vi);
  fetch_line(v);
  // Rendering begins with sample 0 in cur, silence in prev and pos at 1.
  v.cur = next_sample(c, vi, v);
}

void key_off(Voice &v) {
  // A voice that is off stays off; without the test, key-off would put it into release and make it
  // count as sounding.
  if (v.phase) set_phase(v, ENV_RELEASE);
}

// --- rendering --------------------------------------------------------------

// One voice over n samples with the chip's line ends and statistics.
template <bool kNoise, bool kPmon, bool kStats>
s32 render_voice(Core &c, u32 vi, Voice &v, s32 n, const s32 *__restrict mod, const s16 *__restrict noise,
                 s32 *__restrict out) {
  // Starts from the peaks so far, so that the maximum carries over from voice to voice and block
  // to block until the statistics are taken.
  Peaks peaks{chip.stats.peak_out, chip.stats.peak_source};
  // The voice engine knows nothing of sound memory: it calls back at the end of a line, and
  // line_end fetches the next one or stops the voice.
  const s32 sounded = spu2_voice::render<kNoise, kPmon, kStats, 0xFFFF>(
      v, n, mod, noise, out, [&](Voice &lv) { line_end(c, vi, lv); }, &peaks);
  if (kStats) {
    chip.stats.peak_out = peaks.out;
    chip.stats.peak_source = peaks.source;
  }
  return sounded;
}

typedef s32 (*RenderFn)(Core &, u32, Voice &, s32, const s32 *, const s16 *, s32 *);
// Index: noise | pitch modulation << 1 | statistics << 2.
const RenderFn render_fns[8] = {
    render_voice<false, false, false>, render_voice<true, false, false>, render_voice<false, true, false>,
    render_voice<true, true, false>,   render_voice<false, false, true>, render_voice<true, false, true>,
    render_voice<false, true, true>,   render_voice<true, true, true>,
};

// The core's sound-data input into its sums.
void render_input(u32 ci, Core &c, s32 n, s32 *acc) {
  const bool to_l = c.mmix & 0x08, to_r = c.mmix & 0x04;
  const s32 bl = (s16)c.bvoll, br = (s16)c.bvolr;
  for (s32 i = 0; i < n && c.in_active; ++i) {
    // in_pos counts the bytes of both channels, 4 a frame, so half the offset in a block is the
    // offset in one channel. For p = 0x404 the block is 0x400 and the offset 2: left at 0x402,
    // right at 0x602.
    const u32 p = c.in_pos;
    // 1,024-byte blocks: 512 bytes of the left channel, then 512 of the right.
    const u8 *at = c.in_buf + (p & ~0x3FFu) + ((p >> 1) & 0x1FE);
    s16 l, r;
    memcpy(&l, at, 2);
    memcpy(&r, at + 512, 2);
    if (to_l) acc[2 * i] += (l * bl) >> 15;
    if (to_r) acc[2 * i + 1] += (r * br) >> 15;
    c.in_pos = p + 4;
    // The driver is told at the half and at the end, so it can refill the half just played: with
    // 4,096 bytes, after frames 512 and 1,024. Each channel has one bit, so two completions before
    // a delivery count as one.
    if (c.in_pos == c.in_size / 2) chip.trans_pending |= 1u << ci;
    if (c.in_pos >= c.in_size) {
      chip.trans_pending |= 1u << ci;
      c.in_pos = 0;
      // Clearing in_active also ends the sample loop, so the rest of the block gets no input.
      if (!c.in_loop) c.in_active = false;
    }
  }
}

void render_core(u32 ci, s32 n, s32 *acc) {
  Core &c = chip.core[ci];
  alignas(16) s16 noise[SPU2_BLOCK_FRAMES];
  // One noise block serves all voices of the core that have their non bit set.
  render_noise(c.noise_clock, c.noise_counter, c.noise, n, noise);
  const u32 muted = chip.voice_muted[ci];
  const u32 stats = chip.stats_on ? 4 : 0;
  auto render_one = [&](u32 vi, bool pmon, const s32 *mod, s32 *out) {
    const bool nz = c.non & (1u << vi);
    // A noise voice without pitch modulation, with statistics on, gives 1 | 0 | 4 = 5, the <true,
    // false, true> entry.
    return render_fns[(nz ? 1 : 0) | (pmon ? 2 : 0) | stats](c, vi, c.v[vi], n, mod, noise, out);
  };
  auto mixed = [&](u32 vi, const s32 *out, s32 sounded, bool pmon) {
    const Voice &v = c.v[vi];
    const u32 bit = 1u << vi;
    const bool dry_l = c.vmixl & bit, dry_r = c.vmixr & bit;
    // Muting only zeroes the gain. A muted voice is still rendered, so its position, envelope,
    // endx bit and interrupts go on as the driver expects, and it can still modulate the next
    // voice.
    const s32 gl = dry_l && !(muted & bit) ? gain(v.voll) : 0;
    const s32 gr = dry_r && !(muted & bit) ? gain(v.volr) : 0;
    if (gl || gr) mix(out, sounded, gl, gr, acc);
    if (stats) {
      Spu2Stats &st = chip.stats;
      st.voice_samples += (u32)sounded;
      st.core_samples[ci] += (u32)sounded;
      if (c.non & bit) st.noise_samples += (u32)sounded;
      if (pmon) st.pmod_samples += (u32)sounded;
      // Goes by the mix switches alone, so a muted voice still counts as dry.
      if (dry_l || dry_r)
        st.dry_samples += (u32)sounded;
      else if ((c.vmixel | c.vmixer) & bit)
        st.wet_only_samples += (u32)sounded;
      const s32 vl = abs(gain(v.voll)), vr = abs(gain(v.volr));
      const s32 vol = vl > vr ? vl : vr;
      if (vol > st.peak_volume) st.peak_volume = vol;
    }
  };
  render_core_voices(c.v, c.pmon, render_one, mixed);
  if (c.in_active) render_input(ci, c, n, acc);
}

// Bit 0 is the core and bits 1 to 5 the voice: 0x0007 is voice 3 of core 1. Voice numbers 24 to 31
// fold back to 0 to 7, which keeps the index within the array.
inline Voice &voice_of(u32 param) { return chip.core[param & 1].v[((param >> 1) & 0x1F) % 24]; }

// Needs the old register value, so callers run it before they store the new one. The jump is the
// current output times the change of gain; a silent voice has none.
void note_volume_write(const Voice &v, u16 old_reg, u16 new_reg) {
  Spu2Stats &st = chip.stats;
  if (new_reg & 0x8000) ++st.sweep_writes;
  if (!v.phase) return;
  s64 jump = (s64)abs(v.out) * (s64)abs(gain(new_reg) - gain(old_reg));
  if (jump > VOLUME_JUMP) ++st.volume_jumps;
}

}  // namespace

// The cores are chained: core 0's sums pass its master volume, then core 1's input volume, and
// join core 1's own sums before core 1's master volume.
void spu2_render(s16 *frames, s32 n) {
  alignas(16) s32 a0[2 * SPU2_BLOCK_FRAMES], a1[2 * SPU2_BLOCK_FRAMES];
  // The sums hold one block; frames beyond it are left unwritten.
  if (n > SPU2_BLOCK_FRAMES) n = SPU2_BLOCK_FRAMES;
  memset(a0, 0, sizeof(s32) * 2 * (size_t)n);
  memset(a1, 0, sizeof(s32) * 2 * (size_t)n);
  render_core(0, n, a0);
  render_core(1, n, a1);
  const Core &c0 = chip.core[0], &c1 = chip.core[1];
  const s32 m0l = gain(c0.mvoll), m0r = gain(c0.mvolr), m1l = gain(c1.mvoll), m1r = gain(c1.mvolr);
  const bool a_l = c1.mmix & 0x80, a_r = c1.mmix & 0x40;
  const s32 al = (s16)c1.avoll, ar = (s16)c1.avolr;
  for (s32 i = 0; i < n; ++i) {
    s32 sl = a1[2 * i], sr = a1[2 * i + 1];
    // A core 0 output of 10,000 with al = 0x4000 adds 10,000 * 16,384 >> 15 = 5,000.
    if (a_l) sl += (master(a0[2 * i], m0l) * al) >> 15;
    if (a_r) sr += (master(a0[2 * i + 1], m0r) * ar) >> 15;
    frames[2 * i] = (s16)master(sl, m1l);
    frames[2 * i + 1] = (s16)master(sr, m1r);
  }
}

void spu2_stats_enable(bool on) { chip.stats_on = on; }

bool spu2_stats_take(Spu2Stats *out) {
  *out = chip.stats;
  chip.stats = Spu2Stats{};
  static const Spu2Stats zero{};
  // Comparing bytes works because the counters are all 32-bit, so the structure has no padding.
  // Keep it so when adding one.
  return memcmp(out, &zero, sizeof zero) != 0;
}

u8 *spu2_ram_for_tests(void) { return chip.ram; }
u32 spu2_endx_for_tests(s32 core) { return chip.core[core & 1].endx; }
s32 spu2_phase_for_tests(s32 voice) { return chip.core[(voice / 24) & 1].v[voice % 24].phase; }
u32 spu2_nax_for_tests(s32 voice) { return chip.core[(voice / 24) & 1].v[voice % 24].nax; }
void spu2_reset(void) {
  // Two MiB of sound memory a test program may never touch: only written
  // pages are cleared.
  pc_zero_pages(chip.ram, sizeof chip.ram);
  // Unlike iop_sceSdInit, this leaves mmix at 0: neither sound-data input nor core 0 reaches the
  // output until mmix is written.
  for (Core &c : chip.core) c = Core{};
  for (IopSdEffectAttr &e : chip.effect) e = IopSdEffectAttr{};
  chip.irq_pending = chip.trans_pending = 0;
  chip.spu2_handler = nullptr;
  chip.spu2_data = nullptr;
  for (int i = 0; i < 2; ++i) {
    chip.trans_handler[i] = nullptr;
    chip.trans_data[i] = nullptr;
    chip.voice_muted[i] = 0;
  }
  chip.irq_armed = false;
  chip.stats_on = false;
  chip.stats = Spu2Stats{};
  spu2_output_reset();
}

u32 spu2_lsa_for_tests(s32 voice) { return chip.core[(voice / 24) & 1].v[voice % 24].lsa; }
u32 spu2_muted_for_tests(s32 core) { return chip.voice_muted[core & 1]; }

extern "C" {

s32 iop_sceSdInit(s32 flag) {
  (void)flag;
  // Resets voices, switches and interrupt state only. Sound memory, handlers, effect attributes
  // and the mute sets stay as they are.
  for (Core &c : chip.core) {
    c = Core{};
    // Among others this sets the four bits the renderer tests: 0x08 and 0x04 for sound-data input,
    // 0x80 and 0x40 for core 0 into core 1.
    c.mmix = 0x0FFC;
  }
  chip.irq_pending = 0;
  chip.trans_pending = 0;
  update_irq_armed();
  return 0;
}

void iop_sceSdSetParam(u16 param, u16 value) {
  // Any of these bits marks a core register. Otherwise the high byte names the voice register and
  // the low bits the voice, as voice_of reads them.
  if (param & 0xF880) {
    Core &c = chip.core[param & 1];
    switch (param & 0xFFFE) {
      case SD_P_MMIX: c.mmix = value; break;
      case SD_P_MVOLL: c.mvoll = value; break;
      case SD_P_MVOLR: c.mvolr = value; break;
      case SD_P_AVOLL: c.avoll = value; break;
      case SD_P_AVOLR: c.avolr = value; break;
      case SD_P_BVOLL: c.bvoll = value; break;
      case SD_P_BVOLR: c.bvolr = value; break;
      default: break;  // effect volumes and the rest: no reverb is rendered
    }
    return;
  }
  Voice &v = voice_of(param);
  const bool stats = chip.stats_on;
  switch (param & 0xFF00) {
    case SD_VP_VOLL:
      if (stats) note_volume_write(v, v.voll, value);
      v.voll = value;
      break;
    case SD_VP_VOLR:
      if (stats) note_volume_write(v, v.volr, value);
      v.volr = value;
      break;
    case SD_VP_PITCH: v.pitch = value; break;
    case SD_VP_ADSR1:
    case SD_VP_ADSR2:
      if ((param & 0xFF00) == SD_VP_ADSR1)
        v.adsr1 = value;
      else
        v.adsr2 = value;
      if (stats && v.phase) ++chip.stats.env_writes;
      // Runs after the store, as it works from the voice's registers.
      env_setup(v);
      break;
    case SD_VP_ENVX:
      if (stats && v.phase) ++chip.stats.env_writes;
      // Overwrites the running envelope's level, kept to 15 bits; the phase does not change.
      v.level = value & 0x7FFF;
      break;
    default: break;
  }
}

u16 iop_sceSdGetParam(u16 param) {
  if (param & 0xF880) {
    const Core &c = chip.core[param & 1];
    switch (param & 0xFFFE) {
      case SD_P_MMIX: return c.mmix;
      case SD_P_MVOLL: return c.mvoll;
      case SD_P_MVOLR: return c.mvolr;
      case SD_P_AVOLL: return c.avoll;
      case SD_P_AVOLR: return c.avolr;
      case SD_P_BVOLL: return c.bvoll;
      case SD_P_BVOLR: return c.bvolr;
      default: return 0;
    }
  }
  const Voice &v = voice_of(param);
  switch (param & 0xFF00) {
    case SD_VP_VOLL: return v.voll;
    case SD_VP_VOLR: return v.volr;
    case SD_VP_PITCH: return v.pitch;
    case SD_VP_ADSR1: return v.adsr1;
    case SD_VP_ADSR2: return v.adsr2;
    case SD_VP_ENVX: return (u16)v.level;
    default: return 0;
  }
}

void iop_sceSdSetSwitch(u16 sw, u32 value) {
  Core &c = chip.core[sw & 1];
  // Each write replaces the whole set of 24 bits; voices not named are switched off in it.
  value &= VOICE_BITS;
  switch (sw & 0xFFFE) {
    case SD_S_PMON: c.pmon = value; break;
    case SD_S_NON: c.non = value; break;
    case SD_S_VMIXL: c.vmixl = value; break;
    case SD_S_VMIXEL: c.vmixel = value; break;
    case SD_S_VMIXR: c.vmixr = value; break;
    case SD_S_VMIXER: c.vmixer = value; break;
    // Keys take effect at once, not at the next block. key_on decodes the first line right here,
    // so the start address and the sample data must be in place before.
    case SD_S_KON:
      for (u32 vi = 0; vi < 24; ++vi)
        if (value & (1u << vi)) key_on(c, vi);
      break;
    case SD_S_KOFF:
      for (u32 vi = 0; vi < 24; ++vi)
        if (value & (1u << vi)) key_off(c.v[vi]);
      break;
    default: break;
  }
}

void iop_sceSdSetAddr(u16 param, u32 address) {
  address &= RAM_MASK;
  if (param & 0x40) {
    Voice &v = voice_of(param);
    switch (param & ~0x3Fu) {
      // Read only at key-on, so a sounding voice plays on undisturbed.
      case SD_VA_SSA: v.ssa = address; break;
      case SD_VA_LSA:
        v.lsa = address & ~15u;
        v.lsa_set = true;
        break;
      case SD_VA_NAX:
        // Used when the current line ends, so the line being played is not cut. fetch_line then
        // rounds it down: 0x1238 plays from 0x1230.
        v.nax = address;
        v.nax_set = true;
        break;
      default: break;
    }
    return;
  }
  if ((param & 0xFFFE) == SD_A_IRQA) {
    chip.core[param & 1].irqa = address;
    update_irq_armed();
  }
}

void iop_sceSdSetCoreAttr(u16 attr, u16 value) {
  Core &c = chip.core[attr & 1];
  switch (attr & 0xFFFE) {
    case SD_C_EFFECT_ENABLE: c.effect_enable = value != 0; break;
    case SD_C_IRQ_ENABLE:
      c.irq_enable = value != 0;
      // Writing 1 again does not clear the latch; it takes a 0 first. An interrupt already pending
      // is still delivered.
      if (!value) c.irq_latched = false;  // re-armed
      update_irq_armed();
      break;
    case SD_C_NOISE_CLK: c.noise_clock = value & 0x3F; break;
    default: break;
  }
}

// The attributes are only stored for reading back, as no reverb is rendered. The core comes from
// the argument, not from the caller's structure.
s32 iop_sceSdSetEffectAttr(s32 core, const IopSdEffectAttr *attr) {
  if (!attr) return -1;
  IopSdEffectAttr &e = chip.effect[core & 1];
  e.core = (u16)(core & 1);
  e.mode = attr->mode;
  e.depth_l = attr->depth_l;
  e.depth_r = attr->depth_r;
  e.delay = attr->delay;
  e.feedback = attr->feedback;
  return 0;
}

void iop_sceSdGetEffectAttr(s32 core, IopSdEffectAttr *attr) {
  if (attr) *attr = chip.effect[core & 1];
}

s32 iop_sceSdClearEffectWorkArea(s32 core, s32 channel, s32 mode) {
  (void)core;
  (void)channel;
  (void)mode;
  return 0;
}

// The copy is done before this returns, but the handler is not called from here: completion is
// left pending until the interrupts are delivered.
s32 iop_sceSdVoiceTrans(s32 channel, u16 mode, u8 *iop_addr, u32 spu_addr, u32 size) {
  const u32 kind = mode & 3;
  if (kind > SD_TRANS_READ) return 0;
  spu_addr &= RAM_MASK;
  u32 n = iop_addr ? size : 0;
  // Cut at the end of sound memory, not wrapped: 0x40 bytes at 0x1FFFF0 copy only 0x10, and that
  // count is returned.
  if (n > SPU2_RAM_BYTES - spu_addr) n = SPU2_RAM_BYTES - spu_addr;
  if (kind == SD_TRANS_WRITE) {
    memcpy(chip.ram + spu_addr, iop_addr, n);
    // What landed in sound memory, by content, for whoever traces a run.
    if (pc_trace)
      pc_log("spu2: %u bytes written at 0x%06x (fnv 0x%016llx)", n, spu_addr,
             (unsigned long long)pc_rf_fnv(chip.ram + spu_addr, n));
  } else {
    memcpy(iop_addr, chip.ram + spu_addr, n);
  }
  // Set even when nothing was copied, so a driver waiting for the completion goes on. Sound-data
  // input on the same channel uses the same bit.
  chip.trans_pending |= 1u << (channel & 1);
  return (s32)n;
}

s32 iop_sceSdVoiceTransStatus(s32 channel, s32 flag) {
  (void)channel;
  (void)flag;
  // Transfers finish within the call that starts them, so none is ever under way.
  return 1;
}

s32 iop_sceSdBlockTrans(s32 channel, u16 mode, u8 *buffer, u32 size) {
  Core &c = chip.core[channel & 1];
  switch (mode & 3) {
    case SD_TRANS_WRITE:
      // The buffer is not copied: render_input reads it block by block, so it must stay valid
      // until the input ends or is stopped.
      c.in_buf = buffer;
      // Only whole 1,024-byte blocks play: 2,500 bytes become 2,048.
      c.in_size = size & ~0x3FFu;
      c.in_pos = 0;
      c.in_loop = mode & SD_TRANS_LOOP;
      c.in_active = buffer && c.in_size >= 1024;
      return 0;
    case SD_TRANS_STOP:
      c.in_active = false;
      return 0;
    default:
      return -1;
  }
}

u32 iop_sceSdBlockTransStatus(s32 channel, s32 flag) {
  (void)flag;
  const Core &c = chip.core[channel & 1];
  if (!c.in_active) return 0;
  // Bit 24 tells which half is playing; the low 24 bits are taken from the current address.
  u32 half = c.in_pos >= c.in_size / 2 ? 1u << 24 : 0;
  return half | ((u32)(uintptr_t)(c.in_buf + c.in_pos) & 0xFFFFFF);
}

IopSdIntrHandler iop_sceSdSetSpu2IntrHandler(IopSdIntrHandler handler, void *arg) {
  IopSdIntrHandler old = chip.spu2_handler;
  chip.spu2_handler = handler;
  chip.spu2_data = arg;
  return old;
}

IopSdTransHandler iop_sceSdSetTransIntrHandler(s32 channel, IopSdTransHandler handler, void *arg) {
  IopSdTransHandler old = chip.trans_handler[channel & 1];
  chip.trans_handler[channel & 1] = handler;
  chip.trans_data[channel & 1] = arg;
  return old;
}

}  // extern "C"

void spu2_transfer_interrupts(void) {
  for (u32 ch = 0; ch < 2; ++ch) {
    if (!(chip.trans_pending & (1u << ch))) continue;
    // Cleared before the call, so a transfer the handler starts on the same channel is kept for
    // the next delivery. Without a handler the completion is dropped.
    chip.trans_pending &= ~(1u << ch);
    if (chip.trans_handler[ch]) chip.trans_handler[ch]((s32)ch, chip.trans_data[ch]);
  }
}

bool spu2_transfer_pending(void) { return chip.trans_pending != 0; }

extern "C" {

// An SPU2 interrupt without a handler is not reported, as pc_spu2_interrupts could not deliver it.
s32 pc_spu2_interrupt_pending(void) { return chip.trans_pending || (chip.irq_pending && chip.spu2_handler) ? 1 : 0; }

void pc_spu2_interrupts(void) {
  spu2_transfer_interrupts();
  // Without a handler an SPU2 interrupt waits for one.
  for (u32 k = 0; k < 2; ++k) {
    if (!(chip.irq_pending & (1u << k)) || !chip.spu2_handler) continue;
    chip.irq_pending &= ~(1u << k);
    // The handler gets the core as a bit: 1 for core 0, 2 for core 1.
    chip.spu2_handler((s32)(1u << k), chip.spu2_data);
  }
}

void iop_pc_spu2_mute(s32 first, s32 count) {
  chip.voice_muted[0] = chip.voice_muted[1] = 0;
  // 64 bits, so that a large count cannot overflow the sum. First 22 with count 4 mutes voices 22
  // and 23 of core 0 and 0 and 1 of core 1.
  const s64 end = (s64)first + count;
  for (s64 v = first < 0 ? 0 : first; v < end && v < 48; ++v) chip.voice_muted[v / 24] |= 1u << (v % 24);
}

}  // extern "C"
