// ARX unpacking against memcpy of the same unpacked bytes (target: at least
// an eighth of memcpy's rate), and a packed 4 MiB archive entry read with
// zglCdReadFile against sceCdRead of its sectors plus a memcpy of the
// unpacked bytes (target: at least a quarter of that rate). Two samples:
// 0 mixed (a third of the words random, a fifth more outside the
// dictionary: 70 % packed size), 1 well packed (nine words in ten from the
// dictionary).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "game1/engine/cd.h"
#include "game1/engine/thread.h"
#include "platform/io/cdvd.h"
#include "platform/io/disc.h"
#include "support/arx_encoder.h"
#include "support/console_memory.h"
#include "support/game_disc.h"
#include "bench/packed_read_pair.h"

namespace {

constexpr u32 DEST = zb::PACKED_DEST, APART = zb::PACKED_APART;
constexpr size_t kBytes = zb::PACKED_BYTES;

u8 *at(u32 addr) { return (u8 *)(uintptr_t)addr; }

const std::string &sample(int which) {
  static const std::string mixed = zt::arx_sample_words(kBytes, 48, 3, 11),
                           well = zt::arx_sample_words(kBytes, 20, 1, 12);
  return which ? well : mixed;
}

const std::string &packed(int which) {
  static const std::string p[2] = {zt::arx_encode(sample(0)), zt::arx_encode(sample(1))};
  return p[which];
}

bool memory_ready(benchmark::State &state) {
  if (zt::console_windows()) return true;
  state.SkipWithError("no console memory");
  return false;
}

void BM_ArxExtract(benchmark::State &state) {
  if (!memory_ready(state)) return;
  const int which = (int)state.range(0);
  WorkEnd = ZGL_WORK_START;
  memcpy(at(APART), packed(which).data(), packed(which).size());
  for (auto _ : state) benchmark::DoNotOptimize(zglArxExtract(at(DEST), at(APART)));
  if (memcmp(at(DEST), sample(which).data(), kBytes) != 0) state.SkipWithError("unpacked bytes differ");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBytes);
  state.counters["packed_ratio"] = (double)packed(which).size() / (double)kBytes;
}
BENCHMARK(BM_ArxExtract)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MemcpyUnpackedBytes(benchmark::State &state) {
  if (!memory_ready(state)) return;
  memcpy(at(APART), sample(0).data(), kBytes);
  for (auto _ : state) {
    memcpy(at(DEST), at(APART), kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)kBytes);
}
BENCHMARK(BM_MemcpyUnpackedBytes)->Unit(benchmark::kMillisecond);

// A disc whose first archive holds both samples packed, read as the game reads them.
struct PackedDisc {
  bool ready = false;
  std::string image;
  u32 sector[2] = {}, sectors[2] = {};
};

char *sample_name(int which) {
  static char names[2][24] = {"data\\mixed.bin", "data\\well.bin"};
  return names[which];
}

const PackedDisc &packed_disc() {
  static const PackedDisc d = [] {
    PackedDisc r;
    zt::GameDisc disc;
    disc.archives = {{"ZORVANEL.00",
                      {zt::arc_packed_file("mixed.bin", sample(0)), zt::arc_packed_file("well.bin", sample(1))}}};
    r.image = zt::game_disc_image(disc);
    if (r.image.empty() || !zt::console_windows()) return r;
    setenv("ZORV_ISO", r.image.c_str(), 1);
    pc_iso_reset();
    WorkEnd = ZGL_WORK_START;
    zglCdInitial();
    for (int i = 0; i < 2; ++i) {
      sCdFilePos pos;
      if (!zglCdGetFilePos(&pos, sample_name(i), zglCdDummyCallback) || pos.unpacked != kBytes) return r;
      r.sector[i] = pos.sector;
      r.sectors[i] = (pos.size + 2047) / 2048;
    }
    r.ready = true;
    return r;
  }();
  // Every run: the other benchmarks point the disc elsewhere.
  if (d.ready) {
    setenv("ZORV_ISO", d.image.c_str(), 1);
    pc_iso_reset();
    WorkEnd = ZGL_WORK_START;
    zglCdInitial();
  }
  return d;
}

void BM_CdReadFilePacked(benchmark::State &state) {
  const int which = (int)state.range(0);
  zb::packed_read(
      state, packed_disc().ready,
      [&] { return zglCdReadFile(sample_name(which), at(DEST), 0, zglCdDummyCallback); }, sample(which));
}
BENCHMARK(BM_CdReadFilePacked)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same sectors read straight, then the unpacked size copied.
void BM_CdReadSectorsPlusMemcpy(benchmark::State &state) {
  const PackedDisc &d = packed_disc();
  const int which = (int)state.range(0);
  zb::sectors_plus_memcpy(state, d.ready, d.sector[which], d.sectors[which]);
}
BENCHMARK(BM_CdReadSectorsPlusMemcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
