// The shared line walk of the scene command files: blank and comment lines
// skipped with either comment character or none, the end word found only
// at a line's start after the first line, and texts that end mid-line.
#include "common/field/scene_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The lines the walk stops at, each up to its end.
std::vector<std::string> walk(const char *text, char comment) {
  std::vector<std::string> v;
  for (const char *p = scene_text_next_line(text, comment); *p; p = scene_text_next_line(p, comment)) {
    size_t n = 0;
    while (!scene_text_line_end(p[n])) ++n;
    v.push_back(std::string(p, n));
  }
  return v;
}

TEST(SceneText, LinesBlanksAndComments) {
  const struct {
    const char *text;
    char comment;
    std::vector<std::string> lines;
    bool ended;
  } cases[] = {
      {"#scn\r\nmap a\r\n\r\n  \t; note\r\n\tact b ; tail\r\n#end\r\n", ';', {"map a", "act b ; tail", "#end"}, true},
      {"#scn\nmap a\n; note\n", 0, {"map a", "; note"}, false},
      {"#end first line\nmap a", ';', {"map a"}, false},
      {"#scn\n  #end", ';', {"#end"}, true},
      {"#scn", ';', {}, false},
      {"", ';', {}, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(walk(c.text, c.comment), c.lines) << c.text;
    EXPECT_EQ(scene_text_has_end(c.text, "#end", c.comment), c.ended) << c.text;
  }
  EXPECT_STREQ(scene_text_skip_space(" \t x "), "x ");
  EXPECT_TRUE(scene_text_blank('\r'));
  EXPECT_FALSE(scene_text_blank(','));
  EXPECT_TRUE(scene_text_line_end('\0'));
  EXPECT_FALSE(scene_text_line_end(' '));
}

}  // namespace
