/*
 * Turns pad presses into at most one key command per step for a unit, through a state machine kept
 * in the shared tgtSelectState. From the top level a press either starts a combo, which keyCmdGet
 * drives, or opens the command panel, whose choice leads on to a list, an aim, a position or a
 * member state. A list leaves its pick in pickedEntry and its technique in chosenTechnique for the
 * aim, and the confirming step writes the command number to keyCommand. FINISH then reports
 * KEY_FINISHED one step later and returns to the top. keyCommand has to be read after each call,
 * since the next call clears it.
 */
#include "game2/battle/man_input.h"

#include "game2/battle/batdat.h"
#include "game2/battle/calc_item.h"
#include "game2/battle/choice_menu.h"
#include "game2/battle/entry.h"
#include "game2/battle/hud_panels.h"
#include "game2/battle/key_cmd.h"
#include "game2/battle/script_events.h"
#include "game2/battle/turn.h"
#include "game2/battle/unit.h"
#include "game2/engine/sound.h"
#include "platform/console/log.h"

namespace {

// Values of W.manualState, which lasts from step to step. No state has the number 17, so man_step
// treats it like any unknown value and goes back to TOP.
enum State {
  TOP = 0, COMBO = 1, OPEN_PANEL = 2, PANEL = 3, FINISH = 4, ESCAPE = 5, TEC_LIST = 6, TEC_AIM = 7, PAIRED_LIST = 8,
  ITEM_LIST = 9, ITEM_AIM = 10, LEVEL_LIST = 11, LEVEL_AIM = 12, TGT_LIST = 13, TGT_AIM = 14, PAIR_LIST = 15,
  PAIR_AIM = 16, POSITION = 18, MEMBER_LIST = 19, EVENT = 20,
};
constexpr s32 EVENT_PANEL_OPEN = 9, EVENT_PANEL_CLOSE = 10;

TgtSelectState &W = tgtSelectState;

void sound(u32 code) { seVoiceStartDefault(code); }
// Changes the state alone; the caller still has to close its own menu or hide its target cursor.
void back(s32 state) {
  sound(SE_MAN_BACK);
  W.manualState = state;
}
void accept() { sound(SE_MAN_ACCEPT); }
void refuse() { sound(SE_MAN_REFUSE); }

u32 aim_flags() {
  const TecRecord *t = static_cast<const TecRecord *>(W.chosenTechnique);
  return t ? t->targetFlags : 0;
}

// Opens the target choice for a record's technique.
void aim_open(s32 technique, s32 state) {
  // A technique without a record leaves this null, and aim_flags then gives 0 instead of reading
  // through it.
  W.chosenTechnique = tecRecordGet(technique);
  curSelGrpSet(-1, aim_flags());
  W.manualState = state;
}

// One step of the target cursor, starting from the current target. When dataSelectedGet finds no
// unit the earlier target stays, and it is shown again either way.
void aim_step(BattleUnit *unit) {
  const u32 flags = aim_flags();
  BattleUnit *t = tgtUnitGet();
  curTgtProcInit(t, unit, flags);
  curTgtProc(t, flags);
  if (BattleUnit *s = dataSelectedGet(flags)) tgtUnitSet(s);
  dataTargetShow(tgtUnitGet(), flags);
}

// An id without a record becomes technique 0, as in the other technique lookups below.
s32 ether_technique(s32 id) { return etherRecordGet(id) ? etherRecordGet(id)->technique : 0; }

// Shared by both ways out of the panel, the menu press and a choice, so the script gets its close
// event in either case.
void panel_closed(BattleUnit *unit) {
  menuWepSpPanelHide();
  unitScriptEventSend(unit, EVENT_PANEL_CLOSE, unitNoGet(tgtUnitGet()), 0);
  enemyCursorTextRemove();
}

// Each number from 11 to 19 comes back as keyCommand once its branch is carried through: 13 opens
// the item list, and ITEM_AIM later reports 13. Any other number goes straight to FINISH, so
// KEY_FINISHED follows with no command before it.
void panel_choice(BattleUnit *unit, s32 s) {
  panel_closed(unit);
  switch (s) {
    case 11: W.manualState = ESCAPE; break;
    case 12: choiceMenuOpenTecs(unit), W.manualState = TEC_LIST; break;
    case 13: choiceMenuOpenItems(unit), W.manualState = ITEM_LIST; break;
    case 14: choiceMenuOpenPairs(unit), W.manualState = PAIR_LIST; break;
    case 15:
      curSelGrpSet(0, 0);
      curPosProcInit(unit);
      W.manualState = POSITION;
      break;
    case 16:
      menuTargetListCursorReset();
      menuTargetListShow();
      W.manualState = MEMBER_LIST;
      break;
    case 17: choiceMenuOpenLevels(unit), W.manualState = LEVEL_LIST; break;
    case 18: W.manualState = EVENT; break;
    case 19: choiceMenuOpenTgtIds(unit), W.manualState = TGT_LIST; break;
    default: W.manualState = FINISH; break;
  }
}

// A list state: the pick confirmed opens its aim, menu goes back.
struct ListStep {
  s32 (*pick)(BattleUnit *unit);
  s32 (*technique)(s32 id);
  // list_step calls this just when backTo is TEC_LIST; with OPEN_PANEL the next step opens the
  // panel by itself.
  s32 (*reopen)(BattleUnit *unit);
  void (*close)();
  s32 aim, backTo;
};

s32 tec_pick(BattleUnit *) { return tecMenuPick(); }
s32 item_pick(BattleUnit *) { return itemMenuPick(); }
s32 item_technique(s32 id) { return usableItemRecordGet(id) ? usableItemRecordGet(id)->technique : 0; }
s32 level_technique(s32 id) { return attackLevelRecordGet(id) ? attackLevelRecordGet(id)->technique : 0; }
s32 target_technique(s32 id) { return attackTargetRecordGet(id) ? attackTargetRecordGet(id)->technique : 0; }
s32 pair_technique(s32 id) { return pairLinkGet(id) ? pairLinkGet(id)->technique : 0; }

const ListStep kItemList = {item_pick, item_technique, choiceMenuOpenItems, choiceMenuTextClose, ITEM_AIM, OPEN_PANEL};
const ListStep kLevelList = {levelMenuPick, level_technique, choiceMenuOpenLevels, levelMenuClose, LEVEL_AIM, OPEN_PANEL};
const ListStep kTgtList = {tgtIdMenuPick, target_technique, choiceMenuOpenTgtIds, tgtIdMenuClose, TGT_AIM, OPEN_PANEL};
const ListStep kPairList = {pairMenuPick, pair_technique, choiceMenuOpenPairs, pairMenuClose, PAIR_AIM, OPEN_PANEL};
// This list hangs below the technique list, so menu returns there and not to the panel. Its
// confirm shares TEC_AIM: the command is 12, and menu in that aim also leads to the technique
// list, not back here.
const ListStep kPairedList = {pairedMenuPick, ether_technique, choiceMenuOpenTecs, enemyCursorClose, TEC_AIM, TEC_LIST};

void list_step(BattleUnit *unit, const ListStep &l, u16 pressed) {
  // pickedEntry follows the list's pick at each step, pressed or not, because the aim states still
  // need it after the list is closed.
  const s32 picked = l.pick(unit);
  W.pickedEntry = picked;
  if (pressed & MAN_CONFIRM) {
    // A pick of 0 is no entry: the press is refused and the list stays open.
    if (!picked) return refuse();
    accept();
    l.close();
    aim_open(l.technique(picked), l.aim);
  } else if (pressed & MAN_MENU) {
    back(l.backTo);
    l.close();
    if (l.backTo == TEC_LIST) l.reopen(unit);
  }
}

// An aim state: confirm gives `key` (when `ok` allows it), menu reopens the list.
void aim_state(BattleUnit *unit, u16 pressed, s32 key, s32 listState, s32 (*reopen)(BattleUnit *), bool ok = true) {
  // The cursor step shows the target even on the step that leaves the aim, so dataTargetHide has
  // to come after it.
  aim_step(unit);
  if (pressed & MAN_CONFIRM) {
    if (!ok) return refuse();
    accept();
    dataTargetHide();
    W.manualState = FINISH;
    W.keyCommand = key;
  } else if (pressed & MAN_MENU) {
    back(listState);
    reopen(unit);
    dataTargetHide();
  }
}

// A missing record counts as not applying, which makes the aim refuse the confirm.
bool level_applies(BattleUnit *unit) {
  const AttackLevelRecord *r = attackLevelRecordGet(W.pickedEntry);
  return r && battleEffectApplies(unit, r->technique, tgtUnitGet());
}

void man_step(BattleUnit *unit);

}  // namespace

