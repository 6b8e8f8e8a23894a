// Sequential sector reads through sceCdRead against plain pread of the same
// image file: the CD call should cost next to nothing over the host read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/io/cdvd.h"
#include "platform/io/disc.h"
#include "support/console_memory.h"
#include "support/iso.h"

namespace {

const u32 file_bytes = 64u << 20;

struct Fixture {
  std::string image;
  u32 first = 0, sectors = 0;
  int fd = -1;
};

const Fixture &fixture() {
  static const Fixture f = [] {
    Fixture x;
    zt::console_windows();  // reads wait for DMA through its registers
    x.image = zt::iso_image({{"STREAM.BIN", zt::pattern(file_bytes, 1), ""}});
    if (x.image.empty()) abort();
    setenv("ZORV_ISO", x.image.c_str(), 1);
    pc_iso_reset();
    cdvd_file file;
    if (!sceCdSearchFile(&file, "STREAM.BIN")) abort();
    x.first = file.lsn;
    x.sectors = file.size / 2048;
    x.fd = open(x.image.c_str(), O_RDONLY);
    // One pass so both arms read from the page cache.
    std::vector<char> buf(1 << 20);
    for (u64 at = 0; pread64(x.fd, buf.data(), buf.size(), (off64_t)at) > 0; at += buf.size()) {
    }
    return x;
  }();
  return f;
}

void BM_CdRead(benchmark::State &state) {
  const Fixture &f = fixture();
  const u32 chunk = (u32)state.range(0);
  std::vector<char> buf((size_t)chunk * 2048);
  u32 next = 0;
  for (auto _ : state) {
    sceCdRead(f.first + next, chunk, buf.data(), nullptr);
    benchmark::DoNotOptimize(buf.data());
    next += chunk;
    if (next + chunk > f.sectors) next = 0;
  }
  state.SetBytesProcessed((int64_t)state.iterations() * chunk * 2048);
}

void BM_Pread(benchmark::State &state) {
  const Fixture &f = fixture();
  const u32 chunk = (u32)state.range(0);
  std::vector<char> buf((size_t)chunk * 2048);
  u32 next = 0;
  for (auto _ : state) {
    ssize_t n = pread64(f.fd, buf.data(), buf.size(), (off64_t)(f.first + next) * 2048);
    benchmark::DoNotOptimize(n);
    next += chunk;
    if (next + chunk > f.sectors) next = 0;
  }
  state.SetBytesProcessed((int64_t)state.iterations() * chunk * 2048);
}

BENCHMARK(BM_CdRead)->Arg(1)->Arg(16)->Arg(128);
BENCHMARK(BM_Pread)->Arg(1)->Arg(16)->Arg(128);

}  // namespace
