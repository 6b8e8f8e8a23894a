/*
 * Walks the text by pointer without changing or copying it, and stops at the closing zero, which
 * must be there.
 */
#include "common/field/scene_text.h"

#include <cstring>

bool scene_text_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool scene_text_line_end(char c) { return c == '\0' || c == '\r' || c == '\n'; }

const char *scene_text_skip_space(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

const char *scene_text_next_line(const char *p, char comment) {
  for (;;) {
    while (!scene_text_line_end(*p)) ++p;
    while (scene_text_blank(*p)) ++p;
    if (!comment || *p != comment) return p;
  }
}

bool scene_text_has_end(const char *text, const char *end, char comment) {
  const size_t n = strlen(end);
  // The walk rests on the closing zero, which ends this loop. Only the beginning is compared, so a
  // longer word starting with end matches too.
  for (const char *p = scene_text_next_line(text, comment); *p; p = scene_text_next_line(p, comment))
    if (strncmp(p, end, n) == 0) return true;
  return false;
}
