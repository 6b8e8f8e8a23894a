// The scenario's phases: loading, wind-up, the movie interlude, the motion
// and its effects, the hits as the motion and the effects mark them, and
// the finish; with the damage numbers, counters, decoration effects, the
// weapon display and the hair wind they use. A motion or an effect that
// never reports its end is given up after a bound, so a battle never
// stalls on missing disc data.
#include <cstdio>
#include <cstring>

#include "game1/actors/actor.h"
#include "game1/actors/wind.h"
#include "game1/battle/battle_after.h"
#include "game1/battle/battle_ctrl.h"
#include "game1/battle/battle_load.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/battle_sound.h"
#include "game1/battle/calc.h"
#include "game1/battle/encount.h"
#include "game1/battle/presentation/arena_map.h"
#include "game1/battle/presentation/hud.h"
#include "game1/battle/presentation/hud_stat.h"
#include "game1/battle/presentation/mmovie.h"
#include "game1/battle/scenario.h"
#include "game1/battle/think.h"
#include "game1/battle/unit.h"
#include "game1/battle/unit_cmd.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/world/battle_data.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

// Plays an action as a chain of phases, each of which stays installed in scenarioPtr until its
// wait is over and then installs the next. Phase 10 requests the data, 20 runs the wind-up while
// it loads, 25 puts in a movie for a few techs, and 30 starts the motion and effects. Phase 40
// turns hit marks into target reactions and damage numbers, and 50 waits for the effect and moves
// the base on. Most hand-overs call the next phase in the same frame. Damage itself is not applied
// here; the phases only show what the destination records already hold.
constexpr s32 DEFAULT_WEAPON = 0;
constexpr u32 ACT_F_WIND = 0x100000;  // the actor follows the wind
constexpr u32 UNIT_F_CRIT_SHOWN = UNIT_F_CRIT;
constexpr f32 WEAPON_FADE = 0.1f;

// The tech record's fields the scenario reads.
struct Tech {
  // Points at the raw record, or is null for items and unknown techs, for which every field reads
  // 0. Words are put together low byte first: 0x20 then 0x00 gives flags 0x20, the flow bit.
  const u8 *r;
  u16 flags() const { return r ? (u16)(r[2] | r[3] << 8) : 0; }
  s32 hits() const { return r ? r[11] : 0; }
  s32 pack() const { return r ? r[16] : 0; }
  s32 act() const { return r ? r[17] : 0; }
  s32 attribute() const { return r ? (s32)(u16)(r[18] | r[19] << 8) : 0; }
  // Signed, so the bytes 0xFE 0xFF read as -2.
  s32 motion() const { return r ? (s16)(r[20] | r[21] << 8) : 0; }
  s32 effect() const { return r ? (s16)(r[22] | r[23] << 8) : 0; }
};
// The two low bits choose the camera: 0 gives event 2, 1 gives event 3, and 2 or 3 give none.
constexpr u16 TF_CAM_BITS = 0x3, TF_NO_CAM = 0x10, TF_FLOW = 0x20, TF_COUNTER = 0x80;

struct PhaseState {
  s32 frames;  // frames since the motion began
  // Keeps the give-up message to one line per action.
  bool gaveUp;
};
PC_OVL_BSS(01) PhaseState ps;

sObjWork *actor_of(const sScenarioSrc *s) { return scenario_unit(s->unit); }
Tech tech_of(const sScenarioSrc *s) { return {s->kind == SRC_ITEM ? nullptr : dataTecGet(s->tech)}; }
bool is_enemy(const sObjWork *u) { return u && (u->flags & UNIT_F_ENEMY); }
bool is_vave(const sObjWork *u) {
  const UnitPara *p = u ? unit_para(u) : nullptr;
  return p && (p->INFO & UNIT_INFO_VAVE);
}
// A party character on foot.
bool on_foot(const sObjWork *u) {
  const s32 k = unit_kind(u);
  return u && !is_enemy(u) && !is_vave(u) && !unit_copy_kind(k);
}

s32 item_effect(s32 item) {
  const u8 *r = dataItmGet(item);
  return r ? (s16)(r[16] | r[17] << 8) : 0;
}

s32 effect_of(const sScenarioSrc *s) { return s->kind == SRC_ITEM ? item_effect(s->arg) : tech_of(s).effect(); }

// The destinations of the current step.
template <typename F>
void each_dst(F f) {
  // A step of 0 counts as 1, and the range stops at the filled count: base 0, step 3 and 2
  // destinations visit 0 and 1. The callback gets the record itself and may change it.
  const s32 step = scenarioSrc.step > 0 ? scenarioSrc.step : 1;
  for (s32 i = scenarioPtr.base; i < scenarioPtr.base + step && i < scenarioPtr.num; ++i) f(scenarioDst[i]);
}

