/*
 * Checks where a GIF packet builder puts its quadwords and what it lets the caller send. The place
 * is settled at construction: the offered room if it holds the whole capacity, otherwise the
 * caller's area. Writes past the capacity are counted but not stored, so the size can pass the
 * bound while the kept count falls to 0.
 */
#include "common/screen/gif_build.h"

#include <gtest/gtest.h>

namespace {

struct RoomCase {
  const char *name;
  bool room;
  u32 limit;
  u32 writes;
  bool want_in_room;
  u32 want_kept;
};

// Two writes each: where they land and what may be kept.
TEST(GifBuild, WritesInTheRoomWhenItHoldsTheCapacityElseInTheAreaAndKeepsTheBound) {
  const RoomCase cases[] = {
      {"room holds it", true, 4, 2, true, 2},
      {"room too small", true, 3, 2, false, 2},
      {"no room", false, 4, 2, false, 2},
      {"over the bound", true, 4, 5, true, 0},
      {"nothing written", true, 4, 0, true, 0},
  };
  for (const RoomCase &c : cases) {
    SCOPED_TRACE(c.name);
    // Both buffers are twice the capacity of 4, so a fifth write that was stored would show up
    // instead of running off the end.
    u128 room[8] = {}, area[8] = {};
    ZglGifBuild b(ZglGifRoom{c.room ? room : nullptr, c.limit}, area, 4);
    EXPECT_EQ(b.in_room(), c.want_in_room);
    for (u32 i = 0; i < c.writes; ++i) b.ad(0x40 + i, 100 + i);
    u128 *at = c.want_in_room ? room : area, *other = c.want_in_room ? area : room;
    EXPECT_EQ(b.data(), at);
    EXPECT_EQ(b.size(), c.writes);
    EXPECT_EQ(b.kept(), c.want_kept);
    for (u32 i = 0; i < 8; ++i) {
      const bool written = i < c.writes && i < 4;
      EXPECT_EQ(at[i].lo, written ? 100 + i : 0) << i;
      EXPECT_EQ(at[i].hi, written ? 0x40 + i : 0) << i;
      EXPECT_EQ(other[i].lo, 0u) << i;
    }
  }
}

TEST(GifBuild, CloseEndsTheWriting) {
  u128 area[4] = {};
  ZglGifBuild b(area, 4);
  b.ad_tag(1);
  b.close();
  // After the close this write is dropped, while the tag written earlier stays in the area.
  b.ad(0x3F, 7);
  EXPECT_EQ(b.kept(), 0u);
  EXPECT_EQ(b.data(), nullptr);
  EXPECT_EQ(area[1].lo, 0u);
  EXPECT_EQ(area[0].hi, GIF_REG_AD);
}

}  // namespace
