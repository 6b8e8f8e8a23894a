// VU1: the transform microprogram over 10,000 vertices, interpreted (with
// the decode cache) and through a registered native translation, its
// XGKICKs going to a sink so that VU1 alone is timed; the GS front end's
// cost for the same packets as a figure of its own; and a loop of CLIP
// judgements, the culling step of every vertex.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/core/retail_fill.h"
#include "platform/device/vu1.h"
#include "platform/device/vu1_interp.h"
#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/soft/soft.h"
#include "support/vu1_asm.h"
#include "support/vu1_programs.h"

namespace {

// The interpreter's state the checks read and the set-ups write.
vu1_state &vu = vu1_state_for_tests();

constexpr u32 VERTICES = 10000;
constexpr u32 BATCH = 200;  // vertices per VU1 run, as a renderer would send them

const f32 matrix[16] = {2.0f, 0.1f, 0.0f, 0.0f, -0.2f, 1.5f, 0.3f, 0.0f,
                        0.0f, 0.0f, 1.0f, 0.5f, 320.0f, 224.0f, 8.0f, 2.0f};

u64 kicked_qwords;
void count_sink(int, const void *, u32 n) { kicked_qwords += n; }

// The GS packets of one pass, as the sink saw them.
struct Kick {
  int path;
  std::vector<pc_qword> data;
};
std::vector<Kick> *captured;
void capture_sink(int path, const void *data, u32 n) {
  const pc_qword *q = (const pc_qword *)data;
  captured->push_back({path, std::vector<pc_qword>(q, q + n)});
}

std::vector<f32> batch_vertices() {
  std::vector<f32> verts(4 * BATCH);
  for (u32 k = 0; k < BATCH; ++k) {
    verts[4 * k + 0] = -50.0f + 0.5f * (f32)k;
    verts[4 * k + 1] = 40.0f - 0.25f * (f32)k;
    verts[4 * k + 2] = 1.0f + 0.5f * (f32)(k % 7);
    verts[4 * k + 3] = 1.0f;
  }
  return verts;
}

void run(benchmark::State &state, bool native) {
  zt::vu1_fresh();
  gif_set_sink(count_sink);
  kicked_qwords = 0;
  zt::Vu1Packet packet = zt::vu1_packet(zt::transform_program());
  if (native) vu1_aot_register("Transform", packet.words.data(), packet.bytes(), packet.pieces, packet.insns,
                               pc_rf_fnv(packet.data(), packet.insns * 8), zt::transform_native);
  zt::vu1_upload(packet);
  std::vector<f32> verts = batch_vertices();
  const u64 aot0 = pc_stat_aot_calls;
  u64 pairs = 0;
  for (auto _ : state) {
    for (u32 done = 0; done < VERTICES; done += BATCH) {
      zt::transform_setup(matrix, verts.data(), BATCH);
      const u64 before = pc_stat_pairs;
      vu1_exec(0);
      pairs += pc_stat_pairs - before;
    }
  }
  if (native && pc_stat_aot_calls == aot0) state.SkipWithError("the translation was not chosen");
  if (kicked_qwords == 0) state.SkipWithError("no XGKICK reached the sink");
  state.counters["pairs/s"] = benchmark::Counter((double)pairs, benchmark::Counter::kIsRate);
  gif_set_sink(nullptr);
  vu1_aot_forget_registered();
}

void BM_Vu1TransformInterpreted(benchmark::State &state) { run(state, false); }
void BM_Vu1TransformTranslated(benchmark::State &state) { run(state, true); }

// The GS front end alone (GIF tag parsing, vertex queue, drawing on this
// thread) for the packets the transform's 10,000 vertices kick.
void BM_Vu1TransformFrontEnd(benchmark::State &state) {
  zt::vu1_fresh();
  std::vector<Kick> kicks;
  captured = &kicks;
  gif_set_sink(capture_sink);
  zt::vu1_upload(zt::vu1_packet(zt::transform_program()));
  std::vector<f32> verts = batch_vertices();
  for (u32 done = 0; done < VERTICES; done += BATCH) {
    zt::transform_setup(matrix, verts.data(), BATCH);
    vu1_exec(0);
  }
  gif_set_sink(nullptr);
  captured = nullptr;
  if (kicks.empty()) {
    state.SkipWithError("the transform kicked nothing");
    return;
  }
  gif_threaded = 0;
  gs_set_workers_for_tests(0);
  gs_soft_init();
  gs_regs_reset();
  u64 qwords = 0;
  for (auto _ : state)
    for (const Kick &k : kicks) {
      gif_transfer(k.path, k.data.data(), (u32)k.data.size());
      qwords += k.data.size();
    }
  state.counters["vertices/s"] =
      benchmark::Counter((double)state.iterations() * VERTICES, benchmark::Counter::kIsRate);
  state.SetBytesProcessed((int64_t)qwords * 16);
}

// 4,000 CLIPs per run: ordinary values and exponent-255 patterns alike.
void BM_Vu1ClipInterpreted(benchmark::State &state) {
  zt::vu1_fresh();
  const auto code = zt::vu1_asm(R"(
          nop | iaddiu vi1, vi0, 1000
    loop: clipw.xyz vf1, vf2w | iaddi vi1, vi1, -1
          clipw.xyz vf3, vf2w | nop
          clipw.xyz vf1, vf4w | ibne vi1, vi0, loop
          clipw.xyz vf3, vf4w | nop
          nop [e] | nop
          nop | nop
  )");
  zt::vu1_upload(code.data(), 0, (u32)code.size(), false);
  const u32 a[4] = {0x3F800000, 0xC0400000, 0x3E800000, 0}, b[4] = {0x7FFFFFFF, 0xFFFFFFFF, 0x7F800000, 0};
  const u32 w1[4] = {0, 0, 0, 0x40000000}, w2[4] = {0, 0, 0, 0x7F800001};
  memcpy(vu.vf[1], a, 16);
  memcpy(vu.vf[3], b, 16);
  memcpy(vu.vf[2], w1, 16);
  memcpy(vu.vf[4], w2, 16);
  u64 pairs = 0;
  for (auto _ : state) {
    const u64 before = pc_stat_pairs;
    vu1_exec(0);
    pairs += pc_stat_pairs - before;
  }
  if (vu.clip_committed == 0) state.SkipWithError("no judgement was recorded");
  state.counters["pairs/s"] = benchmark::Counter((double)pairs, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Vu1TransformInterpreted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Vu1TransformTranslated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Vu1TransformFrontEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Vu1ClipInterpreted)->Unit(benchmark::kMicrosecond);

}  // namespace
