// The second program's SPU2. Voices are rendered a block at a time, voice by
// voice (the first program's voice engine, platform/sound/spu2_voice.h);
// then, frame by frame, each core's sums are routed by MMIX, its reverb runs
// at half rate over its effect area, and its output goes through the master
// volume. Core 0's output joins core 1 through the A volume.
#include "platform/ph2/spu2b.h"

#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/adpcm.h"
#include "platform/sound/libsd.h"
#include "platform/sound/spu2_voice.h"

namespace spu2b {

// One row per effect mode, one column per FxReg. spu2_set_effect copies a row into the core's
// registers, where -32768 becomes 0x8000: a volume reads it back as negative, an address as 32768.
const s16 fx_preset[FX_MODES][FX_REGS] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {125, 91, 28032, 21688, -16688, 0, 0, -17792, 22528, 21248, 1238, 819, 1008, 551, 884, 495,
     822, 439, 821, 438, 820, 437, 820, 437, 820, 437, 436, 310, 184, 92, -32768, -32768},
    {51, 37, 28912, 20392, -17184, 17424, -16144, -25600, 21120, 20160, 996, 795, 932, 687, 882, 614,
     796, 605, 604, 398, 559, 309, 466, 183, 399, 181, 180, 128, 76, 38, -32768, -32768},
    {177, 127, 28912, 20392, -17184, 17680, -16656, -19264, 21120, 20160, 2308, 1899, 2084, 1631, 1954, 1558,
     1900, 1517, 1516, 1070, 1295, 773, 1122, 695, 1071, 613, 612, 434, 256, 128, -32768, -32768},
    {227, 169, 28512, 20392, -17184, 17680, -16656, -22912, 22144, 21184, 3579, 2904, 3337, 2620, 3033, 2419,
     2905, 2266, 2265, 1513, 2028, 1200, 1775, 978, 1514, 797, 796, 568, 340, 170, -32768, -32768},
    {421, 313, 24576, 20480, 19456, -18432, -17408, -16384, 24576, 23552, 5562, 4539, 5314, 4285, 4540, 3521,
     4544, 3523, 3520, 2497, 3012, 1985, 2560, 1741, 2498, 1473, 1472, 1050, 628, 314, -32768, -32768},
    {829, 561, 32256, 20480, -19456, -20480, 19456, -20480, 24576, 21504, 7894, 6705, 7444, 6203, 7106, 5810,
     6706, 5615, 5614, 4181, 4916, 3885, 4598, 3165, 4182, 2785, 2784, 1954, 1124, 562, -32768, -32768},
    {3, 3, 32767, 32767, 0, 0, 0, -32512, 0, 0, 8189, 4093, 4105, 9, 0, 0,
     4105, 9, 8191, 8191, 8190, 8190, 8190, 8190, 8190, 8190, 4104, 4100, 8, 4, -32768, -32768},
    {3, 3, 32767, 32767, 0, 0, 0, 0, 0, 0, 8189, 4093, 4105, 9, 0, 0,
     4105, 9, 8191, 8191, 8190, 8190, 8190, 8190, 8190, 8190, 4104, 4100, 8, 4, -32768, -32768},
    {23, 19, 28912, 20392, -17184, 17680, -16656, -31488, 24448, 21696, 881, 687, 741, 479, 688, 471,
     856, 618, 470, 286, 301, 177, 287, 89, 416, 227, 88, 64, 40, 20, -32768, -32768},
};
// Work area of each mode in units of 8 bytes, the same unit as the address registers. Mode 1 takes
// 1240 * 8 = 9,920 bytes, and its taps stay below 1240.
const u16 fx_size[FX_MODES] = {2, 1240, 1000, 2312, 3580, 5564, 7896, 12296, 12296, 1920};

}  // namespace spu2b

