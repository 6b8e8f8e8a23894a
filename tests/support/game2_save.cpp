/*
 * Makes a save record and seals it. The record starts as a pattern, and set values are written
 * over it; sealing is a separate step that must follow the last edit, since the sum covers the
 * whole record.
 */
#include "support/game2_save.h"

#include <cstring>

#include "support/iso.h"

namespace zt {

namespace {

template <class T>
void put_at(std::string &r, size_t at, T v) {
  // Offsets count from the progress record: 0x14 lands at byte 11924.
  memcpy(&r[GAME2_SAVE_GAME_WORK + at], &v, sizeof v);
}

}  // namespace

std::string game2_save_record(const Game2SaveFields &f) {
  std::string r = pattern(GAME2_SAVE_BYTES, 41);
  // What a load indexes with holds a game's values; the rest stays patterned.
  memset(&r[40], 0, 32);  // settings
  memset(&r[GAME2_SAVE_ITEM_BOXES], 0, 4 * 510);
  memset(&r[GAME2_SAVE_ROSTER], 0, 20);
  r[GAME2_SAVE_ROSTER] = 1;  // member 1 alone, current
  const int32_t no_return = -1;
  memcpy(&r[20232], &no_return, 4);
  r[20256] = 0;
  const uint8_t counters[6] = {0, 0, 0, 1, 1, 0};
  memcpy(&r[GAME2_SAVE_COUNTERS], counters, sizeof counters);
  put_at(r, 0x06, f.resume);
  put_at(r, 0x08, f.flags);
  put_at(r, 0x14, f.next_scene);
  put_at(r, 0x18, f.current_scene);
  put_at(r, 0x28, f.map_handle);
  put_at(r, 0x2C, f.map_data);
  put_at(r, 0xB8, f.script_image);
  return r;
}

void game2_save_seal(std::string *r) {
  const uint32_t marker = 200, marker2 = 0;
  memcpy(&(*r)[80], &marker, 4);
  memcpy(&(*r)[84], &marker2, 4);
  // An old seal must not count, so sealing twice gives the same sum.
  memset(&(*r)[8], 0, 8);
  uint64_t sum = 0;
  // Byte 80, holding 200, adds 81 x 200 + 1939 = 18139.
  for (size_t k = 0; k < r->size(); ++k) sum += (uint64_t)(k + 1) * (uint8_t)(*r)[k] + 1939;
  memcpy(&(*r)[8], &sum, 8);
}

}  // namespace zt
