/*
 * Turns a motion name into its id by trying the word "nul", then the table of named motions, then
 * the two numbered forms. A name that fits none is reported and gives -1, the same value that
 * "nul" gives silently.
 */
#include "game1/robot/rg_actor_motid.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "game1/robot/rg_error.h"

namespace {

const char kFile[] = "../rg_actor_motid.euc";

// The id is stored with the name because the ids have gaps, such as 26 to 31, so the position
// cannot serve.
struct MotName {
  s32 id;
  const char *name;
};
const MotName kMotions[] = {
    {0, "STAND"},         {1, "ADV_F"},         {2, "ADV_FR"},           {3, "ADV_R"},
    {4, "ADV_BR"},        {5, "ADV_B"},         {6, "ADV_BL"},           {7, "ADV_L"},
    {8, "ADV_FL"},        {9, "ROLL_R"},        {10, "ROLL_L"},          {11, "DASH_F"},
    {12, "DASH_FR"},      {13, "DASH_R"},       {14, "DASH_BR"},         {15, "DASH_B"},
    {16, "DASH_BL"},      {17, "DASH_L"},       {18, "DASH_FL"},         {19, "JUMP"},
    {20, "BREAK"},        {21, "ATTACK_LEFT"},  {22, "ATTACK_RIGHT"},    {23, "DAMAGE_FL"},
    {24, "DAMAGE_FR"},    {25, "DAMAGE_BR"},    {26, "DAMAGE_BL"},       {31, "DROP_LEFT"},
    {32, "DROP_RIGHT"},   {39, "SHOT_LEFT_HANDGUN"}, {40, "SHOT_RIGHT_HANDGUN"}, {41, "POD_LEFT"},
    {42, "POD_RIGHT"},    {43, "BRADE_LEFT"},   {44, "BRADE_RIGHT"},     {45, "GUARD_START"},
    {46, "GUARD_HIT"},    {47, "GUARD_END"},    {48, "DRILL_LEFT"},      {49, "DRILL_RIGHT"},
    {75, "JUMP_END"},     {78, "HISSATU"},      {79, "HISSATU_VX06_HIT"},
};

// n of "<prefix>n" for n 1-99, else 0.
s32 numbered(const char *name, const char *prefix) {
  const size_t len = strlen(prefix);
  if (strncasecmp(name, prefix, len) != 0) return 0;
  const char *digits = name + len;
  // One or two digits are required: "MOT_07" gives 7, while "MOT_" and "MOT_007" give 0.
  if (!*digits || strlen(digits) > 2) return 0;
  for (const char *d = digits; *d; ++d)
    if (*d < '0' || *d > '9') return 0;
  const s32 n = atoi(digits);
  return n >= 1 && n <= 99 ? n : 0;
}

}  // namespace

s32 RgActorMotIDGetFromName(const char *pszName) {
  if (!pszName) {
    assert_prog("pszName != NIL", kFile, __LINE__);
    return -1;
  }
  if (strcasecmp(pszName, "nul") == 0) return -1;
  for (const MotName &m : kMotions)
    if (strcasecmp(m.name, pszName) == 0) return m.id;
  // 0 from numbered means no match and falls through. "MOT_1" gives id 0, and "WMOT_1" below gives
  // 2048.
  if (const s32 n = numbered(pszName, "MOT_")) return n - 1;
  if (const s32 n = numbered(pszName, "WMOT_")) return 2047 + n;
  RgError("unknown motion name '%s'", kFile, __LINE__, pszName);
  return -1;
}