void next_phase(ScenarioPhase p) { scenarioPtrFuncSet(p); }

// Once past the bound the action is over whatever its motion and effects say.
bool past_bound(const sScenarioSrc *s) {
  // Phases 40 and 50 share this count, so an action given up in phase 40 does not wait another 600
  // frames in phase 50.
  if (ps.frames <= SCENARIO_FRAME_BOUND) return false;
  if (!ps.gaveUp) {
    printf("** scenario: gave up waiting after %d frames (tech=%d unit=%d)\n", SCENARIO_FRAME_BOUND, s->tech,
           unit_kind(actor_of(s)));
    ps.gaveUp = true;
  }
  return true;
}

void voice(sObjWork *u, s32 variant) { sndSeTransPlay(u, 23, variant); }

void set_hidden(sActor *a, bool hide) {
  if (!a) return;
  if (hide) a->flags |= ACT_F_HIDDEN;
  else a->flags &= ~ACT_F_HIDDEN;
}

s32 weapon_id(const sObjWork *u, s32 slot) {
  const UnitPara *p = unit_para(u);
  return p && slot >= 0 && slot < 3 ? p->weapon[slot] : 0;
}

// Ends an action the lookups could not find: every target misses.
bool missing_record(sScenarioSrc *s) {
  // The destinations are rewritten as misses, not just skipped, because scenarioBatEnd reads the
  // same records later. Group 8 keeps it from changing any status, and ending the attack command
  // lets the actor go on.
  const bool found = s->kind == SRC_ITEM ? dataItmGet(s->arg) != nullptr : dataTecGet(s->tech) != nullptr;
  if (found) return false;
  printf("** scenario: no record for %s %d, a miss\n", s->kind == SRC_ITEM ? "item" : "tech",
         s->kind == SRC_ITEM ? s->arg : s->tech);
  each_dst([&](sScenarioDst &d) {
    d.reaction = UNIT_CMD_EVA;
    d.value = 0;
    d.result = 0;
    d.setGrp = d.clrGrp = 8;
    d.setBits = d.clrBits = 0;
    dmgValPut(s, &d);
  });
  unitCmdAtkEnd(actor_of(s));
  scenarioBatNext();
  return true;
}

// The party's other units follow the wind, or no longer.
void follow_wind(const sObjWork *unit, bool on) {
  sObjWork **party = nullptr;
  const s32 n = unitTblGet(0, &party);
  for (s32 i = 0; party && i < n; ++i) {
    sActor *b = party[i] && party[i] != unit ? unit_body(party[i]) : nullptr;
    if (b) b->flags = on ? (b->flags | ACT_F_WIND) : (b->flags & ~ACT_F_WIND);
  }
}

}  // namespace

extern "C" {

void scenarioBatExecPhase10(sScenarioSrc *s, sScenarioDst *d) {
  sObjWork *u = actor_of(s);
  if (scenarioPtr.step == 0) {
    if (missing_record(s)) return;
    statEffOff(u);
    scenarioCam(s, d);
    // Effect and sound are only requested here; phase 20 polls them through scenarioBatDataSync
    // and does not move on before they are in.
    sefLoadEffect(effect_of(s), unit_kind(u));
    const s32 sid = sndConvSpid(u, s->kind, s->tech, s->arg);
    if (sid > 0 && !sndSeRegChk(u, sid)) dataSndSeLoad(u, sid);
  }
  ps = {};
  next_phase(scenarioBatExecPhase20);
  scenarioBatExecPhase20(s, d);
}

void scenarioCam(sScenarioSrc *s, sScenarioDst *d) {
  sObjWork *u = actor_of(s);
  if (is_vave(u)) return;
  sObjWork *first = d ? scenario_unit(d->unit) : nullptr;
  if (s->kind == SRC_ITEM) {
    const u8 *r = dataItmGet(s->arg);
    // The second use of an item shifts the event number by 16: a record byte of 3 gives 3, or 19
    // for the double use.
    const sCamEvent ev = {20, (r ? r[13] : 0) + (s->tech == 2 ? 16 : 0), u, first};
    camEventExec(&ev);
    return;
  }
  const Tech t = tech_of(s);
  const u16 f = t.flags();
  if (t.act() == 2 || t.act() == 6 || (f & TF_NO_CAM) || (f & TF_CAM_BITS) >= 2) return;
  const sCamEvent ev = {(f & TF_CAM_BITS) == 1 ? 3 : 2, s->tech, u, first};
  camEventExec(&ev);
}

// Polled once a frame. The sound goes on only when neither an effect load nor a file read is
// pending, and this may happen on several frames in a row if the caller is still waiting for a
// motion.
s32 scenarioBatDataSync(sScenarioSrc *s) {
  if (sefCheckLoad() || dataCdSync() > 0) return 0;
  dataSndSeLoad2(actor_of(s));
  return 1;
}

// Picks the voice variant of an ether by character and tech, with 4 for every pair not listed:
// character 6 gives 5 for tech 596, 6 for 599 and 4 otherwise.
s32 etehrCVGet(sScenarioSrc *s) {
  const s32 k = unit_kind(actor_of(s)), t = s->tech;
  if (k == 6) return t == 596 ? 5 : t == 599 ? 6 : 4;
  if (k == 7) return t == 610 || t == 611 ? 5 : 4;
  if (k == 3) return t >= 566 && t <= 569 ? 5 : 4;
  return 4;
}

void scenarioBatExecPhase20(sScenarioSrc *s, sScenarioDst *d) {
  sObjWork *u = actor_of(s);
  // Remembered before the step is marked. Ether and attack start their wind-up on the first call
  // and return, so the end of the motion is tested from the next frame on; an item has no wind-up
  // and may pass straight through.
  const bool first = scenarioPtr.step == 0;
  scenarioPtr.step = 1;
  switch (s->kind) {
    case SRC_ETHER:
      if (first) {
        unitMotSet(u, 31);
        if (on_foot(u)) {
          decoEffCall(u, 0);
          unitFaceMotSet(u, 54);
          unitWpnMotSet(u, DEFAULT_WEAPON, 0, 49);
          if (unit_kind(u) == 7) unitWpnMotSet(u, 1, 0, 49);
          sndSysSePlay(29);
          voice(u, etehrCVGet(s));
          hairWindOn(u);
        }
        return;
      }
      scenarioMtd(s);
      // Both the data and the motion have to be ready, so a slow load holds the wind-up's end and
      // a fast one does not cut it short.
      if (!scenarioBatDataSync(s) || !unit_mot_ended(u)) return;
      unitFaceMotSet(u, 53);
      // Stops the wind even if the motion carried no mark for it.
      hairWindOff(u);
      break;
    case SRC_ITEM:
      if (!scenarioBatDataSync(s)) return;
      // Variant 1 when the item is used on oneself, 2 when it is used on someone else.
      voice(u, d && scenario_unit(d->unit) == u ? 1 : 2);
      break;
    case SRC_ATK: {
      const Tech t = tech_of(s);
      if (first) {
        if (t.pack() > 0) {
          if (t.act() == 2) {
            unitMotSet(u, 40);
            decoEffCall(u, 1);
            sndSysSePlay(30);
            voice(u, 8);
          }
          // These kinds bring their own motion and weapon files, requested now so that they load
          // behind the wind-up; phase 30 then puts them to use.
          if (t.act() == 2 || t.act() == 5 || t.act() == 6) {
            dataUnitFileLoadMotSp(u, t.pack(), 4);
            dataFileLoadWepSp(u, s->tech);
          }
        }
        return;
      }
      if (!scenarioBatDataSync(s)) return;
      // Only act 2 started a wind-up motion above, so only it has one to wait for.
      if (t.pack() > 0 && t.act() == 2 && !unit_mot_ended(u)) return;
      if (on_foot(u)) {
        // Two sounds need a further one loaded: 3 brings 5 and 4 brings 7. They are requested
        // after the sync check, so this phase does not wait for them.
        const s32 sid = sndConvSpid(u, s->kind, s->tech, s->arg);
        if (sid == 3) dataSndSeLoad(u, 5);
        else if (sid == 4) dataSndSeLoad(u, 7);
      }
      break;
    }
    default:
      if (!scenarioBatDataSync(s)) return;
      break;
  }
  next_phase(scenarioBatExecPhase25);
  scenarioBatExecPhase25(s, d);
}

void scenarioBatExecPhase25(sScenarioSrc *s, sScenarioDst *d) {
  s32 entry = 0;
  // Only three techs have a movie: 56 takes entry 2, 565 entry 3 and 569 entry 4. Everything else
  // goes on to phase 30 in the same call.
  if (s->kind != SRC_ITEM) entry = s->tech == 56 ? 2 : s->tech == 565 ? 3 : s->tech == 569 ? 4 : 0;
  if (entry == 0) {
    next_phase(scenarioBatExecPhase30);
    scenarioBatExecPhase30(s, d);
    return;
  }
  // One step per frame; a case that returns early is repeated on the next frame, since the step is
  // raised only at the bottom.
  switch (scenarioPtr.step) {
    case 0:
      mapDispOffAll();
      unitDispOffAll();
      break;
    case 1:
      MMv2Play(battleMovieName(entry));
      break;
    case 2:
      if (MMv2IsPlaying()) return;
      MMv2Stop();
      // The map is read again after the movie, and the next step holds the fade-in and the display
      // until that read is done.
      dataMapLoad(mapNoGet());
      break;
    case 3:
      if (dataCdSync() > 0) return;
      fadeIn(4, 0);
      mapDispOnAll();
      unitDispOnAll();
      break;
    default:
      next_phase(scenarioBatExecPhase30);
      scenarioBatExecPhase30(s, d);
      return;
  }
  ++scenarioPtr.step;
}

// Runs once per action: it starts the motion, the sound and the effects, then leaves phase 40 to
// begin on the next frame.
void scenarioBatExecPhase30(sScenarioSrc *s, sScenarioDst *) {
  sObjWork *u = actor_of(s);
  const s32 arg = s->arg;
  if (s->kind == SRC_ETHER) {
    unitMotSet(u, 32);
    u->cmdWork[0] = 1;
  } else if (s->kind == SRC_ITEM) {
    unitMotSet(u, 39);
    unitWpnMotSet(u, DEFAULT_WEAPON, 0, 51);
  } else if (s->kind == SRC_ATK) {
    const Tech t = tech_of(s);
    const s32 act = t.act(), mot = t.motion();
    if (t.pack() > 0) {
      if (act == 2 || act == 5 || act == 6) {
        // A tech with a special weapon uses slot 2 in place of the slot named by the source.
        const s32 c = dataTid2WepSp(s->tech) ? 2 : arg;
        dataUnitFileLoadMotSp2(u, t.pack(), 4, c, act);
        dataFileLoadWepSp2(u, s->tech);
        unitMotSetEx(u, mot, 4);
        if (act == 5) {
          const UnitPara *p = unit_para(u);
          // Act 5 moves both weapons at once. The first hand's value decides which gets which
          // motion: from 32 up slot 0 takes 4 and slot 1 takes 3, below that the other way round.
          const bool high = p && p->hand[0] >= 32;
          unitWpnMotSet(u, 0, 0, high ? 4 : 3);
          unitWpnMotSet(u, 1, 0, high ? 3 : 4);
        } else {
          unitWpnMotSet(u, c, 1, mot + 2);
        }
      } else {
        // Weapon motions follow the body's by a fixed offset: motion 3 with slot 1 gives weapon
        // motion 5 here, while without a pack the offset is 34 and the weapon gets 37.
        unitMotSetEx(u, mot, arg + 1);
        unitWpnMotSet(u, arg, 0, mot + 2);
      }
      printf("** Mot Pack=%d mot=%d act=%d\n", t.pack(), mot, act);
    } else {
      unitMotSet(u, mot);
      unitWpnMotSet(u, s->tech == 39 ? 1 : arg, 0, mot + 34);
    }
    // Channel 2 reading 0 at the start shows the weapon at once; otherwise scenarioMtd shows it on
    // the frame the channel reads 1.
    if (dataMtdRead(u, 2) == 0) spWepDispOn(s, DEFAULT_WEAPON);
  }
  const s32 sid = sndConvSpid(u, s->kind, s->tech, arg);
  if (sid > 0) sndSeTransPlay(u, sid, sndConvSe(u, s->kind, s->tech));
  each_dst([&](sScenarioDst &d) {
    scenarioEffCall(s, &d);
    // Phase 40 counts hits up from here to find the last one, so a leftover count would misplace
    // the damage number.
    d.hits = 0;
  });
  // The bound is measured from the start of the motion, not from the loading.
  ps = {};
  next_phase(scenarioBatExecPhase40);
}

void scenarioEffCall(sScenarioSrc *s, sScenarioDst *d) {
  sObjWork *u = actor_of(s), *t = scenario_unit(d->unit);
  const UnitPara *up = unit_para(u), *tp = t ? unit_para(t) : nullptr;
  const Tech tech = tech_of(s);
  const s32 act = tech.act();
  const bool item = s->kind == SRC_ITEM;
  // Act 5 starts with slot 0, since its second weapon gets a request of its own below. A
  // special-weapon tech uses slot 2.
  const s32 c = act == 5 ? 0 : (!item && dataTid2WepSp(s->tech)) ? 2 : s->arg;
  EffectRequest r;
  memset(&r, 0, sizeof r);
  r.actor = unit_body(u);
  r.target = t ? unit_body(t) : nullptr;
  r.weapon = item || s->arg < 0 || c > 2 ? nullptr : unit_weapon(u, c);
  r.actorKind = (s16)(up ? up->bodyClass : 0);
  r.targetKind = (s16)(tp ? tp->bodyClass : 0);
  r.actorId = (s16)unit_kind(u);
  r.targetId = (s16)unit_kind(t);
  r.eftNo = (s16)effect_of(s);
  r.reaction = (u16)d->result;
  r.element = (u8)(item ? 0 : calcAtrChg(u, tech.attribute()));
  r.unitFlags = (s16)(tp ? tp->INFO : 0);
  r.gameFlags = (s16)cfEventGet();
  // Set when the target has bit 0x100 of status group 1.
  r.options = (s16)(t && calcStatGet(t, 1, 0x100) ? 1 : 0);
  r.extra = up && s->arg >= 0 && s->arg < 3 ? up->hand[s->arg] : 0;
  if (r.eftNo > 0) pc_log("battle: effect %d of unit %d starts at frame %d", r.eftNo, unit_kind(u), frameCntGet());
  sefCreateEffect(&r);
  // The second weapon's effect is numbered 100 above the first: 300 brings 400. The end checks ask
  // only for the first number.
  if (act == 5 && !item) {
    r.eftNo = (s16)(r.eftNo + 100);
    r.weapon = unit_weapon(u, 1);
    r.extra = up ? up->hand[1] : 0;
    sefCreateEffect(&r);
  }
}

// The unit is both actor and target of its decoration. Numbers of 0 or less create nothing, which
// is how kinds without an effect drop out.
void decoEffCallSub(sObjWork *unit, s32 eftNo) {
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p || eftNo <= 0) return;
  EffectRequest r;
  memset(&r, 0, sizeof r);
  r.actor = r.target = unit_body(unit);
  r.actorKind = r.targetKind = p->bodyClass;
  r.actorId = r.targetId = p->id;
  r.unitFlags = (s16)p->INFO;
  r.eftNo = (s16)eftNo;
  sefCreateEffect(&r);
}

