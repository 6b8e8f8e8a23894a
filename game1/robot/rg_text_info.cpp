/*
 * Fills a record from key and value text by looking each key up in a table that gives the value's
 * type and destination. The main loop reads a key, finds its entry and lets the value reader take
 * exactly the tokens that type needs, so the next token is a key again. After an unknown key or a
 * bad type it skips ahead to the next known key, which is pushed back for the loop to read.
 */
#include "game1/robot/rg_text_info.h"

#include <cstdint>
#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_read_text.h"

extern "C" void *_FindEntry(void *pParaList, const char *pszName) {
  if (!pParaList) {
    assert_prog("pParaList != NIL", "../rg_text_info.euc", __LINE__);
    return nullptr;
  }
  if (!pszName) {
    assert_prog("pszName != NIL", "../rg_text_info.euc", __LINE__);
    return nullptr;
  }
  // The table must finish with an entry of type RG_PARA_END, the only thing that stops the search
  // when no key matches.
  for (auto *e = static_cast<RgTextInfoPara *>(pParaList); e->type != RG_PARA_END; ++e)
    if (e->key && strcmp(e->key, pszName) == 0) return e;
  return nullptr;
}

namespace {

const char kFile[] = "../rg_text_info.euc";

// Tokens up to the next key the table knows (pushed back) or the paragraph end.
void skip_to_known_key(RgReadText *r, const RgTextInfoPara *table) {
  char word[RG_READ_TEXT_STRING_CAPA + 1];
  while (!RgReadTextIsEOF(r)) {
    RgReadTextGetString(r, word);
    if (_FindEntry(const_cast<RgTextInfoPara *>(table), word)) {
      // The key has already been taken from the reader, so without pushing it back its value would
      // be read as the next key.
      RgReadTextUnget(r, word);
      return;
    }
  }
}

void read_words(RgReadText *r, void *place, u32 callback) {
  auto fn = (RgTextInfoWordCallback)(uintptr_t)callback;
  char word[RG_READ_TEXT_STRING_CAPA + 1];
  for (s32 i = 0; !RgReadTextIsEOF(r); ++i) {
    RgReadTextGetString(r, word);
    // The closing dot is consumed but not passed on. With no callback the words are still read up
    // to it, which keeps the reader in step with the next key.
    if (strcmp(word, ".") == 0) return;
    if (fn) fn(place, word, i);
  }
}

void read_value(RgReadText *r, const RgTextInfoPara *e, void *record) {
  // Types from RG_PARA_INT_AT on mirror the first six but hold an address instead of an offset.
  // Type 10 gives 10 - 6 = 4, so it is read as a float list at that address and the record is not
  // touched.
  const bool at = e->type >= RG_PARA_INT_AT;
  void *place = at ? (void *)(uintptr_t)e->place : (u8 *)record + e->place;
  switch (at ? e->type - RG_PARA_INT_AT : e->type) {
    case RG_PARA_INT: {
      const s32 v = RgReadTextGetInt(r);
      memcpy(place, &v, sizeof v);
      break;
    }
    case RG_PARA_FLOAT: {
      const f32 v = RgReadTextGetFloat(r);
      memcpy(place, &v, sizeof v);
      break;
    }
    // No size is passed along, so the destination needs room for a longest token and its end mark,
    // as the local word buffers have.
    case RG_PARA_STRING: RgReadTextGetString(r, (char *)place); break;
    case RG_PARA_BOOL: {
      const s32 v = RgReadTextGetBool(r);
      memcpy(place, &v, sizeof v);
      break;
    }
    case RG_PARA_FLOATS:
      for (u32 i = 0; i < e->countOrCallback; ++i) {
        const f32 v = RgReadTextGetFloat(r);
        // Floats are packed 4 bytes apart, so a count of 3 at offset 16 fills offsets 16, 20 and
        // 24.
        memcpy((u8 *)place + 4 * i, &v, sizeof v);
      }
      break;
    case RG_PARA_WORDS: read_words(r, place, e->countOrCallback); break;
  }
}

}  // namespace

int RgTextInfoRead(RgReadText *pReadText, const RgTextInfoPara *pParaList, void *pRecord) {
  if (!pReadText || !pParaList || !pRecord) {
    assert_prog(!pReadText ? "pReadText != NIL" : !pParaList ? "pParaList != NIL" : "pStr != NIL", kFile, __LINE__);
    return 0;
  }
  char key[RG_READ_TEXT_STRING_CAPA + 1];
  while (!RgReadTextIsEOF(pReadText)) {
    RgReadTextGetString(pReadText, key);
    const auto *e = static_cast<const RgTextInfoPara *>(_FindEntry(const_cast<RgTextInfoPara *>(pParaList), key));
    if (!e) {
      RgError("unknown key word '%s'", kFile, __LINE__, key);
      skip_to_known_key(pReadText, pParaList);
      continue;
    }
    // The search stops only at the exact end type, so an entry with a negative or larger type can
    // be found and has to be turned away here.
    if (e->type < RG_PARA_INT || e->type >= RG_PARA_END) {
      RgError("unknown parameter type %d", kFile, __LINE__, (int)e->type);
      skip_to_known_key(pReadText, pParaList);
      continue;
    }
    read_value(pReadText, e, pRecord);
  }
  // Unknown keys and types are reported but do not change the result; only a null argument gives
  // 0.
  return 1;
}
