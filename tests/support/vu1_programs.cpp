/*
 * Gives tests a cleared VU1, packs and loads microcode, and holds one vertex transform in three
 * forms: microprogram, plain C++ and SSE translation. The uploads write vu1_code and then report
 * the change, and transform_setup lays out the vu1_mem that both the microprogram and the
 * translation read. The translation also leaves registers, ready times and the cycle count in the
 * shared `vu` state, computed from the program's fixed schedule. Call vu1_fresh before setting a
 * scene up, since it zeroes both memories.
 */
#include "support/vu1_programs.h"

#include "platform/core/retail_fill.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/device/vu1_interp.h"
#include "support/vu1_asm.h"

namespace zt {

// The interpreter's state the checks read and the set-ups write.
vu1_state &vu = vu1_state_for_tests();

void vu1_fresh() {
  vu1_aot_forget_registered();
  vu1_core_init();
  vu1_init();
  memset(vu1_mem, 0, sizeof vu1_mem);
  memset(vu1_code, 0, sizeof vu1_code);
  // The memset above writes code memory directly, so the whole range has to be reported as
  // changed.
  vu1_code_changed(0, VU1_CODE_INSNS);
  vu1_top = vu1_itop = 0;
  vu1_set_branch_for_tests(0, 0);
}

Vu1Packet vu1_packet(const std::vector<vu1_insn> &code, u32 dest) {
  Vu1Packet p;
  p.insns = (u32)code.size();
  p.words.push_back(0);                                                     // NOP
  // The count field has 8 bits: 256 pairs are written as 0, which MPG takes as 256, so that is the
  // most one packet can carry.
  p.words.push_back((0x4Au << 24) | ((p.insns & 0xFF) << 16) | (dest & 0x7FF));  // MPG
  for (const vu1_insn &i : code) {
    p.words.push_back(i.lower);
    p.words.push_back(i.upper);
  }
  p.pieces[0] = {2, (s32)dest, (s32)p.insns};
  p.pieces[1] = {-1, 0, 0};
  return p;
}

void vu1_packet_append(std::vector<u32> &words, const std::vector<vu1_insn> &code, u32 dest) {
  const Vu1Packet p = vu1_packet(code, dest);
  words.insert(words.end(), p.words.begin(), p.words.end());
}

void vu1_image_fill(const std::vector<u32> &image, u8 *piece, u32 capacity, u32 *size, const char *who) {
  // Checked before the first write, so a refused image leaves the piece and its size record
  // untouched.
  if (4 * image.size() > capacity) throw std::runtime_error(std::string(who) + ": the image does not fit its buffer");
  memset(piece, 0, capacity);
  memcpy(piece, image.data(), 4 * image.size());
  memset(size, 0, 16);
  // The record is 16 bytes with only word 0 in use: a 12-word image gives 3.
  size[0] = u32(image.size() / 4);
}

void vu1_image_clear(u8 *piece, u32 capacity, u32 *size) {
  memset(piece, 0, capacity);
  memset(size, 0, 16);
}

void vu1_upload(const vu1_insn *src, u32 dest, u32 count, bool from_packet) {
  // The destination wraps at the end of code memory, while the two calls below get `dest` and
  // `count` unwrapped.
  for (u32 i = 0; i < count; ++i) vu1_code[(dest + i) % VU1_CODE_INSNS] = src[i];
  vu1_code_changed(dest, count);
  vu1_note_upload(from_packet ? src : nullptr, dest, count);
}

void vu1_upload(const Vu1Packet &p, u32 dest) {
  vu1_upload((const vu1_insn *)p.data(), dest, p.insns);
}

int vu1_register(const char *name, const Vu1Packet &p, vu1_native_fn fn) {
  // The digest covers the instructions alone, 8 bytes a pair, without the two VIF codes before
  // them.
  return vu1_aot_register(name, p.words.data(), p.bytes(), p.pieces, p.insns, pc_rf_fnv(p.data(), p.insns * 8), fn);
}

// The count is tested at the bottom of the loop, so the body runs before a count of 0 could be
// noticed. vi4 keeps the output start for xgkick because sqi advances vi2. The nop pairs after
// ibne and after the E bit fill their delay slots, and mulq.xyz leaves w undivided.
std::vector<vu1_insn> transform_program() {
  return vu1_asm(R"(
        nop                          | lq.xyzw vf1, 0(vi0)      ; matrix columns
        nop                          | lq.xyzw vf2, 1(vi0)
        nop                          | lq.xyzw vf3, 2(vi0)
        nop                          | lq.xyzw vf4, 3(vi0)
        nop                          | ilw.x vi3, 4(vi0)        ; count
        nop                          | ilw.y vi1, 4(vi0)        ; input
        nop                          | ilw.z vi2, 4(vi0)        ; output
        nop                          | lq.xyzw vf5, 5(vi0)      ; GIF tag
        nop                          | iadd vi4, vi2, vi0
        nop                          | sqi.xyzw vf5, (vi2++)
  loop: nop                          | lqi.xyzw vf6, (vi1++)
        mulax.xyzw acc, vf1, vf6x    | nop
        madday.xyzw acc, vf2, vf6y   | nop
        maddaz.xyzw acc, vf3, vf6z   | nop
        maddw.xyzw vf7, vf4, vf6w    | nop
        nop                          | div q, vf0w, vf7w
        nop                          | waitq
        mulq.xyz vf7, vf7, q         | iaddi vi3, vi3, -1
        ftoi4.xyzw vf8, vf7          | nop
        nop                          | sqi.xyzw vf8, (vi2++)
        nop                          | ibne vi3, vi0, loop
        nop                          | nop
        nop                          | xgkick vi4
        nop [e]                      | nop
        nop                          | nop
  )");
}

void transform_setup(const f32 m[16], const f32 *verts, u32 n) {
  memcpy(&vu1_mem[0], m, 64);
  vu1_mem[4] = {{n, XF_IN, XF_OUT, 0}};
  // PACKED, one register (XYZ2), n loops, end of packet.
  vu1_mem[5] = {{(n & 0x7FFF) | 0x8000, (1u << 28), 0x05, 0}};
  // At XF_MAX_VERTS the list fills quadwords 16 to 415, below the output, whose tag and 400
  // results take 512 to 912.
  memcpy(&vu1_mem[XF_IN], verts, 16 * n);
}

void transform_reference(const f32 m[16], const f32 *v, u32 n, u32 *out) {
  for (u32 k = 0; k < n; ++k) {
    const f32 *p = v + 4 * k;
    f32 r[4];
    for (int c = 0; c < 4; ++c) {
      // Products are added in the order of the microprogram's mulax, madday, maddaz and maddw,
      // since another order could round differently.
      f32 a = m[c] * p[0];
      a = a + m[4 + c] * p[1];
      a = a + m[8 + c] * p[2];
      r[c] = a + m[12 + c] * p[3];
    }
    // A reciprocal and then a product, as div and mulq do; dividing directly could differ in the
    // last bit.
    const f32 q = 1.0f / r[3];
    // Scaling by 16 keeps four fraction bits and the cast cuts toward zero: 2.53 gives 40.
    for (int c = 0; c < 3; ++c) out[4 * k + c] = (u32)(s32)((r[c] * q) * 16.0f);
    out[4 * k + 3] = (u32)(s32)(r[3] * 16.0f);
  }
}

namespace {

// The shuffle's selector must be a compile-time constant, hence a case for each component.
inline __m128 bc(__m128 v, int c) {
  switch (c) {
    case 0: return _mm_shuffle_ps(v, v, 0x00);
    case 1: return _mm_shuffle_ps(v, v, 0x55);
    case 2: return _mm_shuffle_ps(v, v, 0xAA);
    default: return _mm_shuffle_ps(v, v, 0xFF);
  }
}

// Saturation changes only infinities and NaNs: test for them with integer
// operations and saturate on the rare path.
inline __m128 fin(__m128 x) {
  // All exponent bits set marks an infinity or a NaN; one such lane sends the whole vector to
  // vu1_clamp.
  const __m128i e = _mm_set1_epi32(0x7F800000);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(_mm_castps_si128(x), e), e))) return vu1_clamp(x);
  return x;
}

