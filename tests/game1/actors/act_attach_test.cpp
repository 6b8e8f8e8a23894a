// Attachments between actors, relation codes, hands and part visibility.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game1/actors/actor.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "support/nml_rig.h"
#include "tests/game1/actors/actor_rig.h"

namespace {

// Fixed addresses for the data with_parts builds. Slot n gets its joints at +0x4000 * n and its
// model at +0x10000 * n, so actors in different slots don't overwrite one another.
constexpr u32 PARTS_JOINTS_AT = 0x01380000u;
constexpr u32 PARTS_MODEL_AT = 0x01390000u;

class ActAttach : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ar::reset();
  }
  void TearDown() override { ar::leave(); }

  // An actor whose wrapper holds parts with these {group, name} pairs.
  sActor *with_parts(int slot, const std::vector<std::pair<std::string, std::string>> &parts, u16 id = 0x0100) {
    const int n = (int)parts.size();
    zt::Skeleton s;
    s.group_a = 1;
    s.group_d = (u16)n;
    // Element 0 is the root. The part elements follow it, which is why the names below are written
    // from 64 bytes past the root element: part i sits at e + 64 * i.
    s.elements.push_back({JNT_PLAIN, 0});
    for (int i = 0; i < n; ++i) s.elements.push_back({JNT_PLAIN, 0});
    const void *j = (const void *)(uintptr_t)zt::place(PARTS_JOINTS_AT + 0x4000u * (u32)slot, zt::joint_data(s));
    u8 *e = (u8 *)JNT_getRootElement(j) + 64;
    for (int i = 0; i < n; ++i) {
      // The name area is cleared first, so a group shorter than 4 bytes or a name shorter than 8
      // ends in zeros. Longer strings are cut, and a full-length one has no terminator. Bytes 52
      // to 55 stay zero.
      memset(e + 64 * i + 48, 0, 16);
      memcpy(e + 64 * i + 48, parts[i].first.data(), parts[i].first.size() < 4 ? parts[i].first.size() : 4);
      memcpy(e + 64 * i + 56, parts[i].second.data(), parts[i].second.size() < 8 ? parts[i].second.size() : 8);
    }
    sActor *a = ACT_create(slot, id);
    a->model = ar::model("chr_body", n, PARTS_MODEL_AT + 0x10000u * (u32)slot);
    a->joints = j;
    // The wrapper is built last, once the model and the named joint elements are both in place.
    // The group and hand lookups in the tests rely on those names.
    ACT_setModelWrapper(a);
    return a;
  }
  // Visibility is one bit per part in 32-bit words: part 40 is bit 8 of word 1. The part must be
  // below 128.
  static bool shown(const sActor *a, int part) { return (a->wrapper.visible[part / 32] >> (part % 32)) & 1u; }
};

// The order matters: shapes run outside and sides inside, so the hands take parts 0 to 15 and the
// face is part 16. Shape 3 on the right is "TE03_Rxy", which fills the 8 name bytes exactly.
std::vector<std::pair<std::string, std::string>> hand_parts() {
  std::vector<std::pair<std::string, std::string>> v;
  for (int shape = 0; shape < 8; ++shape)
    for (char side : {'L', 'R'}) v.push_back({"HAND", std::string("TE0") + (char)('0' + shape) + "_" + side + "xy"});
  v.push_back({"FACE", "face0000"});
  return v;
}
// Holds only for the order built by hand_parts: shape 3 on the right is 2 * 3 + 1 = part 7.
int hand_part(int shape, char side) { return 2 * shape + (side == 'R'); }

