// The field's copy around a battle: Game_Data_Push and Game_Data_Pop
// against a memcpy of the same bytes (the actor table out and back, the
// state words), and the pop's reload alone (sound banks, effects, the
// scene's resources), which the figure leaves out. Target: push plus pop
// less the reload at most 3 times the memcpy. The actor table is empty
// (the copies take it whole), the disc holds an empty scene and no sound
// driver is bound.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/effect/sef.h"
#include "game1/engine/cd.h"
#include "game1/engine/sound_client.h"
#include "game1/engine/thread.h"
#include "game1/field/field_sound.h"
#include "game1/field/game_state.h"
#include "game1/field/scene.h"
#include "game1/stage/resource.h"
#include "game1/world/game_loop_state.h"
#include "platform/io/disc.h"
#include "support/console_memory.h"
#include "support/game_disc.h"
#include "support/scene_files.h"

namespace {

constexpr s32 ARENA = 0x1000000, ARENA_BYTES = 0x800000;
constexpr s32 SCENE = 12;  // cf0012: no lines

// The disc image is made once; the disc and the game state are set up on
// every run, as the other benchmarks point them elsewhere.
bool booted() {
  static const std::string image = [] {
    if (!zt::console_windows()) return std::string();
    zt::GameDisc disc;
    disc.archives = {{"ZORVANEL.00", {{"scene/cf0012.txt", zt::scene_command_file({})}}}};
    return zt::game_disc_image(disc);
  }();
  if (image.empty()) return false;
  setenv("ZORV_ISO", image.c_str(), 1);
  pc_iso_reset();
  WorkEnd = ZGL_WORK_START;
  zglCdInitial();
  // A sound benchmark before may have bound the fake driver: the reload
  // would then send its banks through real calls.
  zgl_sound_client_reset_for_tests();
  GameResourceInit(ARENA, ARENA_BYTES);
  memset(&GameLoopState, 0, sizeof GameLoopState);
  GameLoopState.sceneId = SCENE;
  GameLoopState.mode = GAME_MODE_FIELD;
  memset(actor, 0, sizeof actor);
  return true;
}

// The scene's echo lines and the stand-ins' notes go to /dev/null.
struct Quiet {
  int kept;
  Quiet() {
    const int null = open("/dev/null", O_WRONLY);
    kept = dup(2);
    dup2(null, 2);
    close(null);
  }
  ~Quiet() {
    dup2(kept, 2);
    close(kept);
  }
};

void BM_FieldDataPushPop(benchmark::State &state) {
  if (!booted()) return state.SkipWithError("no disc image or console memory");
  Quiet q;
  for (auto _ : state) {
    Game_Data_Push();
    Game_Data_Pop();
  }
  if (GameLoopState.mode != GAME_MODE_FIELD || GameLoopState.sceneId != SCENE) state.SkipWithError("not restored");
  state.SetBytesProcessed((int64_t)state.iterations() * 2 * (int64_t)sizeof actor);
}
BENCHMARK(BM_FieldDataPushPop)->Unit(benchmark::kMicrosecond);

// What the pop reloads, alone: left out of the comparison.
void BM_FieldDataReload(benchmark::State &state) {
  if (!booted()) return state.SkipWithError("no disc image or console memory");
  Quiet q;
  for (auto _ : state) {
    GameCFSoundReload();
    sefInitEffectCf();
    GameResourceLoad(SCENE);
  }
}
BENCHMARK(BM_FieldDataReload)->Unit(benchmark::kMicrosecond);

// The same bytes by memcpy: the actor table out and back, the saved words.
void BM_FieldDataMemcpy(benchmark::State &state) {
  if (!booted()) return state.SkipWithError("no disc image or console memory");
  std::vector<u8> state_copy(256);
  for (auto _ : state) {
    memcpy(GameLoopState.actorCopy, actor, sizeof actor);
    memcpy(state_copy.data(), &GameLoopState, state_copy.size());
    benchmark::ClobberMemory();
    memcpy(actor, GameLoopState.actorCopy, sizeof actor);
    memcpy(&GameLoopState, state_copy.data(), state_copy.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed((int64_t)state.iterations() * 2 * (int64_t)sizeof actor);
}
BENCHMARK(BM_FieldDataMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
