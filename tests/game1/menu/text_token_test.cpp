/*
 * Splits short script texts into tokens and reads integers from text, comparing the results with
 * fixed tables. The tokenizer keeps its place and the last delimiter between calls: the first call
 * hands over the buffer, later ones pass null, and the type is read after each token. That kept
 * state reaches from one text to the next.
 */
#include "game1/menu/text_token.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Every token of the text with the delimiter that ended it.
std::vector<std::pair<std::string, char>> tokens(const char *text, const char *delimiters) {
  // The tokenizer takes a writable buffer, so it gets a copy, zero byte included, and the caller's
  // literal stays as it is.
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
  // No dot ends this token, so its type is still the ';' from the call above.
  EXPECT_EQ(tokens("light2.setColor", "."), (Tokens{{"light2.setColor", ';'}}));
  EXPECT_EQ(tokens("f(-0.615f,\"a,b\")", ",()"), (Tokens{{"f", '('}, {"-0.615f", ','}, {"\"a,b\"", ')'}}));
  EXPECT_EQ(tokens("x,\"only\"", ","), (Tokens{{"x", ','}})) << "a quoted token alone at the end";
  EXPECT_EQ(tokens("color(0xFF8080)", "()"), (Tokens{{"color", '('}, {"0xFF8080", ')'}}));
}

TEST(TextToken, ParseInt) {
  struct Case {
    const char *text;
    s32 length, radix, want;
  };
  const Case cases[] = {
      {"7fffffff", -1, 16, 2147483647}, {"80000000", -1, 16, 0},     {"-80000000", -1, 16, (s32)0x80000000u},
      {"123", -1, 10, 123},             {"-42", -1, 10, -42},        {"-", -1, 10, 0},
      {"", -1, 10, 0},                  {"1234", 2, 10, 12},         {"2147483648", -1, 10, 0},
      {"-2147483648", -1, 10, (s32)0x80000000u}, {"z", -1, 10, 35},
  };
  // A length of -1 reads the whole text, while 2 reads just "12" of "1234". Values outside 32 bits
  // give 0, and a letter counts by its place even above the radix: "z" is 35 in radix 10.
  for (const Case &c : cases) EXPECT_EQ(PARSE_int(c.text, c.length, c.radix), c.want) << c.text;
}

}  // namespace
