// The first-time setup's look at a disc of the real size: opening the image
// and listing its movies and streams reads the directories and archive
// indexes only, against reading the whole image.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "launcher/big_disc.h"
#include "launcher/disc.h"
#include "launcher/setup.h"

namespace {

void BM_DiscOpenAndMedia(benchmark::State &state) {
  const lt::BigDisc &big = lt::big_disc();
  uint64_t read = 0;
  int listed = 0;
  for (auto _ : state) {
    DiscImage d;
    char err[300];
    disc_expect(0, 0);
    if (disc_open(&d, big.path.c_str(), err, sizeof err) != 0) {
      state.SkipWithError(err);
      return;
    }
    MediaEntry *m = nullptr;
    listed = disc_media(&d, &m);
    free(m);
    read = d.bytes_read;
    disc_close(&d);
  }
  state.counters["entries"] = listed;
  state.counters["read_MiB"] = (double)read / (1 << 20);
  state.counters["index_MiB"] = (double)big.index_bytes / (1 << 20);
}
BENCHMARK(BM_DiscOpenAndMedia)->Unit(benchmark::kMillisecond);

void BM_DiscFullRead(benchmark::State &state) {
  const lt::BigDisc &big = lt::big_disc();
  std::vector<char> buf(1 << 20);
  uint64_t total = 0;
  for (auto _ : state) {
    int fd = open(big.path.c_str(), O_RDONLY | O_CLOEXEC);
    total = 0;
    for (ssize_t n; (n = read(fd, buf.data(), buf.size())) > 0;) total += (uint64_t)n;
    close(fd);
    benchmark::DoNotOptimize(total);
  }
  state.counters["read_MiB"] = (double)total / (1 << 20);
}
BENCHMARK(BM_DiscFullRead)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
