// The VU1 dispatcher: native translations chosen only while their whole
// image is resident, the switches, the check mode, start-up and statistics.
#include "platform/core/retail_fill.h"
#include "platform/device/vu1.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "platform/device/vu1_interp.h"
#include "platform/gs/gif.h"
#include "support/capture.h"
#include "support/process.h"
#include "support/vu1_asm.h"
#include "support/vu1_programs.h"

namespace {

// The interpreter's state the checks read and the set-ups write.
vu1_state &vu = vu1_state_for_tests();

// Each path-1 transfer becomes one entry of 4 * n words, n being in quadwords. The words are
// copied because a program may overwrite the memory it kicked from before the test looks at them.
std::vector<std::vector<u32>> kicked;
void tap(int path, const void *data, u32 n) {
  if (path != 1) return;
  const u32 *w = (const u32 *)data;
  kicked.emplace_back(w, w + 4 * n);
}

// In check mode the statistics do not tell whether a translation ran, so tests rely on this count
// instead.
int native_calls;
int counting_native(u32 start, s32 *stop, u32 *pairs) {
  ++native_calls;
  return zt::transform_native(start, stop, pairs);
}

const f32 matrix[16] = {1.5f, 0.0f, 0.2f, 0.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.1f, 0.0f, 1.0f, 0.25f, 100.0f, 50.0f, 4.0f, 1.0f};

// Tests that go through a table of cases call SetUp, and some also TearDown, by hand to get a
// fresh dispatcher for each case, so both must work when repeated within one test.
class Vu1Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("ZORV_PC_NO_VU1_AOT");
    unsetenv("ZORV_PC_VU1_CHECK");
    // The dispatcher keeps the switches it read at its first start. Forgetting them after clearing
    // the environment makes the next vu1_exec read them again, so a test must set its variables
    // before its first start.
    vu1_forget_switches();
    zt::vu1_fresh();
    kicked.clear();
    native_calls = 0;
    gif_set_tap(tap);
    packet = zt::vu1_packet(zt::transform_program());
  }
  void TearDown() override {
    gif_set_tap(nullptr);
    unsetenv("ZORV_PC_NO_VU1_AOT");
    unsetenv("ZORV_PC_VU1_CHECK");
    vu1_forget_switches();
    // The rows refer to packets that belong to the fixture or to a test's own scope, so they must
    // not outlive the test.
    vu1_aot_forget_registered();
  }

  // N vertices in data memory; returns what the C++ computation gives.
  std::vector<u32> vertices(u32 n) {
    // Vertex k is (10k - 30, 5 - 2.5k, 2 + k mod 3, 1). For k = 4 that is (10, -5, 3, 1), so the
    // inputs mix signs and no two vertices are equal.
    std::vector<f32> v(4 * n);
    for (u32 k = 0; k < n; ++k) {
      v[4 * k + 0] = 10.0f * (f32)k - 30.0f;
      v[4 * k + 1] = 5.0f - 2.5f * (f32)k;
      v[4 * k + 2] = 2.0f + (f32)(k % 3);
      v[4 * k + 3] = 1.0f;
    }
    zt::transform_setup(matrix, v.data(), n);
    std::vector<u32> want(4 * n);
    zt::transform_reference(matrix, v.data(), n, want.data());
    return want;
  }

  // Runs the transform and checks the kicked packet; returns translated or not.
  bool run_transform(u32 n = 5) {
    // This writes the matrix and vertices into data memory as well as computing the expected
    // words, so it has to come before the start.
    const std::vector<u32> want = vertices(n);
    kicked.clear();
    const u64 aot = pc_stat_aot_calls, interp = pc_stat_interp_calls;
    vu1_exec(0);
    EXPECT_EQ(kicked.size(), 1u);
    if (kicked.size() == 1) {
      // The first quadword of the kicked packet comes ahead of the vertices, so the comparison
      // begins at word 4.
      EXPECT_EQ(std::vector<u32>(kicked[0].begin() + 4, kicked[0].end()), want);
    }
    EXPECT_LE(pc_stat_aot_calls - aot + pc_stat_interp_calls - interp, 1u);  // check mode counts neither
    // Because check mode raises neither counter, this returns false there even when the
    // translation ran. Tests in check mode ignore the result and look at native_calls.
    return pc_stat_aot_calls != aot;
  }

  zt::Vu1Packet packet;
};

