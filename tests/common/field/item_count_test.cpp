// The shared item count: adds stop at 99, removes at 0, a saved count above
// 99 counts as 99, unknown groups and indexes outside 1-255 change nothing.
#include "common/field/item_count.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Index 1 is element 0 and index 255 is element 254. Element 255 belongs to no index, so a change
// there shows an access one too far.
u16 g_boxes[2][256];
// Groups 3 and 7 have boxes; a program's lookup may skip numbers.
u16 *lookup(s32 group) { return group == 3 ? g_boxes[0] : group == 7 ? g_boxes[1] : nullptr; }

struct ItemCount : testing::Test {
  void SetUp() override { memset(g_boxes, 0, sizeof g_boxes); }
};

TEST_F(ItemCount, EachOperationFollowsTheHeldCount) {
  enum Op { INC, DEC, CHK };
  // Adding and removing answer 1 when the count moved, checking answers the count itself. A stored
  // 500 is treated as 99: removing one stores 98, while a refused add and a check leave the 500 as
  // it is.
  static const struct {
    Op op;
    u16 before;
    s32 answer;
    u16 after;
  } kCases[] = {
      {INC, 0, 1, 1},    {INC, 98, 1, 99},  {INC, 99, 0, 99},  {INC, 500, 0, 500},
      {DEC, 0, 0, 0},    {DEC, 1, 1, 0},    {DEC, 99, 1, 98},  {DEC, 500, 1, 98},
      {CHK, 0, 0, 0},    {CHK, 42, 42, 42}, {CHK, 500, 99, 500},
  };
  for (const auto &c : kCases) {
    SetUp();
    // Both boxes and the neighbouring elements start at zero in each row, so a stray write shows
    // up in the combined check below.
    g_boxes[1][6] = c.before;  // group 7, index 7
    const s32 r = c.op == INC ? item_count_inc(lookup, 7, 7)
                  : c.op == DEC ? item_count_dec(lookup, 7, 7)
                                : item_count_chk(lookup, 7, 7);
    EXPECT_EQ(r, c.answer) << c.op << " " << c.before;
    EXPECT_EQ(g_boxes[1][6], c.after) << c.op << " " << c.before;
    EXPECT_EQ(g_boxes[1][5] | g_boxes[1][7] | g_boxes[0][6], 0) << "nothing else moves";
  }
}

TEST_F(ItemCount, GroupsWithoutABoxAndIndexesOutsideTheBoxAnswerZero) {
  g_boxes[0][254] = 5;
  EXPECT_EQ(item_count_chk(lookup, 3, 255), 5) << "the last index counts";
  // Without the range check, 0 would reach the element before the box and 256 its spare last
  // element.
  for (s32 index : {0, -1, 256, 1000}) {
    EXPECT_EQ(item_count_inc(lookup, 3, index), 0) << index;
    EXPECT_EQ(item_count_dec(lookup, 3, index), 0) << index;
    EXPECT_EQ(item_count_chk(lookup, 3, index), 0) << index;
  }
  for (s32 group : {0, 4, -7}) {
    EXPECT_EQ(item_count_inc(lookup, group, 1), 0) << group;
    EXPECT_EQ(item_count_chk(lookup, group, 1), 0) << group;
  }
  EXPECT_EQ(item_count_inc(nullptr, 3, 1), 0);
  // Combining all counts with OR leaves 5 only if the refused calls wrote no other bits anywhere
  // in either box.
  u16 all = 0;
  for (auto &box : g_boxes)
    for (u16 v : box) all |= v;
  EXPECT_EQ(all, 5) << "only the count set at the start";
  EXPECT_EQ(g_boxes[0][255], 0) << "the element past index 255 is never touched";
}

}  // namespace
