// The packed-read pair both games' benchmarks run: a game's read of a
// packed 4 MiB entry against sceCdRead of its sectors plus a memcpy of the
// unpacked bytes. Each game passes its read and where the entry lies.
#pragma once
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/console/cdvd.h"
#include "platform/console/types.h"

namespace zb {

constexpr u32 PACKED_DEST = 0x00200000, PACKED_APART = 0x01000000;
constexpr size_t PACKED_BYTES = 4u * 1024 * 1024;

inline u8 *console_at(u32 addr) { return (u8 *)(uintptr_t)addr; }

// `read` reads the entry to PACKED_DEST, unpacked; `want` is what it holds.
template <typename Read>
void packed_read(benchmark::State &state, bool ready, Read read, const std::string &want) {
  if (!ready) {
    state.SkipWithError("no disc image");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(read());
  if (memcmp(console_at(PACKED_DEST), want.data(), PACKED_BYTES) != 0) state.SkipWithError("read bytes differ");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)PACKED_BYTES);
}

// The entry's `sectors` from `sector` read straight, then the unpacked size copied.
inline void sectors_plus_memcpy(benchmark::State &state, bool ready, u32 sector, u32 sectors) {
  if (!ready) {
    state.SkipWithError("no disc image");
    return;
  }
  cdvd_read_mode mode{0, 0, 0, 0};
  for (auto _ : state) {
    sceCdRead(sector, sectors, console_at(PACKED_APART), &mode);
    sceCdSync(0);
    memcpy(console_at(PACKED_DEST), console_at(PACKED_APART), PACKED_BYTES);
    benchmark::ClobberMemory();
  }
  if (memcmp(console_at(PACKED_APART), "ARX", 4) != 0) state.SkipWithError("the sectors were not read");
  state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)PACKED_BYTES);
}

}  // namespace zb