// Addresses wrap at the end of data memory, and the aligned load relies on vu1_mem being 16-byte
// aligned.
inline __m128 mem(u32 a) { return _mm_load_ps((const f32 *)&vu1_mem[a % VU1_MEM_QWORDS]); }
inline void mem_store(u32 a, __m128 v) { _mm_store_ps((f32 *)&vu1_mem[a % VU1_MEM_QWORDS], v); }

}  // namespace

// What a generated translation does: the program's timing is fixed (12
// cycles of set-up, 30 per vertex), so it is computed rather than
// simulated, and registers live in locals until the end. Entry states the
// fixed timing does not cover go to the interpreter.
int transform_native(u32 start, s32 *, u32 *pairs) {
  const u32 c0 = vu.cycle;
  const u32 count = vu1_mem[4].w[0] & 0xFFFF;
  // These returns come before anything is written, so the interpreter starts from an unchanged
  // state. A count of 0 would also make `count - 1` below wrap.
  if (start != 0 || vu1_uses_mac_for_tests() || vu.q_busy || count == 0 || vu1_later(vu.vf_ready[0], c0)) return 0;
  const __m128 m0 = mem(0), m1 = mem(1), m2 = mem(2), m3 = mem(3), tag = mem(5);
  const u32 in = vu1_mem[4].w[1] & 0xFFFF, out = vu1_mem[4].w[2] & 0xFFFF;
  // The tag is stored before the first vertex is read, as in the program, so overlapping input and
  // output behave alike.
  mem_store(out, tag);
  const f32 one = vu.vf[0][3];
  __m128 v = _mm_setzero_ps(), acc = v, x = v, o = v;
  f32 q = 0;
  // Selects the w lane: mulq.xyz leaves w as maddw made it, so the undivided w is merged back.
  const __m128 keep_w = _mm_castsi128_ps(_mm_set_epi32(-1, 0, 0, 0));
  for (u32 k = 0; k < count; ++k) {
    v = mem(in + k);
    acc = fin(_mm_mul_ps(m0, bc(v, 0)));
    acc = fin(_mm_add_ps(acc, _mm_mul_ps(m1, bc(v, 1))));
    acc = fin(_mm_add_ps(acc, _mm_mul_ps(m2, bc(v, 2))));
    const __m128 r = fin(_mm_add_ps(acc, _mm_mul_ps(m3, bc(v, 3))));
    f32 w;
    _mm_store_ss(&w, _mm_shuffle_ps(r, r, 0xFF));
    q = vu1_saturate(vu1_div(one, w));
    const __m128 s = fin(_mm_mul_ps(r, _mm_set1_ps(q)));
    x = _mm_or_ps(_mm_andnot_ps(keep_w, s), _mm_and_ps(keep_w, r));
    o = vu1_ftoi(x, 16.0f);
    mem_store(out + 1 + k, o);
  }
  // With 3 vertices entered at cycle 100, this is 100 + 12 + 60 = 172, and the run ends at 172 +
  // 30 + 3 = 205.
  const u32 last = c0 + 12 + 30 * (count - 1);  // issue cycle of the last LQI
  _mm_store_ps(vu.vf[1], m0);
  _mm_store_ps(vu.vf[2], m1);
  _mm_store_ps(vu.vf[3], m2);
  _mm_store_ps(vu.vf[4], m3);
  _mm_store_ps(vu.vf[5], tag);
  _mm_store_ps(vu.vf[6], v);
  _mm_store_ps(vu.vf[7], x);
  _mm_store_ps(vu.vf[8], o);
  _mm_store_ps(vu.acc, acc);
  // The four matrix loads issue at cycles 0 to 3 and each result is ready 4 cycles later.
  static const u8 ready_at[4] = {4, 5, 6, 7};
  for (u32 k = 0; k < 4; ++k) vu.vf_ready[1 + k] = c0 + ready_at[k];
  vu.vf_ready[5] = c0 + 11;
  vu.vf_ready[6] = last + 4;
  vu.vf_ready[7] = last + 23;
  vu.vf_ready[8] = last + 27;
  vu.q = vu.q_next = q;
  vu.q_ready = last + 18;
  vu.q_busy = 0;
  vu.vi[1] = (u16)(in + count);
  vu.vi[2] = (u16)(out + 1 + count);
  vu.vi[3] = 0;
  vu.vi[4] = (u16)out;
  vu.cycle = last + 30;
  // The kick comes after the cycle is set, so it sees its own issue time.
  vu1_xgkick_for_tests(out);
  vu.cycle += 3;  // xgkick, the E-bit pair and its delay slot
  vu.pc = 24;
  *pairs += 13 + 12 * count;
  return 1;
}

}  // namespace zt
