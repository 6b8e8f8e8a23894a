// The text tokenizer of the mini text-script interpreter, which the message
// converter shares: tokens end at the caller's delimiters, which are
// overwritten by NUL in the text; quoted strings and numbers stay whole.
#pragma once

extern "C" {
// The next token of `text` (null: go on with the last text), or null at its end.
char *STR_tokenGetNext(char *text, const char *delimiters);
// The delimiter that ended the last token; one the text's end ends leaves
// it as it was (0 before any delimiter).
char STR_tokenGetType(void);
// Leading blanks and control characters skipped, the rest cut at its
// first inner one.
char *STR_trim(char *text);
}