TEST_F(Vu1Dispatch, TranslationRunsWhileItsWholeImageIsResident) {
  ASSERT_GE(zt::vu1_register("Transform", packet, counting_native), 0);
  // The copy has equal contents at another address. The two words skipped in the next line precede
  // the code in the packet.
  const std::vector<u32> copy(packet.words);
  zt::vu1_upload((const vu1_insn *)(copy.data() + 2), 0, packet.insns, false);
  EXPECT_FALSE(run_transform()) << "not uploaded from its packet";
  zt::vu1_upload(packet);
  EXPECT_TRUE(run_transform());
  EXPECT_EQ(native_calls, 1);

  // An unrelated upload over one of its instructions.
  const auto other = zt::vu1_asm("nop | nop\n");
  zt::vu1_upload(other.data(), 5, 1, false);
  zt::vu1_upload((const vu1_insn *)packet.data() + 5, 5, 1, false);  // same word back, not from the packet
  // Instruction memory again holds the image byte for byte, yet the run is interpreted: residency
  // follows where uploads came from, not what memory contains. One lost pair is enough to rule out
  // the whole image.
  EXPECT_FALSE(run_transform());
  EXPECT_EQ(native_calls, 1);

  // Uploading the whole packet again restores the image without a new registration.
  zt::vu1_upload(packet);
  EXPECT_TRUE(run_transform());
  EXPECT_EQ(native_calls, 2);
}

TEST_F(Vu1Dispatch, UploadsThatDoNotMatchTheImageAreNotOwned) {
  ASSERT_GE(zt::vu1_register("Transform", packet, counting_native), 0);
  // The same bytes from somewhere else.
  const std::vector<u32> copy(packet.words);
  zt::vu1_upload((const vu1_insn *)(copy.data() + 2), 0, packet.insns);
  EXPECT_FALSE(run_transform());
  // From the packet, but its contents have changed since the image was made.
  packet.words[2 + 2 * 12 + 1] ^= 0x00100000;  // pair 12's upper: another dest
  zt::vu1_upload(packet);
  // The altered program no longer computes what the reference does, so it is started directly
  // instead of through run_transform, which would compare the output.
  vertices(1);
  vu1_exec(0);
  EXPECT_EQ(native_calls, 0);
  // A piece of the image at another address.
  zt::Vu1Packet again = zt::vu1_packet(zt::transform_program());
  // The row for the altered packet has to go first, so that the fresh packet is the one registered
  // under this name.
  vu1_aot_forget_registered();
  ASSERT_GE(zt::vu1_register("Transform", again, counting_native), 0);
  zt::vu1_upload((const vu1_insn *)again.data(), 100, packet.insns);
  // Pair 0 of the image now sits at address 100. Source and contents both match, and only the
  // address rules the translation out.
  vu1_exec(100);
  EXPECT_EQ(native_calls, 0);
}

TEST_F(Vu1Dispatch, StartOutsideEveryImageIsInterpreted) {
  ASSERT_GE(zt::vu1_register("Transform", packet, counting_native), 0);
  zt::vu1_upload(packet);
  const auto other = zt::vu1_asm("nop [e] | iaddi vi1, vi0, 3\nnop | nop\n");
  zt::vu1_upload(other.data(), 200, 2, false);
  const u64 interp = pc_stat_interp_calls;
  vu1_exec(200);
  EXPECT_EQ(pc_stat_interp_calls, interp + 1);
  // The register value shows that the interpreter really executed the code at 200, beyond what the
  // counter says.
  EXPECT_EQ(vu.vi[1], 3);
  EXPECT_EQ(native_calls, 0);
}

