#include "platform/device/vu1.h"

#include "platform/device/vif1.h"

#include <x86intrin.h>
#include <xmmintrin.h>

#include <cstdlib>
#include <cstring>

#include "platform/core/env.h"
#include "platform/core/log.h"
#include "platform/core/program.h"
#include "platform/core/stats.h"
#include "platform/core/retail_fill.h"
#include "platform/device/vu1_interp.h"
#include "platform/device/vu1_internal.h"
#include "platform/device/vu1_mem.h"
#include "platform/gs/gif.h"

using namespace pc_vu1;

static_assert(PC_STATS_VU1_STARTS == VU1_CODE_INSNS);

extern "C" {
alignas(16) vu1_kick_copy vu1_kicks[VU1_CHECK_KICKS];
u32 vu1_kick_count;
u32 vu1_kick_capture;
}

namespace {

constexpr u32 GAME_ROWS = 7;
constexpr u32 MAX_ROWS = 16;
constexpr u32 PIECE_INSNS = 256;
constexpr u32 PIECE_WORDS = 514;  // two VIF codes, then 512 words of MPG data

struct vu1_aot_blob {
  u8 *image;  // 8 bytes per instruction
  u32 insns;
  vu1_native_fn fn;
  const void *packet;  // the game's microcode packet (DMA packet of MPGs)
  u32 packet_bytes;
  const char *name;
  const vu1_aot_piece *mpg;  // how the image is assembled from the packet
  u64 img_fnv;               // digest of the assembled image; 0: not known
  bool bad;                  // image did not match: never chosen
};

struct piece_list {
  vu1_aot_piece p[9];
};

// The game's packets carry 256-instruction MPG pieces one after another.
constexpr piece_list pieces_for(u32 insns) {
  piece_list l{};
  u32 k = 0;
  for (u32 d = 0; d < insns; d += PIECE_INSNS, ++k)
    l.p[k] = {(s32)(2 + PIECE_WORDS * k), (s32)d, (s32)(insns - d < PIECE_INSNS ? insns - d : PIECE_INSNS)};
  l.p[k] = {-1, 0, 0};
  return l;
}

constexpr piece_list aot_mpg[GAME_ROWS] = {pieces_for(1958), pieces_for(1257), pieces_for(441), pieces_for(1869),
                                           pieces_for(1163), pieces_for(850),  pieces_for(495)};

alignas(16) u8 img0[1958 * 8], img1[1257 * 8], img2[441 * 8], img3[1869 * 8], img4[1163 * 8], img5[850 * 8],
    img6[495 * 8];

// The native functions are generated from the user's microcode outside this
// build, and the digests come from the release disc: neither is here, so
// every row runs interpreted. The packets are the game's, handed over at its
// start-up (vu1_aot_set_packet).
vu1_aot_blob aot_blobs[MAX_ROWS] = {
    {img0, 1958, nullptr, nullptr, 15744, "NewVu1AddEnv", aot_mpg[0].p, 0, false},
    {img1, 1257, nullptr, nullptr, 10112, "NewVu1Add", aot_mpg[1].p, 0, false},
    {img2, 441, nullptr, nullptr, 3552, "NewVu1Drop", aot_mpg[2].p, 0, false},
    {img3, 1869, nullptr, nullptr, 15024, "NewVu1Env", aot_mpg[3].p, 0, false},
    {img4, 1163, nullptr, nullptr, 9360, "NewVu1", aot_mpg[4].p, 0, false},
    {img5, 850, nullptr, nullptr, 6848, "NewVu1Pro", aot_mpg[5].p, 0, false},
    {img6, 495, nullptr, nullptr, 3984, "NewVu1TexEnv", aot_mpg[6].p, 0, false},
};
u32 row_count = GAME_ROWS;

// The second game's table has five translations, made like the first's
// outside this build from the release disc; none is here, so none of the
// first game's rows is taken and its microcode runs interpreted.
bool game_row_off(u32 i) { return i < GAME_ROWS && pc_variant.vu1_game2_table; }
bool images_assembled;

s8 code_owner[VU1_CODE_INSNS];
u32 blob_owned[MAX_ROWS];

bool mxcsr_set;
bool switches_read;
bool aot_disabled;
bool aot_check;

// Check mode: the starting state, the translation's results, and counts.
alignas(16) vu1_state check_start_state;
alignas(16) vu1_state check_native_state;
alignas(16) vu1_qword check_start_mem[VU1_MEM_QWORDS];
alignas(16) vu1_qword check_native_mem[VU1_MEM_QWORDS];
alignas(16) vu1_kick_copy check_native_kicks[VU1_CHECK_KICKS];
u32 check_native_kick_count;
unsigned long check_compared;
unsigned long check_mismatches;

void assemble_image(vu1_aot_blob &b) {
  if (b.packet) {
    for (const vu1_aot_piece *p = b.mpg; p && p->src_word >= 0; ++p) {
      const u32 src = (u32)p->src_word, dest = (u32)p->dest, count = (u32)p->count;
      if (b.insns >= dest + count && b.packet_bytes / 4 >= src + 2 * count)
        memcpy(b.image + 8 * dest, (const u8 *)b.packet + 4 * src, 8 * count);
    }
  }
  if (b.insns == 0 || pc_rf_fnv(b.image, 8 * b.insns) != b.img_fnv) {
    pc_log("VU1 AOT: %s image does not match its hash; it runs interpreted", b.name);
    if (b.insns) memset(b.image, 0xFF, 8 * b.insns);
    b.bad = true;
  }
}

void read_switches() {
  aot_disabled = pc_env_flag("ZORV_PC_NO_VU1_AOT");
  aot_check = pc_env_flag("ZORV_PC_VU1_CHECK");
  switches_read = true;
}

// Runs the translation, handing over to the interpreter where it stops.
void run_native(const vu1_aot_blob &b, u32 start) {
  s32 stop = -1;
  u32 pairs = 0;
  if (b.fn(start, &stop, &pairs)) {
    pc_stat_pairs += pairs;
    pc_prog_pairs[start] += pairs;
    pc_prog_calls[start] += 1;
  } else {
    vu1_interp(stop, pairs, start);
  }
}

// Older MAC entries and the seen bits may differ between the two runs.
void normalise(vu1_state &s) {
  if (s.mac_n) s.mac_committed = s.mac_val[(s.mac_n - 1) & 7];
  s.mac_n = 0;
  memset(s.mac_ready, 0, sizeof s.mac_ready);
  memset(s.mac_val, 0, sizeof s.mac_val);
  s.status_seen = 0;
}

const char *check_difference() {
  normalise(check_native_state);
  static vu1_state interp_state;
  memcpy(&interp_state, &vu, sizeof vu);
  normalise(interp_state);
  if (memcmp(&check_native_state, &interp_state, sizeof interp_state)) return "registers/state";
  if (memcmp(check_native_mem, vu1_mem, sizeof check_native_mem)) return "VU1 memory";
  if (check_native_kick_count != vu1_kick_count) return "kick count";
  const u32 n = vu1_kick_count < VU1_CHECK_KICKS ? vu1_kick_count : VU1_CHECK_KICKS;
  for (u32 k = 0; k < n; ++k) {
    if (check_native_kicks[k].addr != vu1_kicks[k].addr ||
        memcmp(check_native_kicks[k].mem, vu1_kicks[k].mem, sizeof vu1_kicks[k].mem))
      return "kicked packet";
  }
  return nullptr;
}

// Runs the translation and the interpreter from the same state and compares;
// the interpreter's results stand.
void run_checked(const vu1_aot_blob &b, u32 start) {
  memcpy(&check_start_state, &vu, sizeof vu);
  memcpy(check_start_mem, vu1_mem, sizeof check_start_mem);
  vu1_kick_capture = 1;
  vu1_kick_count = 0;
  run_native(b, start);
  memcpy(&check_native_state, &vu, sizeof vu);
  memcpy(check_native_mem, vu1_mem, sizeof check_native_mem);
  check_native_kick_count = vu1_kick_count;
  const u32 nk = vu1_kick_count < VU1_CHECK_KICKS ? vu1_kick_count : VU1_CHECK_KICKS;
  memcpy(check_native_kicks, vu1_kicks, nk * sizeof vu1_kicks[0]);

  memcpy(&vu, &check_start_state, sizeof vu);
  memcpy(vu1_mem, check_start_mem, sizeof check_start_mem);
  vu1_kick_count = 0;
  branch_pending = 0;
  vu1_interp(-1, 0, start);
  vu1_kick_capture = 0;

  ++check_compared;
  if (const char *what = check_difference()) {
    ++check_mismatches;
    if (check_mismatches <= 20) pc_log("VU1 AOT check: %s differs (%s, entry %u)", what, b.name, start);
  }
  if (check_compared % 20000 == 0)
    pc_log("VU1 AOT check: %lu programs compared, %lu mismatches", check_compared, check_mismatches);

  const u32 n = vu1_kick_count < VU1_CHECK_KICKS ? vu1_kick_count : VU1_CHECK_KICKS;
  for (u32 k = 0; k < n; ++k) gif_xgkick(vu1_kicks[k].mem, vu1_kicks[k].addr);
  vu1_kick_count = 0;
}

// After a run: cycles pass, landed results commit, flags settle.
void settle() {
  vu.cycle += 64;
  if (vu.q_busy && !vu1_later(vu.q_ready, vu.cycle)) {
    vu.q = vu.q_next;
    vu.q_busy = 0;
  }
  if (vu.p_busy && !vu1_later(vu.p_ready, vu.cycle)) {
    vu.p = vu.p_next;
    vu.p_busy = 0;
  }
  if (vu.mac_n) {
    vu.mac_committed = vu.mac_val[(vu.mac_n - 1) & 7];
    vu.mac_n = 0;
  }
  if (vu.clip_n) {
    vu.clip_committed = vu.clip_val[(vu.clip_n - 1) & 7];
    vu.clip_n = 0;
  }
  for (u32 &r : vu.vf_ready) r = vu.cycle;
}

}  // namespace

