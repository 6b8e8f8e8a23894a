// The robot records of "rg_robot_spec.info", one per character,
// handed out by character name or id.
#pragma once
#include "game1/robot/rg_robot_stats.h"

struct RgSimpleDB;
typedef RgSimpleDB RgRobotDB;

enum : s32 { RG_ROBOT_DB_CAPA = 32, RG_ROBOT_DB_NAME_CAPA = 16 };

// The singleton (registry id 3), made empty on first use.
RgRobotDB *InstanceOfRgRobotDB(void);
// Reads every "character" paragraph; 0 once no further one is found.
int RgRobotDBRead(RgRobotDB *pDB, RgReadText *pReader);
const RgRobotSpec *RgRobotDBGet(const RgRobotDB *pDB, const char *pszName);
const RgRobotSpec *RgRobotDBGetByID(const RgRobotDB *pDB, s32 nCharID);
// A robot of the defaults, filled anew on every call (the same record).
const RgRobotSpec *RgRobotDBGetDefault(void);
void RgRobotDBClear(RgRobotDB *pDB);
void RgRobotDBDump(const RgRobotDB *pDB);
