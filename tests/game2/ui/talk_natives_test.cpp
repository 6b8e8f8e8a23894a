// The "talk", "g2path" and "seg" natives called from scripts through the
// real registry: the talk handshake, messages from keys and key arrays with
// their values, the speaker's turn, the waiting natives, the flags and the
// error jump of a wrong argument count.
#include "game2/ui/talk_natives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game2/engine/font.h"
#include "game2/engine/math.h"
#include "game2/engine/packet.h"
#include "game2/engine/render.h"
#include "game2/engine/pad.h"
#include "game2/field/game_work.h"
#include "game2/field/uwamono.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/quest_path.h"
#include "game2/menu/treasure_list.h"
#include "game2/motion/zorv_actor.h"
#include "game2/script/sb_fixture.h"
#include "game2/ui/msg_window.h"
#include "game2/ui/talk_window.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/font_file.h"

namespace {

// An argument: a number, a text of the image's library, or an array of
// texts laid in globals from ARRAY_AT on (its first global's index passed).
struct Arg {
  // Pushed when there is neither a text nor a non-empty array, so an empty array goes to the
  // script as the number 0.
  s32 v = 0;
  const char *text = nullptr;
  std::vector<const char *> array;
  Arg(s32 value) : v(value) {}
  Arg(const char *t) : text(t) {}
  Arg(std::vector<const char *> a) : array(std::move(a)) {}
};

// Global 0 holds the answer, so the arrays start well clear of it. 99 is no answer these tests
// expect from a native, which lets it stand for a call that never reached its store.
constexpr s32 ARRAY_AT = 10, GLOBALS = 64, NOT_ANSWERED = 99;

// Runs one native at a time from a small generated script. The scripts are rebuilt for every call,
// while the message window, flags and records are globals that carry over, so a test can open a
// message in one call and ask about it in the next.
class TalkNatives : public zt::SbMachine {
 protected:
  // Puts back the globals the natives read and write, since they outlive a test. The fatal check
  // on the console memory comes first because the packet buffer is set at a fixed address inside
  // the console's range.
  void SetUp() override {
    zt::SbMachine::SetUp();
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    zgl_font_reset_for_tests();
    // Static, so the font is built once and its bytes outlive the pointer handed over on the next
    // line.
    static const std::string font = zt::font2_file(zt::font2_fixture());
    zgl_font_set_file_for_tests(font.data(), (u32)font.size());
    memset(&gameWork, 0, sizeof gameWork);
    memset(PadData, 0, sizeof PadData);
    memset(questFlags, 0, sizeof questFlags);
    memset(citizenFlags, 0, sizeof citizenFlags);
    segAddrOnClearAll();
    uwamono_reset_for_tests();
    ZorvActorPoolInitDefault();
    zt::StdoutCapture quiet;
    msgResetAll();
  }
  void TearDown() override {
    uwamono_reset_for_tests();
    zorv_actor_reset_for_tests();
  }

