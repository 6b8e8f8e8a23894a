// The effect loads in tests: effect memory, records, mappers and the load
// queue fresh, the effect folder "fxdata\" set, the disc a stand-in reader.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "common/effect/effect_common.h"
#include "common/engine/cd_within.h"
#include "common/formats/table_rows.h"
#include "game2/effect/cell_memory.h"
#include "game2/effect/effect_file.h"
#include "game2/effect/effect_slot.h"
#include "game2/effect/image_mapper.h"
#include "game2/effect/load_queue.h"
#include "game2/engine/cd.h"
#include "support/game2_effect.h"

namespace zt {

// The stand-in reader: whole disc paths ("folder\\esp\\..."), queued reads
// held until a test completes (or fails) them.
class Game2EffectReader {
 public:
  Game2EffectReader() {
    self() = this;
    srs_effect_disc_bind(&calls());
  }
  ~Game2EffectReader() {
    srs_effect_disc_bind(nullptr);
    self() = nullptr;
  }
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;  // the paths read or queued, in order
  struct Queued {
    std::string path;
    void *dest;
    void *callback;
    s32 tag;
  };
  std::vector<Queued> queued;
  // Completes (or fails) the oldest queued read, calling its callback.
  void complete(bool ok = true) {
    if (queued.empty()) return;
    const Queued q = queued.front();
    queued.erase(queued.begin());
    const auto cb = (void (*)(s32, s32, s32))q.callback;
    if (!ok) return cb(-1, -1, q.tag);
    if (const std::string *f = file_at(q.path.c_str())) memcpy(q.dest, f->data(), f->size());
    cb(4, 0, q.tag);
  }

 private:
  static Game2EffectReader *&self() {
    static Game2EffectReader *r = nullptr;
    return r;
  }
  static const std::string *file_at(const char *path) {
    if (!self() || !path) return nullptr;
    auto it = self()->files.find(path);
    return it == self()->files.end() ? nullptr : &it->second;
  }
  static const CdWithinCalls &calls() {
    static const CdWithinCalls c = {
        [](char *path) {
          const std::string *f = file_at(path);
          return f ? (s32)f->size() : -1;
        },
        [](char *path, void *dest, s32 flags, void *callback) -> s32 {
          const std::string *f = file_at(path);
          if (!f) return -1;
          self()->asked.push_back(path);
          if (flags & 1) {
            self()->queued.push_back({path, dest, callback, zglCdReadTag});
            return 0;
          }
          memcpy(dest, f->data(), f->size());
          return (s32)f->size();
        },
        SRS_PATH_BYTES, 1, (void *)1};
    return c;
  }
};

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

// Script items of the default pack's mapper (the resident keys' files)
// whose data a test gives; kept while the test runs.
class ResidentScripts {
 public:
  void clear() {
    svInitImageMapper();
    used_ = 0;
  }
  // The item's data.
  const u8 *add(const std::string &name, const std::string &bytes) {
    kept_.push_back(bytes);
    names_.push_back(name);
    EffectImageItem &it = _imageMapper[0].items[used_++];
    it = {};
    it.data = (const u8 *)kept_.back().data();
    it.bytes = (u32)kept_.back().size();
    it.inUse = 1;
    it.kind = SV_ITEM_SCRIPT;
    it.name = names_.back().c_str();
    return it.data;
  }

 private:
  std::deque<std::string> kept_, names_;
  s32 used_ = 0;
};

}  // namespace zt
