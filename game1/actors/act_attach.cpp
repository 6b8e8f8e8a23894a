// Attachments (faces, weapons, props and arms riding on another actor's
// joints), hand shapes, and the model wrapper's part visibility.
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/actor_internal.h"
#include "game1/actors/actors_internal.h"
#include "game1/nml/nml.h"

extern "C" {
// Each word spells four characters with the first in the top byte, so 0x54453030 is "TE00" and the
// last entry "TE07". hand_key unpacks them by shifts, which makes the result independent of byte
// order.
const u32 tblHand[8] = {0x54453030, 0x54453031, 0x54453032, 0x54453033,
                        0x54453034, 0x54453035, 0x54453036, 0x54453037};
}

namespace {

constexpr int CHILD_MAX = 4;
constexpr int SLOT_MAX = 8;
constexpr u16 FACE_ATTACH = 2, FACE_JOINT = 48;
constexpr u16 ARMS_ATTACH = 2, ARMS_JOINT = 66;
// A hand's pose byte equal to this leaves that hand as it is; the low three bits otherwise give
// the shape.
constexpr u32 HAND_KEEP = 0x80;

// -1 stands for unusable joint data, and attach then skips the range test for that side.
int joint_total(const sActor *a) { return act_joints_ok(a->joints) ? ((const JntData *)a->joints)->total : -1; }

// Links child under parent and, when glue is asked and the joints exist,
// takes an attachment slot whose link record the consumer reads.
sActor *attach(sActor *child, u16 at, sActor *parent, u16 j, int flags, JntConsumer consumer, bool reset, bool glue) {
  if (!child || !parent || child == parent) return nullptr;
  // The old link goes first, freeing its child entry and slot, so attaching again to the same full
  // parent still finds room. When another parent turns out full, the child is left with no parent.
  if (child->parent) ACT_resetParent(child, child->parent);
  if (parent->child_count >= CHILD_MAX) return nullptr;  // the record has room for four
  child->parent = parent;
  parent->children[parent->child_count++] = child;
  // Both copies are needed: MDL_draw reads the wrapper's texture, the unwrapped path in
  // act_draw.cpp the actor's own.
  if (flags & 0x1) {
    child->texture = parent->texture;
    if (child->flags & ACT_F_WRAPPER) child->wrapper.texture = parent->texture;
  }
  // A joint outside either skeleton cancels only the glue. With 50 joints in the parent and j =
  // 66, the child is still linked, drawn and returned, but follows no joint.
  const int ct = joint_total(child), pt = joint_total(parent);
  if ((ct >= 0 && at >= ct) || (pt >= 0 && j >= pt)) glue = false;
  if (!glue || parent->attach_count > SLOT_MAX - 1) return child;
  // Slots are freed in any order, so the count can't serve as the index; the first hole is taken.
  int i = 0;
  while (i < SLOT_MAX && parent->attach_used[i]) ++i;
  if (i == SLOT_MAX) return child;
  parent->attach_used[i] = 1;
  child->attached_at = i;
  // The record keeps the address of the parent's matrices field, not the block it points to now,
  // so it stays right when act_swap_buffers exchanges the blocks.
  parent->attach[i] = {at, j, &parent->matrices};
  parent->attach_count++;
  if (reset) JNT_initProducer(&child->producer);
  JNT_addConsumer(&child->producer, 0, consumer, &parent->attach[i]);
  return child;
}

// Name keys of hand parts: "TE0" + shape digit + "_" + side.
void hand_key(char key[16], int shape, char side) {
  memset(key, 0, 16);
  const u32 code = tblHand[shape & 7];
  for (int k = 0; k < 4; ++k) key[k] = (char)(code >> (24 - 8 * k));
  key[4] = '_';
  key[5] = side;
  // The key is two halves of eight bytes, the name and then a mask. MDL_setNameVisible compares
  // only masked bits, and the last two mask bytes stay 0, so those name bytes never matter.
  char *mask = key + 8;
  memset(mask, 0xFF, 6);
  // The digits '0' to '7' are 0x30 to 0x37 and differ only in the low three bits, which 0xF8
  // drops.
  if (shape < 0) mask[3] = (char)0xF8;  // any shape 0-7
  if (!side) mask[5] = 0;               // either side
}

void hands(MdlWrapper *w, int shape, char side, bool show) {
  char key[16];
  hand_key(key, shape, side);
  MDL_setNameVisible(w, key, show);
}

// Every shape of the side is hidden before the wanted one is shown; in the other order the first
// pass would be undone.
void set_hand(MdlWrapper *w, u32 v, char side) {
  hands(w, -1, side, false);
  hands(w, (int)(v & 7u), side, true);
}

// Parts whose elements can be read: at most 128, and no more than the
// joint data holds.
u32 parts_present(const MdlWrapper *w) {
  if (!w->model || !w->elements) return 0;
  u32 n = w->model->parts < 0 ? 0u : (u32)w->model->parts;
  if (n > MDL_PARTS_MAX) n = MDL_PARTS_MAX;
  if (n > w->element_count) n = w->element_count;
  // An element takes 64 bytes. If the whole run isn't in memory the count is 0, and group and name
  // calls match nothing.
  if (!act_in_ram(w->elements, 64u * n)) return 0;
  return n;
}

// Part 37 is bit 5 of word 1.
void set_bit(MdlWrapper *w, u32 i, bool on) {
  if (on)
    w->visible[i / 32] |= 1u << (i % 32);
  else
    w->visible[i / 32] &= ~(1u << (i % 32));
}

}  // namespace

