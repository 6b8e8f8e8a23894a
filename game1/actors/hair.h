// Hair and cloth secondary motion as the joint evaluation calls it.
#pragma once
#include "game1/actors/jnt.h"

extern "C" {
// Once per evaluation before the hair stretch.
void EXM_PresetHair(JntWork *work);
// One hair-stretch element; advances the joint counter, yields the next element.
JntElement *EXM_CalcExMotion(JntWork *work, JntElement *element);
}
