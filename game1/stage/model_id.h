// Model ids and the disc files they name: an id is a kind (bits 12-14), a
// group (bits 8-11) and a position from 1 (bits 0-7, 0 the kind's dummy);
// 0x10000 + id is the face model. Scene command files name models by key
// ("EID_ZOVU_003"); models share faces and motion packs by table. The map
// name table gives map ids (100 x group + position) and map names.
#pragma once
#include "platform/console/types.h"

constexpr u32 MODEL_FACE = 0x10000;
constexpr u32 MODEL_NAME_BYTES = 256;  // what a file-name buffer must hold
constexpr s32 MAP_ID_MAX = 1821;

// A group of a kind: its key prefix (null ends a kind's list), its file
// names and its sub-path. The names are a null-ended list, or numbers of
// `digits` digits from `first` (`count` of them); a group whose names the
// table does not know has neither, and `count` says how many it holds.
struct ResModelGroup {
  const char *key;
  const char *const *names;
  u16 first, count;
  u8 digits;
  const char *path;
};

// A kind: its key prefix, its groups and its folder under "data\".
struct ResModelKind {
  const char *key;
  const ResModelGroup *groups;
  const char *folder;
};

// A motion pack "data\motion\" + name + ".fpk" shared by up to 13 model
// ids (a 0 ends the list); a null name ends the table.
struct ResMotionRow {
  const char *name;
  u16 ids[14];
};

extern "C" {
// The eight kinds in id order and a null row.
extern const ResModelKind model[9];
// Non-zero: model files come from the test folder ("data\test\...").
extern u8 ModelPath;

// The model key at `text` (upper case, ended by ',', tab, LF, CR or space)
// looked up in `kinds`: the text after it and its id in `result`, or the
// text unchanged and 0 when nothing matches.
const char *search_key(const char *text, const ResModelKind *kinds, s32 *result);
// The model's file name without extension in `buffer` (MODEL_NAME_BYTES)
// and the converted id; with ModelPath set the test folder's name and 0.
// An id outside the tables leaves the buffer empty and gives 0.
s32 RES_GetMdlFileName(char *buffer, u32 id);
s32 RES_GetMdlFileNameSub(char *buffer, u32 id);
// The model whose face a face model uses (its low 16 bits when none).
s32 convert_face(u32 id);
// The motion pack name of the first row listing the id's low 16 bits, else
// the first row's; null when the table has no rows.
const char *RES_GetMotBaseName(u32 id);
// The map's name, or null (a negative id: the current map).
const char *MapGetName(s32 id);
}

// The first model id of the motion row listing the id's low 16 bits, or 1.
u32 res_motion_model(u32 id);
// The map name at `text` (ended by a blank) looked up in the map name
// table: its id, or 0 when the table lacks it; `end` gets the text past it.
s32 res_map_id(const char *text, const char **end);
// Tests give a motion table of their own (null: the game's again).
void res_set_motion_rows_for_tests(const ResMotionRow *rows);
