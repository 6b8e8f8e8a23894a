// The character manager with test characters that record each call they get.
#include "game1/robot/rg_charmgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "robot_rig.h"

namespace {

// The callbacks receive an RgChar * and cast it back to the TestChar around it, so head must stay
// the first member.
struct TestChar {
  RgChar head;
  int tag;
  int frees_self;   // in control
  int spawns;       // in control, a new character with this tag
  int frees_other;  // tag of a character it frees in control (0: none)
};

std::vector<std::string> g_log;
// Plain pointers in creation order; the manager owns the memory. Entries of collected characters
// stay here until the next clear and must not be followed.
std::vector<TestChar *> g_all;

void note(const char *what, const RgChar *c) { g_log.push_back(std::string(what) + std::to_string(((const TestChar *)c)->tag)); }
TestChar *make(int tag);

// The spawn comes before the loop over g_all because make() appends to that vector, which could
// invalidate a running iteration.
void control(RgChar *c) {
  auto *t = (TestChar *)c;
  note("C", c);
  if (t->frees_self) RgCharFree(c);
  if (t->spawns) make(t->spawns), t->spawns = 0;
  if (t->frees_other)
    for (TestChar *o : g_all)
      if (o->tag == t->frees_other) RgCharFree(&o->head);
  t->frees_other = 0;  // once: the freed one is gone next frame
}
void disp(RgChar *c) { note("D", c); }
void pass(RgChar *c, f32 dt) {
  note("P", c);
  EXPECT_FLOAT_EQ(dt, 1.0f / 30);
}
void destruct(RgChar *c) { note("X", c); }

// RgCharAlloc gives room for the whole TestChar, with type 7, and enters it in the manager's
// table. A full table gives null, and the return before the push keeps nulls out of g_all.
TestChar *make(int tag) {
  auto *t = (TestChar *)RgCharAlloc(sizeof(TestChar), 7);
  if (!t) return nullptr;
  t->tag = tag;
  t->frees_self = t->spawns = t->frees_other = 0;
  RgCharControlMethod(&t->head, control);
  RgCharDispMethod(&t->head, disp);
  RgCharPassTimeMethod(&t->head, pass);
  RgCharDestructMethod(&t->head, destruct);
  g_all.push_back(t);
  return t;
}

// One battle frame's order: control, collection, time step, drawing.
void frame() {
  RgCharMgr *m = InstanceOfRgCharMgr();
  RgCharMgrControl(m);
  // The marker splits the log: an X after GC shows that RgCharFree in control left the destruction
  // to the collection.
  g_log.push_back("GC");
  RgCharMgrGC(m);
  RgCharMgrPassTime(m, 1.0f / 30);
  RgCharMgrDisp(m);
}

using Log = std::vector<std::string>;

class RgCharMgrTest : public robot_rig::RobotHeaps {
 protected:
  void SetUp() override {
    RobotHeaps::SetUp();
    g_log.clear();
    g_all.clear();
  }
};

TEST_F(RgCharMgrTest, FramesOneTable) {
  struct Case {
    const char *name;
    int count;  // characters 1..count
    void (*arrange)();
    Log frame1, frame2;
  };
  // In the third case 1 frees 2 before 2's turn, so C2 is missing and 2's frees_self has no
  // effect; 3 then frees 2 again, yet X2 appears once.
  static const Case cases[] = {
      {"frees itself in control: not drawn, destroyed by the collection", 2,
       [] { g_all[0]->frees_self = 1; },
       {"C1", "C2", "GC", "X1", "P2", "D2"},
       {"C2", "GC", "P2", "D2"}},
      {"created in another's control: first control next frame, time and drawing now", 1,
       [] { g_all[0]->spawns = 9; },
       {"C1", "GC", "P1", "P9", "D1", "D9"},
       {"C1", "C9", "GC", "P1", "P9", "D1", "D9"}},
      {"freed by an earlier one, then by itself: skipped, collected once", 3,
       [] { g_all[0]->frees_other = 2, g_all[1]->frees_self = 1, g_all[2]->frees_other = 2; },
       {"C1", "C3", "GC", "X2", "P1", "P3", "D1", "D3"},
       {"C1", "C3", "GC", "P1", "P3", "D1", "D3"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    g_all.clear();
    ASSERT_EQ(InstanceOfRgCharMgr()->m_nCharTblSiz, 0);
    for (int i = 1; i <= c.count; ++i) ASSERT_NE(make(i), nullptr);
    c.arrange();
    // Drops the X entries logged when the previous case cleared the manager.
    g_log.clear();
    frame();
    EXPECT_EQ(g_log, c.frame1);
    g_log.clear();
    frame();
    EXPECT_EQ(g_log, c.frame2);
    InstanceOfRgCharMgrClear();
    EXPECT_EQ(InstanceOfRgCharMgr()->m_nCharTblSiz, 0);
  }
}

TEST_F(RgCharMgrTest, TableLimitsOrderAndClearing) {
  RgCharMgr *m = InstanceOfRgCharMgr();
  for (int i = 1; i <= 235; ++i) ASSERT_NE(make(i), nullptr);
  // The table counts as full once its count plus the buffer reaches 256: 235 + 20 = 255 still
  // passes, 236 + 20 = 256 does not.
  EXPECT_EQ(RgCharMgrIsFullOfBuffer(m, 20), 0) << "235";
  make(236);
  EXPECT_EQ(RgCharMgrIsFullOfBuffer(m, 20), 1) << "236";
  for (int i = 237; i <= 256; ++i) ASSERT_NE(make(i), nullptr);
  const int reports = rg_report_count();
  EXPECT_EQ(make(257), nullptr);
  EXPECT_STREQ(rg_report_last(), "nTblSize < RG_CHAR_MAX");
  EXPECT_EQ(rg_report_count(), reports + 1);
  EXPECT_EQ(m->m_nCharTblSiz, 256);
  EXPECT_EQ(RgCharMgrEntry(m, m->m_apChar[3]), 0) << "no entry twice";
  g_log.clear();
  InstanceOfRgCharMgrClear();
  ASSERT_EQ(g_log.size(), 256u);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(g_log[i], "X" + std::to_string(i + 1)) << "in table order";
  EXPECT_EQ(m->m_nCharTblSiz, 0);

  TestChar *a = make(1), *b = make(2), *c = make(3);
  g_log.clear();
  // This call destroys at once, without a collection, and closes the gap: c moves from index 2 to
  // 1.
  RgCharMgrFree(m, &b->head);
  EXPECT_EQ(g_log, (Log{"X2"}));
  ASSERT_EQ(m->m_nCharTblSiz, 2);
  EXPECT_EQ(m->m_apChar[0], &a->head);
  EXPECT_EQ(m->m_apChar[1], &c->head);
  // The search goes by type, not by tag, and gives the first match in table order. All three have
  // type 7, so a is found until its type becomes 5.
  EXPECT_EQ(RgCharMgrSearch(m, 7), &a->head);
  RgCharSetType(&a->head, 5);
  EXPECT_EQ(RgCharMgrSearch(m, 7), &c->head);
  EXPECT_EQ(RgCharMgrSearch(m, 99), nullptr);
  RgCharMgrFree(m, &b->head);  // gone already: only reported
  EXPECT_STREQ(rg_report_last(), "nFindIndex >= 0");
  EXPECT_EQ(m->m_nCharTblSiz, 2);
}

TEST_F(RgCharMgrTest, ACharacterOutsideTheManagerGoesAtOnce) {
  // Heap memory set up by InitRgChar, not RgCharAlloc, has a null m_pMgr, so RgCharFree runs the
  // destruct method and returns the memory itself.
  auto *t = (TestChar *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(TestChar), "test", __LINE__);
  InitRgChar(&t->head, 3);
  EXPECT_EQ(t->head.m_pControl, _nonControlMethod);
  EXPECT_EQ(t->head.m_pDisp, _nonDispMethod);
  EXPECT_EQ(t->head.m_pPassTime, nullptr);
  EXPECT_EQ(t->head.m_pMgr, nullptr);
  EXPECT_EQ(RgCharGetType(&t->head), 3);
  t->tag = 4;
  RgCharDestructMethod(&t->head, destruct);
  RgCharFree(&t->head);
  EXPECT_EQ(g_log, (Log{"X4"}));
  EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr) << "its memory went back";
}

TEST_F(RgCharMgrTest, TheDisposedManagerDestroysItsCharacters) {
  make(1), make(2);
  RgSingletonDispose();
  EXPECT_EQ(g_log, (Log{"X1", "X2"}));
  EXPECT_EQ(InstanceOfRgHeap()->allocList, nullptr);
}

TEST_F(RgCharMgrTest, LocalFrameFaceTheOppositeOfTheDirection) {
  ZrgMatrix m;
  const ZrgVector pos = {1, 2, 3, 1}, dir = {0, 0, 2, 0}, up = {0, 1, 0, 0};
  // dir has length 2 and is normalised: the third row is -dir / 2 = (0, 0, -1). The first row is
  // up x third row = (-1, 0, 0), and the last row holds pos.
  RgCalcLocalForChar(&m, &pos, &dir, &up);
  const f32 want[4][4] = {{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1, 0}, {1, 2, 3, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(m.m[r][c], want[r][c], 1e-6) << r << "," << c;
}

}  // namespace
