// The text tokenizer of the mini text-script interpreter, which the message
// converter shares: tokens end at the caller's delimiters, which are
// overwritten by NUL in the text; quoted strings and numbers stay whole.
#pragma once
#include "platform/console/types.h"

extern "C" {
// The next token of `text` (null: go on with the last text), or null at its end.
char *STR_tokenGetNext(char *text, const char *delimiters);
// The delimiter that ended the last token; one the text's end ends leaves
// it as it was (0 before any delimiter).
char STR_tokenGetType(void);
// Leading blanks and control characters skipped, the rest cut at its
// first inner one.
char *STR_trim(char *text);
// The number of the first `length` characters (negative: to the NUL) in
// `radix`, a leading '-' negative; 0 for none, a radix 0 or a number past
// 32 bits.
s32 PARSE_int(const char *text, s32 length, s32 radix);
}
