// A weapon a robot has dropped: a character that fades the weapon's actor
// out, hides it, and goes once it has no actor.
#pragma once
#include "game1/robot/rg_char.h"
#include "platform/console/types.h"

struct ZrgActor;

enum : s32 { RG_CHAR_TYPE_DROP_WEAPON = 4 };

struct RgDropWeapon {
  RgChar head;
  s32 m_bRelease;
  ZrgActor *m_pActor;
  f32 m_fFade;  // 1.0 at first, 0.15 less each step
};

RgDropWeapon *CreateRgDropWeapon(ZrgActor *pActor);

// What the dropped weapon asks of its actor; tests record the calls.
struct RgDropWeaponActorOps {
  void (*draw)(ZrgActor *pActor);
  void (*set_draw)(ZrgActor *pActor, s32 bDraw);
  void (*set_transparent)(ZrgActor *pActor, f32 fAlpha);
  void (*dispose)(ZrgActor *pActor);
};
// Null puts back the actor binding's calls.
void rg_drop_weapon_actor_ops_for_tests(const RgDropWeaponActorOps *pOps);
