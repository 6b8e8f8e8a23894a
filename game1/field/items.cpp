#include "game1/field/items.h"

#include "platform/console/services.h"

extern "C" {
s32 dataBoxInc(s32, s32) {
  PC_STUB("field", "dataBoxInc");
  return 0;
}
s32 dataBoxDec(s32, s32) {
  PC_STUB("field", "dataBoxDec");
  return 0;
}
s32 dataBoxChk(s32, s32) {
  PC_STUB("field", "dataBoxChk");
  return 0;
}
s32 CreateEvtItemGetTask(s32, s32) {
  PC_STUB("field", "CreateEvtItemGetTask");
  return 0;
}
const char *GetItemName(s32, s32) {
  PC_STUB("field", "GetItemName");
  return nullptr;
}
s32 dataMoneyBoxChk(void) {
  PC_STUB("field", "dataMoneyBoxChk");
  return 0;
}
s32 dataMoneyBoxInc(s32) {
  PC_STUB("field", "dataMoneyBoxInc");
  return 0;
}
s32 dataMoneyBoxDec(s32) {
  PC_STUB("field", "dataMoneyBoxDec");
  return 0;
}
}
