// Consumers that evaluate an attached actor's skeleton on its parent's
// finished matrices: the attach joint is glued onto a joint of the parent
// and the rest is built from the child's own motion or rest pose.
#pragma once
#include <cstddef>

#include "game1/actors/jnt.h"

// One of the parent's attachment slots, passed as the consumer's data.
struct JcLink {
  u16 attach;  // joint of the attached skeleton
  u16 joint;   // joint of the parent it follows
  ZglMatrix **parent_matrices;  // the parent's matrices field: its current block
};
static_assert(sizeof(JcLink) == 8);
static_assert(offsetof(JcLink, parent_matrices) == 4);

extern "C" {
JntElement *JC_setParent(JntWork *work, JntElement *first, void *link);
JntElement *JC_setParent2(JntWork *work, JntElement *first, void *link);
JntElement *JC_copyChain(JntWork *work, JntElement *first, void *link);
JntElement *JC_face(JntWork *work, JntElement *first, void *link);
}