TEST_F(Vu1Dispatch, RowWhoseDigestDoesNotMatchSaysSoAndRunsInterpreted) {
  zt::StderrCapture cap;
  // Flipping the lowest bit of the true digest guarantees a mismatch. Registration still returns a
  // row, but that row is never chosen.
  const int row = vu1_aot_register("Transform", packet.words.data(), packet.bytes(), packet.pieces, packet.insns,
                                   pc_rf_fnv(packet.data(), packet.insns * 8) ^ 1, counting_native);
  const std::string err = cap.take();
  ASSERT_GE(row, 0);
  EXPECT_EQ(err, "[pc] VU1 AOT: Transform image does not match its hash; it runs interpreted\n");
  zt::vu1_upload(packet);
  EXPECT_FALSE(run_transform());
  EXPECT_EQ(native_calls, 0);
}

TEST_F(Vu1Dispatch, ImageIsAssembledFromThePacketPieces) {
  // Two pieces at other word offsets, as in the game's packets.
  const auto code = zt::transform_program();
  const u32 n = (u32)code.size(), first = 16;
  // The layout is two words, the first 16 pairs, two more words, then the remaining pairs.
  std::vector<u32> pk(2 + 2 * first + 2 + 2 * (n - first), 0);
  for (u32 i = 0; i < n; ++i) {
    // Pair 15 lands at word 32 and pair 16 at word 36, so words 34 and 35 form the gap between the
    // pieces.
    const u32 at = i < first ? 2 + 2 * i : 2 + 2 * first + 2 + 2 * (i - first);
    pk[at] = code[i].lower;
    pk[at + 1] = code[i].upper;
  }
  // Each piece gives its word offset in the packet, its first pair in the image and its number of
  // pairs; an offset of -1 ends the list. The digest below is taken over the joined code, without
  // the gap.
  const vu1_aot_piece pieces[] = {{2, 0, (s32)first}, {(s32)(2 + 2 * first + 2), (s32)first, (s32)(n - first)}, {-1, 0, 0}};
  ASSERT_GE(vu1_aot_register("Pieces", pk.data(), (u32)pk.size() * 4, pieces, n,
                             pc_rf_fnv(code.data(), n * 8), counting_native),
            0);
  // The complete program is put in memory first from an address outside the packet. Both runs
  // below therefore compute the right vertices, and the only thing that changes between them is
  // how much of the image came from the packet.
  zt::vu1_upload(code.data(), 0, n, false);
  zt::vu1_upload((const vu1_insn *)&pk[2], 0, first);
  EXPECT_FALSE(run_transform()) << "half the image";
  zt::vu1_upload((const vu1_insn *)&pk[2 + 2 * first + 2], first, n - first);
  EXPECT_TRUE(run_transform());
}

TEST_F(Vu1Dispatch, NoAotSwitchInterpretsEveryStartWhateverItsValue) {
  // The presence of the variable counts, not its value, so even "0" turns translations off.
  setenv("ZORV_PC_NO_VU1_AOT", "0", 1);
  ASSERT_GE(zt::vu1_register("Transform", packet, counting_native), 0);
  zt::vu1_upload(packet);
  EXPECT_FALSE(run_transform());
  EXPECT_FALSE(run_transform());
  EXPECT_EQ(native_calls, 0);
}

TEST_F(Vu1Dispatch, SwitchesAreReadOnceAtTheFirstStart) {
  ASSERT_GE(zt::vu1_register("Transform", packet, counting_native), 0);
  zt::vu1_upload(packet);
  EXPECT_TRUE(run_transform());
  // The first start has already read the switches, so this change goes unnoticed until they are
  // forgotten.
  setenv("ZORV_PC_NO_VU1_AOT", "1", 1);
  EXPECT_TRUE(run_transform());
}

