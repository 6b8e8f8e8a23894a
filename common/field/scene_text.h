// The line walk both games' scene command files share: zero-ended text of
// lines, blanks and comment lines skipped, a word that ends the file. The
// commands and what they load are each program's.
#pragma once

bool scene_text_blank(char c);     // space, tab, carriage return, line feed
bool scene_text_line_end(char c);  // zero, carriage return, line feed
const char *scene_text_skip_space(const char *p);  // spaces and tabs
// The first character of the next line that is neither blank nor, when
// `comment` is not zero, a line beginning with it.
const char *scene_text_next_line(const char *p, char comment);
// Whether a line after the first begins with `end`.
bool scene_text_has_end(const char *text, const char *end, char comment);
