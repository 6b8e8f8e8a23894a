// What the motion library's solvers, blending and dynamics share: the walk
// over a hierarchy's node records, the matrix sets as engine matrices, and
// the once-per-package log of faults in the data.
#pragma once
#include <cstring>

#include "common/math/math.h"
#include "game2/motion/ti_mrpackage.h"

enum : u32 {
  TI_FAULT_PARENT = 1u << 0,        // a parent index past the node sets
  TI_FAULT_COLL_JOINT = 1u << 1,    // a collision object on no node
  TI_FAULT_COLL_ENTRY = 1u << 2,    // a node's collision entry past its table
  TI_FAULT_LINK_NODE = 1u << 3,     // a cross link to a node that is not simulated
  TI_FAULT_NO_STATES = 1u << 4,     // dynamics nodes without their states
  TI_FAULT_NON_FINITE = 1u << 5,    // a simulated position that left the numbers
};

namespace ti {

inline u32 word(const void *p, u32 at) {
  u32 v;
  memcpy(&v, (const u8 *)p + at, 4);
  return v;
}
inline s32 sword(const void *p, u32 at) { return (s32)word(p, at); }
inline f32 fl(const void *p, u32 at) {
  f32 v;
  memcpy(&v, (const u8 *)p + at, 4);
  return v;
}
inline void set_fl(void *p, u32 at, f32 v) { memcpy((u8 *)p + at, &v, 4); }
inline f32 *fls(void *p, u32 at) { return (f32 *)((u8 *)p + at); }

inline ZhrHeader *hrc(const TiMRPackage *pkg) { return (ZhrHeader *)pkg->pHrcData; }
inline u8 *hrc_bytes(const TiMRPackage *pkg) { return (u8 *)pkg->pHrcData; }

// Node index bases of the matrix sets.
struct Layout {
  u32 joints, group2, group3, faces, dynamics, locators, total;
  u32 first_group2() const { return joints; }
  u32 first_group3() const { return joints + group2; }
  u32 first_face() const { return joints + group2 + group3; }
  u32 first_dynamics() const { return first_face() + faces; }
  u32 first_locator() const { return first_dynamics() + dynamics; }
};
inline Layout layout(const ZhrHeader *h) {
  return {h->jointCount, h->group2Count, h->group3Count, h->faceCount, h->dynamicsCount, h->locatorCount,
          h->numTransform};
}

// The bytes of a dynamics record with its collision list.
inline u32 dynamics_size(const u8 *rec) {
  return ZHR_DYNAMICS_SIZE + 16 * (word(rec, 28) + word(rec, 32) + word(rec, 36));
}
inline u8 *first_dynamics_record(const TiMRPackage *pkg) { return hrc_bytes(pkg) + hrc(pkg)->dynamicsOffset; }

inline ZglMatrix *mat(f32 (*set)[4][4], u32 n) { return (ZglMatrix *)set[n]; }

// Logs a fault of the package's data the first time it is met.
void log_fault(TiMRPackage *pkg, u32 fault, const char *what, s32 value);

// The parent's node index, or -1 for none and for an index past the node
// sets (logged).
s32 parent_of(TiMRPackage *pkg, const void *rec);

// Three components each equal to v.
inline bool all_equal(const f32 *x, f32 v) { return x[0] == v && x[1] == v && x[2] == v; }

}  // namespace ti