void decoEffCall(sObjWork *unit, s32 kind) {
  // Each row holds a character id and its effects for kinds 0 and 1: id 3 with kind 1 gives 2504.
  // An id not listed gets no effect.
  static const s16 kDecoEff[7][3] = {{1, 2509, 2512}, {2, 2505, 2508}, {3, 2501, 2504}, {4, 2525, 2528},
                                     {5, 2517, 2520}, {6, 2513, 2516}, {7, 2521, 2524}};
  const UnitPara *p = unit ? unit_para(unit) : nullptr;
  if (!p) return;
  s32 eft = 0;
  switch (kind) {
    case 0:
    case 1:
      for (const auto &row : kDecoEff)
        if (row[0] == p->id) eft = row[1 + kind];
      break;
    // The aura goes by body class: 0 and 1 take 2621, 2 takes 2622, 3 and 4 take 2623, and larger
    // classes have none.
    case 100: eft = p->bodyClass <= 1 ? 2621 : p->bodyClass == 2 ? 2622 : p->bodyClass <= 4 ? 2623 : 0; break;
    case 101: eft = 2600; break;
    case 102: eft = 2624; break;
    case 103: eft = 2625; break;
    case 104: eft = SEF_REQ_DEATH; break;
    default: break;
  }
  decoEffCallSub(unit, eft);
}

