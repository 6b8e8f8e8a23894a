// Until the battle's files are loaded every load is counted done at once
// and nothing is read.
#include "game2/battle/load.h"

#include "platform/console/log.h"

extern "C" {

void dataFileInit(void) { PC_STUB("battle", "dataFileInit: no battle file slots yet"); }
void dataFaceFileLoad(void) { PC_STUB("battle", "dataFaceFileLoad: no face file read"); }
void dataStatFileLoad(void) { PC_STUB("battle", "dataStatFileLoad: no status file read"); }
void dataCdArenaOpen(void) { PC_STUB("battle", "dataCdArenaOpen: no battle arena opened"); }
void dataBattleSeLoad(void) { PC_STUB("battle", "dataBattleSeLoad: no sound-effect bank read"); }
s32 dataCdSync(void) { return 0; }

const MonsMapFiles *dataStreamOpen(s32, s32) {
  PC_STUB("battle", "dataStreamOpen: no arena map read");
  return nullptr;
}

BattleDataSlot *dataUnitFileLoad(s32) {
  PC_STUB("battle", "dataUnitFileLoad: no unit files read");
  return nullptr;
}

s32 dataSlotVoiceUploaded(BattleDataSlot *) { return 0; }
void dataBattleSeUpload(void) { PC_STUB("battle", "dataBattleSeUpload: no sound-effect bank uploaded"); }
void dataSlotVoiceUpload(BattleDataSlot *) { PC_STUB("battle", "dataSlotVoiceUpload: no voice bank uploaded"); }
}
