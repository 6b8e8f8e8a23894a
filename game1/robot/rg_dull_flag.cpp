/*
 * Holds a flag up for a set time: RgDullFlagSetFlag loads the counter with the dull time,
 * RgDullFlagPassTime runs it down to 0, and RgDullFlagGet reports whether any is left.
 */
#include "game1/robot/rg_dull_flag.h"

#include "game1/robot/rg_error.h"

namespace {
const char kFile[] = "../rg_dull_flag.euc";
bool dull_ok(const RgDullFlag *d, int line) {
  if (d) return true;
  assert_prog("pDull != NIL", kFile, line);
  return false;
}
}  // namespace

void InitRgDullFlag(RgDullFlag *pDull) {
  if (dull_ok(pDull, __LINE__)) pDull->m_fValue = pDull->m_fDullTime = 0.0f;
}
void RgDullFlagSetDullTime(RgDullFlag *pDull, f32 fTime) {
  if (!dull_ok(pDull, __LINE__)) return;
  if (!(fTime >= 0.0f)) assert_prog("fTime >= RG_FCONST(0.0)", kFile, __LINE__);
  pDull->m_fDullTime = fTime;
}
void RgDullFlagSetFlag(RgDullFlag *pDull) {
  if (dull_ok(pDull, __LINE__)) pDull->m_fValue = pDull->m_fDullTime;
}
void RgDullFlagResetFlag(RgDullFlag *pDull) {
  if (dull_ok(pDull, __LINE__)) pDull->m_fValue = 0.0f;
}
int RgDullFlagGet(const RgDullFlag *pDull) { return dull_ok(pDull, __LINE__) && pDull->m_fValue > 0.0f ? 1 : 0; }
void RgDullFlagPassTime(RgDullFlag *pDull, f32 fTime) {
  if (!dull_ok(pDull, __LINE__)) return;
  if (!(fTime > 0.0f)) assert_prog("fTime > RG_FCONST(0.0)", kFile, __LINE__);
  // A dull time of 0.5 leaves 0.3 after a step of 0.2 and stops at 0 after another of 0.4, not at
  // -0.1.
  const f32 v = pDull->m_fValue - fTime;
  pDull->m_fValue = v > 0.0f ? v : 0.0f;
}
