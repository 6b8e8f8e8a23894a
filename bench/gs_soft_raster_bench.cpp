// The software rasteriser's throughput: 10,000 textured (PSMT8 with a
// palette, perspective STQ), blended, depth-tested triangles of mixed sizes
// on a 640 x 448 frame, drawn by 1, 2 and 4 workers (and inline, for
// reference). Workers start once per process, so each count runs in a
// child process of its own; the figure is megapixels per second of the
// triangles' summed area.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_ring.h"
#include "platform/gs/soft/soft.h"
#include "support/gs_scene.h"

namespace {

constexpr int TRIANGLES = 10000;

double now_s() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Child: start the GS with `workers`, upload the texture, then draw the
// scene `frames` times, writing each frame's seconds to fd.
[[noreturn]] void child(int workers, int frames, int fd) {
  setenv("ZORV_PC_GS_THREADS", std::to_string(workers).c_str(), 1);
  unsetenv("ZORV_PC_NO_GIF_THREAD");
  gif_threaded = 0;
  gs_ring_reset(0);
  gs_soft_init();
  gs_init();
  zt::GifPacket up, scene;
  zt::add_triangle_field(up, 0, 640, 448, 1, true);
  double area = zt::add_triangle_field(scene, TRIANGLES, 640, 448, 1, false);
  if (write(fd, &area, sizeof area) != sizeof area) _exit(1);
  gif_transfer(3, up.data(), up.size());
  gif_transfer(3, scene.data(), scene.size());  // warm-up frame
  gs_flush();
  for (int i = 0; i < frames; ++i) {
    double t0 = now_s();
    gif_transfer(3, scene.data(), scene.size());
    gs_flush();
    double dt = now_s() - t0;
    if (write(fd, &dt, sizeof dt) != sizeof dt) _exit(1);
  }
  _exit(0);
}

void BM_SoftRasterTriangles(benchmark::State &state) {
  const int workers = (int)state.range(0);
  const int frames = (int)state.max_iterations;
  int fds[2];
  if (pipe(fds) != 0) {
    state.SkipWithError("no pipe");
    return;
  }
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    child(workers, frames, fds[1]);
  }
  close(fds[1]);
  double area = 0, total = 0;
  bool ok = read(fds[0], &area, sizeof area) == sizeof area;
  for (auto _ : state) {
    double dt = 0;
    if (!ok || read(fds[0], &dt, sizeof dt) != sizeof dt) {
      ok = false;
      state.SkipWithError("the drawing process failed");
      break;
    }
    state.SetIterationTime(dt);
    total += dt;
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (ok && total > 0) {
    state.counters["Mpix/s"] = area * frames / total / 1e6;
    state.counters["Mpix/frame"] = area / 1e6;
  }
}
BENCHMARK(BM_SoftRasterTriangles)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Iterations(3)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace
