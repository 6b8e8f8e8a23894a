// Typed parameter tables of the robot game's ".info" files: each entry names
// a key, the type of its value(s) and where they go.
#pragma once
#include "platform/console/types.h"

enum : s32 {
  RG_PARA_INT = 0,
  RG_PARA_FLOAT = 1,
  RG_PARA_STRING = 2,
  RG_PARA_BOOL = 3,
  RG_PARA_FLOATS = 4,
  RG_PARA_WORDS = 5,
  RG_PARA_INT_AT = 6,
  RG_PARA_FLOAT_AT = 7,
  RG_PARA_STRING_AT = 8,
  RG_PARA_BOOL_AT = 9,
  RG_PARA_FLOATS_AT = 10,
  RG_PARA_WORDS_AT = 11,
  RG_PARA_END = 12,
};

struct RgReadText;

// Type 5 and 11 keys call back once per word up to "." with the place, the
// word and its index from 0.
typedef void (*RgTextInfoWordCallback)(void *pPlace, const char *pszWord, s32 nIndex);

struct RgTextInfoPara {
  s32 type;
  const char *key;
  u32 place;            // offset into the record, or an address
  u32 countOrCallback;  // float count, or the word callback
};
static_assert(sizeof(RgTextInfoPara) == 16);

extern "C" {
// The first entry before the end whose key is exactly pszName, or null. The
// main program reaches it by its console address too (func_A22668).
void *_FindEntry(void *pParaList, const char *pszName);
}

// Reads key and value pairs until the paragraph ends, each key's values by
// its entry's type into pRecord (or the entry's address); 1 once the
// paragraph is exhausted. An unknown key is reported and its values skipped
// up to the next key the table knows.
int RgTextInfoRead(RgReadText *pReadText, const RgTextInfoPara *pParaList, void *pRecord);
