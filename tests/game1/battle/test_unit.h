// A battle unit outside the pool, shared by the battle's tests: its work
// record and parameters, the record pointing at them as a pool unit's does.
#pragma once
#include <cstring>

#include "game1/battle/unit.h"

namespace zt_battle {

struct TestUnit {
  sObjWork work{};
  UnitPara para{};
  // In use with `flags` (UNIT_F_DEAD, UNIT_F_ENEMY, ...) and of `kind`.
  void make(s16 kind, u32 flags = 0) {
    memset(&work, 0, sizeof work);
    memset(&para, 0, sizeof para);
    work.flags = OBJ_F_USE | flags;
    work.work2[3] = (u32)(uintptr_t)&para;
    para.id = kind;
  }
};

}  // namespace zt_battle
