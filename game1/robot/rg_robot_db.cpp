/*
 * Builds and serves the table of robot records, keyed by character name. Reading walks the text's
 * "character" paragraphs; each accepted one gets a heap record that is filled with defaults,
 * overlaid with the paragraph's values and entered under its name. A lookup by id first turns the
 * id into a name and then goes the same way as a lookup by name. The default record stands apart
 * from the table in static storage.
 */
#include "game1/robot/rg_robot_db.h"

#include <cstring>

#include "game1/robot/rg_actor_charid.h"
#include "game1/robot/rg_error.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/rg_read_text.h"
#include "game1/robot/rg_simple_db.h"
#include "game1/robot/rg_singleton_id.h"
#include "game1/robot/zrg_system.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../rg_robot_db.euc";

// Gives the table's disposer the untyped signature that the singleton registry is handed.
void destruct(void *p) { DisposeRgSimpleDB(static_cast<RgSimpleDB *>(p)); }

struct RgRobotDBState {
  RgRobotSpec def;
};
PC_OVL_BSS(12) RgRobotDBState s_robot_db;

}  // namespace

RgRobotDB *InstanceOfRgRobotDB(void) {
  if (void *p = RgSingletonIDGet(RG_SID_ROBOT_DB)) return static_cast<RgRobotDB *>(p);
  RgSimpleDB *db = CreateRgSimpleDB(RG_ROBOT_DB_CAPA, RG_ROBOT_DB_NAME_CAPA);
  // A table that could not be made is not registered, so this call returns null and the next one
  // tries again.
  if (db) RgSingletonIDEntry(RG_SID_ROBOT_DB, db, destruct);
  return db;
}

int RgRobotDBRead(RgRobotDB *pDB, RgReadText *pReader) {
  if (!pDB || !pReader) {
    assert_prog(pDB ? "pReader != NIL" : "pDB != NIL", kFile, __LINE__);
    return 0;
  }
  RgReadTextRewind(pReader);
  char name[RG_READ_TEXT_STRING_CAPA + 1];
  while (RgReadTextFindParagraph(pReader, "character", nullptr)) {
    RgReadTextGetString(pReader, name);
    if (RgSimpleDBFind(pDB, name) >= 0) RgError("character '%s' is defined more than twice", kFile, __LINE__, name);
    const s32 id = RgActorNameToCharID(name);
    if (id < 0) RgError("character name '%s' cannot be used", kFile, __LINE__, name);
    // A full database would refuse the entry: nothing is read or kept.
    if (RgSimpleDBSize(pDB) >= pDB->m_nDataCapa) {
      assert_prog("pDB->m_nNumOfData < pDB->m_nDataCapa", kFile, __LINE__);
      continue;
    }
    auto *robot = (RgRobotSpec *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgRobotSpec), kFile, __LINE__);
    if (!robot) return 0;
    // Defaults go in first because the text reader keeps a field whose key the paragraph lacks:
    // without a "life" line the robot has 100.
    InitRgRobotSpec(robot);
    RgRobotSpecReadFromText(robot, pReader);
    // Has to follow InitRgRobotSpec, which sets the id to -1.
    robot->m_nCharID = id;
    RgSimpleDBEntry(pDB, robot, name);
  }
  return 0;
}

const RgRobotSpec *RgRobotDBGet(const RgRobotDB *pDB, const char *pszName) {
  if (!pDB || !pszName) return nullptr;
  // A negative index means the name is not in the table; callers then get null and not the default
  // record.
  const s32 i = RgSimpleDBFind(pDB, pszName);
  return i < 0 ? nullptr : static_cast<const RgRobotSpec *>(RgSimpleDBGet(pDB, i));
}

const RgRobotSpec *RgRobotDBGetByID(const RgRobotDB *pDB, s32 nCharID) {
  const char *name = RgActorCharIDToName(nCharID);
  if (!name) {
    RgError("char id (%d) has no char-name", kFile, __LINE__, (int)nCharID);
    return nullptr;
  }
  return RgRobotDBGet(pDB, name);
}

const RgRobotSpec *RgRobotDBGetDefault(void) {
  InitRgRobotSpec(&s_robot_db.def);
  return &s_robot_db.def;
}

void RgRobotDBClear(RgRobotDB *pDB) {
  if (pDB) RgSimpleDBClear(pDB);
}

void RgRobotDBDump(const RgRobotDB *pDB) {
  if (!pDB) return;
  for (s32 i = 0; i < RgSimpleDBSize(pDB); ++i) {
    ZrgLog("NAME [%s] -------\n", RgSimpleDBGetName(pDB, i));
    RgRobotSpecDump(static_cast<const RgRobotSpec *>(RgSimpleDBGet(pDB, i)));
  }
}
