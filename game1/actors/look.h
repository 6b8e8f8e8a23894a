// Look-at control of spine, head and eyes, as the actor registers it: hooks
// of the joint evaluation, run just before their joint's matrix is built.
#pragma once
#include "game1/actors/jnt.h"

constexpr int LOOK_JOINT_EYE_L = 5;
constexpr int LOOK_JOINT_EYE_R = 8;
constexpr int LOOK_JOINT_SPINE = 36;
constexpr int LOOK_JOINT_HEAD = 48;

extern "C" {
// Hooks: data = the actor; they yield the element unchanged.
JntElement *LOOK_sebo_cont(JntWork *work, JntElement *element, void *actor);
JntElement *LOOK_head_cont(JntWork *work, JntElement *element, void *actor);
JntElement *LOOK_eyeL_cont(JntWork *work, JntElement *element, void *actor);
JntElement *LOOK_eyeR_cont(JntWork *work, JntElement *element, void *actor);
void LOOK_target_init(void);
void LOOK_target_doit(void);
}
