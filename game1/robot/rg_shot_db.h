// The shot database: one shot essence per projectile type, by name, read
// from "rg_shot.info" at every start of the robot game. Singleton 1.
#pragma once
#include "platform/console/types.h"

struct RgReadText;
struct RgShotEssence;

enum : s32 { RG_SHOT_DB_CAPA = 32, RG_SHOT_DB_NAME_CAPA = 16 };

void *InstanceOfRgShotDB(void);
void RgShotDBClear(void *pDB);
// Blocks of a kind keyword ("normal", "homing", "gre", "beam", "fire"), a
// name and the kind's keys; an unknown token is told and skipped.
void RgShotDBRead(void *pDB, RgReadText *pReader);
// None for a name not entered.
const RgShotEssence *RgShotDBGetEssence(void *pDB, const char *pszName);
void RgShotDBDump(void *pDB);