extern "C" {

void manInput(BattleUnit *unit) {
  man_step(unit);
  const s32 k = W.keyCommand;
  if (k != 0 && k != KEY_REFUSED && k != KEY_FINISHED) pc_log("battle: unit %d key command %d", (int)unitNoGet(unit), (int)k);
}
}

namespace {

void man_step(BattleUnit *unit) {
  // The old command is kept before the field is cleared. A step that gave 0 or a refusal leaves
  // the earlier lastKeyCommand in place.
  if (W.keyCommand != 0 && W.keyCommand != KEY_REFUSED) W.lastKeyCommand = W.keyCommand;
  W.keyCommand = 0;
  const u16 pressed = dataPadRead(1);
  switch (W.manualState) {
    case TOP:
      // Menu wins over a combo key in the same step. The break leaves this switch with OPEN_PANEL
      // set, so the panel is opened below within the same step.
      if (pressed & MAN_MENU) {
        W.manualState = OPEN_PANEL;
        W.inputMode = 2;
        menuWepSpPanelReset();
        dataTargetHide();
        break;
      }
      W.keyCommand = keyCmdGet(unit);
      // The command that starts the combo is already reported in this step; COMBO takes over from
      // the next one.
      if (W.keyCommand != 0 && W.keyCommand != KEY_REFUSED) {
        W.manualState = COMBO;
        dataTargetHide();
      }
      return;
    case COMBO:
      W.keyCommand = keyCmdGet(unit);
      // KEY_FINISHED alone ends the combo; 0 or a refusal keeps the state for the next step.
      if (W.keyCommand == KEY_FINISHED) {
        W.manualState = TOP;
        keyBuffClearUnit(unit);
      }
      return;
    default: break;
  }
  // The press that opened the panel does not close it again.
  bool menu = pressed & MAN_MENU;
  // Also reached one step after a list, the position or the member choice went back, as back()
  // only sets the state.
  if (W.manualState == OPEN_PANEL) {
    menuWepSpPanelShow();
    dataTargetHide();
    sound(SE_MAN_PANEL_OPEN);
    unitScriptEventSend(unit, EVENT_PANEL_OPEN, unitNoGet(tgtUnitGet()), 0);
    statusLineOpen(unit);
    W.manualState = PANEL;
    menu = false;
  }
  switch (W.manualState) {
    case PANEL: {
      if (menu) {
        W.inputMode = 1;
        W.manualState = TOP;
        sound(SE_MAN_PANEL_CLOSE);
        panel_closed(unit);
        return;
      }
      const s32 s = menuWepSpPanelUpdate(unit);
      // 0 means nothing is chosen yet. A refusal is passed on to the caller, and the panel stays
      // open in both cases.
      if (s == 0 || s == KEY_REFUSED) {
        statusLineStep(unit);
        W.keyCommand = s;
        return;
      }
      panel_choice(unit, s);
      return;
    }
    case FINISH:
      W.manualState = TOP;
      menuWepSpPanelReset();
      dataObjHide();
      W.keyCommand = KEY_FINISHED;
      return;
    // Needs no press: the panel's choice takes one step, the next reports 11 and the one after
    // that KEY_FINISHED. EVENT runs the same way with 18.
    case ESCAPE:
      W.manualState = FINISH;
      W.keyCommand = 11;
      return;
    case EVENT:
      W.manualState = FINISH;
      W.keyCommand = 18;
      return;
    case TEC_LIST: {
      const s32 picked = tecMenuPick();
      W.pickedEntry = picked;
      s32 paired[CHOICE_LIST_ENTRIES];
      if (pressed & MAN_CONFIRM) {
        if (!picked) return refuse();
        accept();
        tecMenuClose();
        aim_open(ether_technique(picked), TEC_AIM);
      } else if (pressed & MAN_PAIRED) {
        // Only the count of paired records matters here, and a pick of 0 is refused before they
        // are looked up.
        if (!picked || calcPairedRecords(unit, picked, paired) <= 0) return refuse();
        accept();
        tecMenuClose();
        choiceMenuOpenPaired(unit);
        W.manualState = PAIRED_LIST;
      } else if (pressed & MAN_MENU) {
        back(OPEN_PANEL);
        tecMenuClose();
      }
      return;
    }
    case TEC_AIM: return aim_state(unit, pressed, 12, TEC_LIST, choiceMenuOpenTecs);
    case PAIRED_LIST: return list_step(unit, kPairedList, pressed);
    case ITEM_LIST: return list_step(unit, kItemList, pressed);
    case ITEM_AIM:
      // The flow of aim_state written out, because the confirm must also take the item from the
      // box. Going back with menu costs no item.
      aim_step(unit);
      if (pressed & MAN_CONFIRM) {
        accept();
        dataBoxDecCategory1(W.pickedEntry);  // the item leaves the box now
        dataTargetHide();
        W.manualState = FINISH;
        W.keyCommand = 13;
      } else if (pressed & MAN_MENU) {
        back(ITEM_LIST);
        choiceMenuOpenItems(unit);
        dataTargetHide();
      }
      return;
    case LEVEL_LIST: return list_step(unit, kLevelList, pressed);
    case LEVEL_AIM: return aim_state(unit, pressed, 17, LEVEL_LIST, choiceMenuOpenLevels, level_applies(unit));
    case TGT_LIST: return list_step(unit, kTgtList, pressed);
    case TGT_AIM: {
      const bool confirm = pressed & MAN_CONFIRM;
      aim_state(unit, pressed, 19, TGT_LIST, choiceMenuOpenTgtIds);
      const AttackTargetRecord *r = attackTargetRecordGet(W.pickedEntry);
      // The cost is taken on the confirming step, which this aim never refuses. pickedEntry still
      // names the record: an actionLevel of 2 adds -2 to the user's level.
      if (confirm && r && unit && unit->entry) unitLevelAdd(unit->entry, -(s32)r->actionLevel);
      return;
    }
    case PAIR_LIST: return list_step(unit, kPairList, pressed);
    case PAIR_AIM: return aim_state(unit, pressed, 14, PAIR_LIST, choiceMenuOpenPairs);
    case POSITION: {
      curSelGrpSet(0, 0);
      // -1 is what pickedEntry gets on confirm when curPosProc writes no position.
      s32 position = -1;
      curPosProc(unit, &position);
      dataObjShow();
      if (pressed & MAN_CONFIRM) {
        accept();
        W.pickedEntry = position;
        W.manualState = FINISH;
        W.keyCommand = 15;
      } else if (pressed & MAN_MENU) {
        back(OPEN_PANEL);
      }
      return;
    }
    case MEMBER_LIST: {
      // Read at each step, but unlike the lists' picks it reaches pickedEntry only on confirm.
      const s32 member = menuTargetListUpdate(unit);
      if (pressed & MAN_CONFIRM) {
        accept();
        menuTargetListHide();
        W.pickedEntry = member;
        W.manualState = FINISH;
        W.keyCommand = 16;
      } else if (pressed & MAN_MENU) {
        menuTargetListHide();
        back(OPEN_PANEL);
      }
      return;
    }
    default:
      W.manualState = TOP;  // an unknown state goes back to the top level
      return;
  }
}

}  // namespace
