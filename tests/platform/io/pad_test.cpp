#include "platform/io/pad.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "platform/core/program.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_record_internal.h"
#include "platform/io/controller_layout.h"
#include "platform/io/pad_internal.h"
#include "support/capture.h"
#include "support/control_file.h"
#include "support/temp_dir.h"

namespace {

struct PadRecord {
  u8 bytes[32];
  int rc;
};

// The buffer starts as 0xAA, so a zero found in it afterwards was written by scePadRead and is not
// left over from the stack.
PadRecord read_pad(int port) {
  PadRecord r;
  memset(r.bytes, 0xAA, sizeof r.bytes);
  r.rc = scePadRead(port, 0, r.bytes);
  return r;
}

// Buttons are active low in the record: a clear bit is a held button, with byte 2 the low half and
// byte 3 the high half. Idle bytes FF FF give ~0xFFFF, and the cast drops the upper bits that int
// arithmetic sets, leaving 0.
u16 record_buttons(const PadRecord &r) { return (u16)~(r.bytes[2] | r.bytes[3] << 8); }

class Pad : public ::testing::Test {
 protected:
  // The last argument of 1 overwrites a value inherited from the shell, so the layout under test
  // does not depend on who runs it.
  void SetUp() override { setenv("ZORV_PC_BUTTONS", "ps", 1); }
  // Appends text to the control file.
  void append(const std::string &text) {
    FILE *f = fopen(control.c_str(), "a");
    // A failed ASSERT returns from this helper alone; the test that called it goes on, marked as
    // failed.
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    // Closing flushes the text, so the next sample finds the whole of it in the file.
    fclose(f);
  }
  void use_control_file() {
    control = tmp / "ctl";
    // Appending nothing still creates the file, so it exists, empty, before the pad first looks at
    // it.
    append("");
    setenv("ZORV_PC_CONTROL", control.c_str(), 1);
    // The reset must follow setenv, so that the samples after it work from this test's control
    // file.
    pad_reset();
  }
  zt::TempDir tmp;
  std::string control;
};

// Port 1 answers 0 and a cleared record, while port 0 answers the record's length, 32, with sticks
// centred at 128.
TEST_F(Pad, ReadRecordsForPortZeroAndOtherPorts) {
  PadRecord other = read_pad(1);
  EXPECT_EQ(other.rc, 0);
  for (u8 b : other.bytes) EXPECT_EQ(b, 0);

  PadRecord idle = read_pad(0);
  EXPECT_EQ(idle.rc, 32);
  EXPECT_EQ(idle.bytes[0], 0);
  EXPECT_EQ(idle.bytes[1], 0x79);
  EXPECT_EQ(idle.bytes[2], 0xFF);
  EXPECT_EQ(idle.bytes[3], 0xFF);
  for (int i = 4; i < 8; ++i) EXPECT_EQ(idle.bytes[i], 128) << i;
  for (int i = 8; i < 32; ++i) EXPECT_EQ(idle.bytes[i], 0) << i;

  // Pressure bytes follow the buttons in their own order.
  pc_buttons = PAD_RIGHT | PAD_CROSS | PAD_R2 | PAD_SELECT;
  // The read takes pc_buttons as it stands; no sample is needed in between.
  PadRecord held = read_pad(0);
  EXPECT_EQ(record_buttons(held), PAD_RIGHT | PAD_CROSS | PAD_R2 | PAD_SELECT);
  // Four buttons are held but three bytes are 255: record bytes 8 for RIGHT, 14 for CROSS and 19
  // for R2. SELECT has no pressure byte.
  const u8 want[12] = {255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(held.bytes[8 + i], want[i]) << i;
}

TEST_F(Pad, LibraryCallsAnswerAsAStablePad) {
  // Capture starts ahead of the first call, because the log lines looked for below are written by
  // the calls themselves.
  zt::StderrCapture cap;
  EXPECT_EQ(scePadInit(0), 1);
  EXPECT_EQ(scePadPortOpen(0, 0, nullptr), 1);
  EXPECT_EQ(scePadGetState(0, 0), 6);
  EXPECT_EQ(scePadGetReqState(0, 0), 0);
  EXPECT_EQ(scePadInfoMode(0, 0, 1, 0), 7);
  EXPECT_EQ(scePadInfoAct(0, 0, -1, 0), 0);
  EXPECT_EQ(scePadInfoPressMode(0, 0), 1);
  EXPECT_EQ(scePadEnterPressMode(0, 0), 1);
  EXPECT_EQ(scePadSetMainMode(0, 0, 1, 3), 1);
  EXPECT_EQ(scePadSetActAlign(0, 0, nullptr), 1);
  EXPECT_EQ(scePadSetActDirect(0, 0, nullptr), 1);
  std::string err = cap.take();
  EXPECT_NE(err.find("[pc stub] pad: scePadInit"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc stub] pad: scePadPortOpen"), std::string::npos) << err;
}

// One value of ZORV_PC_AUTOPAD, the frame sampled under it and the buttons expected on that frame.
struct AutoCase {
  const char *value;
  u32 frame;
  u16 buttons;
};

TEST_F(Pad, AutopadEntriesHoldTheirButtonsForTheirFrames) {
  // An entry is start:names/frames, with names joined by + and read in either case. Without a
  // count it holds six frames: 120:START covers 120 to 125, and 300 with /30 covers 300 to 329. A
  // count of 0 holds for no frame. In the last case, start plus six would wrap to 5 in 32 bits, so
  // the range check has to stand up to that.
  static const AutoCase cases[] = {
      {"120:START,300:cross+up/30", 119, 0},
      {"120:START,300:cross+up/30", 120, PAD_START},
      {"120:START,300:cross+up/30", 125, PAD_START},
      {"120:START,300:cross+up/30", 126, 0},
      {"120:START,300:cross+up/30", 300, PAD_CROSS | PAD_UP},
      {"120:START,300:cross+up/30", 329, PAD_CROSS | PAD_UP},
      {"120:START,300:cross+up/30", 330, 0},
      {"5:circle+nothing", 5, PAD_CIRCLE},        // unknown names add nothing
      {"5:circlex", 5, 0},                        // the whole token must match
      {"5:,7:L1", 7, PAD_L1},                     // an entry without names is skipped
      {"5:R1,x:L1,7:L2", 7, PAD_R1},              // parsing stops at a bad number
      {"5-6:R1,7:L2", 7, 0},
      {"1:Select+L3+R3+l2+R2/100", 50, PAD_SELECT | PAD_L3 | PAD_R3 | PAD_L2 | PAD_R2},
      {"10:TRIANGLE/0", 10, 0},
      {"10:square,12:square", 15, PAD_SQUARE},
      {"10:L1/99999999999", 2000000000u, PAD_L1},  // taken as 2^31 - 1 frames
      {"99999999999:L1,20:R1", 4294967295u, PAD_L1},  // the start taken as the last frame
  };
  // A single sample goes straight to the frame in question. Frame 329 must show the press though
  // 300 was not sampled, so the hold follows from the frame number alone.
  for (const AutoCase &c : cases) {
    setenv("ZORV_PC_AUTOPAD", c.value, 1);
    pad_reset();
    pad_sample_headless(c.frame);
    EXPECT_EQ(pc_pad_buttons(), c.buttons) << c.value << " frame " << c.frame;
  }
}

// Sticks are four bytes with 128 as centre; s[2] is the left stick's horizontal and s[3] its
// vertical, 0 being left or up and 255 right or down. The default six frames apply here too: 60 to
// 65 are pushed and 66 is centred, while /2 covers 80 and 81.
TEST_F(Pad, AutopadStickDirectionsPushTheLeftStick) {
  setenv("ZORV_PC_AUTOPAD", "60:LSLEFT+LSUP,80:lsright/2,90:LSDOWN", 1);
  pad_reset();
  struct StickCase {
    u32 frame;
    u8 lx, ly;
  };
  static const StickCase cases[] = {{59, 128, 128}, {60, 0, 0}, {65, 0, 0}, {66, 128, 128},
                                    {80, 255, 128}, {82, 128, 128}, {90, 128, 255}};
  // The cases run on one reset, so their frames are listed in rising order.
  for (const StickCase &c : cases) {
    pad_sample_headless(c.frame);
    u8 s[4];
    pc_pad_sticks(s);
    EXPECT_EQ(s[2], c.lx) << c.frame;
    EXPECT_EQ(s[3], c.ly) << c.frame;
    EXPECT_EQ(s[0], 128);
    EXPECT_EQ(s[1], 128);
    EXPECT_EQ(pc_pad_buttons(), 0) << "directions are no buttons";
  }
}

// A sample then the game's read, as at full speed: the buttons it read.
u16 frame_read(u32 frame) {
  // The sample has to come first: the read returns what the latest sample left, and it also counts
  // towards the release of a control file line.
  pad_sample_headless(frame);
  return record_buttons(read_pad(0));
}

// The hold starts at the sample that finds the line, not at a frame named in it. CIRCLE+R1/2
// arrives on 10, covers 10 and 11, and is gone on 12.
TEST_F(Pad, ControlFileButtonLinesHoldFromTheFrameTheyArriveOn) {
  use_control_file();
  EXPECT_EQ(frame_read(1), 0);
  append("CIRCLE+R1/2\n");
  EXPECT_EQ(frame_read(10), PAD_CIRCLE | PAD_R1);
  EXPECT_EQ(frame_read(11), PAD_CIRCLE | PAD_R1);
  EXPECT_EQ(frame_read(12), 0);
  // Without its newline a line waits.
  append("start");
  EXPECT_EQ(frame_read(13), 0);
  append("\n");
  EXPECT_EQ(frame_read(14), PAD_START);
  // These frames are read as well as sampled, since a hold also waits for its number of reads.
  // With 14 and 19 they make the default six, so frame 20 is released.
  for (u32 f = 15; f < 19; ++f) frame_read(f);
  EXPECT_EQ(frame_read(19), PAD_START);
  EXPECT_EQ(frame_read(20), 0);
  // A new line replaces the held one; stick names push the stick.
  append("cross/100\nLSRIGHT+square/3\n");
  // Both lines arrive in the same sample and the later one wins at once: the 100 frames of cross
  // do not show, even on this frame.
  EXPECT_EQ(frame_read(21), PAD_SQUARE);
  u8 s[4];
  pc_pad_sticks(s);
  EXPECT_EQ(s[2], 255);
  // The results are dropped, but the reads are needed: frames 21 to 23 supply the three reads that
  // let frame 24 release.
  frame_read(22);
  frame_read(23);
  EXPECT_EQ(frame_read(24), 0);
}

// A loaded host: the game reads the pad once in several blanks. A line is
// held past its frames until the game has read it as many times, so no
// press falls between two reads and a walk's pulse is as long in the
// game's frames; the reads of port 1 do not count.
TEST_F(Pad, AControlLineIsHeldUntilTheGameHasReadItItsFrames) {
  use_control_file();
  append("CIRCLE/3\n");
  u32 frame = 1;
  int reads = 0;
  for (; reads < 3; ++reads) {
    for (int k = 0; k < 4; ++k) pad_sample_headless(frame++);
    EXPECT_EQ(pc_pad_buttons(), PAD_CIRCLE) << "read " << reads << ", frame " << frame;
    // If this read counted, the line would have four reads after two rounds and would be released
    // before the third.
    read_pad(1);
    EXPECT_EQ(record_buttons(read_pad(0)), PAD_CIRCLE) << reads;
  }
  // A read does not release the button itself; the sample following the third read does, here on
  // frame 13.
  pad_sample_headless(frame++);
  EXPECT_EQ(pc_pad_buttons(), 0) << "released after its third read";
  // At full speed the frames end it as before, read or not.
  append("SQUARE/2\n");
  pad_sample_headless(frame++);
  EXPECT_EQ(record_buttons(read_pad(0)), PAD_SQUARE);
  pad_sample_headless(frame++);
  EXPECT_EQ(record_buttons(read_pad(0)), PAD_SQUARE);
  // Two samples and two reads are now behind the line, so this third sample finds both counts met.
  pad_sample_headless(frame++);
  EXPECT_EQ(pc_pad_buttons(), 0);
}

// A press held for the game's reads: however many frames pass between them,
// it stays for six reads (the first says so), and the sample after the
// sixth lets it go; a read before the sample that carries it is none of
// them.
TEST_F(Pad, AReadPressIsHeldForTheGamesNextSixReadsAndThenLetGo) {
  use_control_file();
  append("CIRCLE+R1/read\n");
  std::string err;
  {
    zt::StderrCapture cap;
    EXPECT_EQ(record_buttons(read_pad(0)), 0) << "not sampled yet";
    pad_sample_headless(10);
    // Samples 11, 108, 205, 302 and 399 pass with no read among them, so the press must not run
    // out by frames.
    for (u32 frame = 11; frame < 400; frame += 97) {
      pad_sample_headless(frame);
      EXPECT_EQ(pc_pad_buttons(), PAD_CIRCLE | PAD_R1) << "frame " << frame;
    }
    err = cap.take();
  }
  // The log line marks the game's first read of the press. Were it written at the sample, a test
  // waiting on the log would go on too early.
  EXPECT_EQ(err.find("control: CIRCLE+R1 read"), std::string::npos) << "said before any read: " << err;
  {
    zt::StderrCapture cap;
    for (int read = 1; read <= 6; ++read) {
      EXPECT_EQ(record_buttons(read_pad(0)), PAD_CIRCLE | PAD_R1) << "read " << read;
      // Each read is followed by one sample, at frames 440 to 640. The button must survive the
      // first five and drop at the sixth.
      pad_sample_headless(400 + read * 40);
      if (read < 6) {
        EXPECT_EQ(pc_pad_buttons(), PAD_CIRCLE | PAD_R1) << "after read " << read;
      }
    }
    err = cap.take();
  }
  // Six reads of one press give one line, so the count here is 1 and not 6.
  EXPECT_EQ(zt::occurrences(err, "[pc] control: CIRCLE+R1 read (press 1)\n"), 1u) << err;
  EXPECT_EQ(pc_pad_buttons(), 0) << "let go at the sample after the sixth read";
  zt::StderrCapture cap;
  // The next press waits for a read of the let-go: the game sees a release
  // between two presses of one button, however rarely it reads.
  append("CIRCLE/read\n");
  // Two samples without a read must leave the new press waiting; the number of samples makes no
  // difference to it.
  pad_sample_headless(700);
  pad_sample_headless(701);
  EXPECT_EQ(pc_pad_buttons(), 0) << "the let-go is not read yet";
  // This read sees the release, which is what lets the sample at 702 take up the waiting press.
  EXPECT_EQ(record_buttons(read_pad(0)), 0);
  pad_sample_headless(702);
  for (int read = 0; read < 6; ++read) EXPECT_EQ(record_buttons(read_pad(0)), PAD_CIRCLE);
  pad_sample_headless(703);
  // Besides checking the release, this read clears the way for LSLEFT, which can then start on its
  // first sample at 704.
  EXPECT_EQ(record_buttons(read_pad(0)), 0);
  // A stick direction alike.
  append("LSLEFT/read\n");
  pad_sample_headless(704);
  pad_sample_headless(750);
  // Byte 6 of the record is the left stick's horizontal, the same value as s[2] of pc_pad_sticks.
  for (int read = 0; read < 6; ++read) EXPECT_EQ(read_pad(0).bytes[6], 0) << "the left stick pushed left";
  pad_sample_headless(751);
  EXPECT_EQ(read_pad(0).bytes[6], 128);
  // A new line replaces a press not read through, which says nothing more.
  pad_sample_headless(752);
  read_pad(0);
  append("CROSS/read\n");
  // CROSS is sampled here but not read before SQUARE comes. The game has seen nothing of it, so
  // SQUARE may replace it without a release being read in between, and no line is logged for
  // CROSS.
  pad_sample_headless(753);
  append("SQUARE/read\n");
  pad_sample_headless(754);
  for (int read = 0; read < 6; ++read) EXPECT_EQ(record_buttons(read_pad(0)), PAD_SQUARE);
  pad_sample_headless(755);
  EXPECT_EQ(pc_pad_buttons(), 0);
  err = cap.take();
  EXPECT_EQ(zt::occurrences(err, "control: CIRCLE read"), 1u) << err;
  EXPECT_EQ(zt::occurrences(err, "control: LSLEFT read"), 1u) << err;
  EXPECT_EQ(zt::occurrences(err, "control: SQUARE read"), 1u) << err;
  EXPECT_EQ(err.find("control: CROSS read"), std::string::npos) << err;
}

// A process test gives its next press once the log says the last was read.
// The log writes a line said again once, with a count: presses of one
// button read one after the other must still each say so in a line of
// their own, or the test never sees the second read and waits for ever.
TEST_F(Pad, EachReadPressSaysItsReadInALineOfItsOwn) {
  use_control_file();
  std::string err;
  {
    zt::StderrCapture cap;
    u32 frame = 10;
    for (const char *names : {"CIRCLE", "CIRCLE", "CIRCLE", "CROSS"}) {
      append(std::string(names) + "/read\n");
      const u16 bits = std::string(names) == "CROSS" ? PAD_CROSS : PAD_CIRCLE;
      // It waits for a read of the let-go before it.
      int tries = 0;
      // After an earlier press, the first try samples while the let-go is still unread and its
      // read returns 0; the second try then gets the button. The limit of four turns a press that
      // does not come into a failure instead of an endless loop.
      for (; tries < 4; ++tries) {
        pad_sample_headless(frame++);
        if (record_buttons(read_pad(0)) == bits) break;
      }
      ASSERT_LT(tries, 4) << names;
      // Counting starts at 2 because the read that ended the loop above was the first of the six.
      for (int read = 2; read <= 6; ++read) EXPECT_EQ(record_buttons(read_pad(0)), bits) << names << " read " << read;
      pad_sample_headless(frame++);
      // The let-go is sampled but deliberately not read, which leaves the next pass something to
      // wait for.
      EXPECT_EQ(pc_pad_buttons(), 0) << names;
    }
    err = cap.take();
  }
  // The helper returns an empty string when the lines all occur in this order.
  EXPECT_EQ(zt::missing_in_order(err, {"control: CIRCLE read (press 1)\n", "control: CIRCLE read (press 2)\n",
                                       "control: CIRCLE read (press 3)\n", "control: CROSS read (press 4)\n"}),
            "")
      << err;
  // This text would show that the log had folded equal lines into one with a count.
  EXPECT_EQ(err.find("(repeated"), std::string::npos) << err;
  EXPECT_EQ(zt::presses_read(err), 4u) << err;
}

TEST_F(Pad, ControlFileCommandsSetTheirRequests) {
  use_control_file();
  zt::StderrCapture cap;
  // These are globals that other code may have raised, so they are cleared before the commands
  // that should set them.
  pc_debug_menu_request = pc_script_menu_request = 0;
  // Five commands are appended at once, and the single sample at frame 5 has to carry out all of
  // them.
  append("event 42\nfight\ntrace 77\ndebugmenu\nscriptmenu\n");
  pad_sample_headless(5);
  EXPECT_EQ(pc_jump_event, 42);
  EXPECT_EQ(pc_debug_menu_request, 1);
  EXPECT_EQ(pc_script_menu_request, 1);
  pc_debug_menu_request = pc_script_menu_request = 0;
  EXPECT_EQ(pc_test_fight_request, 1);
  EXPECT_EQ(gs_trace_draws.load(), 77);
  // The battle request counts up, so gameover after fight takes it from 1 to 2. A trace without a
  // number asks for 3000 draws.
  append("gameover\ntrace\n");
  pad_sample_headless(6);
  EXPECT_EQ(pc_test_fight_request, 2);
  EXPECT_EQ(gs_trace_draws.load(), 3000);
  // Tracing is switched off again, or later drawing in this process would still be traced.
  gs_trace_draws.store(0);
  std::string err = cap.take();
  EXPECT_NE(err.find("[pc] control: starting event 42\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] control: encounter with a field enemy\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] control: opening the field debug menu\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] control: opening the script debug menu\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] control: tracing draws from frame 5\n"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] control: tracing draws from frame 6\n"), std::string::npos) << err;
  EXPECT_EQ(pc_pad_buttons(), 0) << "commands are no button lines";
}

// The second program's control file has no test-battle commands: the
// lines do nothing, the rest still works.
TEST_F(Pad, TheSecondProgramHasNoTestBattleCommands) {
  use_control_file();
  // pc_variant is shared by the whole process; the copy is put back straight after the sample,
  // before the checks run.
  const PcVariant saved = pc_variant;
  pc_variant.control_without_battles = true;
  pc_test_fight_request = 0;
  zt::StderrCapture cap;
  append("fight\ngameover\nevent 7\n");
  pad_sample_headless(5);
  pc_variant = saved;
  EXPECT_EQ(pc_test_fight_request, 0);
  // The event command stands after the two ignored lines, so this also shows that they do not stop
  // the reading.
  EXPECT_EQ(pc_jump_event, 7);
  const std::string err = cap.take();
  EXPECT_EQ(err.find("encounter"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] control: starting event 7\n"), std::string::npos) << err;
}

// "name SECTOR" asks the program's disc names, where it keeps any.
TEST_F(Pad, NameCommandSaysTheDiscFileAtASector) {
  use_control_file();
  const PcVariant saved = pc_variant;
  // A lookup to install as disc_name, the line to append and the complete log text expected. The
  // lambdas capture nothing, so they convert to plain function pointers.
  struct Case {
    const char *(*names)(u32);
    const char *line, *said;
  };
  // 4294967295 is the largest sector a u32 holds and is looked up; 4294967296 is one more and must
  // be refused, not wrapped to 0. The lookups that return "?" would show up in the log if a
  // refused number still reached them.
  static const Case cases[] = {
      {nullptr, "name 30\n", "[pc] control: this program keeps no names of disc files\n"},
      {[](u32 s) -> const char * { return s == 30 ? "IOP\\KORGIVAG.IRX" : nullptr; }, "name 30\n",
       "[pc] control: sector 30 is IOP\\KORGIVAG.IRX\n"},
      {[](u32) -> const char * { return nullptr; }, "name 4294967295\n",
       "[pc] control: no file begins at sector 4294967295\n"},
      {[](u32) -> const char * { return "?"; }, "name 4294967296\n",
       "[pc] control: name \"4294967296\" is not a sector number\n"},
      {[](u32) -> const char * { return "?"; }, "name x1\n", "[pc] control: name \"x1\" is not a sector number\n"},
  };
  u32 frame = 5;
  for (const Case &c : cases) {
    pc_variant.disc_name = c.names;
    zt::StderrCapture cap;
    append(c.line);
    pad_sample_headless(frame++);
    // The whole capture is compared, so a stray extra line fails the case as well.
    EXPECT_EQ(cap.take(), c.said) << c.line;
  }
  // The table's lookups must not stay installed for tests that run later.
  pc_variant = saved;
}

TEST_F(Pad, RecordCommandRecordsNextToTheControlFile) {
  use_control_file();
  gs_record_reset();
  append("record clip 2\n");
  pad_sample_headless(7);
  // Capture can start after the command was sampled, as the lines wanted come from
  // gs_record_frame.
  zt::StderrCapture cap;
  // The sample at 7 only leaves the request. The first frame call, 8, starts the recording, and
  // with two frames asked for it reports itself done at 10.
  for (u32 f = 8; f <= 10; ++f) gs_record_frame(f);
  std::string err = cap.take();
  EXPECT_NE(err.find("[pc] gif record: " + (tmp / "clip.gifrec") + " from frame 8, 2 frames\n"), std::string::npos)
      << err;
  EXPECT_NE(err.find("[pc] gif record: done at frame 10\n"), std::string::npos) << err;
  EXPECT_TRUE(zt::path_exists(tmp / "clip.gifrec"));
  gs_record_reset();
}

// A name with an extension of its own is taken as it is; one without gets
// the command's.
TEST_F(Pad, ControlFileNamesGetTheirExtensionOnlyWithoutOne) {
  use_control_file();
  struct Case {
    const char *line, *file;
  };
  // A dot at the start of a name does not count as an extension, so .hidden becomes .hidden.gifrec
  // while a.gif stays as it is.
  static const Case cases[] = {
      {"record clip 1", "clip.gifrec"},    {"record a.gif 1", "a.gif"},    {"record take.rec 1", "take.rec"},
      {"record .hidden 1", ".hidden.gifrec"}, {"shot title", "title.ppm"}, {"shot b.ppm", "b.ppm"},
  };
  u32 f = 3;
  for (const Case &c : cases) {
    // Ends the recording of the case before, so that each line starts one of its own.
    gs_record_reset();
    append(std::string(c.line) + "\n");
    pad_sample_headless(f++);
    char path[2048];
    // A shot writes no file here: the command leaves a path to be collected, and that path is what
    // is compared.
    if (strncmp(c.line, "shot", 4) == 0) {
      ASSERT_TRUE(pad_control_take_shot(path, sizeof path)) << c.line;
      EXPECT_EQ(std::string(path), tmp / c.file) << c.line;
      continue;
    }
    zt::StderrCapture cap;
    // The first call starts the one-frame recording and the second passes its end.
    gs_record_frame(f++);
    gs_record_frame(f++);
    const std::string err = cap.take();
    EXPECT_NE(err.find("[pc] gif record: " + (tmp / c.file) + " from frame "), std::string::npos) << c.line << err;
    EXPECT_TRUE(zt::path_exists(tmp / c.file)) << c.line;
  }
  gs_record_reset();
}

// The record command's frame count: out of range is taken to the nearest
// end and said; not a number records the default.
TEST_F(Pad, RecordFramesAreClampedAndSaid) {
  use_control_file();
  gs_record_reset();
  struct Case {
    const char *line, *said;
    u32 frames;
  };
  // The count is held to 1 to 100000, so -1 and 0 become 1 and 99999999999 becomes 100000. Text
  // that is no number gives 300. A null message means that nothing may be said about the frames.
  static const Case cases[] = {
      {"record a -1\n", "[pc] control: record frames -1 is out of range (1 to 100000): taken as 1\n", 1},
      {"record b 99999999999\n", "[pc] control: record frames 99999999999 is out of range (1 to 100000): taken as 100000\n",
       100000},
      {"record c 0\n", "[pc] control: record frames 0 is out of range (1 to 100000): taken as 1\n", 1},
      {"record d x7\n", "[pc] control: record frames \"x7\" is not a whole number: recording the default\n", 300},
      {"record e 12\n", nullptr, 12},
  };
  u32 f = 7;
  for (const Case &c : cases) {
    zt::StderrCapture cap;
    append(c.line);
    pad_sample_headless(f++);
    gs_record_frame(f++);
    std::string err = cap.take();
    if (c.said) {
      EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
    if (!c.said) {
      EXPECT_EQ(err.find("control: record frames"), std::string::npos) << err;
    }
    char want[64];
    // f has already moved past the frame given to gs_record_frame. In the first case the sample is
    // 7, the recording starts on 8 and f is 9, hence f - 1.
    snprintf(want, sizeof want, " from frame %u, %u frames\n", f - 1, c.frames);
    EXPECT_NE(err.find(want), std::string::npos) << c.line << err;
    // Without this the 100000-frame recording would still be running when the next case asks for
    // its own.
    gs_record_reset();
  }
}

// The frame number is written beside the control file on multiples of 30. Frame 29 leaves no file,
// and 31 leaves the 30 in place.
TEST_F(Pad, FrameFileEveryThirtyFrames) {
  use_control_file();
  bool ok = false;
  pad_sample_headless(29);
  zt::read_file(control + ".frame", &ok);
  EXPECT_FALSE(ok);
  pad_sample_headless(30);
  EXPECT_EQ(zt::read_file(control + ".frame"), "30\n");
  pad_sample_headless(31);
  EXPECT_EQ(zt::read_file(control + ".frame"), "30\n");
  pad_sample_headless(60);
  EXPECT_EQ(zt::read_file(control + ".frame"), "60\n");
}

TEST_F(Pad, ShotNamesAreFileNamesNextToTheControlFile) {
  use_control_file();
  char path[2048];
  // With no shot asked for, the call returns false.
  EXPECT_FALSE(pad_control_take_shot(path, sizeof path));
  append("shot title\n");
  pad_sample_headless(3);
  ASSERT_TRUE(pad_control_take_shot(path, sizeof path));
  EXPECT_EQ(std::string(path), tmp / "title.ppm");
  // Taking the path clears the request, so one command gives one shot.
  EXPECT_FALSE(pad_control_take_shot(path, sizeof path)) << "taken once";

  zt::StderrCapture cap;
  static const char *const refused[] = {"shot ../up", "shot a/b", "shot ..", "shot /etc/x", "record ../r 3",
                                        "record d/r"};
  // The refused lines are sampled together; finding the message for the last one shows that a
  // refusal does not end the reading.
  for (const char *line : refused) append(std::string(line) + "\n");
  pad_sample_headless(4);
  EXPECT_FALSE(pad_control_take_shot(path, sizeof path));
  std::string err = cap.take();
  EXPECT_NE(err.find("[pc] control: shot name \"../up\" refused"), std::string::npos) << err;
  EXPECT_NE(err.find("[pc] control: record name \"d/r\" refused"), std::string::npos) << err;
}

// Keyboard and controller go through SDL's event queue.
class PadSdl : public Pad {
 protected:
  // The drivers and the hint are set before SDL_Init. The dummy drivers need no display or sound
  // device, and the hint lets controller events through without a focused window.
  void SetUp() override {
    Pad::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  }
  void TearDown() override {
    // The pad may still hold a controller open, so it is reset while SDL is running.
    pad_reset();
    // Only what this set up: an OpenGL context another test of the process
    // made lives on SDL's video.
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    Pad::TearDown();
  }
  // SDL_PushEvent copies the event, so a local is enough. It does not change SDL's own keyboard
  // state, so the pad has to follow the events themselves.
  void key(SDL_Scancode code, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = code;
    SDL_PushEvent(&ev);
  }
  // The queue is emptied before sampling, so a key pushed just before counts on this very frame.
  // Polling also makes SDL gather the virtual controller's changes.
  void sample(u32 frame) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) pad_handle_event(ev);
    pad_sample(frame);
  }
};

struct KeyCase {
  SDL_Scancode key;
  u16 buttons;
  u8 lx, ly;
};

// Letters around L drive the left stick and give no buttons. E is bound to nothing and must leave
// the pad idle.
TEST_F(PadSdl, KeyboardTable) {
  static const KeyCase cases[] = {
      {SDL_SCANCODE_BACKSPACE, PAD_SELECT, 128, 128}, {SDL_SCANCODE_RETURN, PAD_START, 128, 128},
      {SDL_SCANCODE_UP, PAD_UP, 128, 128},            {SDL_SCANCODE_RIGHT, PAD_RIGHT, 128, 128},
      {SDL_SCANCODE_DOWN, PAD_DOWN, 128, 128},        {SDL_SCANCODE_LEFT, PAD_LEFT, 128, 128},
      {SDL_SCANCODE_1, PAD_L2, 128, 128},             {SDL_SCANCODE_2, PAD_R2, 128, 128},
      {SDL_SCANCODE_Q, PAD_L1, 128, 128},             {SDL_SCANCODE_W, PAD_R1, 128, 128},
      {SDL_SCANCODE_S, PAD_TRIANGLE, 128, 128},       {SDL_SCANCODE_X, PAD_CIRCLE, 128, 128},
      {SDL_SCANCODE_Z, PAD_CROSS, 128, 128},          {SDL_SCANCODE_A, PAD_SQUARE, 128, 128},
      {SDL_SCANCODE_L, 0, 255, 128},                  {SDL_SCANCODE_J, 0, 0, 128},
      {SDL_SCANCODE_K, 0, 128, 255},                  {SDL_SCANCODE_I, 0, 128, 0},
      {SDL_SCANCODE_E, 0, 128, 128},
  };
  u32 frame = 1;
  for (const KeyCase &c : cases) {
    key(c.key, true);
    sample(frame++);
    u8 s[4];
    pc_pad_sticks(s);
    EXPECT_EQ(pc_pad_buttons(), c.buttons) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(s[2], c.lx) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(s[3], c.ly) << SDL_GetScancodeName(c.key);
    EXPECT_EQ(s[0], 128);
    EXPECT_EQ(s[1], 128);
    // Releasing and sampling again keeps one key from leaking into the next case.
    key(c.key, false);
    sample(frame++);
    EXPECT_EQ(pc_pad_buttons(), 0) << SDL_GetScancodeName(c.key);
  }
  // L beats J, K beats I; keys add up.
  key(SDL_SCANCODE_L, true);
  key(SDL_SCANCODE_J, true);
  key(SDL_SCANCODE_K, true);
  key(SDL_SCANCODE_I, true);
  key(SDL_SCANCODE_Z, true);
  key(SDL_SCANCODE_RETURN, true);
  sample(frame++);
  u8 s[4];
  pc_pad_sticks(s);
  EXPECT_EQ(s[2], 255);
  EXPECT_EQ(s[3], 255);
  EXPECT_EQ(pc_pad_buttons(), PAD_CROSS | PAD_START);
}

TEST_F(PadSdl, KeyboardAndAutopadAddUp) {
  setenv("ZORV_PC_AUTOPAD", "10:circle+LSUP", 1);
  pad_reset();
  key(SDL_SCANCODE_Z, true);
  key(SDL_SCANCODE_J, true);
  // Frame 9 lies before the entry, so the keyboard stands alone: J pushes the stick left and Z
  // gives CROSS.
  sample(9);
  u8 s[4];
  pc_pad_sticks(s);
  EXPECT_EQ(pc_pad_buttons(), PAD_CROSS);
  EXPECT_EQ(s[2], 0);
  EXPECT_EQ(s[3], 128);
  // Buttons from both sources are joined, but the stick is not: J is still down, yet LSUP puts the
  // horizontal back to 128.
  sample(10);
  pc_pad_sticks(s);
  EXPECT_EQ(pc_pad_buttons(), PAD_CROSS | PAD_CIRCLE);
  EXPECT_EQ(s[2], 128) << "the automatic direction sets the whole left stick";
  EXPECT_EQ(s[3], 0);
}

TEST_F(PadSdl, VirtualGameController) {
  zt::StderrCapture cap;
  // The device has as many axes and buttons as SDL's controller layout, so controller constants
  // can serve as its indices below; it has no hats.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(index));
  // This handle is the test's own, used to move the virtual controls; the pad opens the device
  // separately.
  SDL_Joystick *joy = SDL_JoystickOpen(index);
  ASSERT_NE(joy, nullptr);
  sample(1);  // the added event opens it
  EXPECT_NE(cap.take().find("[pc] controller: "), std::string::npos);

  u16 face[4];
  // The expected face buttons are asked from the layout code, so the table follows the layout in
  // force.
  pc_buttons_pad_map(&face[0], &face[1], &face[2], &face[3]);
  struct ButtonCase {
    SDL_GameControllerButton button;
    u16 buttons;
  };
  const ButtonCase cases[] = {
      {SDL_CONTROLLER_BUTTON_BACK, PAD_SELECT},       {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_L3},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_R3},     {SDL_CONTROLLER_BUTTON_START, PAD_START},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_UP},        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_RIGHT},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DOWN},    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_LEFT},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_L1},   {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_R1},
      {SDL_CONTROLLER_BUTTON_A, face[0]},             {SDL_CONTROLLER_BUTTON_B, face[1]},
      {SDL_CONTROLLER_BUTTON_X, face[2]},             {SDL_CONTROLLER_BUTTON_Y, face[3]},
  };
  u32 frame = 2;
  for (const ButtonCase &c : cases) {
    SDL_JoystickSetVirtualButton(joy, c.button, 1);
    sample(frame++);
    EXPECT_EQ(pc_pad_buttons(), c.buttons) << SDL_GameControllerGetStringForButton(c.button);
    SDL_JoystickSetVirtualButton(joy, c.button, 0);
    sample(frame++);
    EXPECT_EQ(pc_pad_buttons(), 0) << SDL_GameControllerGetStringForButton(c.button);
  }

  struct TriggerCase {
    s16 left, right;
    u16 buttons;
  };
  // The trigger must go above 16000 to count: 16000 gives nothing, 16001 gives the button.
  static const TriggerCase triggers[] = {{16000, 16000, 0}, {16001, 0, PAD_L2}, {0, 16001, PAD_R2}, {32767, 32767, PAD_L2 | PAD_R2}};
  // A virtual trigger's full axis range maps onto 0..32767: raw 2t - 32768.
  SDL_GameController *ctl = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joy));
  ASSERT_NE(ctl, nullptr);
  // SDL rounds that mapping: take the raw value that reads back exactly.
  auto set_trigger = [&](SDL_GameControllerAxis axis, s16 value) {
    // For 16001 the raw values tried are -768 to -764, around the exact -766. At the ends of the
    // range the candidates leave 16 bits and are clamped: 0 would start at -32770.
    for (int raw = 2 * value - 32770; raw <= 2 * value - 32766; ++raw) {
      SDL_JoystickSetVirtualAxis(joy, axis, (s16)(raw < -32768 ? -32768 : raw > 32767 ? 32767 : raw));
      // Without the update, the axis would still read back its former value.
      SDL_GameControllerUpdate();
      if (SDL_GameControllerGetAxis(ctl, axis) == value) return;
    }
    ADD_FAILURE() << "no raw value reads back as " << value;
  };
  for (const TriggerCase &t : triggers) {
    set_trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, t.left);
    set_trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, t.right);
    sample(frame++);
    EXPECT_EQ(pc_pad_buttons(), t.buttons) << t.left << " " << t.right << " read back "
                                           << SDL_GameControllerGetAxis(ctl, SDL_CONTROLLER_AXIS_TRIGGERLEFT) << " "
                                           << SDL_GameControllerGetAxis(ctl, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  }
  // The lowest raw value is a trigger at rest, so L2 and R2 do not stay held in the steps below.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);

  // Sticks replace the keyboard's: (v + 32768) / 256.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -256);
  // J alone would give 0. The 128 expected in s[2] shows that the controller's stick has replaced
  // it, even though that axis is centred.
  key(SDL_SCANCODE_J, true);
  sample(frame++);
  u8 s[4];
  pc_pad_sticks(s);
  // Worked through: -32768 gives 0, 32767 gives 65535 / 256 = 255, 0 gives 128 and -256 gives
  // 32512 / 256 = 127.
  EXPECT_EQ(s[0], 0);
  EXPECT_EQ(s[1], 255);
  EXPECT_EQ(s[2], 128);
  EXPECT_EQ(s[3], 127);
  key(SDL_SCANCODE_J, false);

  // Automatic directions win over the controller's stick.
  setenv("ZORV_PC_AUTOPAD", "60:LSLEFT+LSUP", 1);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 20000);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 20000);
  pad_reset();
  sample(1);  // re-opens the controller (already connected)
  // Asking again with the controller already open must leave the stick readings below unchanged.
  pad_open_first_controller();
  // The loop takes in one frame on either side of the push. Outside 60 to 65 the stick shows the
  // controller's (20000 + 32768) / 256 = 206.
  for (u32 f = 59; f <= 66; ++f) {
    sample(f);
    pc_pad_sticks(s);
    bool pushed = f >= 60 && f <= 65;
    EXPECT_EQ(s[2], pushed ? 0 : (20000 + 32768) / 256) << f;
    EXPECT_EQ(s[3], pushed ? 0 : (20000 + 32768) / 256) << f;
  }

  cap.take();
  // A fresh capture right before the detach ties the message to the disconnection.
  zt::StderrCapture cap2;
  SDL_JoystickClose(joy);
  SDL_JoystickDetachVirtual(index);
  // The removal arrives as an event, so it is noticed when this sample empties the queue.
  sample(100);
  EXPECT_NE(cap2.take().find("[pc] controller disconnected\n"), std::string::npos);
}

}  // namespace