  // A script calling owner.name with the arguments `runs` times over (the
  // thread turned once a run); its answer, NOT_ANSWERED while it waits.
  s32 call(const char *owner, const char *name, const std::vector<Arg> &args, s32 runs = 1) {
    // Starting the script system afresh drops the previous call's script, so a second call of the
    // same native enters it from the beginning and does not resume an earlier wait.
    sbInit();
    scriptRegisterNatives();
    std::vector<std::string> texts;
    // Global 0 is preloaded with NOT_ANSWERED and overwritten by the script after the native has
    // returned. A wait or an error jump therefore leaves 99 there.
    std::string src = std::string(".import f ") + owner + " " + name + "\n.globals " + std::to_string(GLOBALS) +
                      "\n.global 0 " + std::to_string(NOT_ANSWERED) + "\n";
    s32 at = ARRAY_AT;
    std::string body;
    for (const Arg &a : args) {
      if (a.text) {
        // A text goes on the stack as its library key with type 3, numbers and array indexes with
        // type 1. The key comes from the text's position in the list, so it must be taken before
        // the text is appended.
        body += " push " + std::to_string(zt::sb_text_key((int)texts.size())) + "\n push 3\n";
        texts.push_back(a.text);
      } else if (!a.array.empty()) {
        // Pushes the index of the array's first global. The loop then moves the index on by one
        // per text, so a second array would start right behind the first: two texts from 10 fill
        // 10 and 11.
        body += " push " + std::to_string(at) + "\n push 1\n";
        for (const char *t : a.array) {
          src += ".global " + std::to_string(at++) + " " + std::to_string(zt::sb_text_key((int)texts.size())) + "\n";
          texts.push_back(t);
        }
      } else {
        body += " push " + std::to_string(a.v) + "\n push 1\n";
      }
    }
    // The argument count is pushed last, above the arguments. After the native, its answer is
    // stored in global 0 and the thread yields.
    src += body + " push " + std::to_string(args.size()) + "\n native f\n push 0\n stg\n yield\n";
    zt::SbLoaded &l = linked(src);
    // A deque keeps its elements in place when another is appended, so the raw library pointers
    // given to earlier scripts stay valid for the life of the fixture.
    libs_.push_back(zt::sb_library(texts));
    std::vector<uint8_t> &lib = libs_.back();
    EXPECT_EQ(sbLibraryLink(l.image(), l.size(), (SbLibrary *)(void *)lib.data(), (u32)lib.size()), 1);
    EXPECT_EQ(sbStartImage(l.image()), 1);
    // After a fresh start the one script is expected in the first thread slot. It is kept so that
    // pending_key can look at the thread after the call.
    thread_ = &sbThreadTableGet()[0];
    zt::StdoutCapture quiet;
    // Each turn is one frame for the script. A waiting native is entered again on the next turn,
    // so several runs show that it goes on waiting.
    for (s32 i = 0; i < runs; ++i) sbRun(thread_);
    return *l.global(0);
  }
  // Needs an earlier call, as the thread pointer is null until then.
  s32 pending_key() const { return thread_->pendingKey; }
  static bool message_open() { return msgWindow.current >= 0 && (msgWindow.slots[0].flags & MSG_IN_USE); }
  // Message frames until the window no longer opens.
  static void open_fully() {
    // Bounded to 40 frames, so a window that never settles makes the following checks fail and
    // does not hang the run.
    for (int i = 0; i < 40 && msgWindowBusy(); ++i) {
      msgUpdateTimed();
      msgQueueClose();
      if (msgFrameHooks) msgFrameHooks(nullptr);
    }
  }
  // Makes a character record with an actor to turn. The actor is allocated the first time and
  // reused, so a loop over cases does not use up the pool.
  UwamonoRecord &record(s32 i, f32 x, f32 z) {
    UwamonoRecord &r = uwamonoRecords[i];
    r.state = UWAMONO_CHARACTER;
    r.position = {x, 0.0f, z, 1.0f};
    if (!r.actor) r.actor = ZorvActorAlloc();
    return r;
  }
  SbThread *thread_ = nullptr;
  std::deque<std::vector<uint8_t>> libs_;
};

TEST_F(TalkNatives, CheckGivesTheTalkedToObjectOnceAFrame) {
  struct Case {
    const char *what;
    u32 game_flags;
    bool window_opening;
    s32 first, second;
  } cases[] = {
      {"quiet field", 0, false, 7, -1},
      {"a search runs", GAME_FLAG_SEARCH, false, -1, -1},
      {"the window opens", 0, true, -1, -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    msgResetAll();
    gameWork.flags = c.game_flags;
    // Puts the window into its opening state with no script involved, so the refusal comes from
    // the window and not from the flags.
    if (c.window_opening) msgBegin();
    talkResult = 7;
    EXPECT_EQ(call("talk", "check", {}), c.first);
    // The pending object is used up even when the answer is -1. A talk made during a search is
    // thus not reported later, when the search has ended.
    EXPECT_EQ(talkResult, -1) << "taken whatever it gives";
    EXPECT_EQ(call("talk", "check", {}), c.second);
  }
  talkResult = 3;
  EXPECT_EQ(call("talk", "reset", {}), 1);
  EXPECT_EQ(talkResult, -1);
}

// An array's texts are joined until one that reads "NULL", so "Good " and "morning." give "Good
// morning." and the text after the marker is left out.
TEST_F(TalkNatives, SmsgBuildsItsTextFromAKeyOrAnArrayUpToNull) {
  struct Case {
    const char *what;
    std::vector<Arg> args;
    const char *text;
  } cases[] = {
      {"a key", {Arg("[Mira]Hello there.")}, "[Mira]Hello there."},
      {"values in order", {Arg("%d of %d doors."), Arg(2), Arg(18)}, "2 of 18 doors."},
      {"an array up to NULL", {Arg(std::vector<const char *>{"Good ", "morning.", "NULL", "never"})}, "Good morning."},
      {"an array whose first is NULL", {Arg(std::vector<const char *>{"NULL", "never"})}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    msgResetAll();
    EXPECT_EQ(call("talk", "smsg", c.args), 1);
    EXPECT_STREQ(talk_natives_text(), c.text);
    EXPECT_TRUE(message_open()) << "even an empty text opens a message";
    // smsg takes no flags argument, so its slot has to end up with flags 0; the script sets them
    // through msgDtl.
    EXPECT_EQ(msgSlotFlags[msgSlotCurrent()], 0);
    EXPECT_NE(gameWork.flags & GAME_FLAG_MESSAGE, 0u);
    // No key pending means the native ended normally and did not take the error jump.
    EXPECT_EQ(pending_key(), 0);
  }
}

TEST_F(TalkNatives, TheObjectTalkedToTurnsToItsSpeakerUnlessTheSlotSaysNot) {
  struct Case {
    const char *what;
    // -1 is no flag value here but picks smsg for the case; the other values are passed to msgDtl
    // as its first argument.
    s32 slot_flags;
    bool turns;
  } cases[] = {{"smsg", -1, true}, {"msgDtl keep pose", TALK_SLOT_KEEP_POSE, true}, {"msgDtl no turn", TALK_SLOT_NO_TURN, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    msgResetAll();
    UwamonoRecord &player = record(0, 10.0f, 0.0f);
    UwamonoRecord &npc = record(1, 0.0f, 0.0f);
    npc.flags = 0;
    // A known starting angle, so that a record that must not turn can be checked against 0.25.
    npc.actor->rotation[1] = 0.25f;
    uwamonoCurrentIndex = 0;
    mapObjectSetActive(&npc, 1);
    if (c.slot_flags < 0)
      call("talk", "smsg", {Arg("Hi.")});
    else
      call("talk", "msgDtl", {Arg(c.slot_flags), Arg("Hi.")});
    EXPECT_EQ(npc.flags & TALK_FACED_FLAGS, TALK_FACED_FLAGS);
    // The player stands at x 10 and the npc at the origin, so the offset is (10, 0). The expected
    // heading is a quarter turn, 1.5707964, less the angle of that offset.
    const f32 want = c.turns ? 1.5707964f - zglAtan2Angle(10.0f, 0.0f) : 0.25f;
    EXPECT_NEAR(npc.actor->rotation[1], want, 1e-5f);
    EXPECT_EQ(mapActiveObject, nullptr) << "forgotten once turned";
    if (c.slot_flags >= 0) EXPECT_EQ(msgSlotFlags[msgSlotCurrent()], c.slot_flags);
    mapObjectClearTalkFlags(&npc);
    EXPECT_EQ(npc.flags & TALK_FACED_FLAGS, 0u);
    (void)player;
  }
}

TEST_F(TalkNatives, WaitAndIsDispMsgFollowTheWindowWinCloseEndsIt) {
  EXPECT_EQ(call("talk", "isDispMsg", {}), 0);
  EXPECT_EQ(call("talk", "wait", {}), 1) << "nothing shown: no wait";
  call("talk", "smsg", {Arg("One line.")});
  EXPECT_EQ(call("talk", "isDispMsg", {}), 1);
  // Three turns without an answer show that the native keeps the script waiting and does not just
  // skip one frame.
  EXPECT_EQ(call("talk", "wait", {}, 3), NOT_ANSWERED) << "waits while the message shows";
  EXPECT_EQ(call("talk", "winClose", {}), 1);
  open_fully();
  // winClose starts the closing, and the slot stays in use until the frames have run. Without this
  // loop isDispMsg could still answer 1.
  for (int i = 0; i < 40 && msgWindowInUse(); ++i) {
    msgQueueClose();
    if (msgFrameHooks) msgFrameHooks(nullptr);
  }
  EXPECT_EQ(call("talk", "isDispMsg", {}), 0);
  EXPECT_EQ(call("talk", "wait", {}), 1);
}

TEST_F(TalkNatives, MenuAddItemWaitsForANewConfirmThenOpensTheList) {
  call("talk", "smsg", {Arg("Which?")});
  // The message has to finish opening first, so that the missing confirm is what holds the next
  // call back.
  open_fully();
  EXPECT_EQ(call("talk", "menuAddItem", {Arg(0), Arg("Yes\nNo")}, 2), NOT_ANSWERED) << "no confirm yet";
  // The test writes the pad directly and nothing here refreshes it, so the press stays set until
  // it is cleared.
  PadData[0].pressed = ZGL_PAD_CIRCLE;
  EXPECT_EQ(call("talk", "menuAddItem", {Arg(0), Arg("Yes\nNo")}), 1);
  const MessageSlot &list = msgWindow.slots[msgWindow.current];
  EXPECT_EQ(list.kind, MSG_KIND_LIST);
  EXPECT_EQ(list.list.lineCount, 2);
  EXPECT_NE(gameWork.flags & GAME_FLAG_MESSAGE, 0u);
}

TEST_F(TalkNatives, SlotWinOpenOpensTheNumberEntryOnANewConfirm) {
  EXPECT_EQ(call("talk", "slotWinOpen", {Arg(120), Arg(4)}, 2), NOT_ANSWERED);
  PadData[0].pressed = ZGL_PAD_CIRCLE;
  EXPECT_EQ(call("talk", "slotWinOpen", {Arg(120), Arg(4)}), 1);
  EXPECT_EQ(msgChoice.kind, MSG_KIND_ENTRY);
  EXPECT_EQ(msgChoice.entry.digits, 4);
  EXPECT_EQ(msgChoice.entry.value, 120);
  // Takes away the press that opened the entry, so that slotWinGetResult finds no confirm and has
  // to wait.
  PadData[0].pressed = 0;
  EXPECT_EQ(call("talk", "slotWinGetResult", {}, 2), NOT_ANSWERED) << "waits for the entry";
}

TEST_F(TalkNatives, QuestAndCitizenFlagsAreOneBasedAndOutsideTheTablesIgnored) {
  struct Case {
    s32 n, state;
    u8 stored;
    // The state reads back from the low four bits, and states 2 and 3 are stored with 0x10 added:
    // setting quest 5 to 2 stores 0x12 at index 4 and reads 2. Number 36 is the last one taken;
    // 37, 0 and -4 store nothing and read 0.
    s32 read;
  } cases[] = {
      {1, 1, 0x01, 1}, {5, 2, 0x12, 2}, {36, 3, 0x13, 3}, {37, 2, 0, 0}, {0, 2, 0, 0}, {-4, 1, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.n);
    memset(questFlags, 0, sizeof questFlags);
    EXPECT_EQ(call("g2path", "setQuestFlag", {Arg(c.n), Arg(c.state)}), 1);
    // Outside the range the whole table is compared with zeros, so a stray write to another entry
    // would show as well.
    if (c.n >= 1 && c.n <= QUEST_FLAGS) EXPECT_EQ(questFlags[c.n - 1], c.stored);
    else EXPECT_EQ(std::string((const char *)questFlags, sizeof questFlags), std::string(sizeof questFlags, '\0'));
    EXPECT_EQ(call("g2path", "getQuestFlag", {Arg(c.n)}), c.read);
  }
  EXPECT_EQ(call("g2path", "setCitizenFlag", {Arg(50), Arg(1)}), 1);
  EXPECT_EQ(citizenFlags[49], 1);
  EXPECT_EQ(call("g2path", "getCitizenFlag", {Arg(50)}), 1);
  // Citizens end at 50. The setter still answers 1 for 51, so a script can't tell from the answer
  // that nothing was stored.
  EXPECT_EQ(call("g2path", "setCitizenFlag", {Arg(51), Arg(1)}), 1);
  EXPECT_EQ(call("g2path", "getCitizenFlag", {Arg(51)}), 0);
}

TEST_F(TalkNatives, AddrOnStoresTheStateAndOpensItsMessage) {
  struct Case {
    s32 n, state;
    const char *text;
  } cases[] = {
      {1, 1, "You found Segment Address No. 1!"},
      {7, 2, "\"Segment Address No. 7\" is written on the door."},
      {18, 3, "Segment Address No. 18 decoded!"},
      {4, 4, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.state);
    msgResetAll();
    EXPECT_EQ(call("seg", "addrOn", {Arg(c.n), Arg(c.state)}), 1);
    // Scripts count addresses from 1 and the table from 0, so address 7 is read here at index 6.
    EXPECT_EQ(segGetAddrOn(c.n - 1), c.state);
    EXPECT_EQ(call("seg", "getAddrOn", {Arg(c.n)}), c.state);
    EXPECT_STREQ(talk_natives_text(), c.text);
    EXPECT_TRUE(message_open());
  }
  // Outside the 18 addresses nothing changes.
  const std::string before((const char *)segAddrOnFlags, sizeof segAddrOnFlags);
  for (s32 n : {0, 19}) {
    call("seg", "addrOn", {Arg(n), Arg(2)});
    EXPECT_EQ(call("seg", "getAddrOn", {Arg(n)}), 0) << n;
  }
  EXPECT_EQ(std::string((const char *)segAddrOnFlags, sizeof segAddrOnFlags), before);
}

TEST_F(TalkNatives, AWrongArgumentCountTakesTheErrorJumpAndChangesNothing) {
  struct Case {
    const char *owner, *name;
    std::vector<Arg> args;
  } cases[] = {
      {"talk", "smsg", {}},
      {"talk", "msgDtl", {Arg(0)}},
      {"talk", "menuAddItem", {Arg("Yes\nNo")}},
      {"talk", "menuAddItem", {Arg(0), Arg(5)}},  // not a text
      {"talk", "menuGetResult", {}},
      {"talk", "menuDeptQuest", {Arg(1), Arg(2), Arg(3)}},
      {"talk", "slotWinOpen", {Arg(1)}},
      {"g2path", "setQuestFlag", {Arg(1)}},
      {"g2path", "getQuestFlag", {Arg(1), Arg(2)}},
      {"g2path", "setCitizenFlag", {Arg(1), Arg(1), Arg(1)}},
      {"g2path", "getCitizenFlag", {}},
      {"seg", "addrOn", {Arg(1)}},
      {"seg", "getAddrOn", {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.owner) + "." + c.name + " " + std::to_string(c.args.size()));
    msgResetAll();
    memset(questFlags, 0, sizeof questFlags);
    // No slot of the script holds the key: the jump ends the thread before it stores.
    EXPECT_EQ(call(c.owner, c.name, c.args), NOT_ANSWERED);
    // Tells the error jump from a wait, as both leave NOT_ANSWERED in global 0.
    EXPECT_EQ(pending_key(), SB_KEY_BAD_ARGUMENTS);
    EXPECT_FALSE(message_open());
    // Entry 0 is the one the bad setQuestFlag call names with its 1, and the next line checks the
    // same for addrOn.
    EXPECT_EQ(questFlags[0], 0);
    EXPECT_EQ(segGetAddrOn(0), 0);
  }
}

TEST_F(TalkNatives, TheOwnersAreRegisteredInOrderWithEveryRow) {
  sbInit();
  scriptRegisterNatives();
  const char *rows[][2] = {{"talk", "check"},         {"talk", "slotWinGetResult"}, {"g2path", "setQuestFlag"},
                           {"g2path", "getCitizenFlag"}, {"seg", "addrOn"},            {"seg", "getAddrOn"}};
  for (const auto &r : rows) EXPECT_GE(sbFindNative(r[0], r[1]), 0) << r[0] << "." << r[1];
  // The upper 16 bits of a found native's number are its owner's index, so comparing them compares
  // the order of registration.
  const s32 talk = sbFindNative("talk", "check") >> 16, g2path = sbFindNative("g2path", "setQuestFlag") >> 16,
            seg = sbFindNative("seg", "addrOn") >> 16;
  EXPECT_LT(talk, g2path);
  EXPECT_LT(g2path, seg);
}

}  // namespace
