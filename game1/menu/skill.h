// The Skill page: extracting skills from accessories for S.Pts, which also
// raises the member's skill level, and choosing the three set skills.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

enum : u8 {
  SKILL_STEP_MEMBER = 16,
  SKILL_STEP_COMMAND = 32,
  SKILL_STEP_EXTRACT = 48,
  SKILL_STEP_CONFIRM = 50,
  SKILL_STEP_EXTRACTED = 52,
  SKILL_STEP_SET = 64,
  SKILL_STEP_LEAVE = 240,
  SKILL_STEP_SWITCH = 255,
};

constexpr u32 SKILL_FILE_BYTES = 2048;
constexpr s32 SKILL_PARTY_MAX = 8, SKILL_LEVEL_MAX = 5, SKILL_COUNT = 90;

// The page's part of MenuWork's page area, laid out as the Ether page's.
struct sSkillWork {
  u8 help;
  u8 flags;  // bit 0 the step's first frame
  u8 request;
  u8 wait;
  s8 row;
  s8 category;  // 0-2
  s8 yes_no;
  s8 member;
  s8 count;
  s8 index;
  s8 accessory;  // the selected row's accessory
  u8 explain;
  s32 select;
};
static_assert(sizeof(sSkillWork) <= 112);

extern "C" {
extern s16 MenuSkillParty[SKILL_PARTY_MAX];
extern u8 *SkillDataBuf;

void MenuSkill(void);
s32 SkillSetLvGet(s32 n);
s32 SkillGetPtGet(s32 n);
s32 SkillNextLvGet(s32 level);
s32 SkillCharSkillLvGet(s32 member);
// Takes `points` S.Pts and counts them toward the next skill level.
s32 SkillCharPointPlus(s32 member, s32 points);
s32 MenuSkillListChange00(void);
s32 MenuSkillListChange01(void);
}

sSkillWork &skill_work(void);
// The points the member still needs for the next level.
s64 skill_points_needed(s32 member);
const char *skill_help_text(void);
s32 skill_last_sound(void);
