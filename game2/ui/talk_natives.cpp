/*
 * Lets scripts hold conversations: natives read their arguments from the VM, build a message or
 * open a menu, shop list or number entry, and poll it for its result. A message is put together in
 * the one static buffer talk_text and handed to the message window while the speaker and the
 * object talked to are posed. A native that must wait sets *block and opens nothing on that call.
 * Script arguments count from 1, and scriptRegisterNatives hands the three method tables to the
 * script system.
 */
#include "game2/ui/talk_natives.h"

#include <cstdio>
#include <cstring>

#include "game2/battle/batdat.h"
#include "game2/engine/math.h"
#include "game2/engine/pad.h"
#include "game2/engine/sound.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/quest_path.h"
#include "game2/menu/treasure_list.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_native.h"
#include "game2/ui/msg_window.h"
#include "game2/ui/panel.h"
#include "game2/ui/talk_window.h"
#include "game2/ui/text_box.h"
#include "platform/console/env.h"
#include "platform/console/log.h"

namespace {

constexpr f32 HALF_PI = 1.5707964f;

char talk_text[TALK_TEXT_BYTES];
s32 log_flag = -1;
const char *shop_names[TALK_SHOP_ROWS];

s32 count(SbThread *t) { return VM_PLUGIN_CNT_GET(t); }

// The script's error jump unless the count fits.
bool count_is(SbThread *t, s32 n) {
  if (count(t) == n) return true;
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return false;
}
bool count_at_least(SbThread *t, s32 n) {
  if (count(t) >= n) return true;
  sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
  return false;
}

bool is_text(SbThread *t, s32 i) { return (vmArgGetHigh(t, i) & 0xFF) == SB_TAG_TEXT; }

// Appends within the text buffer; false once it is full (the rest is cut
// before a two-byte character).
struct TextOut {
  // Starts at the front of talk_text without clearing it, so whoever makes one must set
  // talk_text[0] to 0, or a message that puts nothing in would keep the previous text.
  char *p = talk_text;
  bool cut = false;
  bool put(const char *s, size_t n) {
    // One byte is kept back for the terminator: the empty 2048-byte buffer has room for 2047. A
    // piece goes in whole or not at all, so a number is never split.
    const size_t room = (size_t)(talk_text + sizeof talk_text - 1 - p);
    if (n > room) {
      cut = true;
      return false;
    }
    memcpy(p, s, n);
    p += n;
    *p = 0;
    return true;
  }
};

// A text with "%d" (and "%s") replaced by the values in order.
void put_with_values(TextOut &o, const char *text, const s32 *values, s32 nvalues, s32 *used) {
  for (const char *s = text; *s && !o.cut;) {
    if (s[0] == '%' && (s[1] == 'd' || s[1] == 's')) {
      char num[16];
      // Both escapes print a decimal number, and one with no value left prints 0: with the single
      // value 5, "%d of %d" becomes "5 of 0".
      snprintf(num, sizeof num, "%d", (int)(*used < nvalues ? values[*used] : 0));
      ++*used;
      o.put(num, strlen(num));
      s += 2;
      continue;
    }
    const size_t n = (u8)*s >= 0x80 && s[1] ? 2 : 1;  // a two-byte character whole
    o.put(s, n);
    s += n;
  }
}

// The message's text from argument `at` (a key, or an array of keys up to
// "NULL") with the values from argument `at` + 1 on.
void build_text(SbThread *t, s32 at) {
  s32 values[MSG_TEXT_ARGS] = {};
  s32 nvalues = 0;
  for (s32 i = at + 1; i <= count(t) && nvalues < MSG_TEXT_ARGS; ++i) values[nvalues++] = vmArgGet(t, i);
  TextOut o;
  talk_text[0] = 0;
  // Shared by all lines of an array text, so the second line's first escape takes the value after
  // the last one used by the first line.
  s32 used = 0;
  if (is_text(t, at)) {
    if (const char *s = vmKeyedEntryGet(t, vmArgGet(t, at))) put_with_values(o, s, values, nvalues, &used);
  } else {
    const s32 first = vmArgGet(t, at);
    for (s32 j = 0; j < TALK_ARRAY_KEYS && !o.cut; ++j) {
      const s32 key = *vmEntryGet(t, first + j);
      // A fault means the key just read is worthless, so this test comes before the key is looked
      // up.
      if (t->fault) break;
      const char *s = vmKeyedEntryGet(t, key);
      if (!s || !strcmp(s, "NULL")) break;
      put_with_values(o, s, values, nvalues, &used);
    }
  }
  if (o.cut) PC_LOG_ONCE("talk: a message longer than %d bytes is cut", TALK_TEXT_BYTES - 1);
}

// A message of the built text on the current field object, slot flags given.
void start_message(s32 slot_flags) {
  if (talk_log_on()) pc_log("talk: message \"%.120s\"", talk_text);
  msgBegin();
  if (talk_text[0]) msgWindowSetScriptText(talk_text);
  // The slot flags go in before mapObjectFaceActive, which asks the current slot whether the
  // object may turn or must keep its pose.
  msgSlotSet(msgSlotCurrent(), slot_flags);
  UwamonoRecord *self = uwamonoCurrentRecord();
  mapObjectBeginMessage(self);
  mapObjectFaceActive(self);
}

// While the message window works (or has more text) the native waits.
bool window_working() { return msgWindowBusy() || msgWindowHasMore(); }
bool confirm_new() { return (PadData[0].pressed & ZGL_PAD_CIRCLE) != 0; }

s32 talk_check(SbThread *, s32 *) {
  // Reading uses the result up, even when the window is busy or the search flag is set: the script
  // then gets -1 and the value is gone.
  const s32 r = talkResult;
  talkResult = -1;
  if (msgWindowBusy() || (gameWork.flags & GAME_FLAG_SEARCH)) return -1;
  return r;
}

s32 talk_reset(SbThread *, s32 *) {
  talkResult = -1;
  return 1;
}

s32 talk_smsg(SbThread *t, s32 *) {
  if (!count_at_least(t, 1)) return 0;
  build_text(t, 1);
  start_message(0);
  return 1;
}

s32 talk_msg_dtl(SbThread *t, s32 *) {
  if (!count_at_least(t, 2)) return 0;
  const s32 flags = vmArgGet(t, 1);
  build_text(t, 2);
  start_message(flags);
  return 1;
}

s32 talk_win_close(SbThread *, s32 *) {
  msgWindowCloseForTalk();
  return 1;
}

s32 talk_resume(SbThread *, s32 *) {
  if (CursorBufferEntry *e = cursorBufferGetCurrent()) cursorBufferUpdateEntry(e);
  return 1;
}

s32 talk_nothing(SbThread *, s32 *) { return 1; }

s32 talk_is_disp_msg(SbThread *, s32 *) { return msgWindowInUse() ? 1 : 0; }

s32 talk_wait(SbThread *, s32 *block) {
  if (msgWindowInUse()) *block = 1;
  return 1;
}

s32 talk_menu_add_item(SbThread *t, s32 *block) {
  if (!count_is(t, 2)) return 0;
  if (!is_text(t, 2)) {
    sbSlotJumpRequest(t, SB_KEY_BAD_ARGUMENTS);
    return 0;
  }
  // The menu follows a message, so it waits until that message has no more to show and circle is
  // newly pressed. Nothing is changed before this test passes, so the call can be repeated frame
  // after frame.
  if (window_working() || !confirm_new()) {
    *block = 1;
    return 0;
  }
  const char *s = vmKeyedEntryGet(t, vmArgGet(t, 2));
  msgWindowOpenText(s ? s : "");
  gameWork.flags |= GAME_FLAG_MESSAGE;
  if (talk_log_on()) pc_log("talk: menu opened, %d lines", (int)textCountLinesOf(s ? s : ""));
  return 1;
}

s32 talk_menu_get_result(SbThread *t, s32 *block) {
  if (!count_is(t, 1)) return 0;
  const s32 r = msgPollSelect();
  // The poll counts items from 0 and is negative until one is chosen; the script counts from 1, so
  // a poll of 2 returns 3.
  if (r < 0) {
    *block = 1;
    return 0;
  }
  if (talk_log_on()) pc_log("talk: menu chose item %d", (int)(r + 1));
  return r + 1;
}

s32 talk_menu_dept_quest(SbThread *t, s32 *block) {
  if (!count_is(t, 4)) return 0;
  if (window_working()) {
    *block = 1;
    return 0;
  }
  const s32 items = vmArgGet(t, 1), costs = vmArgGet(t, 2), kind = vmArgGet(t, 4);
  msgResetBalances();
  msgSetMode(kind ? 1 : 0);
  // kind picks both the window mode and the data box category: 0 gives mode 0 and category 1, any
  // other value mode 1 and category 2.
  const s32 category = kind ? 2 : 1;
  // All TALK_SHOP_ROWS entries of both arrays are read, so the script must supply that many even
  // for a short list. Row j is number j + 1 in the data box.
  for (s32 j = 0; j < TALK_SHOP_ROWS; ++j) {
    const char *name = vmKeyedEntryGet(t, *vmEntryGet(t, items + j));
    const s32 cost = *vmEntryGet(t, costs + j);
    if (t->fault) return 0;  // the arrays run past the image: the thread ends
    shop_names[j] = name;
    msgSetItemName(j, name);
    msgSetItemCost(j, cost);
    msgSetItemCount(j, dataBoxChk(category, j + 1));
  }
  msgWindowBindTables();
  gameWork.flags |= GAME_FLAG_MESSAGE;
  if (talk_log_on()) pc_log("talk: shop opened, mode %d", (int)(kind ? 1 : 0));
  return 1;
}

s32 talk_menu_dept_get_result(SbThread *, s32 *block) {
  const s32 r = msgSaleUpdate();
  if (r < 0) *block = 1;
  else if (talk_log_on()) pc_log("talk: shop closed, balance %d", (int)r);
  return r;
}

s32 talk_slot_win_open(SbThread *t, s32 *block) {
  if (!count_is(t, 2)) return 0;
  if (window_working() || !confirm_new()) {
    *block = 1;
    return 0;
  }
  msgChoiceOpen(vmArgGet(t, 1), vmArgGet(t, 2));
  gameWork.flags |= GAME_FLAG_MESSAGE;
  if (talk_log_on()) pc_log("talk: number entry opened at %d, %d digits", (int)vmArgGet(t, 1), (int)vmArgGet(t, 2));
  return 1;
}

s32 talk_slot_win_get_result(SbThread *, s32 *block) {
  // Here -1 alone means still open, while the shop's poll above treats any negative number so.
  const s32 r = msgChoicePoll();
  if (r == -1) *block = 1;
  else if (talk_log_on()) pc_log("talk: number entered %d", (int)r);
  return r;
}

s32 set_quest_flag(SbThread *t, s32 *) {
  if (!count_is(t, 2)) return 0;
  // Scripts number quests from 1 and the flags start at 0, so quest 1 is flag 0; citizen flags and
  // segment addresses shift the same way.
  questFlagSet(vmArgGet(t, 1) - 1, vmArgGet(t, 2));
  if (talk_log_on()) pc_log("talk: quest %d set to %d", (int)vmArgGet(t, 1), (int)questFlagGet(vmArgGet(t, 1) - 1));
  return 1;
}

s32 get_quest_flag(SbThread *t, s32 *) {
  if (!count_is(t, 1)) return 0;
  return questFlagGet(vmArgGet(t, 1) - 1);
}

s32 set_citizen_flag(SbThread *t, s32 *) {
  if (!count_is(t, 2)) return 0;
  citizenFlagSet(vmArgGet(t, 1) - 1, vmArgGet(t, 2));
  return 1;
}

s32 get_citizen_flag(SbThread *t, s32 *) {
  if (!count_is(t, 1)) return 0;
  return yg2PathGetCitizenFlag(vmArgGet(t, 1) - 1);
}

s32 seg_addr_on_message(SbThread *t, s32 *) {
  if (!count_is(t, 2)) return 0;
  const s32 n = vmArgGet(t, 1), state = vmArgGet(t, 2);
  // The state is stored whatever it is; one other than 1, 2 or 3 gives an empty text, and the
  // message is begun all the same.
  segSetAddrOn(n - 1, state);
  const char *text = "";
  switch (state) {
    case 2: text = "\"Segment Address No. %d\" is written on the door."; break;
    case 3:
      seVoiceStartDefault(SEG_SOUND_DECODED);
      text = "Segment Address No. %d decoded!";
      break;
    case 1:
      seVoiceStartDefault(SEG_SOUND_FOUND);
      text = "You found Segment Address No. %d!";
      break;
    default: break;
  }
  TextOut o;
  talk_text[0] = 0;
  s32 used = 0;
  // The text shows the script's own number: n = 7 with state 1 is stored at index 6 and reads "You
  // found Segment Address No. 7!".
  put_with_values(o, text, &n, 1, &used);
  UwamonoRecord *self = uwamonoCurrentRecord();
  mapObjectBeginMessage(self);
  msgBegin();
  if (talk_text[0]) msgWindowSetScriptText(talk_text);
  msgSlotSet(msgSlotCurrent(), 0);
  return 1;
}

s32 seg_addr_on_get_flag(SbThread *t, s32 *) {
  if (!count_is(t, 1)) return 0;
  return segGetAddrOn(vmArgGet(t, 1) - 1);
}

void blend_local_mode(ZorvActor *a, s32 mode) {
  ZorvActorSetBlendLocal(a);
  ZorvActorSetMode(a, mode);
}

}  // namespace

