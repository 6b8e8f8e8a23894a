/*
 * Fills a robot's stats in two layers: built-in defaults, then the values of one text paragraph
 * laid over them. A key table drives the text reader, which writes into a scratch record that
 * begins with a copy of the robot's stats. Plain numbers land directly in their fields, while
 * rates, modes and strings land behind them and are converted once the paragraph is read. The
 * finished copy then replaces the caller's record in one assignment, so keys that were not given
 * keep their former values.
 */
#include "game1/robot/rg_robot_stats.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_text_info.h"
#include "game1/robot/zrg_system.h"

namespace {

const char kFile[] = "../rg_robot_stats.euc";
constexpr f32 kPi = 3.14159265358979f;
constexpr f32 k2Pi = 2.0f * kPi;

// The robot being read with the values converted after the paragraph.
struct StatsRead {
  RgRobotSpec stats;  // first: the table's float places are its fields
  f32 roll[3];
  f32 rot;
  char dash[RG_READ_TEXT_STRING_CAPA + 1];
  u32 homing;   // auto-homing lines so far
  bool refusing;  // the current line is past the two entries
  // The robot's own strings are 32 bytes: strings are read here, then cut.
  char jet[RG_READ_TEXT_STRING_CAPA + 1], dash_eff[RG_READ_TEXT_STRING_CAPA + 1], sude[RG_READ_TEXT_STRING_CAPA + 1];
};
// SPEC_F rows hold offsets within RgRobotSpec and the other rows offsets within StatsRead, yet
// both are applied to the same base address. They agree only while stats is at offset 0.
static_assert(offsetof(StatsRead, stats) == 0);

// Takes an "auto-homing" line word by word: word 0 is the rate in half turns per second, the later
// words set awareness bits. "0.5 lock-on shot" gives 0.5 x pi = 1.57 rad/s and the mask 2 | 4 = 6.
// The table row's offset is 0, so place is the whole StatsRead.
void _AnaAutoHoming(void *place, const char *word, s32 index) {
  auto *r = static_cast<StatsRead *>(place);
  if (index == 0) {
    const u32 id = r->homing++;
    // The count rises for a refused line too, so the flag must hold until the next line's word 0.
    // Without it the keywords of a third line would be written past the two entries.
    r->refusing = !(id < RG_SPEC_AUTO_HOMING);
    if (r->refusing) {
      assert_prog("nID < sizeof(pSpec->m_aAutoHoming) / sizeof(pSpec->m_aAutoHoming[0])", kFile, __LINE__);
      return;
    }
    // The mask restarts at 0, so a line replaces the default entry entirely. With a single line in
    // the paragraph, entry 1 keeps its former rate and mask.
    r->stats.m_aAutoHoming[id] = {(f32)atof(word) * kPi, 0};
    return;
  }
  if (r->refusing) return;
  static const struct {
    const char *word;
    s32 bit;
  } kBits[] = {{"see-target", RG_AWARE_SEE_TARGET}, {"lock-on", RG_AWARE_LOCK_ON}, {"shot", RG_AWARE_SHOT},
               {"in-scrn", RG_AWARE_IN_SCREEN}};
  for (const auto &b : kBits)
    if (strcmp(b.word, word) == 0) {
      // The count has already moved on at word 0, so this line's entry is one below it.
      r->stats.m_aAutoHoming[r->homing - 1].m_nMask |= b.bit;
      return;
    }
  RgError("unknown autohoming-keyword '%s'", kFile, __LINE__, word);
}

#define SPEC_F(key, field) {RG_PARA_FLOAT, key, (u32)offsetof(RgRobotSpec, field), 0}
const RgTextInfoPara kTable[] = {
    {RG_PARA_STRING, "dash-mode", offsetof(StatsRead, dash), 0},
    SPEC_F("move-spd-max", m_fMoveSpdMax),
    SPEC_F("dash-spd-max", m_fDashSpdMax),
    {RG_PARA_FLOAT, "rot-spd-max", offsetof(StatsRead, rot), 0},
    SPEC_F("rot-spd-bottom-rate", m_fRotSpdBottomRate),
    SPEC_F("weight", m_fWeight),
    SPEC_F("engine-power", m_fEnginePower),
    SPEC_F("engine-impulse", m_fEnginePower),
    {RG_PARA_FLOATS, "roll-power", offsetof(StatsRead, roll), 3},
    SPEC_F("move-resist", m_fMoveResist),
    SPEC_F("rot-resist", m_fRotResist),
    SPEC_F("dash-time", m_fDashTime),
    SPEC_F("dash-power", m_fDashPower),
    SPEC_F("dash-cooldown", m_fDashCooldown),
    {RG_PARA_WORDS, "auto-homing", 0, (u32)(uintptr_t)_AnaAutoHoming},
    SPEC_F("life", m_fLife),
    SPEC_F("damage-stiff-time", m_fDamageStiffTime),
    SPEC_F("body-attack-damage", m_fBodyAttackDamage),
    {RG_PARA_STRING, "jet-eff", offsetof(StatsRead, jet), 0},
    {RG_PARA_STRING, "dash-eff", offsetof(StatsRead, dash_eff), 0},
    {RG_PARA_STRING, "sude", offsetof(StatsRead, sude), 0},
    {RG_PARA_END, nullptr, 0, 0},
};
#undef SPEC_F

void copy_name(char *out, const char *in) {
  // At most 31 characters are taken, which leaves room for the terminator: a name of 40 characters
  // keeps its first 31.
  const size_t n = strnlen(in, RG_SPEC_NAME_LEN - 1);
  memcpy(out, in, n);
  out[n] = 0;
}

}  // namespace

