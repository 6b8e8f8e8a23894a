// Least form of the unit command interpreter until unit commands land: of
// the battle start only its delay and fade-in, so that units appear; every
// other command waits where it is.
#include "game1/battle/unit_cmd.h"

#include "game1/battle/unit.h"
#include "platform/console/services.h"

namespace {

enum : s32 { W_FRAME = 0, W_STEP = 1 };

// The fade-in: shown at transparency 0 on its first frame, then the fade
// step each frame up to 1.0. True once it is opaque.
bool fade_in(sObjWork *unit) {
  sActor *body = unit_body(unit);
  if (!body) return true;
  u32 &sub = unit->work2[UNIT_W2_FADE_STEP];
  f32 &alpha = unit_actor_alpha(body);
  if (sub == 0) {
    alpha = 0.0f;
    body->flags &= ~ACT_F_HIDDEN;
    sub = 1;
    return false;
  }
  alpha += bat_actor(body)->fadeStep;
  if (alpha < 1.0f) return false;
  alpha = 1.0f;
  sub = 0;
  return true;
}

// Battle start: the delay counted down, the fade-in, then the next command.
s32 btst(sObjWork *unit, s32 *cmd) {
  s32 &step = unit->cmdWork[W_STEP];
  switch (step) {
    case 0:
      if (cmd[1] > 0) {
        --cmd[1];
        break;
      }
      step = 1;
      break;
    case 1:
      step = 2;
      [[fallthrough]];
    case 2:
      if (fade_in(unit)) step = 3;
      break;
    default:
      objCmdNext(unit);
      break;
  }
  return 0;
}

}  // namespace

extern "C" s32 unitCmdExec(sObjWork *unit) {
  PC_STUB("battle", "unitCmdExec");
  s32 *cmd = unit ? objCmdPtrGet(unit) : nullptr;
  if (!cmd) return 0;
  const s32 done = cmd[0] == UNIT_CMD_BTST ? btst(unit, cmd) : 0;
  if (!done) ++unit->cmdWork[W_FRAME];
  return done;
}
