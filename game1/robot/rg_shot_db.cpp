#include "game1/robot/rg_shot_db.h"

#include "platform/console/services.h"

namespace {
struct RgShotDBStandIn {
  s32 reads;
};
PC_OVL_BSS(12) RgShotDBStandIn s_shots;
}  // namespace

void *InstanceOfRgShotDB(void) { return &s_shots; }
void RgShotDBClear(void *pDB) { (void)pDB; }
void RgShotDBRead(void *pDB, RgReadText *pReader) {
  (void)pDB;
  (void)pReader;
  PC_STUB("robot", "RgShotDBRead");
  ++s_shots.reads;
}
const RgShotEssence *RgShotDBGetEssence(void *pDB, const char *pszName) {
  (void)pDB;
  (void)pszName;
  return nullptr;
}
void RgShotDBDump(void *pDB) { (void)pDB; }
