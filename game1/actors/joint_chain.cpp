#include "game1/actors/joint_chain.h"

#include "game1/actors/jnt_internal.h"

namespace {

enum class Kind { parent, parent2, face };

// The parent's current block, or null when there is nothing to glue to.
const ZglMatrix *parent_block(const JntWork &w, const JcLink *link) {
  if (!link || !w.block || !link->parent_matrices) return nullptr;
  return *link->parent_matrices;
}

// No joint data: the attach slot alone takes the parent's joint.
void glue_slot_only(JntWork &w, const JcLink *link, const ZglMatrix *pb) {
  ZglMatrix *dst = w.block + link->attach;
  *dst = pb[link->joint];
  jnt_unit_scales(dst);
  w.flags |= 0x8;
}

void glue(JntWork &w, const JcLink *link, const ZglMatrix *pb) {
  if (link->attach != 0) w.block[0] = pb[0];
  ZglMatrix *dst = w.block + link->attach;
  *dst = pb[link->joint];
  jnt_unit_scales(dst);
}

// The glued stretch: the attach joint, or a bone with its chain up to the
// chain end that follows.
int glued_end(const JntWork &w, int attach) {
  const int total = jnt_total(&w);
  if (w.first[attach].type != JNT_BONE) return attach;
  int j = attach + 1;
  while (j < total && w.first[j].type != JNT_CHAIN_END) ++j;
  return j < total ? j : total - 1;
}

JntElement *step_values(JntWork *w, JntElement *e, bool match) {
  if (w->flags & JNT_F_STREAM_END) return JNT_getStaticVal(w, e);
  return match ? JNT_getVal(w, e) : JNT_getVal_staticChain(w, e);
}

// What every consumer does first: nothing without a parent block, the attach
// slot alone without joint data. Yields the parent block when there is a
// skeleton to build.
const ZglMatrix *begin(JntWork &w, const JcLink *link) {
  const ZglMatrix *pb = parent_block(w, link);
  if (!pb) return nullptr;
  if (!w.first) {
    glue_slot_only(w, link, pb);
    return nullptr;
  }
  if (link->attach >= jnt_total(&w)) return nullptr;
  w.flags |= JNT_F_STARTED;
  return pb;
}

JntElement *attached(JntWork *wp, void *data, Kind kind) {
  JntWork &w = *wp;
  const JcLink *link = (const JcLink *)data;
  const ZglMatrix *pb = begin(w, link);
  if (!pb) return nullptr;
  const int total = jnt_total(&w);
  const int aj = link->attach;
  const int gend = glued_end(w, aj);
  const int ab = jnt_group_end(&w, 2);
  const bool motion = !(w.flags & JNT_F_NO_MOTION);
  const bool match = w.reader.hash == w.skel_hash;
  w.hash_diff = w.reader.hash - w.skel_hash;
  w.counter = 0;
  jnt_run(&w, gend + 1, motion ? JNT_getVal2 : JNT_getStaticVal2);
  glue(w, link, pb);
  if (kind == Kind::face) {
    // Values first, so the hooks (the eyes) turn their joints before the
    // matrices are made.
    int from = w.counter;
    JntElement *e = w.first + w.counter;
    while (w.counter < ab) e = motion ? step_values(&w, e, match) : JNT_getStaticVal(&w, e);
    if (motion)
      if (JntConsumer filter = JNT_getFilter(&w, w.producer)) filter(&w, w.first, nullptr);
    JNT_setInterrupt(&w, w.producer);
    w.counter = from;
    jnt_run(&w, ab, JNT_constructMatrix);
  } else if (motion) {
    JntElement *e = w.first + w.counter;
    while (w.counter < ab && !(w.flags & JNT_F_STREAM_END))
      e = match ? JNT_getVal2(&w, e) : JNT_getVal_HOGE2(&w, e);
  }
  jnt_run(&w, total, JNT_getStaticVal2);

  if ((w.flags & JNT_F_BLEND) && w.previous) {
    w.counter = aj;
    if (kind != Kind::parent2 && w.first[aj].type == JNT_BONE && aj > 0) w.block[aj - 1] = pb[link->joint];
    // The glued joints follow the parent exactly; blending starts at the chain end.
    int i = 0;
    while (aj + i <= gend && w.first[aj + i].type != JNT_CHAIN_END) {
      w.block[aj + i] = pb[link->joint + i];
      ++i;
    }
    jnt_blend(&w, aj + i, total);
  }
  w.flags &= ~JNT_F_CLIPPED;
  if (aj == 0) w.block[0] = jnt_identity4s;
  return w.first + total;
}

}  // namespace

extern "C" {

JntElement *JC_setParent(JntWork *w, JntElement *, void *link) { return attached(w, link, Kind::parent); }
JntElement *JC_setParent2(JntWork *w, JntElement *, void *link) { return attached(w, link, Kind::parent2); }
JntElement *JC_face(JntWork *w, JntElement *, void *link) { return attached(w, link, Kind::face); }

JntElement *JC_copyChain(JntWork *wp, JntElement *, void *data) {
  JntWork &w = *wp;
  const JcLink *link = (const JcLink *)data;
  const ZglMatrix *pb = begin(w, link);
  if (!pb) return nullptr;
  const int total = jnt_total(&w);
  const int aj = link->attach;
  w.counter = 0;
  jnt_run(&w, aj + 1, JNT_getStaticVal2);
  w.block[0] = pb[0];
  for (int j = 0; w.counter < total; ++j, ++w.counter) w.block[aj + j] = pb[link->joint + j];
  w.flags &= ~JNT_F_CLIPPED;
  return w.first + total;
}

}  // extern "C"