// Runs every frame while the motion plays. Ordinary actions check their hits in
// scenarioBatExecMain; flow techs wait for the first hit mark, effect hit or motion end and then
// hand over to flowSpecProc until it reports the end.
void scenarioBatExecPhase40(sScenarioSrc *s, sScenarioDst *d) {
  if (scenarioPtr.step > 1) return;
  ++ps.frames;
  sObjWork *u = actor_of(s);
  scenarioMtd(s);
  const Tech t = tech_of(s);
  s32 flow = 0;
  if (s->kind == SRC_ITEM || !(t.flags() & TF_FLOW)) {
    scenarioBatExecMain(s);
  } else if (scenarioPtr.step == 0) {
    sObjWork *first = scenario_unit(d->unit);
    if (unit_mot_ended(u) || calcHitMotChk(u) || (first && sefIsHitActor(unit_body(first)))) {
      flowSpecProcInit(s, d);
      scenarioPtr.step = 1;
    }
  } else {
    flow = flowSpecProc(s, d);
  }
  // The end check comes first because it also puts an item user back into the stand motion, and so
  // that an action that ended by itself never prints the give-up message.
  if (!scenarioSrcEndChk(s, d, flow) && !past_bound(s)) return;
  if (s->kind == SRC_ATK) {
    // The counterpart of phase 30's check: with channel 3 at 0 the weapon is put away now,
    // otherwise scenarioMtd does it when the channel reads 1.
    if (dataMtdRead(u, 3) == 0) spWepDispOff(s, DEFAULT_WEAPON);
    dataFileLoadWepSpEnd(u, s->tech);
  }
  const bool vave = is_vave(u);
  // All three slots are reset, since the action may have moved more than the one named by the
  // source.
  for (s32 slot = 0; slot < 3; ++slot)
    if (unit_weapon(u, slot)) unitWpnMotSet(u, slot, 0, vave ? 5 : 255);
  unitCmdAtkEnd(u);
  next_phase(scenarioBatExecPhase50);
  scenarioBatExecPhase50(s, d);
}

