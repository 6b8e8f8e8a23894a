// Talks: the talk-file parser (tags, speakers, motions modulo 256, octal
// escapes and wait keys, comments, bad and large files), the talk control's
// pages and entries, and a talk held from the Mail section.
#include "game1/menu/terminal/guide.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/studio.h"
#include "game1/menu/menu_model.h"
#include "game1/menu/terminal/mail.h"
#include "tests/game1/engine/cd_fixture.h"
#include "tests/game1/menu/terminal/terminal_fixture.h"

namespace {

using zt_terminal::TerminalTest;

// Three entries. \101 is octal for A and \37 for the wait key 0x1F, which ends a page. The first
// speech tag has text after it, the comment holds a speech tag that must not count, and the last
// entry has no motion and closes its message on the text's own line.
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
    // An odd address on purpose: the text buffer must be rounded up to the next 16 bytes, which
    // the parser test checks as text_ + 16.
    OxaEventTextInit(text_ + 1);
  }
  // These are globals that outlive a test. The pointers to the buffers are dropped, and the ended
  // flag keeps a half-run talk from going on in the next test.
  void TearDown() override {
    OxaEventTextMakeWork = nullptr;
    uet_text_buf = nullptr;
    OxaManzaiFlag = MANZAI_ENDED;
    TerminalTest::TearDown();
  }
  // One frame of a talk: its control, then the bands.
  static s32 talk(u16 pressed) {
    // Pad first, then a fresh print list, then the control and at last the band tasks, so the
    // bands act on what the control decided this frame. The result is the control's, 0 once no
    // talk runs.
    pad(pressed, pressed, pressed);
    endPrintInit();
    const s32 r = OxaManzaiControl();
    zglTaskExecute(oxa_task);
    return r;
  }
  // The 16 bytes past the file limit are a guard; BadFilesFail checks that the first of them is
  // still 0.
  alignas(16) static inline u8 file_[OXA_EVENT_TEXT_BYTES + 16];
  // The 32 bytes over leave room for the rounding up from text_ + 1.
  alignas(16) static inline u8 text_[OXA_TALK_BYTES + 32];
};

TEST_F(Talk, TheParserKeepsEntriesSpeakersMotionsAndPages) {
  zt_cd::disc({{"oxa/event05.txt", kTalk}});
  ASSERT_EQ(OxaEventTextMake(5), 0);
  EXPECT_EQ(uet_flag, 1u);
  EXPECT_EQ(uet_file_end, file_ + kTalk.size());
  EXPECT_EQ(uet_text_buf, text_ + 16);
  EXPECT_EQ(*(const u16 *)uet_text_buf, 3) << "a comment does not count";
  // The call keeps its place between calls: 0 starts at the first entry and 1 steps to the next,
  // with null after the last.
  const sOxaTalkEntry *e = OxaEventTextNextGet(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->speaker, 1);
  EXPECT_EQ(e->motion, 44) << "300 modulo 256";
  EXPECT_EQ(e->pages, 2);
  // The line breaks after a wait key are swallowed, so page two follows the 0x1F directly. "Yes."
  // below keeps its line break because no wait key stands before it.
  EXPECT_EQ(std::string((const char *)OxaEventTextMessage(e)), "HelloA\x1fPage two\x1f");
  e = OxaEventTextNextGet(1);
  EXPECT_EQ(e->speaker, 2);
  EXPECT_EQ(e->motion, 7);
  EXPECT_EQ(std::string((const char *)OxaEventTextMessage(e)), "Yes.\n");
  // This call itself steps to the third entry, so one more call than the three entries need would
  // spoil the check after it. An entry without a motion tag gets motion 0.
  EXPECT_EQ(OxaEventTextNextGet(1)->motion, 0);
  EXPECT_EQ(OxaEventTextNextGet(1), nullptr);
}

