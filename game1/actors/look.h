// Look-at control of spine, head and eyes, as the actor registers it: hooks
// of the joint evaluation, run just before their joint's matrix is built.
#pragma once
#include "game1/actors/jnt.h"

constexpr int LOOK_JOINT_EYE_L = 5;
constexpr int LOOK_JOINT_EYE_R = 8;
constexpr int LOOK_JOINT_SPINE = 36;
constexpr int LOOK_JOINT_HEAD = 48;

constexpr int LOOK_EYE_MODES = 15;
constexpr int LOOK_IDLING_ROWS = 22;

struct LookEyeControl {
  f32 yaw, pitch, step;
};
struct LookEyeIdling {
  f32 yaw, pitch, frames, step;  // frames < 0: back to row 0
};

extern "C" {
extern const LookEyeControl s_aEyeControl[LOOK_EYE_MODES];
extern const LookEyeIdling s_aEyeIdling[LOOK_IDLING_ROWS];
extern f32 s_fEyeOffset;  // toward the eye being turned

// Hooks: data = the actor; they yield the element unchanged.
JntElement *LOOK_sebo_cont(JntWork *work, JntElement *element, void *actor);
JntElement *LOOK_head_cont(JntWork *work, JntElement *element, void *actor);
JntElement *LOOK_eyeL_cont(JntWork *work, JntElement *element, void *actor);
JntElement *LOOK_eyeR_cont(JntWork *work, JntElement *element, void *actor);
JntElement *LOOK_eye_cont(JntWork *work, JntElement *element, void *actor, int eye);
void LOOK_target_init(void);
void LOOK_target_doit(void);

// The angle toward 0 by at most step; toward goal by at most step.
f32 look_limit(f32 angle, f32 step);
f32 look_limit_add(f32 angle, f32 goal, f32 step);
// Arc sine by a polynomial; the argument is held to -1..1.
f32 zglAsin(f32 x);
}
