// The software rasteriser's throughput: 10,000 textured (PSMT8 with a
// palette, perspective STQ), blended, depth-tested triangles of mixed sizes
// on a 640 x 448 frame, drawn by 1, 2 and 4 workers (and inline, for
// reference). Workers start once per process, so each count runs in a
// fresh child process of its own (zorv_bench --child raster); the figure
// is megapixels per second of the triangles' summed area.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_child.h"

#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_ring.h"
#include "platform/gs/soft/soft.h"
#include "support/gs_scene.h"

namespace bench {

void soft_gs_start(int workers) {
  setenv("ZORV_PC_GS_THREADS", std::to_string(workers).c_str(), 1);
  unsetenv("ZORV_PC_NO_GIF_THREAD");
  gif_threaded = 0;
  gs_ring_reset(0);
  gs_soft_init();
  gs_init();
}

void print_soft_frames(const void *data, unsigned qwords, int frames) {
  gif_transfer(3, data, qwords);  // warm-up frame
  gs_flush();
  for (int i = 0; i < frames; ++i) {
    const double t0 = now_s();
    gif_transfer(3, data, qwords);
    gs_flush();
    printf("%.17g\n", now_s() - t0);
  }
}

}  // namespace bench

namespace {

constexpr int TRIANGLES = 10000;

// Child: start the GS with `workers`, upload the texture, then draw the
// scene `frames` times, printing the triangles' area, then each frame's
// seconds, a line each.
int child(int argc, char **argv) {
  if (argc != 3) return 2;
  bench::soft_gs_start(atoi(argv[1]));
  zt::GifPacket up, scene;
  zt::add_triangle_field(up, 0, 640, 448, 1, true);
  double area = zt::add_triangle_field(scene, TRIANGLES, 640, 448, 1, false);
  printf("%.17g\n", area);
  gif_transfer(3, up.data(), up.size());
  bench::print_soft_frames(scene.data(), scene.size(), atoi(argv[2]));
  fflush(stdout);
  _exit(0);  // the workers are not joined
}
const bench::Child raster_child("raster", child);

void BM_SoftRasterTriangles(benchmark::State &state) {
  const int workers = (int)state.range(0);
  const int frames = (int)state.max_iterations;
  std::vector<double> figures;
  std::string err;
  const bool ok = bench::run_child({"raster", std::to_string(workers), std::to_string(frames)}, &figures, &err) &&
                  (int)figures.size() == frames + 1;
  double total = 0;
  int i = 1;
  for (auto _ : state) {
    if (!ok) {
      state.SkipWithError("the drawing process failed");
      break;
    }
    state.SetIterationTime(figures[(size_t)i]);
    total += figures[(size_t)i++];
  }
  if (!ok) fprintf(stderr, "raster child (%s)\n", err.c_str());
  if (ok && total > 0) {
    state.counters["Mpix/s"] = figures[0] * frames / total / 1e6;
    state.counters["Mpix/frame"] = figures[0] / 1e6;
  }
}
BENCHMARK(BM_SoftRasterTriangles)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Iterations(3)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
