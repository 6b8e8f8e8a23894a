// Talks: the talk-file parser (tags, speakers, motions modulo 256, octal
// escapes and wait keys, comments, bad and large files), the talk control's
// pages and entries, and a talk held from the Mail section.
#include "game1/menu/terminal/guide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game1/menu/terminal/mail.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/terminal/terminal_fixture.h"

namespace {

using zt_terminal::TerminalTest;

const std::string kTalk =
    "<memo>\nwho speaks first\n</memo>\n"
    "<speech>12\n<char>OVAK\n<mot>300\n<msg>\nHello\\101\\37\n\nPage two\\37\n</msg>\n</speech>\n"
    "<memo>a comment <speech> inside\n</memo>\n"
    "<speech>\n<char>TELMA\n<mot>7\n<msg>\nYes.\n</msg>\n</speech>\n"
    "<speech>\n<char>TELMA\n<msg>\nAgain.</msg>\n</speech>\n";

class Talk : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    OxaEventTextMakeWork = file_;
    OxaEventTextInit(text_ + 1);
  }
  void TearDown() override {
    OxaEventTextMakeWork = nullptr;
    uet_text_buf = nullptr;
    OxaManzaiFlag = MANZAI_ENDED;
    zt_cd::leave_cd();
    TerminalTest::TearDown();
  }
  static void circle() {
    pad(ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE);
  }
  alignas(16) static inline u8 file_[OXA_EVENT_TEXT_BYTES + 16];
  alignas(16) static inline u8 text_[OXA_TALK_BYTES + 32];
};

TEST_F(Talk, TheParserKeepsEntriesSpeakersMotionsAndPages) {
  zt_cd::disc({{"oxa/event05.txt", kTalk}});
  ASSERT_EQ(OxaEventTextMake(5), 0);
  EXPECT_EQ(uet_flag, 1u);
  EXPECT_EQ(uet_text_buf, text_ + 16);
  EXPECT_EQ(*(const u16 *)uet_text_buf, 3) << "a comment does not count";
  const sOxaTalkEntry *e = OxaEventTextNextGet(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->speaker, 1);
  EXPECT_EQ(e->motion, 44) << "300 modulo 256";
  EXPECT_EQ(e->pages, 2);
  EXPECT_EQ(std::string((const char *)OxaEventTextMessage(e)), "HelloA\x1fPage two\x1f");
  e = OxaEventTextNextGet(1);
  EXPECT_EQ(e->speaker, 2);
  EXPECT_EQ(e->motion, 7);
  EXPECT_EQ(std::string((const char *)OxaEventTextMessage(e)), "Yes.\n");
  EXPECT_EQ(OxaEventTextNextGet(1)->motion, 0);
  EXPECT_EQ(OxaEventTextNextGet(1), nullptr);
}

TEST_F(Talk, BadFilesFail) {
  zt_cd::disc({{"oxa/event01.txt", std::string(10 * 1024, 'x')},
               {"oxa/event02.txt", "<speech>\n<char>OVAK\nstray line\n</speech>\n"},
               {"oxa/event03.txt", "<memo>nothing</memo>\n"}});
  for (s32 n : {1, 2, 3, 4}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(OxaEventTextMake(n), -1);
    EXPECT_EQ(uet_flag, 0u);
    EXPECT_EQ(OxaManzaiInit(n), -1);
    EXPECT_EQ(OxaManzaiControl(), 0) << "no talk runs";
  }
  EXPECT_EQ(file_[OXA_EVENT_TEXT_BYTES], 0) << "nothing read past the file buffer";
}

TEST_F(Talk, CircleTurnsThePageBeforeTheNextEntry) {
  zt_cd::disc({{"oxa/event05.txt", kTalk}});
  ASSERT_EQ(OxaManzaiInit(5), 0);
  EXPECT_EQ(OxaManzaiText->speaker, 1);
  pad(0);
  EXPECT_EQ(OxaManzaiControl(), 1);
  circle();
  EXPECT_EQ(OxaManzaiControl(), 1);
  EXPECT_EQ(OxaManzaiFlag & (MANZAI_PAGE_TAKEN | MANZAI_NEW_ENTRY), MANZAI_PAGE_TAKEN) << "the second page";
  EXPECT_EQ(OxaManzaiText->speaker, 1);
  circle();
  OxaManzaiControl();
  EXPECT_NE(OxaManzaiFlag & MANZAI_NEW_ENTRY, 0u);
  EXPECT_EQ(OxaManzaiText->speaker, 2);
  zt::system_sounds();
  circle();
  OxaManzaiControl();
  circle();
  OxaManzaiControl();
  EXPECT_NE(OxaManzaiFlag & MANZAI_ENDED, 0u);
  EXPECT_EQ(zt::system_sounds(), (std::vector<s32>{1, 1}));
  pad(0);
  EXPECT_EQ(OxaManzaiControl(), 0);
}

TEST_F(Talk, MailTwentyNinesTalkFallsBackToTalkZeroAndBringsMailThirty) {
  // Talk 7 (mail 29's) is missing: talk 0 is held instead.
  zt_cd::disc({{"oxa/event00.txt", "<speech>\n<char>OVAK\n<msg>\nHi.</msg>\n</speech>\n"}});
  static sOxaMailHeader headers[OXA_MAILS] = {};
  OxaMailHeaderBuf = headers;
  memset(SaveData.mailBox, 255, sizeof SaveData.mailBox);
  OxaMailBoxSet(29);
  SaveData.mail[29][0] = OXA_MAIL_IN_BOX;
  mail_entry = 1;
  OxaChangeTopLevel(OXA_MAIL);
  EXPECT_TRUE(until([] { return OxaWork.step == 65 && !OxaWork.countdown && !OxaWork.busy; }));
  frame(ZGL_PAD_CROSS, ZGL_PAD_CROSS);
  EXPECT_EQ(OxaWork.step, 128);
  frame();
  EXPECT_EQ(OxaWork.step, 128) << "the talk runs until its last page";
  frame(ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE);
  EXPECT_TRUE(until([] { return OxaWork.step == 65; }));
  EXPECT_NE(SaveData.mail[30][0] & OXA_MAIL_IN_BOX, 0);
  EXPECT_EQ(mail_folder[0], 30);
  OxaMailHeaderBuf = nullptr;
}

}  // namespace
