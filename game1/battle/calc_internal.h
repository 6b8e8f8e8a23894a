// What the calculation files share: record fields read in place, the
// unit's side and kind tests, status tests by row.
#pragma once
#include <cstring>

#include "game1/battle/calc.h"
#include "game1/battle/unit.h"

namespace calc {

inline s16 rd16(const u8 *r, u32 at) {
  s16 v;
  memcpy(&v, r + at, 2);
  return v;
}
inline u16 rdu16(const u8 *r, u32 at) { return (u16)rd16(r, at); }

inline UnitPara *para(const sObjWork *u) { return u ? unit_para(u) : nullptr; }
inline bool enemy(const sObjWork *u) { return (u->flags & UNIT_F_ENEMY) != 0; }
inline bool dead(const sObjWork *u) { return (u->flags & UNIT_F_DEAD) != 0; }
inline bool vave(const UnitPara *p) { return (p->INFO & UNIT_INFO_VAVE) != 0; }
// A party character in its own body: neither a V.A.V.E. nor a copy kind.
inline bool character(const sObjWork *u, const UnitPara *p) {
  return !enemy(u) && !vave(p) && !unit_copy_kind(p->id);
}
inline s32 side_of(const sObjWork *u) { return enemy(u) ? 1 : 0; }
inline bool group_ok(s32 g) { return g >= 0 && g < CALC_STAT_GROUPS; }

inline bool has(const sObjWork *u, CalcStat s) { return calcStatGet(u, s.group, s.bits) != 0; }

// The technique's record, none for an id without one (0 quietly).
inline const u8 *tec(s32 tech) { return tech > 0 ? dataTecGet(tech) : nullptr; }

// The units of a side (0, 1, or 2 all): a range over the table's slots.
struct Side {
  sObjWork **first;
  s32 n;
  sObjWork **begin() const { return first; }
  sObjWork **end() const { return first + n; }
};
inline Side side(s32 s) {
  sObjWork **first = nullptr;
  const s32 n = unitTblGet(s, &first);
  return {first, first ? n : 0};
}

// A parameter raised by `amount`, kept within 0 and its cap.
template <typename T>
void add_capped(T &field, s32 amount, s32 cap) {
  const s32 v = field + amount;
  field = (T)(v > cap ? cap : v < 0 ? 0 : v);
}

// A unit around a parameter block that no battle object holds (the menus'
// members).
struct BlockUnit {
  sObjWork work{};
  explicit BlockUnit(UnitPara *p) {
    work.flags = OBJ_F_USE;
    work.work2[UNIT_W2_PARA] = (u32)(uintptr_t)p;
  }
};

}  // namespace calc