void InitRgRobotSpec(RgRobotSpec *pSpec) {
  if (!pSpec) {
    assert_prog("pSpec != NIL", kFile, __LINE__);
    return;
  }
  // Zeroing also supplies the defaults not listed below: dash mode 0 (normal) and empty jet and
  // dash effect names.
  memset(pSpec, 0, sizeof *pSpec);
  pSpec->m_nCharID = -1;
  pSpec->m_fMoveSpdMax = 20.0f;
  pSpec->m_fDashSpdMax = 40.0f;
  // This is 2 pi / 17.8, which the text would write as 17.8, the seconds for a full turn.
  pSpec->m_fRotSpdMax = 0.352988f;
  pSpec->m_fRotSpdBottomRate = 0.1f;
  pSpec->m_fWeight = 1000.0f;
  pSpec->m_fEnginePower = 60000.0f;
  pSpec->m_fRollPower = 62831.855f;
  pSpec->m_fMoveResist = 2.8f;
  pSpec->m_fRotResist = 9.0f;
  pSpec->m_fDashTime = 0.3f;
  pSpec->m_fDashPower = 3.0f;
  pSpec->m_fDashCooldown = 0.2f;
  // Mask 3 is see-target with lock-on, and mask 6 below is lock-on with shot. These rates are
  // already in rad/s, unlike those in the text, which are multiplied by pi.
  pSpec->m_aAutoHoming[0] = {0.03f, 3};
  pSpec->m_aAutoHoming[1] = {0.34f, 6};
  pSpec->m_fLife = 100.0f;
  pSpec->m_fDamageStiffTime = 0.04f;
  pSpec->m_fBodyAttackDamage = 10.0f;
  copy_name(pSpec->m_szSude, "UNARMED");
}

void RgRobotSpecReadFromText(RgRobotSpec *pSpec, RgReadText *pReader) {
  if (!pSpec || !pReader) {
    assert_prog(pSpec ? "pReader != NIL" : "pSpec != NIL", kFile, __LINE__);
    return;
  }
  static StatsRead r;  // one paragraph at a time
  // The record is static, so the homing count, the dash word and the raw rates of the previous
  // robot must go before the next paragraph.
  memset(&r, 0, sizeof r);
  // The scratch record starts from the robot's present values, here and for the three strings
  // below; that is how a missing key keeps its value.
  r.stats = *pSpec;
  snprintf(r.jet, sizeof r.jet, "%s", pSpec->m_szJetEff);
  snprintf(r.dash_eff, sizeof r.dash_eff, "%s", pSpec->m_szDashEff);
  snprintf(r.sude, sizeof r.sude, "%s", pSpec->m_szSude);
  RgTextInfoRead(pReader, kTable, &r);
  RgRobotSpec &out = r.stats;
  // Values never read (or a zero divisor) keep what the robot had.
  if (r.rot > 0) out.m_fRotSpdMax = k2Pi / r.rot;
  // The three numbers combine as 2 pi x a x b / c: 1000, 10 and 1 give about 62832, the default
  // roll power.
  if (r.roll[2] != 0) out.m_fRollPower = k2Pi * r.roll[0] * r.roll[1] / r.roll[2];
  // The position in this list is the value stored in m_nDashMode, so the order must match the
  // field's numbering: "neo2" gives 3.
  static const char *const kModes[] = {"normal", "vr", "neo", "neo2", "neo3"};
  // Case is ignored. An empty or unknown word matches nothing and leaves the mode as it was.
  for (s32 m = 0; m < 5; ++m)
    if (r.dash[0] && strcasecmp(r.dash, kModes[m]) == 0) out.m_nDashMode = m;
  // Only here are the long scratch strings cut to the 32 bytes of the robot's fields.
  copy_name(out.m_szJetEff, r.jet);
  copy_name(out.m_szDashEff, r.dash_eff);
  copy_name(out.m_szSude, r.sude);
  *pSpec = out;
}

void RgRobotSpecDump(const RgRobotSpec *pSpec) {
  if (!pSpec) {
    assert_prog("pSpec != NIL", kFile, __LINE__);
    return;
  }
  const RgRobotSpec &s = *pSpec;
  ZrgLog("engine-power         %f\n", (double)s.m_fEnginePower);
  ZrgLog("roll-power           %f\n", (double)s.m_fRollPower);
  ZrgLog("move-spd-max         %f\n", (double)s.m_fMoveSpdMax);
  ZrgLog("rot-spd-max          %f\n", (double)s.m_fRotSpdMax);
  ZrgLog("rot-spd-bottom-rate  %f\n", (double)s.m_fRotSpdBottomRate);
  ZrgLog("weight               %f\n", (double)s.m_fWeight);
  ZrgLog("move-resist          %f\n", (double)s.m_fMoveResist);
  ZrgLog("rot-resist           %f\n", (double)s.m_fRotResist);
  ZrgLog("dash-time            %f\n", (double)s.m_fDashTime);
  ZrgLog("dash-power           %f\n", (double)s.m_fDashPower);
  ZrgLog("dash-cooldown        %f\n", (double)s.m_fDashCooldown);
  ZrgLog("auto-homing 0        %f (%x)\n", (double)s.m_aAutoHoming[0].m_fRate, (unsigned)s.m_aAutoHoming[0].m_nMask);
  ZrgLog("auto-homing 1        %f (%x)\n", (double)s.m_aAutoHoming[1].m_fRate, (unsigned)s.m_aAutoHoming[1].m_nMask);
  ZrgLog("life                 %f\n", (double)s.m_fLife);
  ZrgLog("damage-stiff-time    %f\n", (double)s.m_fDamageStiffTime);
}
