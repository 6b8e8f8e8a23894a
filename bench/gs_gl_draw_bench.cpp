// A frame of draws through the OpenGL renderer and through the software
// rasteriser, inline and with 4 workers: the software benchmark's 10,000
// textured, blended, depth-tested triangles on a 640 x 448 CT32 frame plus
// 2,000 flat sprites, parsed by the GS front end on this thread. The GL
// figure includes the submission and waits for the GPU each frame
// (glFinish); a warm-up frame builds llvmpipe's code for the frame's states
// first. The workers start once per process: that figure comes from a child
// (zorv_bench --child gldraw_soft WORKERS FRAMES). Counters: runs drawn
// (draw_calls), batches, glDrawArrays calls (gl_draws) and texture barriers
// of a frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_child.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_ring.h"
#include "platform/gs/soft/soft.h"

#include "platform/gs/gif.h"
#include "platform/gs/gl/gl.h"
#include "platform/gs/gl/gl_internal.h"
#include "support/gl_rig.h"
#include "support/gs_scene.h"

namespace {

const zt::GifPacket &frame(void) {
  static zt::GifPacket p;
  if (!p.q.empty()) return p;
  zt::add_triangle_field(p, 10000, 640, 448, 1);
  zt::add_writes(p, zt::GsWrites()(zt::R_TEST_1, zt::test_reg(-1))(zt::R_ALPHA_1, zt::alpha_reg(0, 1, 0, 1, 0))(
                        zt::R_PRIM, zt::prim_reg(6, false, false, false, true, false)));
  zt::Lcg r(2);
  for (int i = 0; i < 2000; ++i) {
    const f32 x = r.unit() * 600, y = r.unit() * 420;
    zt::add_writes(p, zt::GsWrites()(zt::R_RGBAQ, zt::rgbaq_reg(r.next() & 255, r.next() & 255, r.next() & 255, 64))(
                          zt::R_XYZ2, zt::xyz2_reg(x, y, 0))(zt::R_XYZ2, zt::xyz2_reg(x + 8 + r.unit() * 24,
                                                                                      y + 8 + r.unit() * 24, 0)));
  }
  return p;
}

// Child: the GS with `workers`, a warm-up frame, then each frame's seconds.
int soft_child(int argc, char **argv) {
  if (argc != 3) return 2;
  bench::soft_gs_start(atoi(argv[1]));
  const zt::GifPacket &p = frame();
  bench::print_soft_frames(p.data(), p.size(), atoi(argv[2]));
  fflush(stdout);
  _exit(0);  // the workers are not joined
}
const bench::Child soft_draw_child("gldraw_soft", soft_child);

void BM_FrameDrawsSoftwareWorkers(benchmark::State &state) {
  const int frames = (int)state.max_iterations;
  std::vector<double> t;
  std::string err;
  const bool ok = bench::run_child({"gldraw_soft", std::to_string(state.range(0)), std::to_string(frames)}, &t, &err) &&
                  (int)t.size() == frames;
  size_t i = 0;
  for (auto _ : state) {
    if (!ok) {
      state.SkipWithError("the drawing process failed");
      break;
    }
    state.SetIterationTime(t[i++]);
  }
  if (!ok) fprintf(stderr, "gldraw_soft child (%s)\n", err.c_str());
  double total = 0;
  for (double v : t) total += v;
  if (ok && total > 0) state.counters["frames_per_s"] = frames / total;
}
BENCHMARK(BM_FrameDrawsSoftwareWorkers)->Arg(4)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FrameDrawsSoftwareInline(benchmark::State &state) {
  if (!zt::gl_rig_up()) return state.SkipWithError("no OpenGL context (the rig sets the GS up)");
  const zt::GifPacket &p = frame();
  zt::gl_rig_reset();
  for (auto _ : state) gif_transfer_now(3, p.data(), p.size());
}
BENCHMARK(BM_FrameDrawsSoftwareInline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameDrawsOpenGl(benchmark::State &state) {
  if (!zt::gl_rig_up()) return state.SkipWithError("no OpenGL context");
  const zt::GifPacket &p = frame();
  zt::gl_rig_reset();
  zt::gl_rig_renderer(true);
  gif_transfer_now(3, p.data(), p.size());  // the warm-up frame
  gl_drain();
  gl_api::Finish();
  u32 calls = gl_draw_call_count(), batches = gl_batch_count(), arrays = gl_array_draw_count(),
      barriers = gl_barrier_count();
  for (auto _ : state) {
    gif_transfer_now(3, p.data(), p.size());
    gl_drain();
    gl_api::Finish();
  }
  const double frames = (double)state.iterations();
  state.counters["draw_calls"] = (gl_draw_call_count() - calls) / frames;
  state.counters["batches"] = (gl_batch_count() - batches) / frames;
  state.counters["gl_draws"] = (gl_array_draw_count() - arrays) / frames;
  state.counters["barriers"] = (gl_barrier_count() - barriers) / frames;
  state.counters["frames_per_s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  zt::gl_rig_renderer(false);
}
BENCHMARK(BM_FrameDrawsOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
