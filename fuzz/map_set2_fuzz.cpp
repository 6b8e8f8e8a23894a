// A map's set on any bytes, as its block in the resource arena: the header
// words (offsets from the block's start, as the inputs store them) made
// addresses, then the map load's reads of it (model and object table,
// texture or picture with its frame header and alpha plane, ground block,
// script data with its size and image offset), a frame of the map pass and
// the picture's window at the screen's corners and centre.
#include <cstring>

#include "fuzz_support.h"

#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_work.h"
#include "game2/field/map.h"
#include "game2/field/resource.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono.h"

namespace {

constexpr u32 ARENA = 0x1000000;
constexpr s32 ARENA_BYTES = 0xC00000;  // the map, its picture's 4 MiB, the map data buffer
constexpr s32 MAP_ID = 0x20001;
constexpr size_t MOST = 0x600000;
constexpr s32 HEADER_WORDS = ZGL_MAP_BIN_SIZE + 1;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (fz::game_memory(), zglPacketInit(0xC00000, 0x400000, 50.0f), zglStudioInit(), true);
  (void)ready;
  if (size < (size_t)ZGL_SET_HEADER || size > MOST) return 0;
  GameResourceInit(ARENA, ARENA_BYTES);
  uwamono_reset_for_tests();
  map_reset_for_tests();
  memset(&gameWork, 0, sizeof gameWork);
  gameWork.battleRequest = -1;
  gameWork.nextSceneId = -1;
  gameWork.mapDataBuffer = GameResBufferAlloc(MAP_DATA_BUFFER_BYTES);
  const s32 index = GameResBlockAlloc(MAP_ID, (s32)size);
  if (index <= 0) return 0;
  const u32 block = gameResBlockTable[index].address;
  u8 *at = (u8 *)(uintptr_t)block;
  memcpy(at, data, size);
  // The words of the files: offsets inside the input become addresses in
  // the block; others stay as they are (addresses anywhere).
  u32 *h = (u32 *)at;
  for (s32 w = 0; w < HEADER_WORDS; ++w)
    if (w != ZGL_MAP_BIN_SIZE && h[w] && h[w] < size) h[w] += block;
  mapResourceLoadCallback(index, block, 0, 0);
  DispMapObject();
  for (s32 x : {-4000, 0, 256, 511, 4000})
    for (s32 y : {-4000, 0, 224, 447, 4000}) map_backdrop_fill(&mapResource, x, y);
  zglPacketMove();
  mapLoadBlock(nullptr, 0);
  map_reset_for_tests();
  return 0;
}