// Says whether phase 40 may end. Items and ethers last as long as their effect, flow techs as long
// as flowSpecProc says, and other attacks as long as their motion, with phase 50 waiting for what
// is left of the effect.
s32 scenarioSrcEndChk(sScenarioSrc *s, sScenarioDst *, s32 flow) {
  sObjWork *u = actor_of(s);
  switch (s->kind) {
    case SRC_ITEM:
      if (unit_mot_ended(u)) unitMotStandSet(u);
      return sefIsFinishEffect(effect_of(s));
    case SRC_ATK: {
      if (tech_of(s).flags() & TF_FLOW) return flow;
      if (!unit_mot_ended(u)) return 0;
      // Without its motion the unit has no hit frames of its own: the
      // attack lasts as long as its effect, whose hit signals time the hits.
      const s32 eft = effect_of(s);
      return !unit_mot_lacked(u) || eft <= 0 || sefIsFinishEffect(eft) ? 1 : 0;
    }
    case SRC_ETHER: return sefIsFinishEffect(effect_of(s));
    default: return 1;
  }
}

void scenarioBatExecMain(sScenarioSrc *s) {
  sObjWork *u = actor_of(s);
  const Tech t = tech_of(s);
  const s32 sid = sndConvSpid(u, s->kind, s->tech, s->arg);
  const s32 hitSe = sndConvHitSe(u, s->kind, s->tech);
  // Read once for all destinations, so a mark in the motion hits every target of the step in the
  // same frame. An effect's hit is asked per target below.
  const bool motHit = calcHitMotChk(u) != 0;
  each_dst([&](sScenarioDst &d) {
    sObjWork *tg = scenario_unit(d.unit);
    if (!tg || unitNoGet(tg) < 0) return;
    sActor *ta = unit_body(tg);
    // This sound follows the effect's own signal and needs no hit on the same frame; hits timed by
    // the motion play theirs further down.
    if (ta && sefIsSeSignal(ta)) sndSePlay(u, sid, hitSe + d.hits);
    if (!motHit && !(ta && sefIsHitActor(ta))) return;
    // An evading target reacts only once, however many hits the tech has. The flag that marks this
    // is cleared again in scenarioBatEnd.
    if (d.reaction == UNIT_CMD_EVA && (tg->flags & UNIT_F_HIT)) return;
    scenarioBatExecDst(s, &d);
    const bool counted = d.reaction != UNIT_CMD_EVA;
    if (counted) {
      sefHitEffect();
      if (motHit) sndSePlay(u, sid, hitSe + d.hits);
    }
    // The count is raised only after this test, so a tech of 3 hits shows its number when the
    // count is 2, on the third hit. An item shows it on the first, and a miss does so at once.
    const bool last = s->kind == SRC_ITEM ? d.hits == 0 : t.hits() == d.hits + 1;
    if (last || d.reaction == UNIT_CMD_EVA) {
      dmgValPut(s, &d);
      if ((u->flags & UNIT_F_CRIT_SHOWN) && !is_enemy(u)) menuCritDispOn(0);
    }
    // Misses are not counted. The count also picks the hit sound: the first hit plays the base
    // number, the second one above it.
    if (counted) ++d.hits;
    tg->flags |= UNIT_F_HIT;
  });
}

// Turns the destination's reaction into a command for the target. The second word depends on the
// reaction: the extra value for damage, the tech for evading, guarding and waking, and for
// recovery and status whether the target is the actor itself. An unknown reaction is logged and
// sends nothing.
void scenarioBatExecDst(sScenarioSrc *s, sScenarioDst *d) {
  sObjWork *t = scenario_unit(d->unit), *u = actor_of(s);
  s32 word;
  switch (d->reaction) {
    case UNIT_CMD_DMG: word = d->extra; break;
    case UNIT_CMD_EVA:
    case UNIT_CMD_DEF:
    case UNIT_CMD_WAKE: word = s->tech; break;
    case UNIT_CMD_REC:
    case UNIT_CMD_STAT: word = t == u ? 1 : 0; break;
    default:
      printf("** scenarioBatExecDst err: %d\n", d->reaction);
      return;
  }
  // Whatever the target was doing is cleared first, so that the reaction does not queue behind it.
  unitCmdClear(t);
  const s32 cmd[OBJ_CMD_WORDS] = {d->reaction, word, s->unit, s->arg, 0};
  unitCmdSet(t, cmd);
}

