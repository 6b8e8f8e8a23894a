// The second game's progress record read from a save record of any bytes
// (as many as a card's file gave): refused when short, else copied with its
// scene and flags fixed and the run's console addresses dropped, never
// followed; a camera anchor naming no live actor (there are none here) is
// no anchor.
#include <cstring>

#include "fuzz_support.h"
#include "game2/field/camera.h"
#include "game2/field/game_work.h"
#include "game2/menu/save_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool ready = (fz::game_memory(), true);
  (void)ready;
  const size_t n = size < sizeof SaveData ? size : sizeof SaveData;
  memset(&SaveData, 0, sizeof SaveData);
  memcpy(&SaveData, data, n);
  save_data_set_read_bytes((u32)n);
  const bool read = saveReadGameWork() == 0;
  if (read &&
      (gameWork.mapHandle || gameWork.mapDataBuffer || gameWork.scriptImage || gameWork.flags & GAME_FLAG_TO_TITLE))
    __builtin_trap();  // an address or a load's bit kept from outside input
  if (read && cameraBlock().live.anchor >= 4096)
    __builtin_trap();  // an actor's address taken from outside input
  saveReadImage();
  return 0;
}
