#include "support/vu1_programs.h"

#include <cstring>

#include "platform/device/vu1_interp.h"
#include "support/vu1_asm.h"

namespace zt {

void vu1_fresh() {
  vu1_aot_forget_registered();
  vu1_core_init();
  vu1_init();
  memset(vu1_mem, 0, sizeof vu1_mem);
  memset(vu1_code, 0, sizeof vu1_code);
  vu1_code_changed(0, VU1_CODE_INSNS);
  vu1_top = vu1_itop = 0;
  branch_pending = 0;
}

Vu1Packet vu1_packet(const std::vector<vu1_insn> &code, u32 dest) {
  Vu1Packet p;
  p.insns = (u32)code.size();
  p.words.push_back(0);                                                     // NOP
  p.words.push_back((0x4Au << 24) | ((p.insns & 0xFF) << 16) | (dest & 0x7FF));  // MPG
  for (const vu1_insn &i : code) {
    p.words.push_back(i.lower);
    p.words.push_back(i.upper);
  }
  p.pieces[0] = {2, (s32)dest, (s32)p.insns};
  p.pieces[1] = {-1, 0, 0};
  return p;
}

void vu1_upload(const vu1_insn *src, u32 dest, u32 count, bool from_packet) {
  for (u32 i = 0; i < count; ++i) vu1_code[(dest + i) % VU1_CODE_INSNS] = src[i];
  vu1_code_changed(dest, count);
  vu1_note_upload(from_packet ? src : nullptr, dest, count);
}

void vu1_upload(const Vu1Packet &p, u32 dest) {
  vu1_upload((const vu1_insn *)p.data(), dest, p.insns);
}

int vu1_register(const char *name, const Vu1Packet &p, vu1_native_fn fn) {
  return vu1_aot_register(name, p.words.data(), p.bytes(), p.pieces, p.insns, vu1_fnv64(p.data(), p.insns * 8), fn);
}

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
  memcpy(&vu1_mem[XF_IN], verts, 16 * n);
}

void transform_reference(const f32 m[16], const f32 *v, u32 n, u32 *out) {
  for (u32 k = 0; k < n; ++k) {
    const f32 *p = v + 4 * k;
    f32 r[4];
    for (int c = 0; c < 4; ++c) {
      f32 a = m[c] * p[0];
      a = a + m[4 + c] * p[1];
      a = a + m[8 + c] * p[2];
      r[c] = a + m[12 + c] * p[3];
    }
    const f32 q = 1.0f / r[3];
    for (int c = 0; c < 3; ++c) out[4 * k + c] = (u32)(s32)((r[c] * q) * 16.0f);
    out[4 * k + 3] = (u32)(s32)(r[3] * 16.0f);
  }
}

namespace {

inline __m128 bc(__m128 v, int c) {
  switch (c) {
    case 0: return _mm_shuffle_ps(v, v, 0x00);
    case 1: return _mm_shuffle_ps(v, v, 0x55);
    case 2: return _mm_shuffle_ps(v, v, 0xAA);
    default: return _mm_shuffle_ps(v, v, 0xFF);
  }
}

inline void lower_vf(u32 r, __m128 v) {
  vu1_vf_write(r, v, 15);
  vu.vf_ready[r] = vu.cycle + VU1_VF_LATENCY;
}

inline void acc_write(__m128 v) {
  _mm_store_ps(vu.acc, v);
  if (uses_mac) vu1_mac_record(vu1_mac_of(v, 15));
}

inline __m128 mem(u32 a) { return _mm_load_ps((const f32 *)&vu1_mem[a % VU1_MEM_QWORDS]); }

}  // namespace

// Pair by pair what the interpreter does for transform_program(), with the
// same stalls, ready cycles and flag records, but no decoding.
int transform_native(u32 start, s32 *, u32 *pairs) {
  if (start != 0) return 0;
  u32 n = 0;
  for (u32 k = 0; k < 4; ++k, ++n, ++vu.cycle) lower_vf(1 + k, mem(k));
  vu.vi[3] = (u16)vu1_mem[4].w[0];
  ++vu.cycle;
  vu.vi[1] = (u16)vu1_mem[4].w[1];
  ++vu.cycle;
  vu.vi[2] = (u16)vu1_mem[4].w[2];
  ++vu.cycle;
  lower_vf(5, mem(5));
  ++vu.cycle;
  vu.vi[4] = vu.vi[2];
  ++vu.cycle;
  vu1_stall(5);
  _mm_store_ps((f32 *)&vu1_mem[vu.vi[2] % VU1_MEM_QWORDS], vu1_vf(5));
  ++vu.vi[2];
  ++vu.cycle;
  n += 6;
  for (;;) {
    lower_vf(6, mem(vu.vi[1]));  // lqi
    ++vu.vi[1];
    ++vu.cycle;
    vu1_stall(1);
    vu1_stall(6);
    acc_write(vu1_clamp(_mm_mul_ps(vu1_vf(1), bc(vu1_vf(6), 0))));
    ++vu.cycle;
    vu1_stall(2);
    vu1_stall(6);
    acc_write(vu1_clamp(_mm_add_ps(_mm_load_ps(vu.acc), _mm_mul_ps(vu1_vf(2), bc(vu1_vf(6), 1)))));
    ++vu.cycle;
    vu1_stall(3);
    vu1_stall(6);
    acc_write(vu1_clamp(_mm_add_ps(_mm_load_ps(vu.acc), _mm_mul_ps(vu1_vf(3), bc(vu1_vf(6), 2)))));
    ++vu.cycle;
    vu1_stall(4);
    vu1_stall(6);
    {
      const __m128 r = vu1_clamp(_mm_add_ps(_mm_load_ps(vu.acc), _mm_mul_ps(vu1_vf(4), bc(vu1_vf(6), 3))));
      vu1_vf_write(7, r, 15);
      vu.vf_ready[7] = vu.cycle + VU1_VF_LATENCY;
      if (uses_mac) vu1_mac_record(vu1_mac_of(r, 15));
    }
    ++vu.cycle;
    vu1_stall(7);  // div q, vf0w, vf7w
    q_set7(vu1_div(1.0f, vu.vf[7][3]));
    ++vu.cycle;
    vu1_wait_q();
    ++vu.cycle;
    vu1_stall(7);  // mulq.xyz | iaddi
    {
      const __m128 r = vu1_clamp(_mm_mul_ps(vu1_vf(7), _mm_set1_ps(vu1_q_read())));
      vu.vi[3] = (u16)(vu.vi[3] - 1);
      vu1_vf_write(7, r, 14);
      vu.vf_ready[7] = vu.cycle + VU1_VF_LATENCY;
      if (uses_mac) vu1_mac_record(vu1_mac_of(r, 14));
    }
    ++vu.cycle;
    vu1_stall(7);  // ftoi4
    vu1_vf_write(8, vu1_ftoi(vu1_vf(7), 16.0f), 15);
    vu.vf_ready[8] = vu.cycle + VU1_VF_LATENCY;
    ++vu.cycle;
    vu1_stall(8);  // sqi
    _mm_store_ps((f32 *)&vu1_mem[vu.vi[2] % VU1_MEM_QWORDS], vu1_vf(8));
    ++vu.vi[2];
    ++vu.cycle;
    ++vu.cycle;  // ibne
    ++vu.cycle;  // delay slot
    n += 12;
    if (vu.vi[3] == 0) break;
  }
  xgkick(vu.vi[4]);
  vu.cycle += 3;  // xgkick, the E-bit pair and its delay slot
  n += 3;
  vu.pc = 24;
  *pairs += n;
  return 1;
}

}  // namespace zt
