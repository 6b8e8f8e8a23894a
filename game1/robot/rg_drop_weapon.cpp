/*
 * Fades a dropped weapon's actor in fixed steps and frees the character once it holds no actor.
 * CreateRgDropWeapon hangs _PassTime, _Disp and _Destruct on the character, and these reach the
 * actor through ops(), which uses kActorOps unless another table has been set.
 */
#include "game1/robot/rg_drop_weapon.h"

#include "game1/robot/rg_charmgr.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/zrg_actor.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../rg_drop_weapon.euc";
constexpr f32 kFadeStep = 0.15f;

const RgDropWeaponActorOps kActorOps = {ZrgActorDraw, ZrgActorSetDraw, ZrgActorSetTransparent, DisposeZrgActor};
PC_OVL_BSS(12) const RgDropWeaponActorOps *s_ops;

const RgDropWeaponActorOps &ops() { return s_ops ? *s_ops : kActorOps; }

void _PassTime(RgChar *c, f32 fTime) {
  (void)fTime;
  auto *d = (RgDropWeapon *)c;
  if (d->m_bRelease) {
    RgCharFree(c);
    return;
  }
  if (!d->m_pActor) {
    d->m_bRelease = 1;
    return;
  }
  // The fade counts calls, not seconds: from 1.0 six steps leave about 0.1, and the seventh goes
  // below 0 and hides the actor. The hidden character lives on while it holds an actor.
  d->m_fFade -= kFadeStep;
  if (d->m_fFade < 0.0f)
    ops().set_draw(d->m_pActor, 0);
  else
    ops().set_transparent(d->m_pActor, d->m_fFade < 1.0f ? d->m_fFade : 1.0f);
}

void _Disp(RgChar *c) {
  auto *d = (RgDropWeapon *)c;
  if (!d->m_bRelease && d->m_pActor) ops().draw(d->m_pActor);
}

void _Destruct(RgChar *c) {
  auto *d = (RgDropWeapon *)c;
  if (d->m_pActor) ops().dispose(d->m_pActor);
  d->m_pActor = nullptr;
}

}  // namespace

RgDropWeapon *CreateRgDropWeapon(ZrgActor *pActor) {
  auto *d = (RgDropWeapon *)RgCharAlloc(sizeof(RgDropWeapon), RG_CHAR_TYPE_DROP_WEAPON);
  if (!d) {
    assert_prog("pDrop != NIL", kFile, __LINE__);
    return nullptr;
  }
  d->m_bRelease = 0;
  d->m_pActor = pActor;
  d->m_fFade = 1.0f;
  RgCharDestructMethod(&d->head, _Destruct);
  RgCharPassTimeMethod(&d->head, _PassTime);
  RgCharDispMethod(&d->head, _Disp);
  return d;
}

void rg_drop_weapon_actor_ops_for_tests(const RgDropWeaponActorOps *pOps) { s_ops = pOps; }