void scenarioBatExecPhase50(sScenarioSrc *s, sScenarioDst *) {
  ++ps.frames;
  // The motion is over by now, but the effect may run on; the actor's status effects, switched off
  // in phase 10, come back only after it.
  if (!sefIsFinishEffect(effect_of(s)) && !past_bound(s)) return;
  sObjWork *u = actor_of(s);
  const sCamEvent ev = {1, s->tech, u, nullptr};
  camEventExec(&ev);
  statEffOn(u);
  // Once the base reaches the count, scenarioBatExec applies the results in this same frame.
  scenarioBatNext();
}

void dmgValPut(sScenarioSrc *s, sScenarioDst *d) {
  if (!d) return;
  const s32 type = d->result & 0xFF;
  // Type 11 has no number to show.
  if (type == 11) return;
  sObjWork *t = scenario_unit(d->unit), *u = s ? actor_of(s) : nullptr;
  objDmgNumCreate(t, d->value, d->result);
  // A drain also shows the amount on the actor, as HP recovery (2) for types 7 and 8 and as EP
  // recovery (4) for 9 and 10. A status's own damage has no source and so no second number.
  if (u && (type == 7 || type == 8)) objDmgNumCreate(u, d->value, 2);
  if (u && (type == 9 || type == 10)) objDmgNumCreate(u, d->value, 4);
  // The first matching bit wins, so critical and guarded together print as critical. A result of
  // 0x107 with value 50 logs "** CRIT HP DRAIN = 50".
  const char *mark = (d->result & 0x100) ? "CRIT " : (d->result & 0x200) ? "DEF " : (d->result & 0x400) ? "STAT "
                     : (d->result & 0x800) ? "WAKE " : "";
  static const char *const kTypes[11] = {"MISS !\n", "HP DMG = %d\n", "HP REC = %d\n", "EP DMG = %d\n",
                                        "EP REC = %d\n", "STAT SET\n", "STAT REC\n", "HP DRAIN = %d\n",
                                        "HP DRAIN2 = %d\n", "EP DRAIN = %d\n", "EP DRAIN2 = %d\n"};
  printf("** %s", mark);
  if (type >= 0 && type < 11) printf(kTypes[type], d->value);
  else printf("Dmg Type err\n");
}

// Returns 0 only when the tech allows no counter or there is no target; 1 does not mean that one
// took place. An enemy counters with a boost and needs one available. A party member with bit
// 0x800 of status group 7 gets a boost if it can, and otherwise 25 through calcBp.
s32 counterProc(sScenarioSrc *s, sScenarioDst *d) {
  if (!(tech_of(s).flags() & TF_COUNTER)) return 0;
  sObjWork *t = scenario_unit(d->unit);
  if (!t) return 0;
  const bool ok = calcCounter(t, s->tech) != 0;
  if (is_enemy(t)) {
    if (!ok || !calcBoostChk(t, 0)) return 1;
    calcBoost(t, 0);
  } else {
    if (!ok) return 1;
    if (calcStatGet(t, 7, 0x800) && calcBoostChk(t, 0)) calcBoost(t, 0);
    else calcBp(t, 25);
  }
  printf("** Counter =%d\n", unitNoGet(t));
  return 1;
}

// ---- Weapon display.

void transWepInDraw(sActor *w) {
  if (!w) return;
  unitActdraw(w);
  f32 &a = unit_actor_alpha(w);
  a += WEAPON_FADE;
  if (a >= 1.0f) {
    a = 1.0f;
    w->pre_draw = nullptr;
  }
}

void transWepOutDraw(sActor *w) {
  if (!w) return;
  unitActdraw(w);
  f32 &a = unit_actor_alpha(w);
  a -= WEAPON_FADE;
  if (a <= 0.0f) {
    a = 0.0f;
    w->pre_draw = nullptr;
    // Hidden only at the end of the fade; until then the weapon has to stay visible to be drawn at
    // all.
    set_hidden(w, true);
  }
}

void transWepIn(sObjWork *unit, s32 slot) {
  sActor *w = unit && slot >= 0 && slot < 4 ? unit_weapon(unit, slot) : nullptr;
  if (!w) return;
  // A hidden weapon must be shown again before the fade can be seen. Alpha starts at 0 whatever it
  // was, and a fade-out still running loses its hook.
  set_hidden(w, false);
  w->pre_draw = transWepInDraw;
  unit_actor_alpha(w) = 0.0f;
}

void transWepOut(sObjWork *unit, s32 slot) {
  sActor *w = unit && slot >= 0 && slot < 4 ? unit_weapon(unit, slot) : nullptr;
  if (!w) return;
  w->pre_draw = transWepOutDraw;
  unit_actor_alpha(w) = 1.0f;
}