namespace {

using namespace spu2_voice;
using namespace spu2b;

constexpr u32 RAM_MASK = SPU_RAM_BYTES - 1;
// Drops the low four bits too, so an address lands on the start of a 16-byte ADPCM line.
constexpr u32 LINE_MASK = RAM_MASK & ~15u;
constexpr u32 VOICE_BITS = 0xFFFFFF;
// The two modes whose addresses also depend on the delay setting; spu2_set_effect recomputes part
// of their row.
constexpr s32 MODE_ECHO = 7, MODE_DELAY = 8;

// MMIX: what of the voices, and of core 0 inside core 1, reaches the sums.
enum : u16 {
  MMIX_DRY_L = 0x800,
  MMIX_DRY_R = 0x400,
  MMIX_WET_L = 0x200,
  MMIX_WET_R = 0x100,
  MMIX_A_DRY_L = 0x80,
  MMIX_A_DRY_R = 0x40,
  MMIX_A_WET_L = 0x20,
  MMIX_A_WET_R = 0x10,
};

// One core's registers and running state. spu2_init replaces the whole struct, so a field added
// here starts at zero unless it is set there.
struct Core {
  Voice v[24];
  u32 endx, vmixl, vmixr, vmixel, vmixer, pmon, non, kon, koff;
  u16 mmix, mvoll, mvolr, evoll, evolr, avoll, avolr, bvoll, bvolr;
  u32 irqa;
  // Byte addresses in sound memory. fx_end is the last byte of the area, not one past it; starts
  // are kept even and ends odd, so a 16-bit access does not straddle the end.
  u32 fx_start, fx_end, fx_cur;
  bool fx_enable;
  u8 noise_clock;
  s32 noise_counter;
  u16 noise;
  u8 fx_mode, fx_delay, fx_feedback;
  // Raw 16-bit values: fx_run reads volumes as signed and tap addresses as unsigned, in units of 8
  // bytes.
  u16 fx[FX_REGS];
  s32 acc_l, acc_r;        // clamped wet sums of the frame pair
  s32 rev_l, rev_r;        // the last reverb outputs
  s32 rev_prev_l, rev_prev_r;
  bool half;  // the reverb runs on this frame
};

// The calls whose entries are checked, for the once-only notes.
enum Call : u8 { SET_PARAM, GET_PARAM, SET_SWITCH, GET_SWITCH, SET_ADDR, GET_ADDR, SET_ATTR, GET_ATTR, CALLS };
// Indexed by Call, so both lists must keep the same order.
const char *const call_names[CALLS] = {"spu2_set_param", "spu2_get_param", "spu2_set_switch", "spu2_get_switch",
                                       "spu2_set_addr",  "spu2_get_addr",  "spu2_set_core_attr",
                                       "spu2_get_core_attr"};

// The whole device, in one static instance. Sound memory and the mono flag survive spu2_init; the
// cores and the notes do not.
struct Chip {
  alignas(64) u8 spu_ram[SPU_RAM_BYTES];
  Core core[2];
  bool output_mono;
  bool log;  // ZORV_PC_KORG_LOG, read at each init
  bool noted[CALLS];
};
Chip chip;

// The limit is per call, not per entry: after one unknown entry, a different one through the same
// call is dropped silently.
void note_entry(Call call, u16 entry) {
  if (!chip.log || chip.noted[call]) return;
  chip.noted[call] = true;
  pc_log("spu2: %s: entry %04x names no register; ignored (said once)", call_names[call], entry);
}

// Bit 0 of every entry picks the core, which is why the switches on core registers mask it off
// with 0xFFFE.
inline Core &core_of(u16 entry) { return chip.core[entry & 1]; }

// The voice of a voice entry (bits 1-5), null past voice 23.
inline Voice *voice_of(u16 entry) {
  // Five bits can name 32 voices but a core has 24: low bits 0x2E give voice 23, 0x30 gives 24 and
  // so null.
  const u32 vi = (entry >> 1) & 0x1F;
  return vi < 24 ? &core_of(entry).v[vi] : nullptr;
}

// --- voices ---------------------------------------------------------------------

void fetch_line(Voice &v) {
  // Aligning here lets ssa and nax hold any byte address: 0x5018 plays from 0x5010. It also wraps
  // a voice that runs off the end of memory back to 0.
  const u32 at = v.nax & LINE_MASK;
  v.nax = at;
  const u8 *line = chip.spu_ram + at;
  v.flags = adpcm_line_flags(line);
  // A loop start marked in the sample data counts only while no loop address has been set through
  // spu2_set_addr, which would otherwise be overwritten as the voice plays.
  if ((v.flags & ADPCM_LOOP_START) && !v.lsa_set) v.lsa = at;
  adpcm_decode_line(line, adpcm_line_filter_nibble(line), v.buf, v.h1, v.h2);
  v.pos = 0;
}

// After the 28th sample of a line.
void line_end(Core &c, u32 vi, Voice &v) {
  // The end flag is recorded in ENDX whether the voice loops or stops, so a poll of ENDX sees
  // both.
  if (v.flags & ADPCM_LOOP_END) {
    c.endx |= 1u << vi;
    v.nax = v.lsa;
    // Without the repeat flag the voice ends here, and no further line is decoded.
    if (!(v.flags & ADPCM_REPEAT)) {
      stop(v);
      return;
    }
  } else {
    // nax holds the line just played, so it has to move on before the next fetch; fetch_line does
    // the wrapping.
    v.nax += ADPCM_LINE_BYTES;
  }
  fetch_line(v);
}

// Restarts the voice from its start address even if it is still sounding. The decoder history must
// be zero before fetch_line decodes, or the first line would build on samples of the previous
// sound.
void key_on(Core &c, u32 vi) {
  Voice &v = c.v[vi];
  v.counter = 0;
  v.h1 = v.h2 = 0;
  v.prev = v.cur = 0;
  v.out = 0;
  v.nax = v.ssa;
  set_phase(v, ENV_ATTACK);
  v.level = 0;
  c.endx &= ~(1u << vi);
  fetch_line(v);
  // The first sample is already taken as the current one, so reading goes on at index 1.
  v.cur = v.buf[0];
  v.pos = 1;
}

void key_off(Voice &v) {
  // Phase 0 is a voice that is not sounding; without the test a key-off would put it back into an
  // envelope phase.
  if (v.phase) set_phase(v, ENV_RELEASE);
}

// Noise and pitch modulation are template arguments, so each combination gets its own loop without
// per-sample tests. The callback hands line changes to line_end, which needs the core for ENDX.
template <bool kNoise, bool kPmon>
s32 render_voice(Core &c, u32 vi, s32 n, const s32 *__restrict mod, const s16 *__restrict noise,
                 s32 *__restrict out) {
  return render<kNoise, kPmon, false, 0xFFFFFFFFu>(
      c.v[vi], n, mod, noise, out, [&](Voice &v) { line_end(c, vi, v); }, nullptr);
}

// Qualifiers on the parameters themselves, such as __restrict here, are not part of a function's
// type, so all four instances fit this pointer.
typedef s32 (*RenderFn)(Core &, u32, s32, const s32 *, const s16 *, s32 *);
// Index: noise | pitch modulation << 1.
const RenderFn render_fns[4] = {render_voice<false, false>, render_voice<true, false>, render_voice<false, true>,
                                render_voice<true, true>};

// The voices of a core over n frames into its dry and wet sums
// (interleaved left/right).
void render_voices(Core &c, s32 n, s32 *dry, s32 *wet) {
  // Holds one block, so n must not exceed BLOCK_FRAMES; spu2_render cuts its request to that.
  alignas(16) s16 noise[BLOCK_FRAMES];
  // One run of noise is made for the whole core, so every voice switched to noise hears the same
  // samples.
  render_noise(c.noise_clock, c.noise_counter, c.noise, n, noise);
  auto render_one = [&](u32 vi, bool pmon, const s32 *mod, s32 *out) {
    return render_fns[((c.non & (1u << vi)) ? 1 : 0) | (pmon ? 2 : 0)](c, vi, n, mod, noise, out);
  };
  // Applies a voice's volumes after it is rendered. A side whose mask bit is clear gets gain 0,
  // and a sum with both gains 0 is skipped. Voice 3 is bit 8 in each of the four masks.
  auto mixed = [&](u32 vi, const s32 *out, s32 sounded, bool) {
    const Voice &v = c.v[vi];
    const u32 bit = 1u << vi;
    const s32 gl = gain(v.voll), gr = gain(v.volr);
    const s32 dl = (c.vmixl & bit) ? gl : 0, dr = (c.vmixr & bit) ? gr : 0;
    const s32 wl = (c.vmixel & bit) ? gl : 0, wr = (c.vmixer & bit) ? gr : 0;
    if (dl || dr) mix(out, sounded, dl, dr, dry);
    if (wl || wr) mix(out, sounded, wl, wr, wet);
  };
  render_core_voices(c.v, c.pmon, render_one, mixed);
}

// --- reverb -----------------------------------------------------------------------

inline s32 vol_mul(s32 volume, s32 x) { return (s32)(((s64)volume * x) >> 15); }

// The effect area of a run: taps relative to the current address, wrapped
// into start .. end.
struct FxArea {
  u8 *ram;
  u32 start;
  s32 size;  // bytes
  s32 at;    // current address - start
  // The byte address of [x], minus `back` bytes.
  u32 addr(s32 x, s32 back = 0) const {
    // x counts 8-byte units, back counts bytes. The remainder keeps the sign of a negative offset,
    // hence the correction: at = 0, x = 0, back = 2 in an area of 9,920 bytes gives -2, then
    // 9,918, the last sample.
    s32 off = (at + 8 * x - back) % size;
    if (off < 0) off += size;
    return start + (u32)off;
  }
  s32 get(s32 x, s32 back = 0) const {
    s16 s;
    memcpy(&s, ram + addr(x, back), 2);
    return s;
  }
  void put(s32 x, s32 value) const {
    // Every value written to the area is limited to 16 bits first; a plain cast would wrap loud
    // feedback to the opposite sign.
    const s16 s = (s16)clamp16(value);
    memcpy(ram + addr(x), &s, 2);
  }
};

// A mode and an area: start below end, and 3 bytes at least (in a smaller
// one every tap falls on one sample), else no reverb and nothing written.
inline bool fx_runs(const Core &c) { return c.fx_mode != 0 && c.fx_start < c.fx_end && c.fx_end - c.fx_start >= 2; }

// One run of the reverb on the pair's sums; its outputs into rev_l/rev_r.
void fx_run(Core &c) {
  // A new end address changes fx_end alone, so the current address may now lie outside the area.
  // It restarts at the beginning then.
  if (c.fx_cur < c.fx_start || c.fx_cur > c.fx_end) c.fx_cur = c.fx_start;
  const FxArea a{chip.spu_ram, c.fx_start, (s32)(c.fx_end - c.fx_start + 1), (s32)(c.fx_cur - c.fx_start)};
  const u16 *r = c.fx;
  auto vol = [r](FxReg i) { return (s32)(s16)r[i]; };
  auto tap = [r](FxReg i) { return (s32)r[i]; };
  // acc_l holds two frames, so halving gives their mean: two frames of 32767 sum to 65534 and
  // enter as 32767.
  const s32 lin = vol_mul(vol(vLIN), c.acc_l / 2);
  const s32 rin = vol_mul(vol(vRIN), c.acc_r / 2);
  // Same-side and cross-side reflections.
  auto reflect = [&](FxReg m, FxReg d, s32 in) {
    // Two bytes back from the write tap is where the previous run wrote, as the current address
    // moves 2 bytes a run. That makes this the filter's last output.
    const s32 before = a.get(tap(m), 2);
    // A one-pole low-pass: the output moves from its last value towards the input plus wall
    // feedback by the fraction vIIR. With vIIR = 16384 (a half), 1000 before and a target of 2000,
    // it stores 1500.
    a.put(tap(m), before + vol_mul(vol(vIIR), in + vol_mul(vol(vWALL), a.get(tap(d))) - before));
  };
  reflect(mLSAME, dLSAME, lin);
  reflect(mRSAME, dRSAME, rin);
  // The cross-side pair swaps the read taps: the left line is fed back from the right one's delay,
  // and the other way round.
  reflect(mLDIFF, dRDIFF, lin);
  reflect(mRDIFF, dLDIFF, rin);
  // Early echoes.
  s32 lout = vol_mul(vol(vCOMB1), a.get(tap(mLCOMB1))) + vol_mul(vol(vCOMB2), a.get(tap(mLCOMB2))) +
             vol_mul(vol(vCOMB3), a.get(tap(mLCOMB3))) + vol_mul(vol(vCOMB4), a.get(tap(mLCOMB4)));
  // No clamp is needed yet: each of the four products is at most 32768 in size, so the sum fits
  // easily in 32 bits.
  s32 rout = vol_mul(vol(vCOMB1), a.get(tap(mRCOMB1))) + vol_mul(vol(vCOMB2), a.get(tap(mRCOMB2))) +
             vol_mul(vol(vCOMB3), a.get(tap(mRCOMB3))) + vol_mul(vol(vCOMB4), a.get(tap(mRCOMB4)));
  // The two all-pass filters.
  auto all_pass = [&](s32 x, FxReg m, FxReg d, FxReg v) {
    // The delayed sample lies d units behind the write tap. A negative difference is fine, since
    // addr wraps it.
    const s32 back = tap(m) - tap(d);
    // The value stored is the input less the scaled delayed sample; the result is the delayed
    // sample plus the scaled stored value. Only the stored value is clamped, so the result can
    // exceed 16 bits until the next clamp.
    const s32 w = clamp16(x - vol_mul(vol(v), a.get(back)));
    a.put(tap(m), w);
    return a.get(back) + vol_mul(vol(v), w);
  };
  // The filters run in series on each side, the second taking the first one's result, so their
  // order matters.
  lout = all_pass(lout, mLAPF1, dAPF1, vAPF1);
  rout = all_pass(rout, mRAPF1, dAPF1, vAPF1);
  lout = all_pass(lout, mLAPF2, dAPF2, vAPF2);
  rout = all_pass(rout, mRAPF2, dAPF2, vAPF2);
  // Moves on by one 16-bit sample and wraps past the inclusive end: with fx_end = 0x1FFFFF,
  // 0x1FFFFE + 2 is beyond it and goes back to fx_start.
  c.fx_cur = c.fx_cur + 2 > c.fx_end ? c.fx_start : c.fx_cur + 2;
  c.rev_l = clamp16(lout);
  c.rev_r = clamp16(rout);
}

// A frame's wet sums into the reverb; its outputs of this frame.
inline void fx_frame(Core &c, s32 wet_l, s32 wet_r, s32 &out_l, s32 &out_r) {
  // Each frame is clamped before it is added, so the sum of two stays within what fx_run's halving
  // brings back to 16 bits.
  c.acc_l += clamp16(wet_l);
  c.acc_r += clamp16(wet_r);
  if (c.half) {
    // Must be saved before fx_run overwrites rev_l and rev_r.
    c.rev_prev_l = c.rev_l;
    c.rev_prev_r = c.rev_r;
    if (fx_runs(c)) {
      fx_run(c);
    } else {
      c.rev_l = c.rev_r = 0;
    }
    // Cleared even when the reverb did not run, so that input from a disabled stretch does not
    // enter the first run afterwards.
    c.acc_l = c.acc_r = 0;
    out_l = c.rev_l;
    out_r = c.rev_r;
  } else {
    out_l = (c.rev_l + c.rev_prev_l) / 2;
    out_r = (c.rev_r + c.rev_prev_r) / 2;
  }
  c.half = !c.half;
}

// A core's frames from its sums: MMIX routing, core 0's output (core 1
// only, else null), the reverb, the effect output and the master volume.
void core_output(Core &c, s32 n, const s32 *dry, const s32 *wet, const s32 *in, s32 *out) {
  const u16 mm = c.mmix;
  // Master volumes go through gain like voice volumes, while the effect and A volumes are plain
  // signed 16-bit factors with 0x7FFF just under 1.
  const s32 m_l = gain(c.mvoll), m_r = gain(c.mvolr);
  const s32 e_l = (s16)c.evoll, e_r = (s16)c.evolr;
  const s32 a_l = (s16)c.avoll, a_r = (s16)c.avolr;
  for (s32 i = 0; i < n; ++i) {
    s32 dl = (mm & MMIX_DRY_L) ? dry[2 * i] : 0, dr = (mm & MMIX_DRY_R) ? dry[2 * i + 1] : 0;
    s32 wl = (mm & MMIX_WET_L) ? wet[2 * i] : 0, wr = (mm & MMIX_WET_R) ? wet[2 * i + 1] : 0;
    // Core 0's output can join the dry sum, the reverb input, both or neither, each side by its
    // own bit.
    if (in) {
      const s32 il = (in[2 * i] * a_l) >> 15, ir = (in[2 * i + 1] * a_r) >> 15;
      if (mm & MMIX_A_DRY_L) dl += il;
      if (mm & MMIX_A_WET_L) wl += il;
      if (mm & MMIX_A_DRY_R) dr += ir;
      if (mm & MMIX_A_WET_R) wr += ir;
    }
    s32 rl, rr;
    // Runs even with effects disabled: the half-rate step and the echoes in memory go on, and only
    // the return below is switched.
    fx_frame(c, wl, wr, rl, rr);
    if (c.fx_enable) {
      dl += (rl * e_l) >> 15;
      dr += (rr * e_r) >> 15;
    }
    out[2 * i] = master(dl, m_l);
    out[2 * i + 1] = master(dr, m_r);
  }
}

}  // namespace

