// The software rasteriser's throughput: 10,000 textured (PSMT8 with a
// palette, perspective STQ), blended, depth-tested triangles of mixed sizes
// on a 640 x 448 frame, drawn by 1, 2, 4 and 8 workers (and inline, for
// reference), and the same with 1,000 triangles for the fixed cost of a
// frame. Workers start once per process, so each count runs in a fresh
// child process of its own (zorv_bench --child raster); the figure is
// megapixels per second of the triangles' summed area. Beside it: the CPU
// time of the thread that sends the frame and waits for it against the
// frame's time (waiter_cpu), and the whole process's CPU time a frame
// (cpu_ms_per_frame: what the workers burn).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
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

namespace {

double process_cpu_s() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

void print_soft_frames(const void *data, unsigned qwords, int frames, bool with_cpu) {
  gif_transfer(3, data, qwords);  // warm-up frame
  gs_flush();
  for (int i = 0; i < frames; ++i) {
    const double t0 = now_s(), c0 = cpu_ns(), p0 = process_cpu_s();
    gif_transfer(3, data, qwords);
    gs_flush();
    const double t = now_s() - t0;
    if (with_cpu)
      printf("%.17g %.17g %.17g\n", t, (cpu_ns() - c0) * 1e-9, process_cpu_s() - p0);
    else
      printf("%.17g\n", t);
  }
}

}  // namespace bench

namespace {

// Child (WORKERS FRAMES TRIANGLES): start the GS with `workers`, upload the
// texture, then draw the scene `frames` times, printing the triangles'
// area, then each frame's seconds, the sending thread's and the process's
// CPU seconds, a line each.
int child(int argc, char **argv) {
  if (argc != 4) return 2;
  bench::soft_gs_start(atoi(argv[1]));
  zt::GifPacket up, scene;
  zt::add_triangle_field(up, 0, 640, 448, 1, true);
  double area = zt::add_triangle_field(scene, atoi(argv[3]), 640, 448, 1, false);
  printf("%.17g\n", area);
  gif_transfer(3, up.data(), up.size());
  bench::print_soft_frames(scene.data(), scene.size(), atoi(argv[2]), true);
  fflush(stdout);
  _exit(0);  // the workers are not joined
}
const bench::Child raster_child("raster", child);

void BM_SoftRasterTriangles(benchmark::State &state) {
  const int workers = (int)state.range(0), triangles = (int)state.range(1);
  const int frames = (int)state.max_iterations;
  std::vector<double> figures;
  std::string err;
  const bool ok = bench::run_child({"raster", std::to_string(workers), std::to_string(frames), std::to_string(triangles)},
                                   &figures, &err) &&
                  (int)figures.size() == 3 * frames + 1;
  double total = 0, waiter = 0, cpu = 0;
  size_t i = 1;
  for (auto _ : state) {
    if (!ok) {
      state.SkipWithError("the drawing process failed");
      break;
    }
    state.SetIterationTime(figures[i]);
    total += figures[i];
    waiter += figures[i + 1];
    cpu += figures[i + 2];
    i += 3;
  }
  if (!ok) fprintf(stderr, "raster child (%s)\n", err.c_str());
  if (ok && total > 0) {
    state.counters["Mpix/s"] = figures[0] * frames / total / 1e6;
    state.counters["Mpix/frame"] = figures[0] / 1e6;
    state.counters["waiter_cpu"] = waiter / total;
    state.counters["cpu_ms_per_frame"] = cpu / frames * 1e3;
  }
}
BENCHMARK(BM_SoftRasterTriangles)
    ->ArgsProduct({{0, 1, 2, 4, 8}, {10000, 1000}})
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