TEST_F(Talk, BadFilesFail) {
  zt_cd::disc({{"oxa/event01.txt", std::string(10 * 1024, 'x')},
               {"oxa/event02.txt", "<speech>\n<char>OVAK\nstray line\n</speech>\n"},
               {"oxa/event03.txt", "<memo>nothing</memo>\n"}});
  // The four ways to fail: a file too large for the buffer, a stray line inside a speech, a file
  // without entries, and number 4, which is not on the disc.
  for (s32 n : {1, 2, 3, 4}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(OxaEventTextMake(n), -1);
    EXPECT_EQ(uet_flag, 0u);
    // A failed start must leave no talk behind, so the control is called straight after it and has
    // to answer 0.
    EXPECT_EQ(OxaManzaiInit(n), -1);
    EXPECT_EQ(OxaManzaiControl(), 0) << "no talk runs";
  }
  EXPECT_EQ(file_[OXA_EVENT_TEXT_BYTES], 0) << "nothing read past the file buffer";
}

TEST_F(Talk, CircleTurnsTheBandsPageBeforeTheNextEntryAndOneSpeakerTwiceKeepsItsBand) {
  zt_cd::disc({{"oxa/event05.txt", kTalk}});
  OxaWork.type = OXA_MAIL;
  ASSERT_EQ(OxaManzaiInit(5), 0);
  const sOxaManzaiBand &guide = OxaManzaiWin[0], &partner = OxaManzaiWin[1];
  // Frames without input until the speaker's band is out and its page shown.
  auto shown = [](const sOxaManzaiBand &b) {
    for (int i = 0; i < 200; ++i) {
      // Tested before a frame is run, so a band that is ready costs no frame. All three are
      // needed: the band is out, its slide is over, and the page's text is complete, since the
      // tests press Circle only on a page shown whole.
      if (b.shown && b.state == MANZAI_BAND_IDLE && (b.text.flags & MESSAGE_PAGE_DONE)) return true;
      talk(0);
    }
    return false;
  };
  ASSERT_TRUE(shown(guide));
  EXPECT_FALSE(partner.shown);
  // The guide's band rests with its edge at 464 and the partner's at 48.
  EXPECT_EQ(guide.edge, 464);
  EXPECT_EQ(guide.text.page, 0);
  zt::system_sounds();
  talk(ZGL_PAD_CIRCLE);
  // Both bits are masked so that the check also fails if Circle had skipped the second page and
  // taken the next entry.
  EXPECT_EQ(OxaManzaiFlag & (MANZAI_PAGE_TAKEN | MANZAI_NEW_ENTRY), MANZAI_PAGE_TAKEN) << "the second page";
  EXPECT_EQ(guide.text.page, 1);
  EXPECT_EQ(OxaManzaiText->speaker, 1);
  ASSERT_TRUE(shown(guide));
  talk(ZGL_PAD_CIRCLE);
  EXPECT_EQ(OxaManzaiText->speaker, 2) << "the last page's Circle takes the next entry";
  ASSERT_TRUE(shown(partner));
  EXPECT_FALSE(guide.shown) << "the guide's band has closed";
  EXPECT_EQ(partner.edge, 48);
  // The partner speaks again: its band stays out and only its text changes.
  talk(ZGL_PAD_CIRCLE);
  EXPECT_NE(OxaManzaiFlag & MANZAI_NEW_ENTRY, 0u);
  // Watched over ten frames, because a band that closed and came out again could look right in a
  // single later check.
  for (int i = 0; i < 10; ++i) {
    talk(0);
    EXPECT_TRUE(partner.shown);
    EXPECT_EQ(partner.edge, 48);
  }
  EXPECT_EQ(std::string((const char *)partner.text.text), "Again.");
  ASSERT_TRUE(shown(partner));
  talk(ZGL_PAD_CIRCLE);
  EXPECT_NE(OxaManzaiFlag & MANZAI_ENDED, 0u);
  // Four Circles have been pressed since the log was cleared, but only three sounds are in it.
  EXPECT_EQ(zt::system_sounds(), (std::vector<s32>{1, 1, 1}));
  s32 running = 1;
  // The flag says the talk has ended, yet the control keeps answering non-zero while the bands
  // close. The bound of 100 frames makes a stuck band fail the test instead of hanging it.
  for (int i = 0; i < 100 && running; ++i) running = talk(0);
  EXPECT_EQ(running, 0) << "over once both bands have gone";
  EXPECT_FALSE(partner.shown);
  EXPECT_EQ(oxa_task->first, nullptr) << "the bands' tasks have ended";
}

