// The ether tree over fixture etree.bin records and learned sets: the
// layout read back from the queued icon sprites, the grid of transferred
// ethers, the bounds against bad records, and the lamp, glow circle, veil,
// evolution line and slide animations.
#include "game1/menu/ether_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/menu/ether.h"
#include "game1/menu/menu_work.h"
#include "game1/world/battle_data.h"
#include "support/battle_data.h"
#include "support/capture.h"
#include "tests/game1/menu/menu_page_fixture.h"

namespace {

struct Icon {
  u16 ether;
  s16 x, y;
};

class EtherTree : public zt_menu::MenuPageTest {
 protected:
  // Points MenuEtherDataBuf straight at etree_, so no disc is needed, and gives the tree its work
  // memory. The records start as zeros, so without evolve() a tree consists of its roots alone.
  void SetUp() override {
    MenuPageTest::SetUp();
    zt::BatDat d;
    for (int e = 1; e <= 80; ++e) d.set(zt::BAT_ETH, e, 8, 10, 2);
    bytes_ = d.bytes();
    bat_data_set_for_tests(bytes_.data(), (u32)bytes_.size());
    dataPlUnitInit();
    for (int m = 1; m <= 16; ++m) memset(dataPlChaGet(m)->ether, 0, 16);
    memset(etree_, 0, sizeof etree_);
    MenuEtherDataBuf = etree_;
    EtherTreeInit(work_);
    memset(&MenuWork, 0, sizeof MenuWork);
  }
  // The buffer belongs to this fixture, so the global pointer is cleared before the fixture goes
  // away.
  void TearDown() override {
    MenuEtherDataBuf = nullptr;
    MenuPageTest::TearDown();
  }
  // Writes only as many bytes as `to` has, so children from an earlier, longer call stay behind
  // it. A record has room for four.
  void evolve(int ether, std::vector<int> to) {
    for (size_t i = 0; i < to.size(); ++i) etree_[4 * (ether - 1) + i] = (u8)to[i];
  }
  void learn(int member, std::vector<int> ethers) {
    for (int e : ethers) dataEtherLearnSet(member, e);
  }
  // The icons of one drawn frame, with the ether of each.
  std::vector<Icon> icons() {
    endPrintInit();
    EtherTreeDraw();
    std::vector<Icon> out;
    for (const sPrintEntry &e : zt_menu::queued_entries()) {
      if (e.func != PrintSprite00) continue;
      const sPrintSprite *s = (const sPrintSprite *)e.record;
      if (s->uv < 0x1200 || s->uv > 0x1202) continue;
      // The queue holds pointers to the nodes' own sprites, so comparing addresses tells which
      // ether an icon belongs to; the uv alone could not.
      for (int i = 0; i < ETHER_TREE_NODES; ++i)
        if (&EtherTreeObject[i].icon == s) out.push_back({EtherTreeObject[i].ether, s->x, s->y});
    }
    return out;
  }
  Icon icon(int ether) {
    for (const Icon &i : icons())
      if (i.ether == ether) return i;
    ADD_FAILURE() << "no icon of ether " << ether;
    return {};
  }
  std::string bytes_;
  u8 etree_[2048];
  alignas(16) static inline u8 work_[64 * 1024];
};

TEST_F(EtherTree, MemberSixsThirdRootStandsThirtySixLower) {
  // Learning one ether is enough to build the member's tree; the roots 43 and 46 appear although
  // they are not learned.
  learn(6, {37});
  EtherTreeObjectSet(6);
  const Icon a = icon(37), b = icon(43), c = icon(46);
  EXPECT_EQ(b.y - a.y, 72);
  EXPECT_EQ(c.y - b.y, 72 + 36);
  EXPECT_EQ(a.x, b.x);
  // Member 7's two roots stand the plain 72 apart.
  learn(7, {49});
  EtherTreeObjectSet(7);
  EXPECT_EQ(icon(57).y - icon(49).y, 72);
  // The cursor's ether is at the centre.
  EXPECT_EQ(icon(49).x, (s16)(0 + EtherTreeSystem->centre[0] - 19));
}

TEST_F(EtherTree, BranchesArePushedApartByTheirLeavesAndCentred) {
  // 27 -> 28, 29; 28 -> 30, 31: 28 has two leaves and is pushed 36 further up.
  evolve(27, {28, 29});
  evolve(28, {30, 31});
  learn(1, {27});
  EtherTreeObjectSet(1);
  // Columns are 57 apart: 27 at 57, its children at 114, theirs at 171. The children of 27 start
  // at -36 and 36, and 28 moves to -72 because it has two leaves; 30 and 31 then stand 36 to each
  // side of that.
  const EtherTreeNode *n27 = EtherTreeObjectGet(27), *n28 = EtherTreeObjectGet(28), *n29 = EtherTreeObjectGet(29),
                      *n30 = EtherTreeObjectGet(30), *n31 = EtherTreeObjectGet(31);
  ASSERT_TRUE(n27 && n28 && n29 && n30 && n31);
  EXPECT_FLOAT_EQ(n28->pos[0], 114);
  EXPECT_FLOAT_EQ(n30->pos[0], 171);
  EXPECT_FLOAT_EQ(n29->pos[1], 36);
  EXPECT_FLOAT_EQ(n30->pos[1], -72 - 36);
  EXPECT_FLOAT_EQ(n31->pos[1], -72 + 36);
  EXPECT_FLOAT_EQ(n28->pos[1], -72);                // halfway between 30 and 31
  EXPECT_FLOAT_EQ(n27->pos[1], (-72 + 36) / 2.0f);  // between 28 and 29 as they stood then
  EXPECT_TRUE(n29->flags & ETREE_DIMMED);
  EXPECT_TRUE(n27->flags & ETREE_LEARNED);
  EXPECT_TRUE(n27->flags & ETREE_SHOWN);
}

TEST_F(EtherTree, TransferredEthersFormAGridOfFourBelowTheLowestLeaf) {
  evolve(27, {28, 29});
  learn(1, {27, 1, 2, 3, 17, 60});
  EtherTreeObjectSet(1);
  // The grid starts one row of 72 below 29, the lowest leaf of the tree.
  const float y0 = EtherTreeObjectGet(29)->pos[1] + 72;
  const int grid[] = {1, 2, 3, 17, 60};
  for (int k = 0; k < 5; ++k) {
    const EtherTreeNode *n = EtherTreeObjectGet(grid[k]);
    ASSERT_NE(n, nullptr) << grid[k];
    // Columns run 57, 114, 171, 228, so the fifth ether, 60, wraps to x 57 one row further down.
    EXPECT_FLOAT_EQ(n->pos[0], (k % 4) * 57 + 57) << grid[k];
    EXPECT_FLOAT_EQ(n->pos[1], (k / 4) * 72 + y0) << grid[k];
    EXPECT_FALSE(n->flags & ETREE_TREE);
  }
  EXPECT_EQ(icon(2).x - icon(1).x, 57);
  EXPECT_EQ(icon(3).x - icon(2).x, 57);
  EXPECT_EQ(icon(60).y - icon(1).y, 72);
  EXPECT_EQ(EtherTreeSystem->grid, EtherTreeObjectGet(1));
  // The first grid ether stands for the whole grid, and its children field holds how many ethers
  // are in it.
  EXPECT_EQ(EtherTreeSystem->grid->children, 5);
}

TEST_F(EtherTree, AMemberWithoutLearnedEthersBuildsNothing) {
  EtherTreeObjectSet(3);
  EXPECT_FALSE(EtherTreeSystem->flags & ETREE_SYS_BUILT);
  EXPECT_EQ(EtherTreeObjectGet(1), nullptr);
  endPrintInit();
  EtherTreeDraw();
  EXPECT_TRUE(zt_menu::queued_entries().empty());
  // Nothing moves or opens without a tree.
  EtherTreeRightSet(1, 0);
  EXPECT_FALSE(EtherTreeRight[0].flags & 1);
}

TEST_F(EtherTree, BadRecordsStopAtTheirBounds) {
  // A cycle, an ether met twice and numbers outside 1-80.
  evolve(27, {28, 27, 200});
  evolve(28, {27, 28, 29});
  evolve(29, {0xFF, 27});
  learn(1, {27});
  EtherTreeObjectSet(1);
  int nodes = 0;
  for (int i = 0; i < ETHER_TREE_NODES; ++i) nodes += EtherTreeObject[i].ether != 0;
  EXPECT_EQ(nodes, 3);
  EXPECT_EQ(EtherTreeObjectGet(27)->children, 1);
  // A chain longer than a tree may hold stops at 16 ethers, logged.
  for (int e = 1; e < 79; ++e) evolve(e, {e + 1});
  learn(3, {1});
  zt::StderrCapture cap;
  EtherTreeObjectSet(3);
  const std::string log = cap.take();
  nodes = 0;
  for (int i = 0; i < ETHER_TREE_NODES; ++i) nodes += (EtherTreeObject[i].flags & ETREE_TREE) != 0;
  EXPECT_EQ(nodes, ETHER_TREE_MAX);
  EXPECT_NE(log.find("16 tree ethers"), std::string::npos) << log;
}

TEST_F(EtherTree, TheLampOfASetEtherRunsUpAndBackByEight) {
  learn(1, {27});
  dataUnitOrgGet(1)->ether[0] = 27;
  EtherTreeObjectSet(1);
  std::vector<int> alpha;
  for (int f = 0; f < 20; ++f) {
    icons();
    alpha.push_back(EtherTreeObjectGet(27)->lamp_sprite.a);
  }
  // Each drawn frame adds 8, reaching 128 on the sixteenth. The next would be 136, so it is held
  // at 128 before the lamp goes down by 8 a frame to 120, 112 and 104.
  for (int f = 0; f < 16; ++f) EXPECT_EQ(alpha[f], 8 * (f + 1)) << f;
  // Past 128 it holds the bound once and turns back.
  EXPECT_EQ(alpha[16], 128);
  EXPECT_EQ(alpha[17], 120);
  EXPECT_EQ(alpha[19], 104);
}

TEST_F(EtherTree, GlowCirclesTurnBackFromTheirRadius) {
  learn(1, {27});
  EtherTreeObjectSet(1);
  EtherTreeRightSet(27, 0);
  EtherTreeRightModeChange(ETREE_OPENING, 0);
  // A reference to the live field, so each check reads the radius after the latest frame.
  const s32 &r = EtherTreeRight[0].circle.radius;
  for (int i = 0; i < 3; ++i) EtherTreeRightMain();
  EXPECT_EQ(r, 24);
  EtherTreeRightModeChange(ETREE_CLOSING, 0);
  EtherTreeRightMain();
  EXPECT_EQ(r, 16);
  EtherTreeRightModeChange(ETREE_OPENING, 0);
  EtherTreeRightMain();
  EXPECT_EQ(r, 24);
  // 24 grows to 48 in three of these five frames and stays there for the other two, which shows
  // that 48 is the limit.
  for (int i = 0; i < 5; ++i) EtherTreeRightMain();
  EXPECT_EQ(r, 48);
  EXPECT_EQ(EtherTreeRight[0].state, ETREE_OPEN);
  // An open circle takes no second open.
  EtherTreeRightModeChange(ETREE_OPENING, 0);
  EXPECT_EQ(EtherTreeRight[0].state, ETREE_OPEN);
  EtherTreeRightModeChange(ETREE_CLOSING, 0);
  for (int i = 0; i < 6; ++i) EtherTreeRightMain();
  EXPECT_EQ(r, 0);
  EXPECT_EQ(EtherTreeRight[0].state, ETREE_CLOSED);
  EXPECT_FALSE(EtherTreeRight[0].flags & 1);
}

TEST_F(EtherTree, TheVeilReachesEightyAndFadesOut) {
  learn(1, {27});
  EtherTreeObjectSet(1);
  EtherTreeBlackModeChange(ETREE_OPENING);
  // The veil gains 8 a frame, so nine frames give 72 and the tenth 80, where it counts as open.
  // Ten closing frames bring it back to 0.
  for (int i = 0; i < 9; ++i) EtherTreeBlackMain();
  EXPECT_EQ(EtherTreeBlack->level, 72);
  EtherTreeBlackMain();
  EXPECT_EQ(EtherTreeBlack->level, 80);
  EXPECT_EQ(EtherTreeBlack->state, ETREE_OPEN);
  endPrintInit();
  EtherTreeDraw();
  bool drawn = false;
  const std::vector<sPrintEntry> entries = zt_menu::queued_entries();
  // The level has to reach the screen as the alpha of the ribbon's first point.
  for (const sPrintEntry &e : entries)
    if (e.func == PrintRibbon) drawn = ((const sPrintPoint *)e.record)[0].a == 80;
  EXPECT_TRUE(drawn);
  EtherTreeBlackModeChange(ETREE_CLOSING);
  for (int i = 0; i < 10; ++i) EtherTreeBlackMain();
  EXPECT_EQ(EtherTreeBlack->level, 0);
  EXPECT_EQ(EtherTreeBlack->state, ETREE_CLOSED);
}

TEST_F(EtherTree, ChangingTheEvolutionRestartsTheLine) {
  evolve(27, {28, 29});
  learn(1, {27});
  EtherTreeObjectSet(1);
  const EtherTreeNode *n = EtherTreeObjectGet(27), *c = EtherTreeObjectGet(29);
  EtherTreeLine2Set(27, 0);
  EtherTreeLine2SelectChange(1);
  // The line's first segment grows 4 a frame, hence 20 after five frames and 24 after a sixth.
  for (int i = 0; i < 5; ++i) EtherTreeLine2Main();
  EXPECT_FLOAT_EQ(EtherTreeLine2->segment[0].x1, n->pos[0] + 20);
  EtherTreeLine2SelectChange(1);  // the same row keeps growing
  EtherTreeLine2Main();
  EXPECT_FLOAT_EQ(EtherTreeLine2->segment[0].x1, n->pos[0] + 24);
  // Another row pulls the line back to the node at once and puts it in state 1, growing again.
  EtherTreeLine2SelectChange(0);
  EXPECT_FLOAT_EQ(EtherTreeLine2->segment[0].x1, n->pos[0]);
  EXPECT_EQ(EtherTreeLine2->state, 1);
  // Grown: right to the junction, down or up to the child, right to it.
  EtherTreeLine2SelectChange(1);
  for (int i = 0; i < 200 && EtherTreeLine2->state == 1; ++i) EtherTreeLine2Main();
  EXPECT_EQ(EtherTreeLine2->state, 2);
  // The junction lies half a column, 57 / 2, to the right of the node. The second segment ends at
  // the child's height and the third at its column.
  EXPECT_FLOAT_EQ(EtherTreeLine2->segment[0].x1, n->pos[0] + 28.5f);
  EXPECT_FLOAT_EQ(EtherTreeLine2->segment[1].y1, c->pos[1]);
  EXPECT_FLOAT_EQ(EtherTreeLine2->segment[2].x1, c->pos[0]);
  EtherTreeLine2ModeChange(3);
  EtherTreeLine2Main();
  EXPECT_FALSE(EtherTreeLine2->flags & 1);
}

TEST_F(EtherTree, LeavingTheEtherStepsSlidesTheTreeOutAndKeepsIt) {
  learn(1, {27});
  sEtherWork &w = ether_work();
  w.member = 1, w.ether = 27, w.select = 0;
  // With the first-frame flag the target is set at once. The flag is cleared before the following
  // frames so that they run as ordinary ones and the tree slides.
  w.flags = ETHER_FLAG_FIRST;
  MenuWork.ch = ETHER_STEP_SET;
  EtherTreeMain();
  EXPECT_FLOAT_EQ(EtherTreeSystem->centre_target[0], 384);
  w.flags = 0;
  for (int i = 0; i < 60; ++i) EtherTreeMain();
  EXPECT_FLOAT_EQ(EtherTreeSystem->centre[0], 384);
  EXPECT_EQ(EtherTreeBlack->level, 80);
  MenuWork.ch = ETHER_STEP_COMMAND;
  for (int i = 0; i < 60; ++i) EtherTreeMain();
  EXPECT_FLOAT_EQ(EtherTreeSystem->centre[0], 768);
  // Only the position changes on leaving: the tree rests at 768 with its nodes still built, and
  // the veil has closed.
  EXPECT_TRUE(EtherTreeSystem->flags & ETREE_SYS_BUILT);
  EXPECT_EQ(EtherTreeBlack->state, ETREE_CLOSED);
}

TEST(EtherTreeSlide, StepsByTheRateAndOneAndStopsAtTheTarget) {
  // A step is the distance times the rate, plus 1: 384 * 0.4 + 1 = 154.6. The added 1 lets the
  // slide arrive instead of creeping ever closer, and from 385 the step of 1.4 would overshoot, so
  // it stops on 384.
  EXPECT_FLOAT_EQ(subMoveSlide(768, 384, 0.4f), 768 - 153.6f - 1);
  EXPECT_FLOAT_EQ(subMoveSlide(0, 10, 0.4f), 5);
  EXPECT_FLOAT_EQ(subMoveSlide(385, 384, 0.4f), 384);
  EXPECT_FLOAT_EQ(subMoveSlide(384, 384, 0.4f), 384);
}

}  // namespace