namespace spu2b {

// Brings both cores to their start values. The per-core settings must follow the loop, which wipes
// each core completely.
void spu2_init(void) {
  for (Core &c : chip.core) {
    c = Core{};
    // Sets all eight MMIX routing bits (0xFF0), so no path is muted at this stage.
    c.mmix = 0x0FFC;
    c.mvoll = c.mvolr = 0x3FFF;
  }
  // Only core 1 has an input from the other core, and at volume 0 core 0 would not be heard. At
  // 0x7FFF a sample of 10000 arrives as 9999.
  chip.core[1].avoll = chip.core[1].avolr = 0x7FFF;
  // Two-byte areas, too small for fx_runs, so there is no reverb until an effect is set. The ends
  // lie 128 KiB apart and the largest effect takes 98,368 bytes, so with these ends core 1's area
  // stays clear of core 0's.
  chip.core[0].fx_start = chip.core[0].fx_cur = 0x1DFFFE;
  chip.core[0].fx_end = 0x1DFFFF;
  chip.core[1].fx_start = chip.core[1].fx_cur = 0x1FFFFE;
  chip.core[1].fx_end = 0x1FFFFF;
  chip.log = pc_env_flag("ZORV_PC_KORG_LOG");
  memset(chip.noted, 0, sizeof chip.noted);
}

void spu2_set_param(u16 entry, u16 value) {
  if (entry < SD_P_MMIX) {
    // Bits 6 and 7 belong to neither the voice number nor the register group; an entry with one of
    // them set is rejected.
    Voice *v = (entry & 0xC0) ? nullptr : voice_of(entry);
    if (!v) return note_entry(SET_PARAM, entry);
    switch (entry & 0xFF00) {
      case SD_VP_VOLL: v->voll = value; break;
      case SD_VP_VOLR: v->volr = value; break;
      case SD_VP_PITCH: v->pitch = value; break;
      case SD_VP_ADSR1:
        v->adsr1 = value;
        // Both envelope registers call env_setup after the store, so that it sees the new value.
        env_setup(*v);
        break;
      case SD_VP_ADSR2:
        v->adsr2 = value;
        env_setup(*v);
        break;
      case SD_VP_ENVX: v->level = value & 0x7FFF; break;
      default: break;  // the volumes as used are read-only
    }
    return;
  }
  Core &c = core_of(entry);
  switch (entry & 0xFFFE) {
    case SD_P_MMIX: c.mmix = value; break;
    case SD_P_MVOLL: c.mvoll = value; break;
    case SD_P_MVOLR: c.mvolr = value; break;
    case SD_P_EVOLL: c.evoll = value; break;
    case SD_P_EVOLR: c.evolr = value; break;
    case SD_P_AVOLL: c.avoll = value; break;
    case SD_P_AVOLR: c.avolr = value; break;
    case SD_P_BVOLL: c.bvoll = value; break;
    case SD_P_BVOLR: c.bvolr = value; break;
    default: note_entry(SET_PARAM, entry); break;
  }
}

u16 spu2_get_param(u16 entry) {
  if (entry < SD_P_MMIX) {
    const Voice *v = (entry & 0xC0) ? nullptr : voice_of(entry);
    if (!v) {
      note_entry(GET_PARAM, entry);
      return 0;
    }
    switch (entry & 0xFF00) {
      case SD_VP_VOLL: return v->voll;
      case SD_VP_VOLR: return v->volr;
      case SD_VP_PITCH: return v->pitch;
      case SD_VP_ADSR1: return v->adsr1;
      case SD_VP_ADSR2: return v->adsr2;
      // A voice that is not sounding reads 0, whatever level it stopped at.
      case SD_VP_ENVX: return v->phase ? (u16)v->level : 0;
      case SD_VP_VOLXL: return (u16)gain(v->voll);
      default: return (u16)gain(v->volr);  // SD_VP_VOLXR
    }
  }
  const Core &c = core_of(entry);
  switch (entry & 0xFFFE) {
    case SD_P_MMIX: return c.mmix;
    case SD_P_MVOLL: return c.mvoll;
    case SD_P_MVOLR: return c.mvolr;
    case SD_P_EVOLL: return c.evoll;
    case SD_P_EVOLR: return c.evolr;
    case SD_P_AVOLL: return c.avoll;
    case SD_P_AVOLR: return c.avolr;
    case SD_P_BVOLL: return c.bvoll;
    case SD_P_BVOLR: return c.bvolr;
    case SD_P_MVOLXL: return c.mvoll & 0x7FFF;
    case SD_P_MVOLXR: return c.mvolr & 0x7FFF;
    default: note_entry(GET_PARAM, entry); return 0;
  }
}

void spu2_set_switch(u16 entry, u32 value) {
  Core &c = core_of(entry);
  // Bits above voice 23 are dropped, so they neither reach a voice nor read back.
  value &= VOICE_BITS;
  switch (entry & 0xFFFE) {
    case SD_S_PMON: c.pmon = value; break;
    case SD_S_NON: c.non = value; break;
    // The mask is kept only to be read back; the keying happens at once, and a voice already
    // sounding restarts.
    case SD_S_KON:
      c.kon = value;
      for (u32 vi = 0; vi < 24; ++vi)
        if (value & (1u << vi)) key_on(c, vi);
      break;
    case SD_S_KOFF:
      c.koff = value;
      for (u32 vi = 0; vi < 24; ++vi)
        if (value & (1u << vi)) key_off(c.v[vi]);
      break;
    // Set bits in the value clear flags: writing 5 clears voices 0 and 2 and leaves the rest.
    case SD_S_ENDX: c.endx &= ~value; break;
    case SD_S_VMIXL: c.vmixl = value; break;
    case SD_S_VMIXEL: c.vmixel = value; break;
    case SD_S_VMIXR: c.vmixr = value; break;
    case SD_S_VMIXER: c.vmixer = value; break;
    default: note_entry(SET_SWITCH, entry); break;
  }
}

u32 spu2_get_switch(u16 entry) {
  const Core &c = core_of(entry);
  switch (entry & 0xFFFE) {
    case SD_S_PMON: return c.pmon;
    case SD_S_NON: return c.non;
    case SD_S_KON: return c.kon;
    case SD_S_KOFF: return c.koff;
    case SD_S_ENDX: return c.endx;
    case SD_S_VMIXL: return c.vmixl;
    case SD_S_VMIXEL: return c.vmixel;
    case SD_S_VMIXR: return c.vmixr;
    case SD_S_VMIXER: return c.vmixer;
    default: note_entry(GET_SWITCH, entry); return 0;
  }
}

// The register group of a voice address entry: its bits above the voice.
inline u32 voice_addr_reg(u16 entry) { return entry & ~0x3Fu; }
// Tells the three per-voice address groups from the core's own address registers, which share the
// same calls.
inline bool is_voice_addr(u16 entry) {
  const u32 r = voice_addr_reg(entry);
  return r == SD_VA_SSA || r == SD_VA_LSA || r == SD_VA_NAX;
}

void spu2_set_addr(u16 entry, u32 address) {
  if (is_voice_addr(entry)) {
    Voice *v = voice_of(entry);
    if (!v) return note_entry(SET_ADDR, entry);
    switch (voice_addr_reg(entry)) {
      // Kept to the byte so that it reads back as written within memory; the line alignment comes
      // at key-on.
      case SD_VA_SSA: v->ssa = address & RAM_MASK; break;
      case SD_VA_LSA:
        v->lsa = address & LINE_MASK;
        // From here on, loop marks in the sample data no longer move this address.
        v->lsa_set = true;
        break;
      default: v->nax = address & RAM_MASK; break;  // SD_VA_NAX
    }
    return;
  }
  Core &c = core_of(entry);
  switch (entry & 0xFFFE) {
    // The start is made even for 16-bit samples, and the current address goes with it, so the
    // reverb begins at the front of the new area.
    case SD_A_ESA: c.fx_start = c.fx_cur = address & (RAM_MASK & ~1u); break;
    // The end falls on the last byte of a 128 KiB block: 0x1C0000 becomes 0x1DFFFF.
    case SD_A_EEA: c.fx_end = (address | 0x1FFFF) & RAM_MASK; break;
    case SD_A_IRQA: c.irqa = address; break;
    default: note_entry(SET_ADDR, entry); break;
  }
}

u32 spu2_get_addr(u16 entry) {
  if (is_voice_addr(entry)) {
    const Voice *v = voice_of(entry);
    if (!v) {
      note_entry(GET_ADDR, entry);
      return 0;
    }
    switch (voice_addr_reg(entry)) {
      case SD_VA_SSA: return v->ssa;
      case SD_VA_LSA: return v->lsa;
      default: return v->nax;
    }
  }
  const Core &c = core_of(entry);
  switch (entry & 0xFFFE) {
    case SD_A_ESA: return c.fx_start;
    case SD_A_EEA: return c.fx_end;
    case SD_A_IRQA: return c.irqa;
    default: note_entry(GET_ADDR, entry); return 0;
  }
}

void spu2_set_core_attr(u16 entry, u16 value) {
  Core &c = core_of(entry);
  switch (entry & 0xFFFE) {
    case SD_C_EFFECT_ENABLE: c.fx_enable = value & 1; break;
    case SD_C_NOISE_CLK: c.noise_clock = value & 0x3F; break;
    default: note_entry(SET_ATTR, entry); break;
  }
}

u16 spu2_get_core_attr(u16 entry) {
  const Core &c = core_of(entry);
  switch (entry & 0xFFFE) {
    case SD_C_EFFECT_ENABLE: return c.fx_enable ? 1 : 0;
    case SD_C_NOISE_CLK: return c.noise_clock;
    default: note_entry(GET_ATTR, entry); return 0;
  }
}

// The start address wraps into memory, but the copy stops at its end instead of wrapping: 64 bytes
// written 16 before the end copy 16. The result is the count copied, 0 for a null source.
u32 spu2_write(u32 address, const void *source, u32 size) {
  address &= RAM_MASK;
  const u32 n = source ? (size < SPU_RAM_BYTES - address ? size : SPU_RAM_BYTES - address) : 0;
  if (n) memcpy(chip.spu_ram + address, source, n);
  return n;
}

u32 spu2_read(u32 address, void *destination, u32 size) {
  address &= RAM_MASK;
  const u32 n = destination ? (size < SPU_RAM_BYTES - address ? size : SPU_RAM_BYTES - address) : 0;
  if (n) memcpy(destination, chip.spu_ram + address, n);
  return n;
}

// A negative mode keeps the mode, its registers and its area, and changes only depth, delay and
// feedback; this retunes a running effect without restarting it.
void spu2_set_effect(s32 core, s32 mode, s16 depth_l, s16 depth_r, u32 delay, u32 feedback, bool clear) {
  Core &c = chip.core[core & 1];
  if (mode >= 0) {
    // A mode past the table falls back to 0, which runs no reverb.
    c.fx_mode = (u8)(mode < FX_MODES ? mode : 0);
    for (s32 i = 0; i < FX_REGS; ++i) c.fx[i] = (u16)fx_preset[c.fx_mode][i];
    // The area is laid out backwards from its end. Mode 1 with the end at 0x1FFFFF starts at
    // 0x200000 - 9,920 = 0x1FD940. The end must therefore be set before the effect.
    c.fx_start = c.fx_cur = (c.fx_end + 1 - 8u * fx_size[c.fx_mode]) & (RAM_MASK & ~1u);
    // Without clearing, whatever the area held before, sample data included, would be heard as
    // echoes.
    if (clear && c.fx_start < c.fx_end) memset(chip.spu_ram + c.fx_start, 0, c.fx_end - c.fx_start + 1);
  }
  c.fx_delay = (u8)(delay & 0x7F);
  c.fx_feedback = (u8)(feedback & 0xFF);
  if (c.fx_mode == MODE_ECHO || c.fx_mode == MODE_DELAY) {
    // Offsets come from the preset, not from the core's registers, so repeated calls do not add
    // up.
    const s16 *p = fx_preset[c.fx_mode];
    // Runs from 1 to 128. Each 64 * d below is a distance in 8-byte units: delay 127 gives 8,192
    // units, or 64 KiB.
    const s32 d = c.fx_delay + 1;
    // Scales feedback to a signed volume: 127 gives 32766, just under 1, while 128 gives 33024,
    // which fx_run reads as -32512.
    c.fx[vWALL] = (u16)(c.fx_feedback * 258);
    c.fx[mLSAME] = (u16)(64 * d - p[dAPF1]);
    c.fx[mRSAME] = (u16)(32 * d - p[dAPF2]);
    c.fx[mLCOMB1] = (u16)(32 * d + p[mRCOMB1]);
    c.fx[dLSAME] = (u16)(32 * d + p[dRSAME]);
    c.fx[mLAPF1] = (u16)(32 * d + p[mLAPF2]);
    c.fx[mRAPF1] = (u16)(32 * d + p[mRAPF2]);
  }
  c.evoll = (u16)depth_l;
  c.evolr = (u16)depth_r;
  if (mode >= 0 && chip.log)
    pc_log("spu2: core %d effect mode %d depth %d/%d delay %d feedback %d", core & 1, c.fx_mode, depth_l, depth_r,
           c.fx_delay, c.fx_feedback);
}

// Overwrites the caller's stereo frames. All voices of a block are rendered before its mixing, and
// the state in the cores carries over, so a request may be of any length.
void spu2_render(s16 *frames, s32 count) {
  alignas(16) s32 dry[2][2 * BLOCK_FRAMES], wet[2][2 * BLOCK_FRAMES], out[2][2 * BLOCK_FRAMES];
  for (s32 done = 0; done < count;) {
    const s32 n = count - done < BLOCK_FRAMES ? count - done : BLOCK_FRAMES;
    for (s32 ci = 0; ci < 2; ++ci) {
      Core &c = chip.core[ci];
      // The voices are added into these sums, so each block must start from silence.
      memset(dry[ci], 0, sizeof(s32) * 2 * (size_t)n);
      memset(wet[ci], 0, sizeof(s32) * 2 * (size_t)n);
      render_voices(c, n, dry[ci], wet[ci]);
      // Core 0 has to come first, because its finished output is core 1's input.
      core_output(c, n, dry[ci], wet[ci], ci ? out[0] : nullptr, out[ci]);
    }
    // Only core 1 is put out; core 0 is already mixed into it.
    for (s32 i = 0; i < 2 * n; ++i) frames[2 * done + i] = (s16)out[1][i];
    done += n;
  }
}

void spu2_set_output_mono(bool mono) { chip.output_mono = mono; }
bool spu2_output_mono(void) { return chip.output_mono; }

// Indexes out of range wrap instead of failing: core 2 reads core 0, voice 24 reads voice 0.
s32 spu2_phase_for_tests(s32 core, s32 voice) { return chip.core[core & 1].v[(u32)voice % 24].phase; }
u32 spu2_effect_current_for_tests(s32 core) { return chip.core[core & 1].fx_cur; }
s16 spu2_fx_reg_for_tests(s32 core, s32 reg) { return (s16)chip.core[core & 1].fx[(u32)reg % FX_REGS]; }
s32 spu2_fx_mode_for_tests(s32 core) { return chip.core[core & 1].fx_mode; }

}  // namespace spu2b
