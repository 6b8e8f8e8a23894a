// Least form until the look-at control lands: the hooks turn nothing.
#include "game1/actors/look.h"

#include "platform/core/log.h"

extern "C" {

JntElement *LOOK_sebo_cont(JntWork *, JntElement *e, void *) {
  PC_STUB("look", "LOOK_sebo_cont");
  return e;
}

JntElement *LOOK_head_cont(JntWork *, JntElement *e, void *) {
  PC_STUB("look", "LOOK_head_cont");
  return e;
}

JntElement *LOOK_eyeL_cont(JntWork *, JntElement *e, void *) {
  PC_STUB("look", "LOOK_eyeL_cont");
  return e;
}

JntElement *LOOK_eyeR_cont(JntWork *, JntElement *e, void *) {
  PC_STUB("look", "LOOK_eyeR_cont");
  return e;
}

// Targets are found by each controller itself; nothing is kept between frames.
void LOOK_target_init(void) {}
void LOOK_target_doit(void) {}

}  // extern "C"
