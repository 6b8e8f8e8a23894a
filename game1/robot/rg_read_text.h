// The tokenizer of the robot game's ".info" files: one whole file in memory,
// paragraphs ended by "%", "#" comments, "@" for a space inside a token and
// one token of push-back. Every read stays inside the file's bytes.
#pragma once
#include "platform/console/types.h"

struct RgFileSysData;

enum : u32 {
  RG_READ_TEXT_STRING_CAPA = 64,  // characters of a string token
  RG_READ_TEXT_NUMBER_CAPA = 63,  // characters of a number or boolean token
};

struct RgReadText {
  RgFileSysData *m_pFile;
  const char *m_pszBuf;
  s32 m_nSize;
  const char *m_pCur;        // null once stopped at "%" or the end
  const char *m_pDelimitor;  // the "%" stopped at
  char m_szUnget[RG_READ_TEXT_STRING_CAPA + 1];
  s32 m_bUnget;
};

// The file "data\pelorant\" + name read in file-system mode 1, or null.
RgReadText *CreateRgReadText(const char *pszFileName);
void DisposeRgReadText(RgReadText *pReader);
int RgReadTextIsEOF(RgReadText *pReader);
int RgReadTextIsOnDelimitor(const RgReadText *pReader);
void RgReadTextNextParagraph(RgReadText *pReader);
void RgReadTextRewind(RgReadText *pReader);
void RgReadTextUnget(RgReadText *pReader, const char *pszUngetToken);
// Copies the next token (at most 64 characters, cut and reported when
// longer) into pszBuf of 65 bytes; "" when none is left (reported).
void RgReadTextGetString(RgReadText *pReader, char *pszBuf);
f32 RgReadTextGetFloat(RgReadText *pReader);
s32 RgReadTextGetInt(RgReadText *pReader);
int RgReadTextGetBool(RgReadText *pReader);  // "true" and "on" only
// Scans on, over paragraph ends, to a token equal to pszName (followed by
// pszSecond unless it is null); 1 with the reader after them.
int RgReadTextFindParagraph(RgReadText *pReader, const char *pszName, const char *pszSecond);
