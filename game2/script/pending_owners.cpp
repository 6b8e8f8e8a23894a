#include "game2/script/pending_owners.h"

#include "game2/script/sb_native.h"

namespace {

const SbNativeMethod kNone[] = {{nullptr, nullptr}};

}  // namespace

extern "C" {

void objxRegisterNatives(void) { sbNativeOwnerAdd("objx", kNone); }
void enepcRegisterNatives(void) { sbNativeOwnerAdd("enepc", kNone); }
void runtimeRegisterNatives(void) { sbNativeOwnerAdd("runtime", kNone); }
void ladderRegisterNatives(void) { sbNativeOwnerAdd("ladder", kNone); }
void cameraRegisterNatives(void) { sbNativeOwnerAdd("camera", kNone); }
void menuRegisterNatives(void) { sbNativeOwnerAdd("menu", kNone); }
void uwamonoRegisterNatives(void) { sbNativeOwnerAdd("uwamono", kNone); }
void cfeRegisterPlugIn(void) { sbNativeOwnerAdd("cfe", kNone); }
void elvReset(void) { sbNativeOwnerAdd("id", kNone); }

void scriptRegisterNatives(void) {
  sbNativeOwnerAdd("talk", kNone);
  sbNativeOwnerAdd("g2path", kNone);
  sbNativeOwnerAdd("seg", kNone);
}

void runtimeInitState(void) {
  sbNativeOwnerAdd("samp", kNone);
  sbNativeOwnerAdd("deb", kNone);
}

void batRegisterNatives(void) { sbNativeOwnerAdd("bat", kNone); }

}  // extern "C"
