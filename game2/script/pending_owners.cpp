#include "game2/script/pending_owners.h"

#include "game2/script/sb_native.h"

namespace {

const SbNativeMethod kNone[] = {{nullptr, nullptr}};

}  // namespace

extern "C" {

s32 uwamonoEventIds[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0};


void scriptRegisterNatives(void) {
  sbNativeOwnerAdd("talk", kNone);
  sbNativeOwnerAdd("g2path", kNone);
  sbNativeOwnerAdd("seg", kNone);
}


}  // extern "C"
