/*
 * Splits a loaded text file into tokens by moving a cursor over its bytes. Reaching "%" or the end
 * makes the cursor null, which the readers treat as no token left. Reading goes on past a "%" only
 * through RgReadTextNextParagraph, which needs the delimiter that an earlier skip recorded, while
 * RgReadTextRewind starts over from the top. A pushed-back token is served before the cursor is
 * looked at.
 */
#include "game1/robot/rg_read_text.h"

#include <cstdlib>
#include <cstring>

#include "game1/robot/rg_error.h"
#include "game1/robot/rg_filesys.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_filesys.h"

namespace {

const char kFile[] = "../rg_read_text.euc";
const char kFolder[] = "data\\pelorant\\";

bool reader_ok(const RgReadText *r, int line) {
  if (r) return true;
  assert_prog("pReader != NIL", kFile, line);
  return false;
}

bool is_space(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

const char *end_of(const RgReadText *r) { return r->m_pszBuf + r->m_nSize; }

// Skips comments and whitespace; at "%" or the end the cursor becomes null
// (the "%" recorded as the delimiter).
void skip(RgReadText *r) {
  const char *p = r->m_pCur, *end = end_of(r);
  if (!p) return;
  for (;;) {
    while (p < end && *p == '#')
      while (p < end && *p != '\n') ++p;
    while (p < end && is_space(*p)) ++p;
    // A comment may follow the whitespace just skipped, so the pass repeats until neither is left.
    if (p < end && *p == '#') continue;
    break;
  }
  // "%" counts only where a token would begin: in "50% x" the first token is "50%", because
  // read_token stops only at whitespace.
  if (p >= end || *p == '%') {
    if (p < end) r->m_pDelimitor = p;
    r->m_pCur = nullptr;
    return;
  }
  r->m_pCur = p;
}

// The next token into out (capa characters and a terminator); a longer one
// is reported and cut. "" when none is left.
void read_token(RgReadText *r, char *out, u32 capa) {
  if (r->m_bUnget) {
    r->m_bUnget = 0;
    // The pushed-back text is copied as it stands, without turning "@" into spaces, and is cut
    // silently at capa.
    const size_t n = strnlen(r->m_szUnget, capa);
    memcpy(out, r->m_szUnget, n);
    out[n] = 0;
    return;
  }
  skip(r);
  out[0] = 0;
  if (!r->m_pCur) {
    assert_prog("pCur != NIL", kFile, __LINE__);
    return;
  }
  const char *p = r->m_pCur, *end = end_of(r);
  u32 n = 0;
  bool cut = false;
  // Runs to the end of the token even when out is full, so the rest isn't taken for the next
  // token: with capa 64, a token of 70 characters stores 64, drops 6 and leaves the cursor after
  // all 70.
  for (; p < end && !is_space(*p); ++p) {
    if (n < capa)
      out[n++] = *p == '@' ? ' ' : *p;
    else
      cut = true;
  }
  out[n] = 0;
  r->m_pCur = p;
  if (cut) assert_prog("nCapa > 0", kFile, __LINE__);
}

// A number or boolean needs a token left in the text.
bool number_token(RgReadText *r, char *out) {
  if (!r->m_bUnget) {
    skip(r);
    if (!r->m_pCur) {
      assert_prog("pCur != NIL", kFile, __LINE__);
      out[0] = 0;
      return false;
    }
  }
  read_token(r, out, RG_READ_TEXT_NUMBER_CAPA);
  return true;
}

}  // namespace

RgReadText *CreateRgReadText(const char *pszFileName) {
  auto *r = (RgReadText *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(RgReadText), kFile, __LINE__);
  if (!r) return nullptr;
  memset(r, 0, sizeof *r);
  ZrgFileSysPushMode(1);
  r->m_pFile = RgFileSysRead(InstanceOfRgFileSys(), pszFileName, kFolder);
  // Restored before the result is tested, so a failed read leaves no mode pushed.
  ZrgFileSysPopMode();
  if (!r->m_pFile) {
    RgHeapFree(InstanceOfRgHeap(), r, kFile, __LINE__);
    return nullptr;
  }
  // Points into the file data, which must stay loaded until DisposeRgReadText.
  r->m_pszBuf = (const char *)r->m_pFile->m_pBuf;
  r->m_nSize = (s32)r->m_pFile->m_uSize;
  r->m_pCur = r->m_pszBuf;
  return r;
}

void DisposeRgReadText(RgReadText *pReader) {
  if (!reader_ok(pReader, __LINE__)) return;
  if (pReader->m_pFile) DisposeRgFileSysData_sub(pReader->m_pFile, kFile, __LINE__);
  RgHeapFree(InstanceOfRgHeap(), pReader, kFile, __LINE__);
}

// Also gives 1 at the end of a paragraph, not just of the file; RgReadTextIsOnDelimitor tells the
// two apart afterwards. A null reader gives 1 so that reading loops end.
int RgReadTextIsEOF(RgReadText *pReader) {
  if (!reader_ok(pReader, __LINE__)) return 1;
  if (pReader->m_bUnget) return 0;
  skip(pReader);
  return pReader->m_pCur ? 0 : 1;
}

int RgReadTextIsOnDelimitor(const RgReadText *pReader) {
  return reader_ok(pReader, __LINE__) && pReader->m_pDelimitor ? 1 : 0;
}

void RgReadTextNextParagraph(RgReadText *pReader) {
  if (!reader_ok(pReader, __LINE__)) return;
  if (!pReader->m_pDelimitor) {
    RgError("not find delimiter", kFile, __LINE__);
    return;
  }
  pReader->m_pCur = pReader->m_pDelimitor + 1;
  pReader->m_pDelimitor = nullptr;
}

void RgReadTextRewind(RgReadText *pReader) {
  if (!reader_ok(pReader, __LINE__)) return;
  pReader->m_pCur = pReader->m_pszBuf;
  pReader->m_pDelimitor = nullptr;
  pReader->m_bUnget = 0;
}

// There is one slot: a second call before the next read replaces the first token. The cursor
// doesn't move, and an empty string is ignored.
void RgReadTextUnget(RgReadText *pReader, const char *pszUngetToken) {
  if (!reader_ok(pReader, __LINE__)) return;
  if (!pszUngetToken) {
    assert_prog("pszUngetToken != NIL", kFile, __LINE__);
    return;
  }
  if (!*pszUngetToken) return;
  const size_t n = strnlen(pszUngetToken, RG_READ_TEXT_STRING_CAPA);
  memcpy(pReader->m_szUnget, pszUngetToken, n);
  pReader->m_szUnget[n] = 0;
  pReader->m_bUnget = 1;
}

void RgReadTextGetString(RgReadText *pReader, char *pszBuf) {
  if (!pszBuf) return;
  pszBuf[0] = 0;
  if (!reader_ok(pReader, __LINE__)) return;
  read_token(pReader, pszBuf, RG_READ_TEXT_STRING_CAPA);
}

f32 RgReadTextGetFloat(RgReadText *pReader) {
  char t[RG_READ_TEXT_NUMBER_CAPA + 1];
  if (!reader_ok(pReader, __LINE__) || !number_token(pReader, t)) return 0;
  return (f32)atof(t);
}

// Text that isn't a number gives 0 and trailing characters are ignored, so "3.7" reads as 3.
s32 RgReadTextGetInt(RgReadText *pReader) {
  char t[RG_READ_TEXT_NUMBER_CAPA + 1];
  if (!reader_ok(pReader, __LINE__) || !number_token(pReader, t)) return 0;
  return atoi(t);
}

int RgReadTextGetBool(RgReadText *pReader) {
  char t[RG_READ_TEXT_NUMBER_CAPA + 1];
  if (!reader_ok(pReader, __LINE__) || !number_token(pReader, t)) return 0;
  return strcmp(t, "true") == 0 || strcmp(t, "on") == 0;
}

// Searches from the current position, so earlier text is found only after RgReadTextRewind. A
// match may stand anywhere in a paragraph, not just at its head.
int RgReadTextFindParagraph(RgReadText *pReader, const char *pszName, const char *pszSecond) {
  if (!reader_ok(pReader, __LINE__) || !pszName) return 0;
  char t[RG_READ_TEXT_STRING_CAPA + 1];
  for (;;) {
    if (RgReadTextIsEOF(pReader)) {
      if (!pReader->m_pDelimitor) return 0;
      RgReadTextNextParagraph(pReader);
      continue;
    }
    read_token(pReader, t, RG_READ_TEXT_STRING_CAPA);
    if (strcmp(t, pszName) != 0) continue;
    if (!pszSecond) return 1;
    // The second name must follow in the same paragraph; at a paragraph end the search moves on to
    // the next one.
    if (RgReadTextIsEOF(pReader)) continue;
    read_token(pReader, t, RG_READ_TEXT_STRING_CAPA);
    if (strcmp(t, pszSecond) == 0) return 1;
  }
}