TEST_F(Vu1Dispatch, TranslationMayHandTheRestOfTheRunToTheInterpreter) {
  // Runs the four matrix loads and leaves the rest.
  static const vu1_native_fn partial = [](u32 start, s32 *stop, u32 *pairs) -> int {
    ++native_calls;
    for (u32 k = 0; k < 4; ++k) {
      vu1_vf_write(1 + k, _mm_load_ps((const f32 *)&vu1_mem[k]), 15);
      // The ready time is part of the state that check mode compares, so it must be what the
      // interpreter would record: the cycle of the load itself, before the increment, plus the
      // latency. The fourth load is issued three cycles after the first and is ready three cycles
      // later.
      vu.vf_ready[1 + k] = vu.cycle + VU1_VF_LATENCY;
      ++vu.cycle;
    }
    // Returning 0 tells the dispatcher that the run is not over. The interpreter goes on from
    // vu.pc, with a stop value of -1 because no E bit has been met and a pair count of 4 for the
    // work already done.
    vu.pc = start + 4;
    *stop = -1;
    *pairs = 4;
    return 0;
  };
  // Check mode acts as the judge here: a wrong register, ready time or cycle count at the
  // hand-over would be reported as a difference.
  setenv("ZORV_PC_VU1_CHECK", "1", 1);
  ASSERT_GE(zt::vu1_register("Partial", packet, partial), 0);
  zt::vu1_upload(packet);
  zt::StderrCapture cap;
  run_transform();
  const std::string err = cap.take();
  EXPECT_EQ(native_calls, 1);
  EXPECT_EQ(err.find("differs"), std::string::npos) << err;
}

