// A robot character's stats: the physical and combat constants the
// robot reads every frame, with their defaults and the reader of one
// "character" paragraph of "rg_robot_spec.info".
#pragma once
#include "platform/console/types.h"

struct RgReadText;

enum : u32 { RG_SPEC_NAME_LEN = 32, RG_SPEC_AUTO_HOMING = 2 };

// Awareness bits of an auto-homing mask.
enum : s32 { RG_AWARE_SEE_TARGET = 1, RG_AWARE_LOCK_ON = 2, RG_AWARE_SHOT = 4, RG_AWARE_IN_SCREEN = 8 };

struct RgAutoHoming {
  f32 m_fRate;  // rad/s
  s32 m_nMask;
};

struct RgRobotSpec {
  s32 m_nCharID;
  s32 m_nDashMode;  // 0 normal, 1 vr, 2 neo, 3 neo2, 4 neo3
  f32 m_fMoveSpdMax;
  f32 m_fDashSpdMax;
  f32 m_fRotSpdMax;  // rad/s
  f32 m_fRotSpdBottomRate;
  f32 m_fWeight;
  f32 m_fEnginePower;
  f32 m_fRollPower;
  f32 m_fMoveResist;
  f32 m_fRotResist;
  f32 m_fDashTime;
  f32 m_fDashPower;
  f32 m_fDashCooldown;
  RgAutoHoming m_aAutoHoming[RG_SPEC_AUTO_HOMING];
  f32 m_fLife;
  f32 m_fDamageStiffTime;
  f32 m_fBodyAttackDamage;
  char m_szJetEff[RG_SPEC_NAME_LEN];
  char m_szDashEff[RG_SPEC_NAME_LEN];
  char m_szSude[RG_SPEC_NAME_LEN];
};

void InitRgRobotSpec(RgRobotSpec *pSpec);
// Reads the rest of the reader's paragraph into the robot's record.
void RgRobotSpecReadFromText(RgRobotSpec *pSpec, RgReadText *pReader);
void RgRobotSpecDump(const RgRobotSpec *pSpec);
