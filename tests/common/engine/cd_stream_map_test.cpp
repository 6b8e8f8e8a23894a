// The interleaved streams' map step: a group begins with its map sector,
// each map bit deals one sector (set: ring 1) in either game's bit order, a
// group ends after 16,384 sectors, and a cursor moved out of the map makes
// the next sector a map again.
#include "common/engine/cd_stream_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The rings the map deals `n` sectors to, as a string of '0' and '1'.
std::string deal(sCdStreamMap &m, CdMapBits order, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    const int ring = cd_stream_map_ring(m, order);
    if (ring == CD_MAP_SECTOR) return out + "M";
    out += (char)('0' + ring);
    cd_stream_map_advance(m, order);
  }
  return out;
}

TEST(CdStreamMap, EachBitDealsOneSectorInTheGamesOrder) {
  struct Case {
    CdMapBits order;
    const char *rings;
  };
  const Case cases[] = {{CdMapBits::low_first, "0110011010000000"}, {CdMapBits::high_first, "0110011000000001"}};
  for (const Case &c : cases) {
    u8 sectors[CD_STREAM_MAP_BYTES] = {0x66, 0x01};
    sCdStreamMap m{sectors, sectors, 0, 0, 0};
    EXPECT_EQ(cd_stream_map_ring(m, c.order), CD_MAP_SECTOR) << "a group begins with its map";
    cd_stream_map_begin(m);
    EXPECT_EQ(deal(m, c.order, 16), c.rings);
    EXPECT_EQ(m.left, (s16)(CD_STREAM_MAP_SECTORS - 16));
    EXPECT_EQ(m.cursor, sectors + 2);
  }
}

TEST(CdStreamMap, AGroupEndsAfterItsSectorsAndABrokenCursorReadsTheNextMap) {
  static u8 sectors[CD_STREAM_MAP_BYTES];
  for (u8 &b : sectors) b = 0xFF;
  sCdStreamMap m{sectors, sectors, 0, 0, 0};
  cd_stream_map_begin(m);
  const std::string all = deal(m, CdMapBits::high_first, (int)CD_STREAM_MAP_SECTORS + 1);
  EXPECT_EQ(all, std::string(CD_STREAM_MAP_SECTORS, '1') + "M");
  EXPECT_EQ(m.cursor, sectors + CD_STREAM_MAP_BYTES);
  cd_stream_map_begin(m);
  EXPECT_EQ(deal(m, CdMapBits::low_first, 8), "11111111");
  m.cursor = sectors - 4;  // its owner moved it out of the map
  EXPECT_EQ(cd_stream_map_ring(m, CdMapBits::low_first), CD_MAP_SECTOR);
  EXPECT_EQ(m.left, 0);
  m.sectors = nullptr;
  cd_stream_map_begin(m);
  EXPECT_EQ(cd_stream_map_ring(m, CdMapBits::low_first), CD_MAP_SECTOR) << "no map: nothing is dealt";
}

}  // namespace