extern "C" void vu1_core_init(void) {
  memset(code_owner, -1, sizeof code_owner);
  memset(blob_owned, 0, sizeof blob_owned);
}

// The VIF1 half of the reset belongs to the VIF1 decoder.
extern "C" int vu1_init(void) {
  vif1_reset();
  memset(&vu, 0, sizeof vu);
  vu.vf[0][3] = 1.0f;
  return 1;
}

void vu1_reset(void) {
  vu1_aot_forget_registered();
  vu1_core_init();
  vu1_init();
  // The thread that runs VU1 next sets its own flush-to-zero again.
  mxcsr_set = false;
  switches_read = false;
}

extern "C" void vu1_note_upload(const void *src, u32 dest, u32 count) {
  if (!images_assembled) {
    images_assembled = true;
    for (u32 i = 0; i < GAME_ROWS; ++i) assemble_image(aot_blobs[i]);
  }
  dest %= VU1_CODE_INSNS;
  int row = -1;
  const u8 *s = (const u8 *)src;
  for (u32 i = 0; src && i < row_count; ++i) {
    const vu1_aot_blob &b = aot_blobs[i];
    if (b.bad || !b.packet || game_row_off(i)) continue;
    const u8 *pk = (const u8 *)b.packet;
    if (s < pk || s >= pk + b.packet_bytes || dest + count > b.insns) continue;
    if (memcmp(&vu1_code[dest], b.image + 8 * dest, 8 * count)) continue;
    row = (int)i;
    break;
  }
  for (u32 j = 0; j < count; ++j) {
    const u32 at = (dest + j) % VU1_CODE_INSNS;
    if (code_owner[at] >= 0) --blob_owned[code_owner[at]];
    code_owner[at] = (s8)row;
    if (row >= 0) ++blob_owned[row];
  }
}