extern "C" {

const char talkModuleName[] = "talk";
// The row of null pointers ends the table and is counted in its size, so a new method needs a new
// size here and in the header. enableFlags and disableFlags are accepted and do nothing.
const SbNativeMethod talkNativeTable[17] = {
    {"check", talk_check},
    {"reset", talk_reset},
    {"smsg", talk_smsg},
    {"msgDtl", talk_msg_dtl},
    {"winClose", talk_win_close},
    {"resume", talk_resume},
    {"enableFlags", talk_nothing},
    {"disableFlags", talk_nothing},
    {"isDispMsg", talk_is_disp_msg},
    {"wait", talk_wait},
    {"menuAddItem", talk_menu_add_item},
    {"menuGetResult", talk_menu_get_result},
    {"menuDeptQuest", talk_menu_dept_quest},
    {"menuDeptGetResult", talk_menu_dept_get_result},
    {"slotWinOpen", talk_slot_win_open},
    {"slotWinGetResult", talk_slot_win_get_result},
    {nullptr, nullptr},
};
const SbNativeMethod g2pathNativeTable[5] = {
    {"setQuestFlag", set_quest_flag},
    {"getQuestFlag", get_quest_flag},
    {"setCitizenFlag", set_citizen_flag},
    {"getCitizenFlag", get_citizen_flag},
    {nullptr, nullptr},
};
const SbNativeMethod segNativeTable[3] = {
    {"addrOn", seg_addr_on_message},
    {"getAddrOn", seg_addr_on_get_flag},
    {nullptr, nullptr},
};

void scriptRegisterNatives(void) {
  sbNativeOwnerAdd(talkModuleName, talkNativeTable);
  sbNativeOwnerAdd("g2path", g2pathNativeTable);
  sbNativeOwnerAdd("seg", segNativeTable);
}

void mapObjectSetActive(UwamonoRecord *object, s32 active) {
  // Clearing works only for the object that is active now, so one that leaves late cannot wipe the
  // mark of its successor.
  if (active)
    mapActiveObject = object;
  else if (mapActiveObject == object)
    mapActiveObject = nullptr;
}

void mapObjectClearTalkFlags(UwamonoRecord *object) {
  if (object) object->flags &= ~TALK_FACED_FLAGS;
}

void mapObjectBeginMessage(UwamonoRecord *object) {
  if (!object) return;
  if (object->actor) blend_local_mode(object->actor, 0);
  gameWork.flags |= GAME_FLAG_MESSAGE;
}

void mapObjectFaceActive(UwamonoRecord *object) {
  UwamonoRecord *other = (UwamonoRecord *)mapActiveObject;
  // With either side missing the active object is not forgotten and stays set for a later message.
  if (!object || !other) return;
  other->flags |= TALK_FACED_FLAGS;
  if (ZorvActor *a = other->actor) {
    if (!msgSlotTestCurrent(TALK_SLOT_NO_TURN)) {
      const f32 yaw =
          HALF_PI - zglAtan2Angle(object->position.x - other->position.x, object->position.z - other->position.z);
      a->rotation[1] = yaw;
      other->rotation.y = yaw;
    }
    // The record keeps no talk motion of its own: the one it has plays on.
    if (!msgSlotTestCurrent(TALK_SLOT_KEEP_POSE)) ZorvActorSetBlendLocal(a);
  }
  // Used up here, so the next message turns nobody until mapObjectSetActive names an object again.
  mapActiveObject = nullptr;
}
}

const char *talk_natives_text(void) { return talk_text; }

bool talk_log_on(void) {
  if (log_flag < 0) log_flag = pc_env_flag("ZORV_PC_FIELD_LOG") ? 1 : 0;
  return log_flag == 1;
}

void talk_log_window(const MessageSlot *s, u32 before) {
  if (!s || !talk_log_on()) return;
  const u32 now = s->flags;
  if ((now & MSG_OPENING) && s->counter == 1) pc_log("talk: window opening at %d, %d (%d x %d)", (int)s->x, (int)s->y, (int)s->width, (int)s->height);
  if ((now & MSG_SHOWN) && !(before & MSG_SHOWN)) {
    const char *name = s->text.speaker;
    // The name runs up to ']'; without one it is logged as empty.
    const char *end = name ? strchr(name, ']') : nullptr;
    pc_log("talk: window open after %d frames, speaker \"%.*s\"", (int)s->counter, end ? (int)(end - name) : 0,
           end ? name : "");
  }
  if ((before & MSG_REVEALING) && !(now & MSG_REVEALING) && (now & MSG_SHOWN)) pc_log("talk: text shown");
}
