// Hair and cloth secondary motion as the joint evaluation calls it.
#pragma once
#include "game1/actors/jnt.h"

struct sActor;

extern "C" {
// Movement follow defaults of an actor: restart following, gain 0.5, no state.
void EXM_InitMovedHair(sActor *actor);
// Once per evaluation before the hair stretch.
void EXM_PresetHair(JntWork *work);
// One hair-stretch element; advances the joint counter, yields the next element.
JntElement *EXM_CalcExMotion(JntWork *work, JntElement *element);
}
