#include "support/game2_effect.h"

#include <cstdio>
#include <cstring>

#include "common/engine/cd_within.h"
#include "game2/effect/effect_file.h"
#include "game2/engine/cd.h"

namespace zt {

namespace {

std::string stem(const char *prefix, int file, int sub = -1) {
  char s[32];
  if (sub < 0)
    snprintf(s, sizeof s, "%s%03d", prefix, file);
  else
    snprintf(s, sizeof s, "%s%03d_%03d", prefix, file, sub);
  return s;
}

const char *prefix_of(int32_t key) {
  static const char *const prefixes[4] = {"pe", "ce", "ee", ""};
  return prefixes[(key >> 28) & 3];
}

Game2EffectReader *reader = nullptr;

std::string *file_at(const char *path) {
  if (!reader || !path) return nullptr;
  auto it = reader->files.find(path);
  return it == reader->files.end() ? nullptr : &it->second;
}

int32_t size_of(char *path) {
  const std::string *f = file_at(path);
  return f ? (int32_t)f->size() : -1;
}

int32_t read_of(char *path, void *dest, int32_t flags, void *callback) {
  const std::string *f = file_at(path);
  if (!f) return -1;
  reader->asked.push_back(path);
  if (flags & 1) {
    reader->queued.push_back({path, dest, callback, zglCdReadTag});
    return 0;
  }
  memcpy(dest, f->data(), f->size());
  return (int32_t)f->size();
}

const CdWithinCalls kCalls = {size_of, read_of, 260, 1, (void *)1};

}  // namespace

std::string game2_effect_pack(int file) {
  const std::string s = stem("pe", file);
  return effect_file({effect_record(1, 0), effect_image(s + "a", 1, 32, 16, 4, (unsigned)file),
                      effect_palette(s + "a", 2, 4), effect_script(s + "_000", 3, "pack code")});
}

std::string game2_effect_single(int32_t key) {
  const std::string s = stem(prefix_of(key), (key >> 12) & 0x3FF, key & 0x3FF);
  return effect_file({effect_script(s, 1, "single code"), effect_image(s, 2, 16, 16, 8, (unsigned)key),
                      effect_palette(s, 3, 8)});
}

std::string game2_default_pack() {
  return effect_file({effect_image("sys_spark", 1, 64, 64, 8, 7), effect_palette("sys_spark", 2, 8),
                      effect_image("sys_ring", 3, 32, 32, 4, 9), effect_palette("sys_ring", 4, 4),
                      effect_script("default", 5, "default code")});
}

std::vector<ArcFile> game2_effect_files() {
  return {{"esp\\default.esp", game2_default_pack()},
          {"esp\\" + stem("pe", GAME2_PARTY_PACK) + ".esp", game2_effect_pack(GAME2_PARTY_PACK)},
          {"esp\\" + stem("pe", GAME2_ENEMY_PACK) + ".esp", game2_effect_pack(GAME2_ENEMY_PACK)}};
}

Game2EffectReader::Game2EffectReader() {
  reader = this;
  srs_effect_disc_bind(&kCalls);
}

Game2EffectReader::~Game2EffectReader() {
  srs_effect_disc_bind(nullptr);
  reader = nullptr;
}

const CdWithinCalls &Game2EffectReader::calls() const { return kCalls; }

void Game2EffectReader::complete(bool ok) {
  if (queued.empty()) return;
  const Queued q = queued.front();
  queued.erase(queued.begin());
  const auto cb = (void (*)(int32_t, int32_t, int32_t))q.callback;
  if (!ok) {
    cb(-1, -1, q.tag);
    return;
  }
  const std::string *f = file_at(q.path.c_str());
  if (f) memcpy(q.dest, f->data(), f->size());
  cb(4, 0, q.tag);
}

}  // namespace zt