TEST_F(Talk, MailTwentyNinesTalkFallsBackToTalkZeroAndBringsMailThirty) {
  // Talk 7 (mail 29's) is missing: talk 0 is held instead.
  zt_cd::disc({{"oxa/event00.txt", "<speech>\n<char>OVAK\n<msg>\nHi.</msg>\n</speech>\n"}});
  static sOxaMailHeader headers[OXA_MAILS] = {};
  OxaMailHeaderBuf = headers;
  // 255 marks an empty slot of the mail box.
  memset(SaveData.mailBox, 255, sizeof SaveData.mailBox);
  OxaMailBoxSet(29);
  // OxaMailBoxSet puts the number in the box; the mail's own in-box bit is set by hand beside it.
  SaveData.mail[29][0] = OXA_MAIL_IN_BOX;
  // Makes the section open the newest mail at once, without the folder.
  mail_entry = 1;
  OxaChangeTopLevel(OXA_MAIL);
  EXPECT_TRUE(until([] { return OxaWork.step == 65 && !OxaWork.countdown && !OxaWork.busy; }));
  // Cross on the open mail does not go back: it starts the talk, which holds the section at step
  // 128 until it is over.
  frame(ZGL_PAD_CROSS, ZGL_PAD_CROSS);
  EXPECT_EQ(OxaWork.step, 128);
  frame();
  EXPECT_EQ(OxaWork.step, 128) << "the talk runs until its last page";
  // Circle every fourth frame: the band comes out, its page shows whole,
  // then the talk's one entry ends.
  for (int i = 0; i < 200 && OxaWork.step != 65; ++i) i % 4 ? frame() : frame(ZGL_PAD_CIRCLE, ZGL_PAD_CIRCLE);
  EXPECT_EQ(OxaWork.step, 65);
  EXPECT_NE(SaveData.mail[30][0] & OXA_MAIL_IN_BOX, 0);
  EXPECT_EQ(mail_folder[0], 30);
  // Talk's TearDown does not reset this pointer, so the test does it itself.
  OxaMailHeaderBuf = nullptr;
}

// ---- The guide's behaviours and the talk's views, on models that show.

class Guide : public Talk {
 protected:
  // Stands in for two loaded models: zeroed, linked to their actors, marked as shown, initialised
  // and fully opaque, so the behaviours can run without any model file.
  void SetUp() override {
    Talk::SetUp();
    for (int i = 0; i < 2; ++i) {
      memset(&actor_[i], 0, sizeof actor_[i]);
      memset(&model_[i], 0, sizeof model_[i]);
      model_[i].actor = &actor_[i];
      model_[i].state = MM_SHOWN;
      menu_actor_block(&actor_[i])->initialised = 1;
      menu_actor_block(&actor_[i])->opacity = 1.0f;
    }
    memset(OxaManzaiView, 0, sizeof(sOxaManzaiView) * 2);
  }
  // The sub-windows are broken up while the models are still in use, before the global pointers to
  // them are dropped and the base fixture goes down.
  void TearDown() override {
    for (sMenuModel &m : model_) MenuModelSubWindowBreak(&m);
    OxaModelGuide = OxaModelSecond = nullptr;
    Talk::TearDown();
  }
  static sMenuActorBlock &block(int i) { return *menu_actor_block(&actor_[i]); }
  // One frame of each model's behaviour.
  static void step_models() {
    // A model without a behaviour, or one that is ending, is passed over. A test that wants an
    // ended model to move again has to set its state back first.
    for (sMenuModel &m : model_)
      if (m.page && m.state != MM_ENDING) m.page(&m, m.page_data);
  }
  // One frame as the terminal runs it: the talk's control, the models, the
  // bands.
  static s32 all(u16 pressed) {
    // The models step after the control, so a behaviour or a motion set by the control takes
    // effect in the same frame.
    pad(pressed, pressed, pressed);
    endPrintInit();
    const s32 r = OxaManzaiControl();
    step_models();
    zglTaskExecute(oxa_task);
    return r;
  }
  static inline sActor actor_[2];
  static inline sMenuModel model_[2];
};