TEST_F(Vu1Dispatch, HandOverKeepsThePendingBranchAndTheStopState) {
  const auto code = zt::vu1_asm(R"(
          nop | b t
          nop | iaddi vi2, vi0, 2      ; delay slot
          nop | iaddi vi3, vi0, 3
      t:  nop [e] | iaddi vi4, vi0, 4
          nop | iaddi vi5, vi0, 5      ; delay slot of the E bit
          nop | iaddi vi6, vi0, 6
  )");
  const zt::Vu1Packet prog = zt::vu1_packet(code);
  struct Case {
    const char *name;
    vu1_native_fn fn;
    u16 vi2, vi4;
  };
  static const Case cases[] = {
      // Runs the branch pair and hands over on its delay slot.
      {"after a taken branch",
       [](u32, s32 *, u32 *pairs) -> int {
         ++native_calls;
         // The branch at pair 0 goes to t, which is pair 3. It is left pending while pc stands on
         // pair 1, so the interpreter must run the delay slot first and then jump.
         vu1_set_branch_for_tests(1, 3);
         vu.pc = 1;
         vu.cycle += 1;
         *pairs = 1;
         return 0;
       },
       2, 4},
      // Runs everything up to the E-bit pair and hands over on its delay slot.
      {"on the E bit's delay slot",
       [](u32, s32 *stop, u32 *pairs) -> int {
         ++native_calls;
         vu.vi[2] = 2;
         vu.vi[4] = 4;
         // Pairs 0, 1 and 3 are done, which accounts for three cycles and three pairs. The stop
         // value of 0 means the E bit has been seen and only its delay slot, pair 4, is left.
         vu.pc = 4;
         vu.cycle += 3;
         *stop = 0;
         *pairs = 3;
         return 0;
       },
       2, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    for (bool check : {false, true}) {
      SetUp();
      // SetUp clears this variable, so it can only be set afterwards, and still before vu1_exec
      // reads it.
      if (check) setenv("ZORV_PC_VU1_CHECK", "1", 1);
      ASSERT_GE(zt::vu1_register("HandOver", prog, c.fn), 0);
      zt::vu1_upload(prog);
      const u64 pairs_before = pc_stat_pairs;
      zt::StderrCapture cap;
      vu1_exec(0);
      const std::string err = cap.take();
      EXPECT_EQ(native_calls, 1);
      EXPECT_EQ(vu.vi[2], c.vi2);
      EXPECT_EQ(vu.vi[3], 0) << "the branch skips it";
      EXPECT_EQ(vu.vi[4], c.vi4);
      EXPECT_EQ(vu.vi[5], 5) << "the E bit's delay slot runs";
      EXPECT_EQ(vu.vi[6], 0) << "and the run ends there";
      EXPECT_EQ(vu1_final_pc(), 4u);
      if (!check) {
        // Pairs 0, 1, 3 and 4 run. The first case hands over after one and the interpreter adds
        // three; the second hands over after three and the interpreter adds one.
        EXPECT_EQ(pc_stat_pairs - pairs_before, 4u) << "the translation's pairs count once";
      }
      EXPECT_EQ(err.find("differs"), std::string::npos) << err;
      TearDown();
    }
  }
}

TEST_F(Vu1Dispatch, CheckModeFindsNoDifferenceForAFaithfulTranslation) {
  setenv("ZORV_PC_VU1_CHECK", "1", 1);
  ASSERT_GE(zt::vu1_register("Transform", packet, counting_native), 0);
  zt::vu1_upload(packet);
  zt::StderrCapture cap;
  for (u32 n : {1u, 4u, 30u}) run_transform(n);  // each checks the one kick sent
  const std::string err = cap.take();
  // Without this count the test would also pass if check mode never called the translation.
  EXPECT_EQ(native_calls, 3);
  EXPECT_EQ(err.find("VU1 AOT check"), std::string::npos) << err;
}

// Most cases run the correct translation and then spoil one thing, so that the report must name
// exactly the kind of result in what.
struct Faulty {
  vu1_native_fn fn;
  const char *what;
};

TEST_F(Vu1Dispatch, CheckModeReportsWhatATranslationGotWrong) {
  static const Faulty cases[] = {
      {[](u32 s, s32 *st, u32 *p) { int r = zt::transform_native(s, st, p); vu.vf[9][2] = 1.0f; return r; },
       "registers/state"},
      {[](u32 s, s32 *st, u32 *p) { int r = zt::transform_native(s, st, p); vu.cycle += 1; return r; },
       "registers/state"},
      {[](u32 s, s32 *st, u32 *p) { int r = zt::transform_native(s, st, p); vu1_mem[700].w[1] ^= 1; return r; },
       "VU1 memory"},
      {[](u32 s, s32 *st, u32 *p) {
         int r = zt::transform_native(s, st, p);
         vu1_xgkick_for_tests(zt::XF_OUT);
         return r;
       },
       "kick count"},
      {[](u32 s, s32 *st, u32 *p) {
         // The kick sees a word the memory no longer holds afterwards.
         const u32 keep = vu1_mem[1000].w[0];
         vu1_mem[1000].w[0] = keep ^ 1;
         int r = zt::transform_native(s, st, p);
         vu1_mem[1000].w[0] = keep;
         return r;
       },
       "kicked packet"},
  };
  setenv("ZORV_PC_VU1_CHECK", "1", 1);
  for (const Faulty &c : cases) {
    SetUp();
    // SetUp has just unset the variable and dropped the cached switches, so each case has to ask
    // for check mode again.
    setenv("ZORV_PC_VU1_CHECK", "1", 1);
    ASSERT_GE(zt::vu1_register("Transform", packet, c.fn), 0);
    zt::vu1_upload(packet);
    zt::StderrCapture cap;
    run_transform();  // the interpreter's results stand: the right vertices, one kick
    const std::string err = cap.take();
    EXPECT_NE(err.find(std::string("[pc] VU1 AOT check: ") + c.what + " differs (Transform, entry 0)\n"),
              std::string::npos)
        << c.what << "\n" << err;
  }
}

TEST_F(Vu1Dispatch, CheckModeKeepsTheFirst64KicksOfAProgramThatKicksMore) {
  // 70 kicks of the GIF tag at address 0, each carrying its number in word 2.
  const auto code = zt::vu1_asm(R"(
          nop | iaddiu vi1, vi0, 70
          nop | iaddiu vi2, vi0, 0
    loop: nop | iaddi vi2, vi2, 1
          nop | isw.z vi2, 0(vi0)
          nop | xgkick vi0
          nop | iaddi vi1, vi1, -1
          nop | ibne vi1, vi0, loop
          nop | nop
          nop [e] | nop
          nop | nop
  )");
  const zt::Vu1Packet kicker = zt::vu1_packet(code);
  // The interpreter itself stands in for the translation: both runs kick 70 times.
  static const vu1_native_fn same = [](u32 start, s32 *, u32 *pairs) -> int {
    *pairs = vu1_interp(-1, 0, start);
    return 1;
  };
  setenv("ZORV_PC_VU1_CHECK", "1", 1);
  ASSERT_GE(zt::vu1_register("Kicker", kicker, same), 0);
  zt::vu1_upload(kicker);
  vu1_mem[0] = vu1_qword{{0x8000u, 0, 0, 0}};  // NLOOP 0, EOP
  zt::StderrCapture cap;
  vu1_exec(0);
  const std::string err = cap.take();
  EXPECT_EQ(err.find("differs"), std::string::npos) << err;
  // Passes 65 to 70 are not delivered, though the loop runs to its end. All the kicks come from
  // address 0, which the next pass overwrites, so the numbers 1 to 64 also show that each kick was
  // captured at its own time.
  ASSERT_EQ(kicked.size(), 64u);
  for (u32 k = 0; k < 64; ++k) EXPECT_EQ(kicked[k][2], k + 1) << "kick " << k;
  EXPECT_EQ(vu1_mem[0].w[2], 70u) << "the interpreter's memory stands";
}

TEST_F(Vu1Dispatch, CheckModeCountsComparisonsEvery20000) {
  const auto code = zt::vu1_asm("nop [e] | iaddi vi1, vi0, 1\nnop | nop\n");
  const zt::Vu1Packet small = zt::vu1_packet(code);
  static const vu1_native_fn tiny = [](u32, s32 *, u32 *pairs) -> int {
    vu.vi[1] = 1;
    vu.cycle += 2;
    // As with a run that the interpreter finishes, pc is left on the last pair executed, the delay
    // slot of the E bit.
    vu.pc = 1;
    *pairs += 2;
    return 1;
  };
  setenv("ZORV_PC_VU1_CHECK", "1", 1);
  ASSERT_GE(zt::vu1_register("Tiny", small, tiny), 0);
  zt::vu1_upload(small);
  zt::StderrCapture cap;
  for (int k = 0; k < 20000; ++k) vu1_exec(0);
  const std::string err = cap.take();
  const std::regex line("\\[pc\\] VU1 AOT check: (\\d+) programs compared, (\\d+) mismatches\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(err, m, line)) << err;
  // The total may include comparisons from earlier tests in the same process. With 11 already
  // made, the line appears after 19,989 of these runs; any 20,000 consecutive runs cross exactly
  // one multiple of 20,000.
  EXPECT_EQ(std::stoul(m[1]) % 20000, 0u);
  EXPECT_EQ(err.find("VU1 AOT check", m.position(0) + m.length(0)), std::string::npos) << "one line in 20,000 runs";
}

TEST_F(Vu1Dispatch, InitialisersResetStateAndOwners) {
  ASSERT_GE(zt::vu1_register("Transform", packet, counting_native), 0);
  zt::vu1_upload(packet);
  // Filling the state with a non-zero pattern exposes any field the initialiser leaves alone,
  // since the memcmp below covers every byte. The one value expected to be non-zero is the w field
  // of vf0, which is the constant 1.0 on this unit.
  memset(&vu, 0x5A, sizeof vu);
  EXPECT_EQ(vu1_init(), 1);
  vu1_state want{};
  want.vf[0][3] = 1.0f;
  EXPECT_EQ(memcmp(&vu, &want, sizeof vu), 0);
  vu1_core_init();
  // run_transform still expects the right packet, so the program itself must remain in instruction
  // memory; only its link to the registered image is lost.
  EXPECT_FALSE(run_transform()) << "no code is owned after vu1_core_init";
}

TEST_F(Vu1Dispatch, ReportPrintsTheBusiestProgramsAndClears) {
  zt::vu1_upload(zt::transform_program().data(), 0, packet.insns, false);
  const auto small = zt::vu1_asm("nop [e] | nop\nnop | nop\n");
  zt::vu1_upload(small.data(), 100, 2, false);
  {
    // Statistics left by earlier tests would otherwise show up in the report, so one report is
    // printed and thrown away to clear them.
    zt::StderrCapture drain;
    pc_vu1_prog_report();
  }
  for (int k = 0; k < 3; ++k) run_transform(2);  // 10 + 12 * 2 + 3 pairs each
  vu1_exec(100);
  zt::StderrCapture cap;
  pc_vu1_prog_report();
  // The second report lists no programs and zero calls, which shows that the first one cleared the
  // counts.
  pc_vu1_prog_report();
  EXPECT_EQ(cap.take(),
            "[pc]   vu1 calls: translated 0, interpreted 4\n"
            "[pc]   vu1 prog @0: 3 calls, 0.0M pairs (37/call)\n"
            "[pc]   vu1 prog @100: 1 calls, 0.0M pairs (2/call)\n"
            "[pc]   vu1 calls: translated 0, interpreted 0\n");
}

TEST_F(Vu1Dispatch, ReportNamesAtMostFiveProgramsTiesToTheLowerAddress) {
  const auto small = zt::vu1_asm("nop [e] | nop\nnop | nop\n");
  {
    zt::StderrCapture drain;
    pc_vu1_prog_report();
  }
  // Six programs of two pairs each, started from the highest address down.
  for (u32 at = 110; at >= 100; at -= 2) {
    zt::vu1_upload(small.data(), at, 2, false);
    vu1_exec(at);
  }
  zt::StderrCapture cap;
  pc_vu1_prog_report();
  pc_vu1_prog_report();
  EXPECT_EQ(cap.take(),
            "[pc]   vu1 calls: translated 0, interpreted 6\n"
            "[pc]   vu1 prog @100: 1 calls, 0.0M pairs (2/call)\n"
            "[pc]   vu1 prog @102: 1 calls, 0.0M pairs (2/call)\n"
            "[pc]   vu1 prog @104: 1 calls, 0.0M pairs (2/call)\n"
            "[pc]   vu1 prog @106: 1 calls, 0.0M pairs (2/call)\n"
            "[pc]   vu1 prog @108: 1 calls, 0.0M pairs (2/call)\n"
            "[pc]   vu1 calls: translated 0, interpreted 0\n");
}

TEST_F(Vu1Dispatch, TheGameHandsOverItsPacketsByRowNameAndSize) {
  // The buffers hold only zeros, since a row is matched here by name and size and not by contents.
  alignas(16) static u8 drop[3552], base[9360];
  struct Case {
    const char *name;
    const void *packet;
    u32 bytes;
    int row;
  };
  static const Case cases[] = {
      {"NewVu1Drop", drop, sizeof drop, 2}, {"NewVu1", base, sizeof base, 4},
      {"NewVu1Drop", drop, sizeof drop - 16, -1},  // not the packet's size
      {"NewVu1Env", drop, sizeof drop, -1},        // another row's size
      {"Transform", base, 16, -1},                 // not one of the game's rows
      {"NoSuchRow", base, sizeof base, -1},
  };
  for (const Case &c : cases) EXPECT_EQ(vu1_aot_set_packet(c.name, c.packet, c.bytes), c.row) << c.name;
  // A null packet with the right name and size still gives the row's number.
  EXPECT_EQ(vu1_aot_set_packet("NewVu1Drop", nullptr, sizeof drop), 2);
  EXPECT_EQ(vu1_aot_set_packet("NewVu1", nullptr, sizeof base), 4);
}

TEST_F(Vu1Dispatch, GameRowsWithoutKnownDigestsSayOnceAtTheFirstUpload) {
  zt::RunOptions o;
  o.args = {"vu1-uploads"};
  // The message is given once per process, so the probe runs as a separate program where no
  // earlier test has uploaded anything.
  auto r = zt::run(zt::program("zorv_probe"), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  static const char *const names[] = {"NewVu1AddEnv", "NewVu1Add", "NewVu1Drop", "NewVu1Env",
                                      "NewVu1", "NewVu1Pro", "NewVu1TexEnv"};
  std::string want;
  for (const char *n : names) want += std::string("[pc] VU1 AOT: ") + n + " image does not match its hash; it runs interpreted\n";
  // The lines are searched for as one joined string, so they must be printed without a gap and in
  // row order. That order agrees with the row numbers 2 and 4 returned for NewVu1Drop and NewVu1
  // above.
  EXPECT_NE(r.err.find(want), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(want, r.err.find(want) + 1), std::string::npos) << "only at the first upload";
  EXPECT_NE(r.err.find("[pc]   vu1 calls: translated 0, interpreted 2\n"), std::string::npos) << r.err;
}

}  // namespace