TEST_F(ActAttach, AttachingAndDetachingTwiceLeavesTheCountsAsTheyWere) {
  sActor *p = ar::character(0);
  sActor *c = ar::character(1);
  // The second round expects slot 0 and counts of 1 again, so it fails if the first detach left
  // the slot marked as used or a count too high.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(ACT_setParent(c, 0, p, 1, 0), c);
    EXPECT_EQ(p->child_count, 1);
    EXPECT_EQ(p->attach_count, 1);
    EXPECT_EQ(c->attached_at, 0);
    EXPECT_EQ(p->attach[0].joint, 1);
    // The address of the parent's matrices pointer is kept, not the block it points to. A blend
    // swaps matrices and previous, and the child still finds the current block through this
    // address.
    EXPECT_EQ(p->attach[0].parent_matrices, &p->matrices);
    EXPECT_EQ(c->producer.funcs[0], JC_setParent);
    EXPECT_EQ(c->producer.data[0], &p->attach[0]);
    ACT_resetParent(c, p);
    EXPECT_EQ(p->child_count, 0);
    EXPECT_EQ(p->attach_count, 0);
    EXPECT_EQ(p->attach_used[0], 0);
    EXPECT_EQ(c->attached_at, -1);
    EXPECT_EQ(c->parent, nullptr);
    EXPECT_EQ(c->producer.count, 0);
  }
  ACT_resetParent(c, p);
  EXPECT_EQ(p->attach_count, 0) << "a second detach changes nothing";
  // Bit 0x2 of the last argument swaps the consumer: the child then copies a chain of joints
  // instead of being set under one.
  ASSERT_EQ(ACT_setParent(c, 0, p, 1, 0x2), c);
  EXPECT_EQ(c->producer.funcs[0], JC_copyChain);
}

TEST_F(ActAttach, AFifthChildIsRefusedAndANinthAttachmentIsLinkedNotGlued) {
  sActor *p = ar::character(0);
  std::vector<sActor *> kids;
  for (int i = 0; i < 5; ++i) kids.push_back(ar::character(1 + i));
  for (int i = 0; i < 4; ++i) ASSERT_EQ(ACT_setParent(kids[i], 0, p, 1, 0), kids[i]);
  EXPECT_EQ(ACT_setParent(kids[4], 0, p, 1, 0), nullptr);
  EXPECT_EQ(kids[4]->parent, nullptr);
  EXPECT_EQ(p->child_count, 4);
  EXPECT_EQ(p->attach_count, 4);
  // Eight slots in use (say by other links): the next is linked only.
  sActor *q = ar::character(10);
  // The slots are marked by hand and q has no children, so the limit of four children can't be
  // what stops the glue here.
  memset(q->attach_used, 1, 8);
  q->attach_count = 8;
  ASSERT_EQ(ACT_setParent(kids[4], 0, q, 1, 0), kids[4]);
  EXPECT_EQ(kids[4]->parent, q);
  EXPECT_EQ(kids[4]->attached_at, -1);
  EXPECT_EQ(q->attach_count, 8);
  // Joints past either skeleton: linked, no glue.
  sActor *r = ar::character(11);
  sActor *k = ar::character(12);
  ASSERT_EQ(ACT_setParent(k, 0, r, 9, 0), k);
  EXPECT_EQ(k->attached_at, -1);
  EXPECT_EQ(r->attach_count, 0);
}

TEST_F(ActAttach, ReparentingDetachesFirstAndFreeingAParentDetachesItsChildren) {
  sActor *a = ar::character(0);
  sActor *b = ar::character(1);
  sActor *c = ar::character(2);
  ACT_setParent(c, 0, a, 1, 0);
  // There is no ACT_resetParent in between. The zero counts on a show that the second
  // ACT_setParent undid the first link itself.
  ACT_setParent(c, 0, b, 2, 0);
  EXPECT_EQ(a->child_count, 0);
  EXPECT_EQ(a->attach_count, 0);
  EXPECT_EQ(b->children[0], c);
  ACT_dispose(b);
  EXPECT_EQ(c->parent, nullptr);
  EXPECT_EQ(c->attached_at, -1);
  EXPECT_EQ(b->child_count, 0);
  // The freed slot reused: nothing of the old children is left.
  sActor *n = ar::character(1);
  EXPECT_EQ(n->child_count, 0);
  ACT_updateMotion(c);
  EXPECT_GT(c->anim.time, 0.0f) << "a detached child is a root again";
}

