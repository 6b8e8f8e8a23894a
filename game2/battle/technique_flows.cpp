// The special flows. A special technique without a flow of its own ends
// once its user has no commands left and no effect of it runs; the attack
// run's step bound ends it in any case.
#include "game2/battle/technique_flows.h"

#include <cstring>

#include "game2/battle/batdat.h"
#include "game2/battle/calc_hit.h"
#include "game2/battle/calc_para.h"
#include "game2/battle/cmd_exec.h"
#include "game2/battle/entry.h"
#include "game2/battle/event_queue.h"
#include "game2/battle/pair.h"
#include "game2/battle/script_events.h"
#include "game2/battle/steal_prayer.h"
#include "game2/battle/stock.h"
#include "game2/battle/unit.h"
#include "game2/ui/text_markup.h"
#include "platform/console/log.h"

namespace {

// Starts the special techniques and then steps them until they are over. flowSpecProcInit applies
// the one-off effect, and flowSpecProc is then asked again until it answers non-zero. Both read
// the technique and its user from the action event, and the target from the run's first hit. Flows
// with several stages keep their place in the shared attackStep, which is only moved forward here,
// so it has to be 0 when the stepping starts.
constexpr u8 TEC_SPECIAL_FLOW = 0x01;
constexpr s32 LAST_WITH_FLOW = 758;
constexpr s32 PANEL_X = 20, PANEL_Y = 100;
constexpr s32 WEAK_FACTOR = 21;
constexpr u16 BODY_FIRST = 1u << 9, BODY_SECOND = 1u << 10;
constexpr s32 STEAL_CHANCE = 50, STEAL_AFTER_ANALYSIS = 100;

BattleCalc calc_of(const BattleEvent *e) {
  BattleCalc c;
  memcpy(&c, e->word, sizeof c);
  return c;
}

// The first hit's target of the attack run.
BattleUnit *first_target(const BattleEvent *run) {
  // The word holds the hit's number plus one, so 0 can mean none: a 3 looks up hit 2.
  const s32 h = run ? run->word[1] : 0;
  const BattleEvent *first = h > 0 ? eventQueueFindAttackHit(h - 1) : nullptr;
  if (!first) return nullptr;
  BattleHit hit;
  memcpy(&hit, first->word, sizeof hit);
  // Only the address is compared with the unit table, so a target that has left it gives null and
  // is not read.
  return unitNoGet(hit.target) >= 0 ? hit.target : nullptr;
}

bool transformation(s32 t) { return actionTransformSlotGet(t) != 0; }

}  // namespace

bool tec_has_special_flow(s32 technique) {
  const TecRecord *t = tecRecordGet(technique);
  return t && (t->flags & TEC_SPECIAL_FLOW);
}

extern "C" {

s32 flowSpecProcInit(BattleEvent *event, BattleEvent *action) {
  if (!action) return 1;
  const BattleCalc c = calc_of(action);
  // 0 means not started: the effect has not hit yet. Transformations do not wait for a hit.
  if (!transformation(c.technique) && !attackSefFlag1Check(&c)) return 0;
  if (c.technique > LAST_WITH_FLOW) return 1;
  BattleUnit *target = first_target(event);
  BattleEntry *te = target ? target->entry : nullptr;
  switch (c.technique) {
    case 56: case 707:
      if (te) calcStatResetCha(te);
      break;
    case 676:
      if (c.user && c.user->entry) {
        BattleEntry *ue = c.user->entry;
        ue->status[0] = ue->status[1] = 0;
        // Takes half of the user's own points, rounded down: 101 passes -50, so 51 would be left.
        calcHp(ue, -(ue->hp / 2));
      }
      break;
    case 709:
      if (te) unitLevelAdd(te, 1);
      break;
    case 710:
      calcBc(c.user, 1);
      break;
    case 712: case 758:
      specAnalyzeProc(target);
      break;
    default:
      // A refused transformation still answers 1; only the log line is skipped.
      if (transformation(c.technique) && !unitTransformBegin(c.user, c.technique)) return 1;
      break;
  }
  pc_log("battle: technique %d takes its special flow", (int)c.technique);
  return 1;
}

s32 flowSpecProc(BattleEvent *event, BattleEvent *action) {
  if (!action) return 1;
  const BattleCalc c = calc_of(action);
  const s32 ended = attackEffectsFinished(&c);
  switch (c.technique) {
    case 56: case 676: case 707: case 709: case 710:
      return ended;
    case 708:
      if (attackStep == 0) {
        if (!ended) return 0;
        specInoriProc();
        attackStep = 1;
        // Answers 0 in the step that does the work, so the message check first runs a step later.
        return 0;
      }
      return battleMsgEndChk();
    case 712:
      return !analyzePanelIsActive();
    case 713:
      if (attackStep == 0) {
        if (!ended) return 0;
        specNusumuProc(first_target(event), STEAL_CHANCE);
        attackStep = 1;
        return 0;
      }
      return battleMsgEndChk();
    case 758:
      // Three stages: the panel opened at the start closes, the steal runs once, then its messages
      // end.
      if (attackStep == 0) {
        if (!analyzePanelIsActive()) attackStep = 1;
        return 0;
      }
      if (attackStep == 1) {
        specNusumuProc(first_target(event), STEAL_AFTER_ANALYSIS);
        attackStep = 2;
        return 0;
      }
      return battleMsgEndChk();
    default:
      if (transformation(c.technique)) return unitTransformStep(action, ended);
      // No end of its own: when its motions and effects are over.
      return ended && (!c.user || c.user->cmd.last < 0);
  }
}

void specAnalyzeProc(BattleUnit *unit) {
  const BattleEntry *e = unit ? unit->entry : nullptr;
  if (!e) return;
  // Zeroed first, so a unit without a reward record shows zeros there.
  AnalyzeRecord r = {};
  r.hp = e->hp;
  r.maxHp = e->record.maxHp;
  r.ep = e->ep;
  r.maxEp = e->record.maxEp;
  if (const EnemyRewardRecord *w = enemyRewardRecordGet(e->key)) {
    r.exp = w->experience;
    r.sPt = w->second;
    r.cPt = w->third;
    r.rareItem = w->rareIndex;
    r.item = w->commonIndex;
    r.rareKind = w->rareCategory;
    r.itemKind = w->commonCategory;
  }
  r.weakAttack = (e->record.flags & BODY_FIRST) ? 1 : (e->record.flags & BODY_SECOND) ? 2 : 0;
  // Bit i stands for element i: factors of 21 at 0 and 3 give 9, while a 20 sets nothing.
  for (s32 i = 0; i < 8; ++i)
    if (e->record.elementFactor[i] >= WEAK_FACTOR) r.weakness |= (u8)(1u << i);
  analyzePanelStart(PANEL_X, PANEL_Y, &r);
}
}
