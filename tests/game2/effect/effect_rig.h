// The effect loads in tests: effect memory, records, mappers and the load
// queue fresh, the effect folder "fxdata\" set, the disc a stand-in reader.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/effect/effect_common.h"
#include "common/formats/table_rows.h"
#include "game2/effect/cell_memory.h"
#include "game2/effect/effect_file.h"
#include "game2/effect/effect_slot.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/load_queue.h"
#include "support/game2_effect.h"

namespace zt {

class EffectLoads : public testing::Test {
 protected:
  void SetUp() override {
    table_rows_for_tests("folder 5 fxdata\\\n");
    smInitilize(sefDefaultMemoryBlock, SEF_ARENA_BYTES);
    sresInitMemoryRes();
    svInitImageMapper();
    srsInitCdRead();
    sefSetLoadQue(0, 0);
    memset(sefSlotTable, 0, sizeof sefSlotTable);
  }
  void TearDown() override {
    srsInitCdRead();
    srs_slot_hooks_bind({});
    table_rows_for_tests(nullptr);
  }
  void put(const std::string &name, const std::string &data) { disc.files[path(name)] = data; }
  static std::string path(const std::string &name) {
    std::string p = "fxdata\\" + name;
    for (char &c : p)
      if (c == '/') c = '\\';
    return p;
  }
  void complete_all() {
    while (!disc.queued.empty()) disc.complete();
  }
  Game2EffectReader disc;
};

}  // namespace zt