extern "C" {

// Starts the child's producer afresh before gluing, unlike ACT_setParent2, which adds its consumer
// to those already there.
sActor *ACT_setParent(sActor *child, u16 at, sActor *parent, u16 j, int flags) {
  return attach(child, at, parent, j, flags, (flags & 0x2) ? JC_copyChain : JC_setParent, true, true);
}

sActor *ACT_setParent2(sActor *child, u16 at, sActor *parent, u16 j, int flags, JntConsumer consumer) {
  return attach(child, at, parent, j, flags, consumer, false, true);
}

// The slot is freed only when the child is found in the given parent's list, yet the child's own
// parent pointer is cleared in every case.
void ACT_resetParent(sActor *child, sActor *parent) {
  if (!child) return;
  JNT_initProducer(&child->producer);
  if (parent) {
    int n = parent->child_count < CHILD_MAX ? parent->child_count : CHILD_MAX;
    for (int i = 0; i < n; ++i) {
      if (parent->children[i] != child) continue;
      const int at = child->attached_at;
      if (at >= 0 && at < SLOT_MAX && parent->attach_used[at]) {
        parent->attach_used[at] = 0;
        if (parent->attach_count > 0) parent->attach_count--;
      }
      child->attached_at = -1;
      // Closing the gap keeps the list dense, as attach appends at child_count: A, B, C without A
      // becomes B, C, null with a count of 2.
      for (int k = i; k + 1 < n; ++k) parent->children[k] = parent->children[k + 1];
      parent->children[n - 1] = nullptr;
      parent->child_count = n - 1;
      break;
    }
  }
  child->parent = nullptr;
}

// With the top bit clear, rel is itself the parent's joint. With it set, the high byte picks arms,
// face or an accessory point, and any other value glues to joint 0.
sActor *ACT_setRelation(sActor *child, sActor *parent, u16 rel, int flags) {
  if (!(rel & 0x8000)) return attach(child, 0, parent, rel & 0x7FFF, flags, JC_setParent, false, true);
  if (rel == 0x8100) {
    sActor *r = attach(child, ARMS_ATTACH, parent, ARMS_JOINT, flags, JC_copyChain, false, true);
    // Pose 0x8007 has 0x80 for the left hand, which keeps it, and 7 for the right, which takes
    // shape 7.
    if (r) ACT_setHumanHand(parent, 0x8007);
    return r;
  }
  if (rel == 0x8200) {
    sActor *r = attach(child, FACE_ATTACH, parent, FACE_JOINT, flags, JC_face, false, true);
    if (r) MDL_setGroupVisible(&parent->wrapper, "FACE", 0);
    return r;
  }
  if ((rel & 0xFF00) == 0x8000) {
    const int j = parent ? ACT_jointGetAccessories(parent, rel & 0xFF) : -1;
    // A point the skeleton lacks: linked, but glued to no joint.
    return attach(child, 0, parent, j > 0 ? (u16)j : 0, flags, JC_setParent, false, j > 0);
  }
  return attach(child, 0, parent, 0, flags, JC_setParent, false, true);
}

// Unlike ACT_setRelation, an accessory point the skeleton lacks gives null and links nothing.
// Codes outside both ranges return the child untouched.
sActor *ACT_setArms(sActor *child, sActor *parent, int code, int flags) {
  if (code == 0x108) return ACT_setRelation(child, parent, 0x8100, flags);
  if (code >= 0 && code < 0x100) {
    const int j = ACT_jointGetAccessories(parent, code);
    if (j <= 0) return nullptr;
    return ACT_setParent(child, 0, parent, (u16)j, flags);
  }
  return child;
}

void ACT_resetArms(sActor *child, sActor *parent, int code) {
  if (code != 0x108) return;
  ACT_resetParent(child, parent);
  // Pose 0 gives both hands shape 0.
  if (parent) ACT_setHumanHand(parent, 0);
}

sActor *ACT_setFace(sActor *face, sActor *body, int flags) {
  sActor *r = ACT_setParent(face, FACE_ATTACH, body, FACE_JOINT, flags);
  if (r) MDL_setGroupVisible(&body->wrapper, "FACE", 0);
  return r;
}

// The table is fetched once and kept in the producer. Points 0 to 40 start at word 8, so point 3
// is word 11; callers take 0 or less as no joint.
int ACT_jointGetAccessories(sActor *a, int n) {
  if (!a->producer.accessories && act_joints_ok(a->joints)) a->producer.accessories = JNT_getAccessories(a->joints);
  const s32 *table = (const s32 *)a->producer.accessories;
  if (!table || n < 0 || n > 40) return -1;
  return table[8 + n];
}

int ACT_jointGetMoveElementID(sActor *a) {
  if (!act_joints_ok(a->joints)) return 0;
  // -1 marks a joint not looked up yet.
  if (a->producer.move_joint == -1) a->producer.move_joint = JNT_getMoveElement(a->joints);
  return a->producer.move_joint;
}

void ACT_setHumanHand(sActor *a, u32 pose) {
  if (!(a->flags & ACT_F_WRAPPER)) return;
  const u32 left = (pose >> 8) & 0x87u, right = pose & 0x87u;
  MdlWrapper *w = &a->wrapper;
  // Equal bytes are handled in one pass with the side masked out, so parts match whatever their
  // side letter.
  if (left == right) {
    if (left == HAND_KEEP) return;
    hands(w, -1, 0, false);
    hands(w, (int)(left & 7u), 0, true);
    return;
  }
  if (left != HAND_KEEP) set_hand(w, left, 'L');
  if (right != HAND_KEEP) set_hand(w, right, 'R');
}

// The second hex digit picks the hands: 0x13 becomes 0x8003 (right only), 0x23 becomes 0x0380
// (left only), 0x03 becomes 0x0303 (both), and 0x33 becomes 0x0003, left shape 0 and right shape
// 3.
void ACT_setHand(sActor *a, int code) {
  if (a->id >= 0x1000) return;
  const u32 n = (u32)code & 0xFu;
  u32 pose;
  switch (code & 0xF0) {
    case 0x10: pose = 0x8000u + n; break;
    case 0x20: pose = n * 256u + 0x80u; break;
    case 0x00: pose = n * 257u; break;
    default: pose = n; break;
  }
  ACT_setHumanHand(a, pose);
}

// A small v is a part number; a larger one holds a four-byte group name in memory order.
void ACT_setVisible(sActor *a, u32 v, int on) {
  if (v < MDL_PARTS_MAX) {
    MDL_setVisible(&a->wrapper, (int)v, on);
    return;
  }
  char group[4];
  memcpy(group, &v, 4);
  MDL_setGroupVisible(&a->wrapper, group, on);
}

void MDL_create(MdlWrapper *w, LexModel *model) {
  if (model && act_model_ok(model)) {
    const u8 *h = (const u8 *)model;
    memcpy(w->bounds[0], h + 144, 16);
    memcpy(w->bounds[1], h + 128, 16);
    memcpy(w->bounds[2], h + 112, 16);
  }
  w->model = model;
  // Without elements, group and name calls match nothing until ACT_setModelWrapper fills them in;
  // calls by part number work at once.
  w->elements = nullptr;
  w->element_count = 0;
  for (u32 &v : w->visible) v = 0xFFFFFFFFu;
}

void MDL_setVisible(MdlWrapper *w, int part, int on) {
  if (part < 0 || part >= MDL_PARTS_MAX) return;
  set_bit(w, (u32)part, on != 0);
}

int MDL_setGroupVisible(MdlWrapper *w, const char *group, int on) {
  const u32 n = parts_present(w);
  int matched = 0;
  for (u32 i = 0; i < n; ++i)
    if (memcmp(w->elements + 64u * i + 48, group, 4) == 0) {
      set_bit(w, i, on != 0);
      ++matched;
    }
  return matched;
}

// The key must be 16 readable bytes, name then mask. Returns how many parts matched, 0 if none.
int MDL_setNameVisible(MdlWrapper *w, const char *key, int on) {
  const u32 n = parts_present(w);
  const u8 *name = (const u8 *)key, *mask = (const u8 *)key + 8;
  int matched = 0;
  for (u32 i = 0; i < n; ++i) {
    const u8 *e = w->elements + 64u * i + 56;
    bool same = true;
    for (int k = 0; k < 8 && same; ++k) same = (e[k] & mask[k]) == (name[k] & mask[k]);
    if (!same) continue;
    set_bit(w, i, on != 0);
    ++matched;
  }
  return matched;
}

// A negative part count runs no pass, and parts past MDL_PARTS_MAX have no bit and are left alone.
void MDL_partsSetVisible(MdlWrapper *w) {
  if (!w->model) return;
  const s32 parts = w->model->parts;
  const s32 n = parts < MDL_PARTS_MAX ? parts : MDL_PARTS_MAX;
  for (s32 i = 0; i < n; ++i) nmlModelSetPartsVisible(w->model, i, (w->visible[i / 32] >> (i % 32)) & 1u);
}

void MDL_draw(MdlWrapper *w, const ZglMatrix *place) {
  nmlModelSetTexture((const ZtxTexture *)(uintptr_t)w->texture);
  nmlModelSetPlace(place);
  MDL_partsSetVisible(w);
  nmlModelEntry(w->model);
}

}  // extern "C"
