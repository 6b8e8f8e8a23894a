// A scene of 40 loads (40 "loadtex" lines) run from its scene archive
// against the same scene run from loose files on the same disc image
// (target: the archive at least twice as fast), for textures of 2 KiB and
// of 16 KiB. The two command files of a size lie in two scene folders, one
// with the archive beside it, one without. The scene's echo lines go to
// /dev/null while it runs.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/engine/cd.h"
#include "game1/engine/thread.h"
#include "game1/field/scene.h"
#include "game1/stage/resource.h"
#include "platform/io/disc.h"
#include "support/console_memory.h"
#include "support/game_disc.h"
#include "support/iso.h"
#include "support/scene_files.h"

namespace {

constexpr s32 ARENA = 0x1000000, ARENA_BYTES = 0x800000;
constexpr int kEntries = 40;
constexpr size_t kSmall = 2048, kLarge = 16 * 1024;
constexpr s32 kSmallScene = 2, kLargeScene = 16;  // cf0002, cf0016

std::string texture_path(int n) {
  char path[32];
  snprintf(path, sizeof path, "texture/fm%04d.ztx", n);
  return path;
}

// Textures 1-40 of the small size, 101-140 of the large one.
std::string texture_bytes(int n) { return zt::pattern(n > 100 ? kLarge : kSmall, (unsigned)n); }

void add_scene(std::vector<zt::ArcFile> &files, const char *name, int first) {
  std::vector<std::string> lines;
  std::vector<zt::ArcFile> textures;
  for (int i = 0; i < kEntries; ++i) {
    lines.push_back(std::to_string(i) + " loadtex " + std::to_string(first + i));
    textures.push_back({texture_path(first + i), texture_bytes(first + i)});
  }
  const std::string text = zt::scene_command_file(lines);
  files.push_back({std::string("scene/") + name + ".txt", text});
  files.push_back({std::string("scene/") + name + ".a", zt::scene_archive(textures)});
  files.push_back({std::string("scene/test/") + name + ".txt", text});
  files.insert(files.end(), textures.begin(), textures.end());
}

// The disc image is made once; the disc is pointed at it on every run, as
// the other benchmarks point it elsewhere.
bool booted() {
  static const std::string image = [] {
    if (!zt::console_windows()) return std::string();
    std::vector<zt::ArcFile> files;
    add_scene(files, "cf0002", 1);
    add_scene(files, "cf0016", 101);
    zt::GameDisc disc;
    disc.archives = {{"ZORVANEL.00", files}};
    return zt::game_disc_image(disc);
  }();
  if (image.empty()) return false;
  setenv("ZORV_ISO", image.c_str(), 1);
  pc_iso_reset();
  WorkEnd = ZGL_WORK_START;
  zglCdInitial();
  return true;
}

// The scene from folder `loose` (0: with its archive, 1: loose files), of
// textures of `kib` KiB.
void BM_Scene40Loads(benchmark::State &state) {
  if (!booted()) {
    state.SkipWithError("no disc image or console memory");
    return;
  }
  const bool large = state.range(1) == 16;
  const int first = large ? 101 : 1;
  const int quiet = open("/dev/null", O_WRONLY), kept = dup(2);
  dup2(quiet, 2);
  for (auto _ : state) {
    ScenePath = (u8)state.range(0);
    GameResourceInit(ARENA, ARENA_BYTES);
    GameResourceLoad(large ? kLargeScene : kSmallScene);
  }
  dup2(kept, 2);
  close(kept);
  close(quiet);
  ScenePath = 0;
  bool right = GameResource[kEntries - 1].type == RES_KIND_TEXTURE;
  for (int i = 0; right && i < kEntries; ++i) {
    const std::string want = texture_bytes(first + i);
    right = memcmp((const void *)(uintptr_t)(u32)GameResource[i].address, want.data(), want.size()) == 0;
  }
  if (!right) state.SkipWithError("the slots do not hold the textures");
  state.SetBytesProcessed((int64_t)state.iterations() * kEntries * (int64_t)(large ? kLarge : kSmall));
}
BENCHMARK(BM_Scene40Loads)
    ->ArgNames({"loose", "kib"})
    ->Args({0, 2})
    ->Args({1, 2})
    ->Args({0, 16})
    ->Args({1, 16})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