TEST_F(ActAttach, RelationCodesPickJointsAndConsumers) {
  zt::Skeleton s;
  s.group_a = 70;
  // A single chain in which joint i hangs from joint i - 1. It is 70 long so that joints 48 and
  // 66, which the codes below use, exist in both actors.
  for (int i = 0; i < 70; ++i) s.elements.push_back({JNT_PLAIN, (u16)(i ? i - 1 : 0)});
  std::vector<u8> acc(4 * 49, 0);
  const s32 point5 = 33;
  // Accessory point n is word 8 + n of attribute 4, so point 5 is word 13, at byte 52. With 49
  // words the last point is 40, which is why 41 gives -1 below. Words left at zero count as
  // missing points.
  memcpy(&acc[4 * (8 + 5)], &point5, 4);
  s.attrs = {zt::attr_raw(4, acc)};
  const void *big = (const void *)(uintptr_t)zt::place(ar::BIG_JOINTS_AT, zt::joint_data(s));
  struct Case {
    u16 relation;
    u16 attach, joint;
    JntConsumer consumer;
    bool glued;
  };
  // The code 0x0007 is the joint number itself, while 0x8005 goes through point 5 to joint 33.
  // Point 9 holds zero, so 0x8009 links the child without glue. The last three codes have fixed
  // joints and consumers of their own.
  static const Case cases[] = {
      {0x0007, 0, 7, JC_setParent, true},  {0x8005, 0, 33, JC_setParent, true}, {0x8009, 0, 0, JC_setParent, false},
      {0x8100, 2, 66, JC_copyChain, true}, {0x8200, 2, 48, JC_face, true},      {0x8300, 0, 0, JC_setParent, true},
  };
  for (const Case &c : cases) {
    ar::reset();
    sActor *p = ar::character(0);
    p->joints = big;
    sActor *k = ar::character(1);
    k->joints = big;
    ASSERT_EQ(ACT_setRelation(k, p, c.relation, 0), k) << std::hex << c.relation;
    EXPECT_EQ(k->parent, p);
    if (!c.glued) {
      EXPECT_EQ(k->attached_at, -1) << std::hex << c.relation << ": a missing accessory point";
      continue;
    }
    ASSERT_EQ(k->attached_at, 0) << std::hex << c.relation;
    EXPECT_EQ(p->attach[0].attach, c.attach) << std::hex << c.relation;
    EXPECT_EQ(p->attach[0].joint, c.joint) << std::hex << c.relation;
    EXPECT_EQ(k->producer.funcs[0], c.consumer) << std::hex << c.relation;
  }
  ar::reset();
  sActor *p = ar::character(0);
  p->joints = big;
  EXPECT_EQ(ACT_jointGetAccessories(p, 5), 33);
  EXPECT_EQ(ACT_jointGetAccessories(p, 41), -1);
  sActor *w = ar::character(1);
  // ACT_setArms is stricter than ACT_setRelation with a missing point: it returns nullptr and
  // leaves the actor without a parent, where relation 0x8009 above still links.
  EXPECT_EQ(ACT_setArms(w, p, 9, 0), nullptr) << "no such point: nothing attached";
  EXPECT_EQ(w->parent, nullptr);
  EXPECT_EQ(ACT_setArms(w, p, 5, 0), w);
  EXPECT_EQ(p->attach[0].joint, 33);
  EXPECT_EQ(ACT_jointGetMoveElementID(ar::character(2)), jt::TARGET) << "the last plain joint before the leg";
}

