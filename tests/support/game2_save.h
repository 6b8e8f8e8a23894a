// The second game's save record (20,832 bytes) as a card or the battle image
// holds it: a byte copy of the progress record at 11,904 with the fields a
// test sets, a party of member 1 alone, settings 0, empty item boxes, the
// rest patterned.
#pragma once
#include <cstdint>
#include <string>

namespace zt {

constexpr size_t GAME2_SAVE_BYTES = 20832, GAME2_SAVE_GAME_WORK = 11904, GAME2_GAME_WORK_BYTES = 6960;
constexpr size_t GAME2_SAVE_ITEM_BOXES = 9844, GAME2_SAVE_ROSTER = 20208, GAME2_SAVE_COUNTERS = 20257;

struct Game2SaveFields {
  int32_t current_scene = 1000;
  int32_t next_scene = -1;
  uint32_t flags = 0;
  int16_t resume = 0;
  // Console addresses of the run that saved: map handle, map data, script image.
  uint32_t map_handle = 0x01234560, map_data = 0x01300000, script_image = 0x01300040;
};

std::string game2_save_record(const Game2SaveFields &fields);
// The format markers (200 at byte 80, 0 at byte 84) and the seal at byte 8:
// (k + 1) x b + 1939 summed over the bytes, the seal's own 8 counted as 0.
void game2_save_seal(std::string *record);

}  // namespace zt
