// Mounts, positions and the conflicts between the three slots' weapons.
#include "game1/robot/rg_equip_type.h"

#include <gtest/gtest.h>

#include <string>

#include "game1/robot/rg_error.h"

namespace {

// The position bits fall into three groups, 0 to 2 left, 3 to 5 right and 6 to 7 back. Each group
// with a set bit yields one mount, placed at its highest set bit: 0xC9 gives left 0x01 at 0, right
// 0x08 at 3 and back 0xC0 at 7.
TEST(RgEquipType, DefaultsFromPositionBits) {
  static const struct {
    u32 bits;
    int count;
    RgEquipMount mounts[3];
  } cases[] = {
      {0x05, 1, {{0, 2, 0x05}}},  // left hand and left shoulder: one left mount at the shoulder
      {0x08, 1, {{1, 3, 0x08}}},
      {0xC9, 3, {{0, 0, 0x01}, {1, 3, 0x08}, {2, 7, 0xC0}}},
      {0x00, 0, {}},
  };
  for (const auto &c : cases) {
    RgEquip e;
    InitRgEquip(&e);
    // An earlier mount is added first, so the 0x00 row, which expects no mounts, shows that
    // setting defaults discards what was there.
    RgEquipAddMount(&e, 2, 6, 0x40);
    RgEquipSetDefault(&e, c.bits);
    ASSERT_EQ(e.m_nMountNum, c.count) << std::hex << c.bits;
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(e.m_aMount[i].m_eType, c.mounts[i].m_eType);
      EXPECT_EQ(e.m_aMount[i].m_ePos, c.mounts[i].m_ePos);
      EXPECT_EQ(e.m_aMount[i].m_uPosBit, c.mounts[i].m_uPosBit);
    }
  }
}

TEST(RgEquipType, OverlappingWeaponsReportEachOthersSlots) {
  RgEquip left, right, back;
  InitRgEquip(&left), InitRgEquip(&right), InitRgEquip(&back);
  RgEquipAddMount(&left, 0, 2, 0x04 | 0x40);  // reaches over the back's left position
  RgEquipAddMount(&right, 1, 3, 0x08);
  RgEquipAddMount(&back, 2, 6, 0x40);
  const RgEquip *slots[3] = {&left, &right, &back};
  // The result is a mask of slot numbers, not positions. Left and back share position bit 0x40, so
  // slot 0 reports 1 << 2 and slot 2 reports 1 << 0.
  EXPECT_EQ(RgEquipCheckConfrict(slots, 0), 0x4u);
  EXPECT_EQ(RgEquipCheckConfrict(slots, 2), 0x1u);
  EXPECT_EQ(RgEquipCheckConfrict(slots, 1), 0x0u);
  right.m_bFake = 1;
  EXPECT_EQ(RgEquipCheckConfrict(slots, 1), 0x2u) << "a fake weapon reports its own slot";
  // An empty slot that is asked about conflicts with nothing, whatever the others hold.
  const RgEquip *none[3] = {nullptr, &right, &back};
  EXPECT_EQ(RgEquipCheckConfrict(none, 0), 0u);
  EXPECT_EQ(RgEquipCheckConfrict(slots, 3), 0u);
  EXPECT_STREQ(rg_report_last(), "eType <= 2");
}

TEST(RgEquipType, PositionsJointsAndNames) {
  static const s32 joints[] = {0, 2, 4, 1, 3, 5, 6, 7};
  for (s32 p = 0; p < 8; ++p) EXPECT_EQ(RgEquipPosToJntID(p), joints[p]);
  EXPECT_EQ(RgEquipPosToJntID(-1), -1);
  // The baseline is taken after the -1 query, so the two reports counted below belong to 8 and -2.
  const int reports = rg_report_count();
  EXPECT_EQ(RgEquipPosToJntID(8), -1);
  EXPECT_EQ(RgEquipPosToJntID(-2), -1);
  EXPECT_EQ(rg_report_count(), reports + 2);

  RgEquip e;
  InitRgEquip(&e);
  RgEquipAddMount(&e, 0, 1, 0x02);
  RgEquipAddMount(&e, 2, 6, 0x40);
  EXPECT_EQ(RgEquipIsEquipable(&e, 0), 1);
  EXPECT_EQ(RgEquipIsEquipable(&e, 1), 0);
  EXPECT_EQ(RgEquipMountPos(&e, 0, 0, "X"), 1);
  EXPECT_EQ(RgEquipMountPos(&e, 1, 0, "X"), -1);
  // The answer is 7 although the only back mount sits at 6.
  EXPECT_EQ(RgEquipMountPos(&e, 2, 4, "cb85vx"), 7) << "robot kind 4's back weapons";
  EXPECT_EQ(RgEquipMountPos(&e, 2, 3, "CB85VX"), 6);
  EXPECT_STREQ(RgEquipMountPosString(&e, 0, 0, "X"), "left elbow");
  // Without a right mount the text falls back to the side's name.
  EXPECT_STREQ(RgEquipMountPosString(&e, 1, 0, "X"), "right");
  EXPECT_STREQ(RgEquipMountPosString(&e, 2, 0, "X"), "back");
  EXPECT_STREQ(RgEquipMountPosString(&e, 5, 0, "X"), "???");
  EXPECT_STREQ(RgEquipTypeString(1), "right");
  EXPECT_STREQ(RgEquipTypeString(3), "???");

  // Two mounts are already held, so the first two additions fill the table and the third is
  // refused with a report.
  RgEquipAddMount(&e, 1, 3, 0x08);
  RgEquipAddMount(&e, 1, 4, 0x10);
  RgEquipAddMount(&e, 1, 5, 0x20);
  EXPECT_EQ(e.m_nMountNum, RG_EQUIP_MOUNT_MAX);
  EXPECT_STREQ(rg_report_last(), "pEquip->m_nMountNum < RG_EQUIP_MOUNT_MAX");
  RgEquip copy;
  InitRgEquip(&copy);
  CopyRgEquip(&copy, &e);
  EXPECT_EQ(copy.m_nMountNum, 4);
  // The last entry is still position 4, so the refused mount at 5 overwrote nothing.
  EXPECT_EQ(copy.m_aMount[3].m_ePos, 4);
}

}  // namespace
