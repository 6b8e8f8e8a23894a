// The pending-read counter and the think buffer. The loaders themselves in
// their least form until battle file loading lands: they read nothing, so
// their reads count as done at once.
#include "game1/battle/battle_load.h"

#include <cstdio>

#include "game1/field/game_loop.h"
#include "platform/console/services.h"

namespace {
struct DataLoadState {
  s32 cdReqNum;
  alignas(16) u8 thinkBuf[THINK_BUF_BYTES];
};
PC_OVL_BSS(01) DataLoadState dl;
}  // namespace

extern "C" {

s32 dataCdSync(void) { return dl.cdReqNum; }

void dataCdSyncClear(void) { dl.cdReqNum = 0; }

void dataNBreadCB(s32 status) {
  if (status < 0) {
    printf("** NBread: err %d\n", status);
    return;
  }
  if (status != 4 || dl.cdReqNum <= 0) return;
  if (--dl.cdReqNum == 0) printf("** NBread: end %d *\n", 0);
}

u8 *dataThinkAdrGet(void) { return dl.thinkBuf; }

void dataLeaderChk(const sUnitEntry *) {
  PC_STUB("battle", "dataLeaderChk");
  field_note_call("dataLeaderChk()");
}

void dataEnemyMdlChk(const sThinkEnemy *) {
  PC_STUB("battle", "dataEnemyMdlChk");
  field_note_call("dataEnemyMdlChk()");
}

void dataXtxLoad(void) {
  PC_STUB("battle", "dataXtxLoad");
  field_note_call("dataXtxLoad()");
}

void dataMapLoad(s32 map) {
  PC_STUB("battle", "dataMapLoad");
  field_note_call("dataMapLoad(%d)", map);
}

void dataUnitFileLoad2(sObjWork *) {
  PC_STUB("battle", "dataUnitFileLoad2");
  field_note_call("dataUnitFileLoad2()");
}

void dataLeaderReload(void) {
  PC_STUB("battle", "dataLeaderReload");
  field_note_call("dataLeaderReload()");
}

// The maps' think numbers come with the battle data: until then no map has
// a think file.
s32 dataThinkNameGet(char *name, s32) {
  PC_STUB("battle", "dataThinkNameGet");
  if (name) name[0] = '\0';
  return 0;
}

}  // extern "C"

void data_load_pending_for_tests(s32 reads) { dl.cdReqNum = reads; }
