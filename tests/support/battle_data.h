// batdat.bin as the battle data loader reads it: a header of 20 table
// offsets, then the tables, each record at (id - first) x size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace zt {

// The tables in header order (header word 2 + index).
enum BatTable {
  BAT_UNIT_INIT,
  BAT_TEC,
  BAT_NORM_INIT,
  BAT_SPEC_INIT,
  BAT_ETHER_INIT,
  BAT_WPN,
  BAT_ETH,
  BAT_ITM,
  BAT_ATT,
  BAT_ACC,
  BAT_SKL,
  BAT_GAIN,
  BAT_EXP,
  BAT_PARA,
  BAT_SPEC,
  BAT_DEF_EQUIP,
  BAT_FRM,
  BAT_ENG,
  BAT_TABLES
};

constexpr size_t BAT_HEADER_BYTES = 80;
size_t bat_record_size(BatTable t);
int bat_first_id(BatTable t);

class BatDat {
 public:
  // A little-endian value of `bytes` bytes at byte `at` of record `id` (the
  // record and every one before it created zeroed).
  void set(BatTable t, int id, size_t at, uint32_t value, int bytes);
  // The file: the header, then the tables in header order.
  std::string bytes() const;
  // Writes `offset` into the header word of a table in place of its own.
  void force_offset(BatTable t, uint32_t offset) { forced_[t] = offset, has_forced_[t] = true; }

 private:
  std::string tables_[BAT_TABLES];
  uint32_t forced_[BAT_TABLES] = {};
  bool has_forced_[BAT_TABLES] = {};
};

}  // namespace zt
