// The Mail section: the header list and history tree from a disc (and their
// bad forms), the attachments, and the section's rules driven frame by frame
// with pad words over a header table and tree of the test's.
#include "game1/menu/terminal/mail.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game1/engine/flags.h"
#include "game1/menu/terminal/mail_win.h"
#include "game1/world/battle_data.h"
#include "game1/world/items.h"
#include "game1/world/save_data.h"
#include "support/capture.h"
#include "support/game1_disc.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/terminal/terminal_fixture.h"

namespace {

using zt_terminal::TerminalTest;

// Valid only while Mail is the current section, since the same pointer serves the other sections'
// work with other types.
const sOxaMailWork &mw() { return *(const sOxaMailWork *)OxaWork.section; }

// The defaults let a test name just the fields it is about. A length can be given to make a record
// claim more bytes than it has.
std::string record(u32 mail, const std::string &subject, const std::string &sender, u8 attach = 0,
                   std::string replies = std::string(3, '\0'), u16 deadline = 0, u8 discount = 0, s32 price = 0,
                   s64 length = -1) {
  return zt::mail_header_record(mail, subject, sender, attach, replies, deadline, discount, price, length);
}

// ---- The files.

class MailFiles : public zt_menu::PrintListTest {
 protected:
  // The loaders point these globals into work_, so they are cleared before another test can read
  // this one's tables.
  void TearDown() override {
    OxaMailHeaderBuf = nullptr;
    OxaHistoryTreeBuf = nullptr;
    PrintListTest::TearDown();
  }
  alignas(16) static inline u8 work_[OXA_MAIL_HEADER_TABLE_BYTES + OXA_MAIL_HEADER_LIST_BYTES + 4096 + 64];
};

TEST_F(MailFiles, TheHeaderListFillsTheTableAndBadRecordsAreSkippedOrEndIt) {
  // A page anchor (code 23 and seven bytes) in a subject is dropped.
  const std::string anchor = std::string{23, 0, 0, 1, 0, 0, 0, 2};
  // Five records in order: 5 is good, 200 is out of range and skipped, 6 has an unknown
  // attachment, 7 claims 100,000 bytes, and 8 is good but lies behind the one that ends the
  // reading. The label in front of each subject and sender is not part of the text kept.
  const std::string list = record(5, "LABEL0001Hello " + anchor + "there", "FROM0001Alice", 21,
                                  std::string{6, 7, (char)200}, 100, (2 << 5) | 2, 500) +
                           record(200, "LABEL0001Lost", "FROM0001Nobody") +
                           record(6, "LABEL0001Odd", "FROM0001Bob", 99) +
                           record(7, "LABEL0001Long", "FROM0001Eve", 0, std::string(3, '\0'), 0, 0, 0, 100000) +
                           record(8, "LABEL0001Never", "FROM0001Read");
  zt_cd::disc({{"oxa/header.lst", list}});
  // Filled with a pattern so that a write before the table shows, and so that an empty subject
  // proves the table was cleared and not just untouched.
  memset(work_, 0xA5, sizeof work_);
  // The odd start checks the rounding up to 16 bytes. The end returned lies right behind the
  // table, so the list file's own bytes are not kept.
  u8 *end = OxaMailHeaderCreate(work_ + 1);
  EXPECT_EQ(end, work_ + 16 + OXA_MAIL_HEADER_TABLE_BYTES);
  const sOxaMailHeader &h = *OxaMailHeaderGet(5);
  EXPECT_STREQ((const char *)h.subject, "Hello there");
  EXPECT_STREQ((const char *)h.sender, "Alice");
  EXPECT_EQ(h.reply[0], 6);
  EXPECT_EQ(h.reply[1], 7);
  EXPECT_EQ(h.reply[2], 0) << "a reply number past 127 is none";
  EXPECT_EQ(h.attachment, 21);
  EXPECT_EQ(h.deadline, 100);
  // The discount byte is (2 << 5) | 2 = 66, with 2 in its upper three bits and 2 in its lower
  // five. It is stored as 3 in discount[1].
  EXPECT_EQ(h.discount[1], 3);
  EXPECT_EQ(h.price, 500);
  EXPECT_STREQ((const char *)OxaMailHeaderGet(6)->subject, "Odd");
  EXPECT_EQ(OxaMailHeaderGet(6)->attachment, 0) << "attachment 99 attaches nothing";
  // The record whose length runs past the file ends the list.
  EXPECT_EQ(OxaMailHeaderGet(7)->subject[0], 0);
  // Record 8 is well formed, but without a usable length for record 7 its start cannot be found.
  EXPECT_EQ(OxaMailHeaderGet(8)->subject[0], 0);
  // Even a number outside the table gives a header that can be read, an empty one.
  EXPECT_EQ(OxaMailHeaderGet(200)->subject[0], 0);
  // Nothing before the table was touched.
  EXPECT_EQ(work_[0], 0xA5);
}

TEST_F(MailFiles, TheHistoryTreeIsAlignedAndAMissingOneLeadsNowhere) {
  // The tree has four bytes for each mail, and 0xFF leads nowhere. The one link made here goes
  // from mail 1 to mail 2.
  std::string tree(OXA_HISTORY_TREE_BYTES, (char)0xFF);
  tree[4 * 1] = 2;
  zt_cd::disc({{"velkard/oxa/histree.bin", tree}});
  u8 *end = OxaHistoryTreeLoad(work_ + 1);
  // The tree is aligned to its own size. Rounding work_ + 1 up adds the size less 1, which comes
  // to work_ plus the size before the mask; the mask needs the size to be a power of two.
  const uintptr_t aligned = ((uintptr_t)work_ + OXA_HISTORY_TREE_BYTES) & ~(uintptr_t)(OXA_HISTORY_TREE_BYTES - 1);
  EXPECT_EQ((uintptr_t)end, aligned + OXA_HISTORY_TREE_BYTES);
  EXPECT_EQ(OxaHistoryTreeGet(1)[0], 2);
  EXPECT_EQ(OxaHistoryTreeGet(128), nullptr);
  zt_cd::leave_cd();
  // Loaded again without a disc. Mail 1 must now read 0xFF, so the link to mail 2 from the first
  // load may not survive.
  OxaHistoryTreeLoad(work_);
  for (s32 n : {0, 1, 127}) EXPECT_EQ(OxaHistoryTreeGet(n)[0], 0xFF);
}

TEST(MailAttach, EachKindReachesItsCounter) {
  // This test has no fixture, so it clears the save data and the boxes itself, before and after,
  // to keep its gifts from the other tests.
  memset(&SaveData, 0, sizeof SaveData);
  moneyBox[0] = 0;
  memset(itmBox, 0, sizeof itmBox);
  memset(wpnBox, 0, sizeof wpnBox);
  const s32 item_before = 0, weapon_before = 0;
  OxaMailAttachSet(21);
  EXPECT_EQ(dataMoneyBoxChk(), 100000);
  OxaMailAttachSet(7);
  // Attachment 7 adds 4,000 to the 100,000 of attachment 21.
  EXPECT_EQ(dataMoneyBoxChk(), 104000);
  OxaMailAttachSet(3);
  // Attachment 3 sets a bit of terminalFlags and adds nothing to the boxes.
  EXPECT_EQ(SaveData.terminalFlags, 1u << 3);
  OxaMailAttachSet(4);
  EXPECT_EQ(dataItmBoxChk(2), item_before + 5);
  OxaMailAttachSet(10);
  EXPECT_EQ(dataWpnBoxChk(20), weapon_before + 1);
  // 0 means no attachment and 24 lies past the table. Both must be ignored, so the money stays at
  // 104,000.
  OxaMailAttachSet(0);
  OxaMailAttachSet(24);
  EXPECT_EQ(OxaMailAttachGet(24), nullptr);
  EXPECT_EQ(dataMoneyBoxChk(), 104000);
  moneyBox[0] = 0;
  memset(itmBox, 0, sizeof itmBox);
  memset(wpnBox, 0, sizeof wpnBox);
  memset(&SaveData, 0, sizeof SaveData);
}

// ---- The section.

class Mail : public TerminalTest {
 protected:
  // Each test starts with blank headers, a tree whose 0xFF bytes lead nowhere, and a mail box of
  // empty slots (255). A test then fills in just what its rule needs.
  void SetUp() override {
    TerminalTest::SetUp();
    memset(headers_, 0, sizeof headers_);
    memset(tree_, 0xFF, sizeof tree_);
    memset(SaveData.mailBox, 255, sizeof SaveData.mailBox);
    memset(OxaSpecialBox, 0, sizeof OxaSpecialBox);
    OxaMailHeaderBuf = headers_;
    OxaHistoryTreeBuf = tree_;
    moneyBox[0] = 0;
    memset(itmBox, 0, sizeof itmBox);
  }
  // Drops the pointers to the test's tables and empties the global boxes, so that money, items and
  // moves do not reach the next test.
  void TearDown() override {
    OxaMailHeaderBuf = nullptr;
    OxaHistoryTreeBuf = nullptr;
    memset(OxaSpecialBox, 0, sizeof OxaSpecialBox);
    moneyBox[0] = 0;
    memset(itmBox, 0, sizeof itmBox);
    TerminalTest::TearDown();
  }
  // Mails arrive in this order.
  static void deliver(std::initializer_list<s32> mails) {
    // A delivery has two halves: the number goes into the next free slot of the box, and the
    // mail's state gets its in-box bit. The folder lists the latest delivery first, so the last
    // number given stands under the cursor.
    for (s32 m : mails) {
      OxaMailBoxSet(m);
      SaveData.mail[m][0] |= OXA_MAIL_IN_BOX;
    }
  }
  static void enter() {
    OxaChangeTopLevel(OXA_MAIL);
    frame();
    settle();
  }
  // Frames without input until the section takes input again.
  static void settle() {
      // Steps that the section leaves by itself. The steps where it waits for a key, 33, 49, 65,
      // 81 and 97, are not among them; adding one would make settle run to its bound at each such
      // stop.
      static const u8 kPassing[] = {16, 17, 32, 48, 53, 64, 80, 82, 84, 96, 128, 240};
    auto passing = [] {
      for (u8 s : kPassing)
        if (OxaWork.step == s) return true;
      return false;
    };
    // Waits for the countdown and the windows as well as the step. The bound of 40 frames turns a
    // stuck section into a failed check and not an endless loop.
    for (int i = 0; i < 40 && (OxaWork.countdown || OxaWork.busy || passing()); ++i) frame();
  }
  // A key pressed alone for one frame, then the frames to the next input.
  static void tap(u16 key) {
    // The key counts as held, pressed and repeated at once, so it works whichever of the three
    // words the section looks at.
    frame(key, key, key);
    settle();
  }
  static std::vector<s32> sounds() { return zt::system_sounds(); }
  // From the folder: Read the mail under the cursor.
  static void read() {
    // The first Circle opens the mail's menu (step 49) with Read under the cursor, the second
    // opens the mail (step 65).
    tap(ZGL_PAD_CIRCLE);
    tap(ZGL_PAD_CIRCLE);
  }
  // The folder's shown rows, top first.
  static std::vector<s32> rows() {
    std::vector<s32> r;
    const s32 n = mw().length < 4 ? mw().length : 4;
    // The folder is a ring, so the top row can lie before entry 0. With five mails, cursor 0 and
    // row 1, the top is -1; % 5 leaves -1, and adding 5 and taking % 5 again gives 4. An empty
    // folder never gets here, since the loop does not run.
    for (s32 k = 0; k < n; ++k) r.push_back(mail_folder[((mw().cursor - mw().row + k) % mw().length + mw().length) % mw().length]);
    return r;
  }
  static inline sOxaMailHeader headers_[OXA_MAILS];
  static inline u8 tree_[OXA_HISTORY_TREE_BYTES];
};

// One rule of the section: setup fills the tables before the section is entered, drive presses the
// keys and check looks at the result. Some cases also check on the way in drive.
struct Case {
  const char *name;
  std::function<void()> setup;
  std::function<void()> drive;
  std::function<void()> check;
};

TEST_F(Mail, Rules) {
  const Case cases[] = {
      {"a passed reply deadline gives no usable reply",
       [] {
         // The deadline is the number of a game flag, and the reply is too late once that flag is
         // set. Other cases use flag 100, which stays clear, so their replies can be sent.
         headers_[10].reply[0] = 6, headers_[10].deadline = 10;
         zglFlagsSet1(10, 1);
         deliver({10});
       },
       [] {
         read();
         sounds();
         tap(ZGL_PAD_CIRCLE);
       },
       [] {
         EXPECT_EQ(OxaWork.step, 65);
         EXPECT_EQ(mw().reply_possible, 0);
         EXPECT_EQ(sounds(), std::vector<s32>{5});
         // Mail's TearDown does not touch this flag, so the case clears it itself.
         zglFlagsSet1(10, 0);
       }},
      {"a compulsory mail applies its attachment on first opening and refuses Download after",
       [] {
         // Nothing in the header marks a mail as compulsory; mail 38 is so by its number.
         // Attachment 4 is five pieces of item 2.
         headers_[38].attachment = 4;
         deliver({38});
       },
       [] {
         read();
         EXPECT_EQ(dataItmBoxChk(2), 5);
         // The save data keeps the attachment's number together with the bit that says it was
         // taken.
         EXPECT_EQ(SaveData.mail[38][1], OXA_MAIL_ATTACH_TAKEN | 4);
         tap(ZGL_PAD_CROSS);
         tap(ZGL_PAD_CIRCLE);
         tap(ZGL_PAD_DOWN);
         // Two Downs from Read reach Download, the third entry of the menu.
         tap(ZGL_PAD_DOWN);
         sounds();
         tap(ZGL_PAD_CIRCLE);
       },
       [] {
         EXPECT_EQ(mw().menu_cursor, 2);
         EXPECT_EQ(OxaWork.step, 49);
         EXPECT_EQ(sounds(), std::vector<s32>{5});
         // Still 5 and not 10: neither the second opening of the menu nor the refused Download
         // gave the items again.
         EXPECT_EQ(dataItmBoxChk(2), 5);
       }},
      {"discount points and special moves only on the first reading",
       [] {
         headers_[66].discount[0] = 2;
         deliver({66});
       },
       [] {
         read();
         EXPECT_EQ(OxaSpecialBox[0], 56);
         // Emptied by hand, so that a move awarded again at the second reading would show up.
         OxaSpecialBox[0] = 0;
         tap(ZGL_PAD_CROSS);
         read();
       },
       [] {
         EXPECT_EQ(SaveData.discount[0], 2);
         EXPECT_EQ(OxaSpecialBox[0], 0);
       }},
      {"with five mails Up on the first entry shows the last on the top row",
       [] { deliver({1, 2, 3, 4, 5}); }, [] { tap(ZGL_PAD_UP); },
       [] {
         EXPECT_EQ(mw().cursor, 4);
         EXPECT_EQ(mw().row, 0);
         // The cursor wraps from entry 0 to entry 4, the oldest mail. It stays on the top row, and
         // the rows below go on round the ring with 5, 4 and 3.
         EXPECT_EQ(rows(), (std::vector<s32>{1, 5, 4, 3}));
         EXPECT_EQ(mw().mail, 1);
       }},
      {"with four the cursor jumps to the last row", [] { deliver({1, 2, 3, 4}); }, [] { tap(ZGL_PAD_UP); },
       [] {
         EXPECT_EQ(mw().cursor, 3);
         // Four mails fill the four rows exactly, so nothing scrolls and the row moves with the
         // cursor.
         EXPECT_EQ(mw().row, 3);
         EXPECT_EQ(rows(), (std::vector<s32>{4, 3, 2, 1}));
       }},
      {"a mail no tree entry leads to has itself as history",
       [] {
         // Mail 1 leads to mail 2, but no entry leads to or from 7. Being the last delivered, 7
         // stands under the cursor.
         tree_[4 * 1] = 2;
         deliver({1, 2, 7});
       },
       [] {
         tap(ZGL_PAD_CIRCLE);
         // One Down from Read reaches the history, the second entry of the menu.
         tap(ZGL_PAD_DOWN);
         tap(ZGL_PAD_CIRCLE);
       },
       [] {
         EXPECT_EQ(mw().history, 1);
         EXPECT_EQ(mw().length, 1);
         EXPECT_EQ(mail_folder[0], 7);
       }},
      {"the history of a mail is the chain from its root",
       [] {
         // Mail 2's first byte names no mail, so the search must go on to the second, which leads
         // to 3.
         tree_[4 * 1] = 2, tree_[4 * 2] = 0x80, tree_[4 * 2 + 1] = 3, tree_[4 * 3] = 1;  // 3 leads back to 1
         deliver({1, 2, 3});
       },
       [] {
         tap(ZGL_PAD_CIRCLE);
         tap(ZGL_PAD_DOWN);
         tap(ZGL_PAD_CIRCLE);
       },
       [] {
         // A loop ends at the 128-entry bound; the cursor on the first 3.
         EXPECT_EQ(mw().length, 127);
         EXPECT_EQ(mail_folder[0], 1);
         // The chain starts at mail 1 although the history was asked for from mail 3. It then
         // repeats 1, 2, 3 until the bound cuts it, and the cursor goes to the first place where
         // mail 3 stands.
         EXPECT_EQ(mail_folder[1], 2);
         EXPECT_EQ(mail_folder[2], 3);
         EXPECT_EQ(mw().cursor, 2);
         EXPECT_EQ(mw().row, 2);
         EXPECT_EQ(mw().mail, 3);
         tap(ZGL_PAD_CROSS);
         // Cross gives back the folder with its three mails, so the history may not leave its own
         // list in mail_folder.
         EXPECT_EQ(mw().history, 0);
         EXPECT_EQ(mw().length, 3);
       }},
      {"after a reply the cursor stands on it",
       [] {
         headers_[10].reply[0] = 6, headers_[10].reply[1] = 8, headers_[10].deadline = 100, headers_[10].price = 100;
         moneyBox[0] = 1000;
         deliver({10, 4});
       },
       [] {
         // Mail 4 came later and stands first, so one Down is needed to reach mail 10.
         tap(ZGL_PAD_DOWN);
         read();
         EXPECT_EQ(mw().mail, 10);
         tap(ZGL_PAD_CIRCLE);
         // Moves from reply[0], mail 6, to reply[1], mail 8.
         tap(ZGL_PAD_DOWN);
         EXPECT_EQ(mw().reply_chosen, 8);
         tap(ZGL_PAD_CIRCLE);
         tap(ZGL_PAD_CIRCLE);
         tap(ZGL_PAD_CIRCLE);
       },
       [] {
         EXPECT_EQ(OxaWork.step, 33);
         EXPECT_EQ(mw().cursor, 0);
         EXPECT_EQ(mw().mail, 8);
         // The answer is stored as the reply's place counted from 1, so that 0 can mean
         // unanswered: reply[1] gives 2.
         EXPECT_EQ(SaveData.mail[10][0] & OXA_MAIL_ANSWERED, 2 << OXA_MAIL_ANSWER_SHIFT);
         // The reply goes into the folder as a mail of its own, marked as sent. As the newest it
         // stands at entry 0, where the cursor is.
         EXPECT_EQ(SaveData.mail[8][0], OXA_MAIL_IN_BOX | OXA_MAIL_SENT);
         EXPECT_EQ(dataMoneyBoxChk(), 900);
       }},
      {"mail 30 cannot be left unanswered", [] { deliver({30}); },
       [] {
         read();
         sounds();
         tap(ZGL_PAD_CROSS);
       },
       [] {
         EXPECT_EQ(OxaWork.step, 65);
         EXPECT_EQ(sounds(), std::vector<s32>{5});
       }},
      {"short money refuses the reply",
       [] {
         headers_[10].reply[0] = 6, headers_[10].deadline = 100, headers_[10].price = 1000;
         moneyBox[0] = 100;
         deliver({10});
       },
       [] {
         read();
         tap(ZGL_PAD_CIRCLE);
         sounds();
         tap(ZGL_PAD_CIRCLE);
       },
       [] {
         EXPECT_EQ(OxaWork.step, 81);
         // What would be left after paying, 100 - 1000. It may go below zero because it is only
         // worked out in advance; the money box itself keeps its 100.
         EXPECT_EQ(mw().money_after, -900);
         EXPECT_EQ(sounds(), std::vector<s32>{5});
         EXPECT_EQ(dataMoneyBoxChk(), 100);
       }},
      {"Download takes attachment 21 once",
       [] {
         headers_[10].attachment = 21;
         deliver({10});
       },
       [] {
         tap(ZGL_PAD_CIRCLE);
         tap(ZGL_PAD_DOWN);
         tap(ZGL_PAD_DOWN);
         tap(ZGL_PAD_CIRCLE);
         EXPECT_EQ(OxaWork.step, 97);
         tap(ZGL_PAD_CIRCLE);
         tap(ZGL_PAD_CIRCLE);
         tap(ZGL_PAD_DOWN);
         tap(ZGL_PAD_DOWN);
         // Clears the log right before the second try, so the refusal expected below can only come
         // from that try.
         sounds();
         tap(ZGL_PAD_CIRCLE);
       },
       [] {
         EXPECT_EQ(dataMoneyBoxChk(), 100000);
         EXPECT_EQ(SaveData.mail[10][1], OXA_MAIL_ATTACH_TAKEN | 21);
         EXPECT_EQ(sounds(), std::vector<s32>{5});
       }},
      {"the end of mail 29's talk brings mail 30 and the folder rebuilds", [] { deliver({29}); },
       [] {
         // No talk file is on a disc here, so the talk started by the Cross below is over at once
         // and settle runs through its step.
         read();
         EXPECT_EQ(mw().reply_count, 0) << "no reply before the talk";
         tap(ZGL_PAD_CROSS);
       },
       [] {
         EXPECT_NE(SaveData.mail[29][0] & OXA_MAIL_TALK_SEEN, 0);
         EXPECT_NE(SaveData.mail[30][0] & OXA_MAIL_IN_BOX, 0);
         EXPECT_EQ(mw().length, 2);
         EXPECT_EQ(mail_folder[0], 30);
         EXPECT_EQ(OxaWork.step, 65) << "a mail shows again";
         EXPECT_EQ(mw().mail, 30);
         // Once the talk has been seen, mail 29 must not ask for it again.
         EXPECT_EQ(OxaEventEndMailCheck(29), 0);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The framework's own SetUp has run already, so each case undoes it first and starts from
    // blank tables. Without this, mails and money of one case would reach the next.
    TearDown();
    SetUp();
    c.setup();
    enter();
    // A failure here ends the remaining cases too, since keys sent from a wrong step would tell
    // nothing.
    ASSERT_EQ(OxaWork.step, 33);
    c.drive();
    c.check();
  }
}

TEST_F(Mail, MovesOfAFirstReadingReachMemberTwoWhenTheTerminalCloses) {
  deliver({70});
  // The box of moves is started before the section is entered, then filled by the first reading
  // and handed over by OxaSpecialSet.
  OxaSpecialInit();
  enter();
  read();
  EXPECT_EQ(OxaSpecialBox[0], 57);
  EXPECT_EQ(OxaSpecialBox[1], 58);
  EXPECT_EQ(OxaSpecialBox[2], 0);
  // Taken before the hand-over, to show that it is OxaSpecialSet, and not the reading, that
  // teaches the move.
  const s32 before = dataSpecLearnGet(2, 57);
  OxaSpecialSet();
  EXPECT_EQ(before, 0);
  EXPECT_NE(dataSpecLearnGet(2, 57), 0);
  EXPECT_NE(dataSpecLearnGet(2, 58), 0);
}

TEST_F(Mail, AnEmptyBoxReturnsToTheTopMenu) {
  OxaChangeTopLevel(OXA_MAIL);
  frame();
  EXPECT_EQ(OxaWork.type, OXA_TOP);
}

TEST_F(Mail, AScriptOpensTheNewestMailAtOnceAndCrossLeaves) {
  // Attachment 5 is five pieces of item 6. It is applied as the mail opens, without Download.
  headers_[9].attachment = 5;
  deliver({3, 9});
  mail_entry = 1;
  OxaChangeTopLevel(OXA_MAIL);
  frame();
  settle();
  EXPECT_EQ(OxaWork.step, 65);
  EXPECT_EQ(mw().mail, 9);
  EXPECT_EQ(dataItmBoxChk(6), 5);
  // Three Crosses are needed to leave: this one starts mail 9's talk, the next goes to the folder
  // and the last to the top menu.
  tap(ZGL_PAD_CROSS);
  EXPECT_NE(SaveData.mail[9][0] & OXA_MAIL_TALK_SEEN, 0) << "mail 9's talk was started";
  EXPECT_EQ(OxaWork.step, 65) << "without its talk the mail shows again";
  tap(ZGL_PAD_CROSS);
  EXPECT_EQ(OxaWork.step, 33);
  tap(ZGL_PAD_CROSS);
  frame();
  EXPECT_EQ(OxaWork.type, OXA_TOP);
}

// ---- The windows.

class MailWindows : public Mail {
 protected:
  static sOxaMailFolder &folder() { return *window<sOxaMailFolder>(tskOxaMailFolder); }
  static sOxaMailExWin &ex() { return *window<sOxaMailExWin>(tskOxaMailExWin); }
  static sOxaMailDisp &disp() { return *window<sOxaMailDisp>(tskOxaMailDisp); }
  // The numbers queued this frame.
  static std::vector<s32> numbers() {
    // Picks the number entries out of the print queue in the order they were queued, so it must be
    // called right after a frame.
    std::vector<s32> v;
    for (const sPrintEntry &e : zt_menu::queued_entries())
      if (e.func == PrintNumber) v.push_back(((const sPrintNumber *)e.record)->value);
    return v;
  }
};

TEST_F(MailWindows, TheFolderShowsItsRowsTheArrowsPastFourAndTheCounter) {
  struct Case {
    std::vector<s32> mails;
    bool arrows;
  };
  // One mail, exactly the four rows that fit, and one more than fits, where the arrows must
  // appear.
  const Case cases[] = {{{7}, false}, {{1, 2, 3, 4}, false}, {{1, 2, 3, 4, 5}, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mails.size());
    TearDown();
    SetUp();
    for (s32 m : c.mails) deliver({m});
    // Not enter(), because its settle would run past the frames in which the rows are still coming
    // in.
    OxaChangeTopLevel(OXA_MAIL);
    frame();
    frame();
    EXPECT_EQ(OxaWork.busy, 1) << "the driver waits while the rows come in";
    settle();
    ASSERT_EQ(OxaWork.step, 33);
    EXPECT_EQ(OxaWork.busy, 0);
    const sOxaMailFolder &f = folder();
    const size_t shown = c.mails.size() < 4 ? c.mails.size() : 4;
    for (size_t k = 0; k < shown; ++k) {
      EXPECT_EQ(f.x[k], 32) << k;
      EXPECT_EQ(f.y[k], 96 + 64 * (s32)k) << k;
    }
    EXPECT_EQ(f.arrows_shown, c.arrows);
    // One more frame with the folder at rest, so that the queue holds the numbers of this state.
    frame();
    const std::vector<s32> n = numbers();
    ASSERT_EQ(n.size(), 2u);
    EXPECT_EQ(n[0], 1) << "the cursor's place";
    EXPECT_EQ(n[1], (s32)c.mails.size()) << "of the folder's length";
  }
}

TEST_F(MailWindows, AScrollMovesTheRowsBackEightPixelsAFrameAndThenEndsTheWait) {
  deliver({1, 2, 3, 4, 5});
  enter();
  // Puts the cursor on the fourth of five mails, the bottom row, where one more Down has to
  // scroll.
  for (int k = 0; k < 3; ++k) tap(ZGL_PAD_DOWN);
  ASSERT_EQ(mw().row, 3);
  // A bare frame and not a tap, since settle would run the whole scroll before it could be
  // recorded.
  frame(ZGL_PAD_DOWN, ZGL_PAD_DOWN, ZGL_PAD_DOWN);
  EXPECT_EQ(mw().top, 1);
  std::vector<s16> offsets = {folder().scroll};
  for (int i = 0; i < 10 && OxaWork.direction; ++i) {
    frame();
    offsets.push_back(folder().scroll);
  }
  // The list jumps to its new top at once and the rows are drawn 64 pixels off, one row's height.
  // At 8 pixels a frame that takes eight frames to reach 0.
  EXPECT_EQ(offsets, (std::vector<s16>{64, 56, 48, 40, 32, 24, 16, 8, 0}));
  EXPECT_EQ(OxaWork.busy, 0);
  EXPECT_EQ(rows(), (std::vector<s32>{4, 3, 2, 1}));
}

TEST_F(MailWindows, TheReplyCaptionFollowsEachMailAndStaysDimForOneThatCannotBeAnswered) {
  headers_[10].reply[0] = 6, headers_[10].deadline = 100;
  deliver({4, 10});  // 10 newest: answerable; 4: no reply
  enter();
  struct Step {
    s32 mail;
    u8 reply;
  };
  // Mail 10 is read twice, with mail 4 between, so the caption has to dim and also light up again.
  for (const Step &st : {Step{10, 128}, Step{4, 64}, Step{10, 128}}) {
    SCOPED_TRACE(st.mail);
    while (mw().mail != st.mail) tap(ZGL_PAD_DOWN);
    read();
    ASSERT_EQ(OxaWork.step, 65);
    frame();
    const u8 *t = ex().text;
    // Code 12 is followed by a brightness byte, 128 for lit and 64 for dim. Reply's text ends at
    // byte 13, so Back's own code and brightness follow at 14 and 15.
    ASSERT_EQ(t[0], 12);
    EXPECT_EQ(t[1], st.reply) << "Reply";
    EXPECT_EQ(std::string((const char *)t + 4, 2), std::string("\x1e\x01", 2));
    EXPECT_EQ(std::string((const char *)t + 6, 8), ":Reply  ");
    EXPECT_EQ(t[15], 128) << "Back";
    tap(ZGL_PAD_CROSS);
    ASSERT_EQ(OxaWork.step, 33);
  }
}

TEST_F(MailWindows, MailThirtyUnansweredDimsBack) {
  deliver({30});
  enter();
  read();
  frame();
  // Back is dimmed to match the rule that Cross is refused until mail 30 is answered.
  EXPECT_EQ(ex().text[15], 64);
}

TEST_F(MailWindows, TheBodyShowsTheMailAndThePreviewFollowsTheReplyCursor) {
  headers_[10].reply[0] = 6, headers_[10].reply[1] = 8, headers_[10].deadline = 100;
  moneyBox[0] = 1000;
  deliver({10});
  enter();
  EXPECT_EQ(disp().shown, 0) << "no body over the folder";
  read();
  ASSERT_EQ(OxaWork.step, 65);
  EXPECT_EQ(disp().page.page, 10);
  EXPECT_EQ(disp().window.w, 480);
  EXPECT_EQ(disp().window.h, 294);
  // The page's box is 6 pixels lower than its window.
  EXPECT_EQ(disp().page.box_h, 288);
  tap(ZGL_PAD_CIRCLE);
  ASSERT_EQ(OxaWork.step, 81);
  // A page number is a mail number: the preview shows the reply mail itself, in a window 48 pixels
  // lower than the one for reading (246 against 294).
  EXPECT_EQ(disp().page.page, 6);
  EXPECT_EQ(disp().window.h, 246);
  tap(ZGL_PAD_DOWN);
  EXPECT_EQ(mw().reply_chosen, 8);
  EXPECT_EQ(disp().page.page, 8);
  tap(ZGL_PAD_UP);
  EXPECT_EQ(disp().page.page, 6);
  tap(ZGL_PAD_CROSS);
  ASSERT_EQ(OxaWork.step, 65);
  EXPECT_EQ(disp().page.page, 10);
  tap(ZGL_PAD_CROSS);
  ASSERT_EQ(OxaWork.step, 33);
  EXPECT_EQ(disp().shown, 0) << "back in the folder the body has gone";
}

TEST_F(MailWindows, TheBodyScrollsWithinItsPageAndJumpsToItsAnchors) {
  deliver({10});
  enter();
  read();
  ASSERT_EQ(OxaWork.step, 65);
  // A writable reference to the live window: the test sets the page's size, scroll and anchors
  // directly, then lets frames act on them.
  sOxaMailDisp &d = disp();
  // A page of 1,000 pixels with anchors at 100 and 700, as its drawing
  // would have recorded them.
  auto page = [&d] {
    d.page.page_h = 1000;
    d.page.anchor_count = 2;
    d.page.anchor[0] = 100, d.page.anchor[1] = 700;
  };
  page();
  struct Case {
    const char *name;
    u16 held, pressed;
    // Scroll values start at 48, the top. The end is the page's height less the box, 1000 - 288 =
    // 712, so the anchor at 700 can still be reached.
    s16 from, to;
  };
  const Case cases[] = {
      {"Down 8 pixels", ZGL_PAD_DOWN, 0, 48, 56},
      {"Up stops at the top", ZGL_PAD_UP, 0, 48, 48},
      {"R1 a box on", ZGL_PAD_R1, 0, 48, 48 + 288},
      {"R2 to the end", ZGL_PAD_R2, 0, 48, 1000 - 288},
      {"L2 to the top", ZGL_PAD_L2, 0, 500, 48},
      {"Square to the first anchor", 0, ZGL_PAD_SQUARE, 48, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    d.page.scroll_y = c.from;
    // No jump running and no anchor visited yet, so a case does not go on from where the last one
    // stopped.
    d.scroll_to = -1, d.index = 0, d.anchor = -1;
    page();
    frame(c.held, c.pressed);
    // A jump takes several frames and scroll_to stays at its target until it is done. The page's
    // sizes are set again before each frame so that the frame's drawing cannot change them.
    for (int i = 0; i < 40 && d.scroll_to >= 0; ++i) {
      page();
      frame();
    }
    EXPECT_EQ(d.page.scroll_y, c.to);
  }
  // Square again goes to the next anchor, then round to the first.
  d.page.scroll_y = 48, d.scroll_to = -1, d.anchor = -1;
  std::vector<s16> jumps;
  // The third press has no anchor after 700, so it goes back to 100.
  for (int k = 0; k < 3; ++k) {
    page();
    frame(0, ZGL_PAD_SQUARE);
    for (int i = 0; i < 40 && d.scroll_to >= 0; ++i) {
      page();
      frame();
    }
    jumps.push_back(d.page.scroll_y);
  }
  EXPECT_EQ(jumps, (std::vector<s16>{100, 700, 100}));
  // A page no taller than its box does not scroll, nor without anchors.
  d.page.page_h = 200, d.page.anchor_count = 0, d.page.scroll_y = 48;
  // 200 pixels fit in the box of 288, so Down must leave the scroll at 48.
  frame(ZGL_PAD_DOWN);
  EXPECT_EQ(d.page.scroll_y, 48);
  frame(0, ZGL_PAD_SQUARE);
  EXPECT_EQ(d.scroll_to, -1);
}

TEST_F(MailWindows, TheHelpLineFollowsTheStateAndShortMoneyShowsTheInvestment) {
  // With 200 in the money box a price of 1500 leaves 1300 to find, the second figure in the help
  // line.
  headers_[10].reply[0] = 6, headers_[10].deadline = 100, headers_[10].price = 1500;
  headers_[10].attachment = 21;
  snprintf((char *)headers_[10].subject, OXA_MAIL_TEXT, "Terms");
  moneyBox[0] = 200;
  deliver({10});
  enter();
  auto help = [] { return std::string((const char *)window<sOxaMailInfo>(tskOxaMailInfo)->text); };
  frame();
  // The mail is unread and has an attachment, so the line names both.
  EXPECT_EQ(help(), "New/File attached.");
  tap(ZGL_PAD_CIRCLE);
  EXPECT_EQ(help(), "View selected mail.");
  tap(ZGL_PAD_CIRCLE);
  ASSERT_EQ(OxaWork.step, 65);
  EXPECT_EQ(help(), "") << "no help while reading";
  tap(ZGL_PAD_CIRCLE);
  ASSERT_EQ(OxaWork.step, 81);
  EXPECT_EQ(help(), "Investment amount: 1500G\nAmount needed: 1300G");
  moneyBox[0] = 5000;
  // Leaving the reply step and coming back makes the section work out the money again, now with
  // 5000.
  tap(ZGL_PAD_CROSS);
  tap(ZGL_PAD_CIRCLE);
  ASSERT_EQ(OxaWork.step, 81);
  // With enough money the line names the mail being answered by the subject set above.
  EXPECT_EQ(help(), "Select the reply mail to Terms");
}

TEST(SaveTerminal, TheMailBoxTakesMails0To127UntilFull) {
  memset(&SaveData, 0, sizeof SaveData);
  // Zero is a valid mail number, so clearing the save data does not empty the box; the slots need
  // 255.
  memset(SaveData.mailBox, 255, sizeof SaveData.mailBox);
  // Collects what is written to stderr, where the refusal of a wrong number is reported.
  zt::StderrCapture err;
  OxaMailBoxSet(128);
  OxaMailBoxSet(-1);
  EXPECT_NE(err.take().find("terminal: mail 128 does not exist; not delivered"), std::string::npos);
  EXPECT_EQ(SaveData.mailBox[0], 255);
  // 128 mails fill the box to the last slot in the order they came, so slot i holds mail i.
  for (s32 m = 0; m < 128; ++m) OxaMailBoxSet(m);
  for (u32 i = 0; i < 128; ++i) ASSERT_EQ(SaveData.mailBox[i], i);
  OxaMailBoxSet(5);
  for (u32 i = 0; i < 128; ++i) ASSERT_EQ(SaveData.mailBox[i], i) << "a full box takes nothing";
  EXPECT_EQ(OxaMailDataGet(127), SaveData.mail[127]);
  // Unlike the header table, the save data has no stand-by entry: a number past 127 gives null,
  // which a caller must check.
  EXPECT_EQ(OxaMailDataGet(128), nullptr);
}

}  // namespace