void spWepDispOnSub(sObjWork *unit, s32 slot, s32 fade) {
  if (fade) transWepIn(unit, slot);
  else if (unit && slot >= 0 && slot < 4) set_hidden(unit_weapon(unit, slot), false);
}

void spWepDispOffSub(sObjWork *unit, s32 slot, s32 fade) {
  if (fade) transWepOut(unit, slot);
  else if (unit && slot >= 0 && slot < 4) set_hidden(unit_weapon(unit, slot), true);
}

// Shows the weapon an attack needs, in order of precedence: act 6 fades in the source's slot, a
// special-weapon tech brings out slot 2, and techs 8 and 11 show the source's slot only if it
// holds weapon 12. Other attacks change nothing.
void spWepDispOn(sScenarioSrc *s, s32 slot) {
  sObjWork *u = actor_of(s);
  if (!u) return;
  if (s->kind != SRC_ATK) {
    spWepDispOnSub(u, slot, 0);
    return;
  }
  const s32 w2 = weapon_id(u, 2);
  if (tech_of(s).act() == 6) {
    spWepDispOnSub(u, s->arg, 1);
  } else if (dataTid2WepSp(s->tech)) {
    // Weapons 13 to 16 are set on the body anew and leave the usual weapon in view; others replace
    // it, so the usual slot is hidden.
    if (w2 >= 13 && w2 <= 16) {
      if (sActor *w = unit_weapon(u, 2)) ACT_setArms(w, unit_body(u), 264, 0);
    } else {
      spWepDispOffSub(u, slot, 0);
    }
    spWepDispOnSub(u, 2, 0);
  } else if ((s->tech == 8 || s->tech == 11) && weapon_id(u, s->arg) == 12) {
    spWepDispOnSub(u, s->arg, 0);
  }
}

// Undoes spWepDispOn with the same tests, so a change to one usually needs the same change in the
// other. Weapons 17 and 11 in slot 2 are checked ahead of the special-weapon lookup and fade out
// instead of vanishing.
void spWepDispOff(sScenarioSrc *s, s32 slot) {
  sObjWork *u = actor_of(s);
  if (!u) return;
  if (s->kind != SRC_ATK) {
    spWepDispOffSub(u, slot, 0);
    return;
  }
  const s32 w2 = weapon_id(u, 2);
  if (tech_of(s).act() == 6) {
    spWepDispOffSub(u, s->arg, 1);
  } else if (w2 == 17 || w2 == 11) {
    spWepDispOffSub(u, 2, 1);
  } else if (dataTid2WepSp(s->tech)) {
    if (w2 >= 13 && w2 <= 16) {
      if (sActor *b = unit_body(u)) ACT_setHand(b, 0);
    } else {
      spWepDispOnSub(u, slot, 0);
    }
    spWepDispOffSub(u, 2, 0);
  } else if ((s->tech == 8 || s->tech == 11) && weapon_id(u, s->arg) == 12) {
    spWepDispOffSub(u, s->arg, 0);
  }
}

// Carries out the marks of the current motion frame; each channel acts only when it reads 1.
// Showing comes before hiding, so a weapon marked for both on one frame ends up hidden.
void scenarioMtd(sScenarioSrc *s) {
  sObjWork *u = actor_of(s);
  if (!u) return;
  sActor *b = unit_body(u);
  if (dataMtdRead(u, 2) == 1) spWepDispOn(s, DEFAULT_WEAPON);
  if (dataMtdRead(u, 3) == 1) spWepDispOff(s, DEFAULT_WEAPON);
  if (b && dataMtdRead(u, 4) == 1) ACT_setHand(b, 0);
  if (b && dataMtdRead(u, 5) == 1) ACT_setHand(b, 1);
  if (dataMtdRead(u, 6) == 1) spWepDispOn(s, 1);
  if (dataMtdRead(u, 7) == 1) spWepDispOff(s, 1);
  if (dataMtdRead(u, 8) == 1) hairWindOn(u);
  if (dataMtdRead(u, 9) == 1) hairWindOff(u);
}

// Blows straight along the y axis. The wind is one setting for the whole scene, not for a unit, so
// every call needs a later hairWindOff to stop it and to clear the flag from the other party
// members.
void hairWindOn(sObjWork *unit) {
  const ZglVector wind = {0.0f, 1.0f, 0.0f, 0.03f};
  EXM_SetDirectionalWind(&wind);
  EXM_SetShakePower(1.0f);
  EXM_SetShakeTime(0.75f);
  follow_wind(unit, true);
}

void hairWindOff(sObjWork *unit) {
  EXM_StopWind();
  follow_wind(unit, false);
}

}  // extern "C"
