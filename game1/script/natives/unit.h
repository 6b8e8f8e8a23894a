// zorv/Unit: script map units bound to the field's map units, their timed
// sequences, joint bindings, groups and drawing options.
#pragma once
#include "game1/actors/map_unit.h"
#include "game1/script/vm.h"

extern "C" {
// The shared routines of the sequence natives; form selects the arguments.
void UNIT_sclX(int form, ScriptThread *thread, u32 *args, u32 *result);
void UNIT_sclY(int form, ScriptThread *thread, u32 *args, u32 *result);
void UNIT_sclZ(int form, ScriptThread *thread, u32 *args, u32 *result);
void UNIT_motion(int form, ScriptThread *thread, u32 *args);
// The unit's update by bits 8-11 of the object's "algorithm".
void UNIT_setUpdate(void *object, sMapUnit *unit);
// Flag 0x10 set or cleared: the field's unit update skips the unit.
void unit_suspend(sMapUnit *unit);
void unit_resume(sMapUnit *unit);
}
