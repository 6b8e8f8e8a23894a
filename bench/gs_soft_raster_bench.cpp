// The software rasteriser's throughput: 10,000 textured (PSMT8 with a
// palette, perspective STQ), blended, depth-tested triangles of mixed sizes
// on a 640 x 448 frame, drawn by 1, 2 and 4 workers (and inline, for
// reference). Workers start once per process, so each count runs in a
// fresh child process of its own (zorv_bench --child raster); the figure
// is megapixels per second of the triangles' summed area.
#include <benchmark/benchmark.h>
#include <time.h>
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
#include "support/process.h"

namespace {

constexpr int TRIANGLES = 10000;

double now_s() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Child: start the GS with `workers`, upload the texture, then draw the
// scene `frames` times, printing the triangles' area, then each frame's
// seconds, a line each.
int child(int argc, char **argv) {
  if (argc != 3) return 2;
  const int workers = atoi(argv[1]), frames = atoi(argv[2]);
  setenv("ZORV_PC_GS_THREADS", std::to_string(workers).c_str(), 1);
  unsetenv("ZORV_PC_NO_GIF_THREAD");
  gif_threaded = 0;
  gs_ring_reset(0);
  gs_soft_init();
  gs_init();
  zt::GifPacket up, scene;
  zt::add_triangle_field(up, 0, 640, 448, 1, true);
  double area = zt::add_triangle_field(scene, TRIANGLES, 640, 448, 1, false);
  printf("%.17g\n", area);
  gif_transfer(3, up.data(), up.size());
  gif_transfer(3, scene.data(), scene.size());  // warm-up frame
  gs_flush();
  for (int i = 0; i < frames; ++i) {
    double t0 = now_s();
    gif_transfer(3, scene.data(), scene.size());
    gs_flush();
    printf("%.17g\n", now_s() - t0);
  }
  fflush(stdout);
  _exit(0);  // the workers are not joined
}
const bench::Child raster_child("raster", child);

void BM_SoftRasterTriangles(benchmark::State &state) {
  const int workers = (int)state.range(0);
  const int frames = (int)state.max_iterations;
  zt::RunOptions o;
  o.args = {"--child", "raster", std::to_string(workers), std::to_string(frames)};
  o.timeout_ms = 600000;
  zt::RunResult r = zt::run(zt::program("zorv_bench"), o);
  std::vector<double> figures;
  for (const char *p = r.out.c_str(); *p;) {
    char *end = nullptr;
    double v = strtod(p, &end);
    if (end == p) break;
    figures.push_back(v);
    p = end;
  }
  const bool ok = r.exit_code == 0 && (int)figures.size() == frames + 1;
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
  if (!ok) fprintf(stderr, "raster child (exit %d): %s\n", r.exit_code, r.err.c_str());
  if (ok && total > 0) {
    state.counters["Mpix/s"] = figures[0] * frames / total / 1e6;
    state.counters["Mpix/frame"] = figures[0] / 1e6;
  }
}
BENCHMARK(BM_SoftRasterTriangles)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Iterations(3)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
