#include "support/battle_data.h"

#include <cstring>

namespace zt {

namespace {
const size_t kSize[BAT_TABLES] = {52, 24, 12, 12, 24, 32, 12, 20, 14, 16, 8, 20, 4, 32, 32, 32, 16, 12};
const int kFirst[BAT_TABLES] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 33, 0, 1, 1, 1, 1, 1};
}  // namespace

size_t bat_record_size(BatTable t) { return kSize[t]; }
int bat_first_id(BatTable t) { return kFirst[t]; }

void BatDat::set(BatTable t, int id, size_t at, uint32_t value, int bytes) {
  if (id < kFirst[t] || at + bytes > kSize[t]) return;
  const size_t start = (size_t)(id - kFirst[t]) * kSize[t];
  if (tables_[t].size() < start + kSize[t]) tables_[t].resize(start + kSize[t], '\0');
  for (int i = 0; i < bytes; ++i) tables_[t][start + at + i] = (char)(value >> (8 * i));
}

std::string BatDat::bytes() const {
  std::string out(BAT_HEADER_BYTES, '\0');
  for (int t = 0; t < BAT_TABLES; ++t) {
    const uint32_t at = has_forced_[t] ? forced_[t] : (uint32_t)out.size();
    memcpy(&out[8 + 4 * t], &at, 4);
    out += tables_[t];
  }
  return out;
}

}  // namespace zt