TEST_F(Guide, TheMailBehaviourEasesTheGuideToItsPlaceAndItsOwnLights) {
  sMenuModel &g = model_[0];
  MenuModelExtFuncSet(&g, OxaProcuratorMail, nullptr);
  sMenuActorBlock &b = block(0);
  // Starting from scale 0 makes the scale the slowest of the values being eased, which fixes the
  // frame count checked below.
  for (int i = 0; i < 3; ++i) b.target_scale[i] = 0.0f;
  int frames = 0;
  while (g.page_step != 2 && frames < 500) {
    step_models();
    ++frames;
  }
  EXPECT_EQ(frames, 101) << "the scale takes longest: 100 steps of 0.01, after the first frame's set-up";
  EXPECT_EQ(b.target_scale[0], 1.0f);
  EXPECT_EQ(b.navel[0], 1.0f);
  EXPECT_EQ(b.navel[1], -0.3f);
  // A quarter of pi, so the guide stands turned by 45 degrees.
  EXPECT_EQ(b.target_rotation[1], -0.7853982f);
  EXPECT_NE(actor_[0].flags & ACT_F_OWN_LIGHTS, 0u);
  const sCamera *c = zglStudioGetCamera2(0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->position.z, 4.0f);
  // Arrived, it stays.
  step_models();
  EXPECT_EQ(b.navel[0], 1.0f);
}

TEST_F(Guide, LeavingTheGuideSlidesOffAndEndsWhenFaded) {
  sMenuModel &g = model_[0];
  OxaModelGuide = &g;
  // Database has no place for the guide, so choosing it hands the model the leaving behaviour.
  OxaProcuratorSet(OXA_DATABASE);
  EXPECT_EQ(g.page, OxaProcuratorGoodBy);
  step_models();
  // One step from zero moves place and rotation by 0.4 each; the model must not end while it can
  // still be seen.
  EXPECT_FLOAT_EQ(block(0).navel[0], 0.4f);
  EXPECT_FLOAT_EQ(block(0).target_rotation[1], 0.4f);
  EXPECT_NE(g.state, MM_ENDING);
  // Set by hand instead of waiting for the fade: opacity 0 is what ends the model.
  block(0).opacity = 0.0f;
  step_models();
  EXPECT_EQ(g.state, MM_ENDING);
  // The top menu's and the Mail section's behaviours take it back.
  g.state = MM_SHOWN;
  OxaProcuratorSet(OXA_TOP);
  EXPECT_EQ(g.page, OxaProcuratorTop);
  step_models();
  // A single step is enough here: the top menu's behaviour puts the guide back in place at once,
  // from wherever the slide had left it.
  EXPECT_EQ(block(0).navel[0], 1.0f);
  EXPECT_EQ(block(0).navel[1], -0.3f);
}

