#include "game1/devtools/js_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every token of the text with the delimiter that ended it.
std::vector<std::pair<std::string, char>> tokens(const char *text, const char *delimiters) {
  std::vector<char> buf(text, text + strlen(text) + 1);
  std::vector<std::pair<std::string, char>> out;
  for (char *t = STR_tokenGetNext(buf.data(), delimiters); t; t = STR_tokenGetNext(nullptr, delimiters))
    out.push_back({t, STR_tokenGetType()});
  return out;
}

using Tokens = std::vector<std::pair<std::string, char>>;

TEST(JsText, TokensEndAtTheirDelimiters) {
  EXPECT_EQ(tokens("a,b", ","), (Tokens{{"a", ','}, {"b", ','}}));
  EXPECT_EQ(tokens("waitkey(7);close()", ",();"),
            (Tokens{{"waitkey", '('}, {"7", ')'}, {"", ';'}, {"close", '('}, {"", ')'}}));
}

TEST(JsText, QuotedStringsAndNumbersStayWhole) {
  // A token the text's end ends keeps the type of the delimiter before it.
  tokens("x;", ";");
  EXPECT_EQ(tokens("light2.setColor", "."), (Tokens{{"light2.setColor", ';'}}));
  EXPECT_EQ(tokens("f(-0.615f,\"a,b\")", ",()"), (Tokens{{"f", '('}, {"-0.615f", ','}, {"\"a,b\"", ')'}}));
  EXPECT_EQ(tokens("x,\"only\"", ","), (Tokens{{"x", ','}})) << "a quoted token alone at the end";
  EXPECT_EQ(tokens("color(0xFF8080)", "()"), (Tokens{{"color", '('}, {"0xFF8080", ')'}}));
}

}  // namespace