extern "C" void vu1_exec(u32 start) {
  const u64 t0 = __rdtsc();
  if (!mxcsr_set) {
    _mm_setcsr(_mm_getcsr() | VU1_MXCSR_FTZ_DAZ);
    mxcsr_set = true;
  }
  if (!switches_read) read_switches();
  branch_pending = 0;
  ++pc_stat_vu1;
  start %= VU1_CODE_INSNS;
  vu.pc = start;
  const int o = code_owner[start];
  if (aot_disabled || o < 0 || blob_owned[o] != aot_blobs[o].insns || !aot_blobs[o].fn) {
    ++pc_stat_interp_calls;
    vu1_interp(-1, 0, start);
  } else if (!aot_check) {
    ++pc_stat_aot_calls;
    run_native(aot_blobs[o], start);
  } else {
    run_checked(aot_blobs[o], start);
  }
  settle();
  pc_tsc_vu1 += __rdtsc() - t0;
}

extern "C" u32 vu1_final_pc(void) { return vu.pc; }

int vu1_aot_set_packet(const char *name, const void *packet, u32 packet_bytes) {
  for (u32 i = 0; i < GAME_ROWS && !game_row_off(i); ++i) {
    vu1_aot_blob &b = aot_blobs[i];
    if (strcmp(b.name, name) != 0) continue;
    if (packet_bytes != b.packet_bytes) return -1;
    b.packet = packet;
    if (images_assembled) assemble_image(b);
    return (int)i;
  }
  return -1;
}

int vu1_aot_register(const char *name, const void *packet, u32 packet_bytes, const vu1_aot_piece *pieces,
                     u32 insns, u64 fnv, vu1_native_fn fn) {
  if (row_count >= MAX_ROWS || insns > VU1_CODE_INSNS) return -1;
  vu1_aot_blob &b = aot_blobs[row_count];
  b = vu1_aot_blob{(u8 *)calloc(insns ? insns : 1, 8), insns, fn, packet, packet_bytes, name, pieces, fnv, false};
  if (!b.image) return -1;
  assemble_image(b);
  return (int)row_count++;
}

void vu1_aot_forget_registered(void) {
  for (u32 i = GAME_ROWS; i < row_count; ++i) {
    free(aot_blobs[i].image);
    aot_blobs[i] = vu1_aot_blob{};
    blob_owned[i] = 0;
  }
  for (s8 &o : code_owner)
    if (o >= (s8)GAME_ROWS) o = -1;
  row_count = GAME_ROWS;
}

void vu1_forget_switches(void) { switches_read = false; }