TEST_F(ActAttach, HandCodesShowTheirShapes) {
  sActor *a = with_parts(0, hand_parts());
  ASSERT_TRUE(a->flags & ACT_F_WRAPPER);
  ACT_setHand(a, 0x00);
  for (int s = 0; s < 8; ++s)
    for (char side : {'L', 'R'}) EXPECT_EQ(shown(a, hand_part(s, side)), s == 0) << s << side;
  // The high digit picks the side, 1 for right, 2 for left and 0 for both, and the low digit the
  // shape. So 0x13 changes the right hand to shape 3.
  ACT_setHand(a, 0x13);
  EXPECT_TRUE(shown(a, hand_part(3, 'R')));
  EXPECT_FALSE(shown(a, hand_part(0, 'R')));
  EXPECT_TRUE(shown(a, hand_part(0, 'L'))) << "the left hand is left";
  EXPECT_FALSE(shown(a, hand_part(3, 'L')));
  ACT_setHand(a, 0x03);
  for (int s = 0; s < 8; ++s)
    for (char side : {'L', 'R'}) EXPECT_EQ(shown(a, hand_part(s, side)), s == 3) << s << side;
  ACT_setHand(a, 0x25);
  EXPECT_TRUE(shown(a, hand_part(5, 'L')));
  EXPECT_TRUE(shown(a, hand_part(3, 'R')));
  // A copy by value, so the comparison is with the bits as they were before the call.
  const MdlWrapper before = a->wrapper;
  ACT_setHumanHand(a, 0x8080);
  EXPECT_EQ(memcmp(before.visible, a->wrapper.visible, sizeof before.visible), 0);
  EXPECT_TRUE(shown(a, 16)) << "the face part is no hand";
  // Ids from 0x1000 on have no hands.
  a->id = 0x1100;
  ACT_setHand(a, 0x00);
  EXPECT_TRUE(shown(a, hand_part(5, 'L')));
}

TEST_F(ActAttach, PartsAndGroupsShowAndHide) {
  sActor *a = with_parts(0, hand_parts());
  ACT_setVisible(a, 16, 0);
  EXPECT_FALSE(shown(a, 16));
  u32 face;
  // The four letters are copied in memory order, as they lie in the element's group field.
  // ACT_setVisible then takes the value as a group, while small numbers such as 16 or 127 are part
  // indexes.
  memcpy(&face, "FACE", 4);
  ACT_setVisible(a, face, 1);
  EXPECT_TRUE(shown(a, 16));
  ACT_setVisible(a, 127, 0);
  EXPECT_FALSE(shown(a, 127));
  EXPECT_EQ(MDL_setGroupVisible(&a->wrapper, "HAND", 0), 16);
  EXPECT_EQ(MDL_setGroupVisible(&a->wrapper, "NONE", 0), 0);
  // Part 128 would be bit 0 of a fifth word, and visible has four.
  MDL_setVisible(&a->wrapper, 128, 0);  // past the bits: ignored
  EXPECT_EQ(a->wrapper.reserved0[0], 0);
  // Attaching a face hides the body's face group.
  sActor *f = ACT_create(1, 0x10100);
  ACT_setRelation(f, a, 0x8200, 0);
  EXPECT_FALSE(shown(a, 16));
}

TEST_F(ActAttach, AModelOf200PartsStopsAt128) {
  std::vector<std::pair<std::string, std::string>> parts(200, {"BODY", "part0000"});
  sActor *a = with_parts(0, parts);
  u8 reserved[64];
  memcpy(reserved, a->wrapper.reserved0, sizeof reserved);
  EXPECT_EQ(MDL_setGroupVisible(&a->wrapper, "BODY", 0), 128);
  EXPECT_EQ(memcmp(reserved, a->wrapper.reserved0, sizeof reserved), 0) << "nothing written past the 128 bits";
  for (u32 w : a->wrapper.visible) EXPECT_EQ(w, 0u);
  // Only the first 128 parts' bits are handed over: 128 hidden ids.
  ASSERT_TRUE(zt::nml_rig_reset());
  // s_nDispVisible is the index of the last entry, hence the + 1 to get a count.
  MDL_partsSetVisible(&a->wrapper);
  EXPECT_EQ(nml::s_nDispVisible + 1, 128);
  // Elements the joint data lacks are not read.
  a->wrapper.element_count = 10;
  // The element count of 10 no longer covers the model's 200 parts, so no elements are bound and
  // the group search matches nothing.
  MDL_create(&a->wrapper, a->model);
  EXPECT_EQ(MDL_setGroupVisible(&a->wrapper, "BODY", 0), 0) << "no elements bound";
}

}  // namespace
