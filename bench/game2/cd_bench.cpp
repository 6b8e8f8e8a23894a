// The second game's packed reads: a packed 4 MiB archive entry read with
// zglCdReadFile (read to the end of its room, unpacked in place) against
// sceCdRead of its sectors plus a memcpy of the unpacked bytes, the same
// samples and target as the first game's pair (at least a quarter of that
// rate). Samples: 0 mixed (70 % packed size), 1 well packed (29 %).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "common/engine/memory.h"
#include "game2/engine/cd_read.h"
#include "platform/console/cdvd.h"
#include "platform/io/disc.h"
#include "support/arx_encoder.h"
#include "support/console_memory.h"
#include "support/game_disc.h"
#include "bench/packed_read_pair.h"

namespace {

constexpr u32 DEST = zb::PACKED_DEST;
constexpr ps2addr WORK_START = 0x00B00000;
constexpr size_t kBytes = zb::PACKED_BYTES;

u8 *at(u32 addr) { return (u8 *)(uintptr_t)addr; }

const std::string &sample(int which) {
  static const std::string mixed = zt::arx_sample_words(kBytes, 48, 3, 11),
                           well = zt::arx_sample_words(kBytes, 20, 1, 12);
  return which ? well : mixed;
}

char *sample_name(int which) {
  static char names[2][24];
  snprintf(names[which], sizeof names[which], "%s", which ? "SAMPLE/WELL.BIN" : "SAMPLE/MIXED.BIN");
  return names[which];
}

struct PackedDisc {
  bool ready = false;
  std::string image;
  u32 sector[2] = {}, sectors[2] = {};
};

// The game's start-up on a disc whose first archive holds both samples.
void boot(const std::string &image) {
  setenv("ZORV_ISO", image.c_str(), 1);
  pc_iso_reset();
  WorkEnd = WORK_START;
  zglCdInitial();
}

const PackedDisc &packed_disc() {
  static const PackedDisc d = [] {
    PackedDisc r;
    zt::GameDisc disc = zt::game2_disc(1);
    disc.archives = {{"ZORVANEL.00",
                      {zt::arc_packed_file("SAMPLE/MIXED.BIN", sample(0)),
                       zt::arc_packed_file("SAMPLE/WELL.BIN", sample(1))}}};
    r.image = zt::game_disc_image(disc);
    if (r.image.empty() || !zt::console_windows()) return r;
    boot(r.image);
    for (int i = 0; i < 2; ++i) {
      ZglCdFilePos pos;
      if (!zglCdGetFilePos(&pos, sample_name(i), zglCdDummyCallback) || pos.unpackedSize != (s32)kBytes) return r;
      r.sector[i] = pos.file.lsn;
      r.sectors[i] = (pos.file.size + 2047) / 2048;
    }
    r.ready = true;
    return r;
  }();
  if (d.ready) boot(d.image);
  return d;
}

void BM_Game2CdReadFilePacked(benchmark::State &state) {
  const int which = (int)state.range(0);
  zb::packed_read(
      state, packed_disc().ready,
      [&] { return zglCdReadFile(sample_name(which), at(DEST), 0, zglCdDummyCallback); }, sample(which));
}
BENCHMARK(BM_Game2CdReadFilePacked)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same sectors read straight, then the unpacked size copied.
void BM_Game2CdReadSectorsPlusMemcpy(benchmark::State &state) {
  const PackedDisc &d = packed_disc();
  const int which = (int)state.range(0);
  zb::sectors_plus_memcpy(state, d.ready, d.sector[which], d.sectors[which]);
}
BENCHMARK(BM_Game2CdReadSectorsPlusMemcpy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
