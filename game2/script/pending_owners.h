// Native owners of the field and battle sets whose natives are not built
// yet: each registers its owner with an empty table, so images that import
// them link in tolerant mode and are refused plainly otherwise. Each
// owner's own module takes its register function over with its table.
#pragma once

extern "C" {
void objxRegisterNatives(void);     // "objx"
void enepcRegisterNatives(void);    // "enepc"
void runtimeRegisterNatives(void);  // "runtime"
void ladderRegisterNatives(void);   // "ladder"
void cameraRegisterNatives(void);   // "camera"
void menuRegisterNatives(void);     // "menu"
void uwamonoRegisterNatives(void);  // "uwamono"
void cfeRegisterPlugIn(void);       // "cfe"
void elvReset(void);                // "id" (and the elevators stop)
void scriptRegisterNatives(void);   // "talk", "g2path", "seg"
// "samp" and "deb", and the battle script state cleared.
void runtimeInitState(void);
void batRegisterNatives(void);  // "bat"
}