TEST_F(Guide, ATalksViewsOpenOnceBothHaveComeAndFollowTheSpeaker) {
  zt_cd::disc({{"oxa/event05.txt", kTalk}});
  OxaWork.type = OXA_MAIL;
  OxaModelGuide = &model_[0];
  OxaModelSecond = &model_[1];
  ASSERT_EQ(OxaManzaiInit(5), 0);
  EXPECT_EQ(model_[0].page, OxaProcuratorManzai);
  EXPECT_EQ(model_[1].page, OxaProcuratorManzai2);
  EXPECT_EQ(OxaManzaiFlag, MANZAI_GUIDE_RESIZING | MANZAI_PARTNER_RESIZING);
  // The guide walks to its talk place; only then does the partner fade in.
  for (int i = 0; i < 300 && !(OxaManzaiFlag & MANZAI_PARTNER_IN); ++i) {
    EXPECT_EQ(OxaManzaiFlag & (MANZAI_GUIDE_OPEN | MANZAI_PARTNER_OPEN), 0u);
    all(0);
  }
  ASSERT_NE(OxaManzaiFlag & MANZAI_PARTNER_IN, 0u);
  EXPECT_EQ(block(0).navel[0], 1.5f);
  EXPECT_EQ(block(0).target_scale[0], 0.5f);
  EXPECT_EQ(block(1).target_scale[0], 0.5f);
  for (int i = 0; i < 40; ++i) {
    all(0);
  }
  EXPECT_EQ(OxaManzaiFlag & (MANZAI_GUIDE_OPEN | MANZAI_PARTNER_OPEN), MANZAI_GUIDE_OPEN | MANZAI_PARTNER_OPEN);
  // The speaker's view is 224 wide and the listener's 128 by 144; the sizes change over with the
  // speaker.
  EXPECT_EQ(OxaManzaiView[0].w, 224) << "the guide speaks: its view is large";
  EXPECT_EQ(OxaManzaiView[0].h, 272);
  EXPECT_EQ(OxaManzaiView[1].w, 128);
  EXPECT_EQ(OxaManzaiView[1].h, 144);
  const sMenuModelSubWindow *e = (const sMenuModelSubWindow *)model_[1].sub_window;
  ASSERT_NE(e, nullptr);
  // Only the left and top edges move as the view grows. At 128 by 144 they are 432 - 128 = 304 and
  // 368 - 144 = 224.
  EXPECT_EQ(e->left + e->width, 432) << "the partner's view keeps its bottom-right corner";
  EXPECT_EQ(e->top + e->height, 368);
  EXPECT_TRUE(OxaManzaiWin[0].shown) << "the guide's band came out once the views were open";
  // The partner's entry: the views swap sizes and it plays the entry's motion.
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 60; ++i) all(0);
    all(ZGL_PAD_CIRCLE);
  }
  ASSERT_EQ(OxaManzaiText->speaker, 2);
  EXPECT_NE(OxaManzaiFlag & MANZAI_PARTNER_RESIZING, 0u);
  EXPECT_EQ(block(1).motion, 7);
  for (int i = 0; i < 40; ++i) {
    all(0);
  }
  EXPECT_EQ(OxaManzaiView[1].w, 224);
  // The partner's large view is 240 high, not the guide's 272.
  EXPECT_EQ(OxaManzaiView[1].h, 240);
  EXPECT_EQ(OxaManzaiView[0].w, 128);
  // To the end: the views close, the partner ends, the guide goes back.
  s32 running = 1;
  // Circle on every eighth frame carries the talk through what is left of it; the frames between
  // are without input.
  for (int i = 0; i < 400 && running; ++i) {
    running = all(i % 8 ? 0 : ZGL_PAD_CIRCLE);
  }
  EXPECT_EQ(running, 0);
  EXPECT_EQ(OxaManzaiFlag & (MANZAI_GUIDE_OPEN | MANZAI_PARTNER_OPEN), 0u);
  EXPECT_EQ(model_[1].state, MM_ENDING);
  // The talk was started with OXA_MAIL as the section, and the guide ends on that section's
  // behaviour with its view gone.
  EXPECT_EQ(model_[0].page, OxaProcuratorMail);
  EXPECT_EQ(model_[0].sub_window, nullptr);
}

}  // namespace
