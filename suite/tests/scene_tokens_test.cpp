#include <suite/scene_tokens.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using suite::SceneToken;
using suite::SceneTokenizer;
using suite::SceneTokenKind;

// One token as "KIND text", "KIND! text" when it is left open.
std::string Describe(const SceneTokenizer& tokens, const SceneToken& token) {
  static constexpr const char* kNames[] = {"blank", "end", "line", "block", "string", "number",
                                           "name",  "#",   "open", "close", "other"};
  return std::string(kNames[static_cast<int>(token.kind)]) + (token.closed ? " " : "! ") +
         std::string(tokens.TextOf(token));
}

std::vector<std::string> Tokens(std::string_view text) {
  std::vector<std::string> out;
  SceneTokenizer tokens(text);
  std::size_t at = 0;
  for (SceneToken token; tokens.Next(token); at = token.end) {
    EXPECT_EQ(token.begin, at) << "tokens follow each other without gaps";
    EXPECT_GT(token.end, token.begin);
    out.push_back(Describe(tokens, token));
  }
  EXPECT_EQ(at, text.size()) << "the tokens cover the text";
  return out;
}

struct TokenCase {
  std::string text;
  std::vector<std::string> tokens;
};

class SceneTokensTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(SceneTokensTest, ReadsTheTextAsPovRayDoes) { EXPECT_EQ(Tokens(GetParam().text), GetParam().tokens); }

using V = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Table, SceneTokensTest,
    ::testing::Values(
        // Line ends of every kind, each one token; blanks are one run.
        TokenCase{"a\nb\r\nc\rd", V{"name a", "end \n", "name b", "end \r\n", "name c", "end \r", "name d"}},
        TokenCase{"\r\r\n\n", V{"end \r", "end \r\n", "end \n"}}, TokenCase{" \t\f\vx", V{"blank  \t\f\v", "name x"}},
        // "//" runs to its line end of any kind, which is not its own.
        TokenCase{"// c \"\r\nx", V{"line // c \"", "end \r\n", "name x"}},
        TokenCase{"// c\rx", V{"line // c", "end \r", "name x"}}, TokenCase{"a//", V{"name a", "line //"}},
        // "/*" comments nest and run across line ends; nothing else counts
        // inside them.
        TokenCase{"/* a /* b */ c */x", V{"block /* a /* b */ c */", "name x"}},
        TokenCase{"/* // */x", V{"block /* // */", "name x"}}, TokenCase{"/* \" */x", V{"block /* \" */", "name x"}},
        TokenCase{"/*\n#declare X = 1;\r\n*/", V{"block /*\n#declare X = 1;\r\n*/"}},
        TokenCase{"/*/ */", V{"block /*/ */"}}, TokenCase{"/**/*", V{"block /**/", "other *"}},
        TokenCase{"/* a /* b */", V{"block! /* a /* b */"}},
        // Strings: escapes, line ends inside, comment marks inside.
        TokenCase{"\"a\\\"b\"c", V{"string \"a\\\"b\"", "name c"}},
        TokenCase{"\"a\\\\\"c", V{"string \"a\\\\\"", "name c"}},
        TokenCase{"\"first\nlocation <9,9,9>\";", V{"string \"first\nlocation <9,9,9>\"", "other ;"}},
        TokenCase{"\"x // y /* z\"", V{"string \"x // y /* z\""}}, TokenCase{"\"open", V{"string! \"open"}},
        TokenCase{"\"a\\\nb\"", V{"string! \"a\\", "end \n", "name b", "string! \""}},
        TokenCase{"\"a\\\r\nb", V{"string! \"a\\", "end \r\n", "name b"}},
        // Numbers; signs are tokens of their own.
        TokenCase{"-2.5e-3", V{"other -", "number 2.5e-3"}},
        TokenCase{".5 5. 1E3 1e x2", V{"number .5", "blank  ", "number 5.", "blank  ", "number 1E3", "blank  ",
                                       "number 1", "name e", "blank  ", "name x2"}},
        TokenCase{"1.2.3", V{"number 1.2", "number .3"}}, TokenCase{".", V{"other ."}},
        // Identifiers, directives, brackets.
        TokenCase{"_a1 #declare #IF # x #5", V{"name _a1", "blank  ", "# #declare", "blank  ", "# #IF", "blank  ",
                                               "other #", "blank  ", "name x", "blank  ", "other #", "number 5"}},
        TokenCase{"{([<>])};,", V{"open {", "open (", "open [", "other <", "other >", "close ]", "close )", "close }",
                                  "other ;", "other ,"}},
        TokenCase{"\xC3\xA9", V{"other \xC3", "other \xA9"}}, TokenCase{"", V{}}));

TEST(SceneTokensTest, StartsAtAnyTokenBoundary) {
  const std::string_view text = "x /* a */ \"s\" y";
  SceneTokenizer tokens(text, 2);
  SceneToken token;
  ASSERT_TRUE(tokens.Next(token));
  EXPECT_EQ(token.kind, SceneTokenKind::BlockComment);
  EXPECT_EQ(tokens.Position(), 9u);
  EXPECT_EQ(suite::NextSceneCode(text, 1).begin, 10u) << "the string after the blanks and the comment";
  EXPECT_EQ(suite::NextSceneCode(text, 13).begin, 14u);
  const SceneToken none = suite::NextSceneCode("a // b\n", 1);
  EXPECT_EQ(none.begin, 7u);
  EXPECT_EQ(none.end, 7u);
  SceneTokenizer end(text, text.size());
  EXPECT_FALSE(end.Next(token));
  EXPECT_EQ(token.kind, SceneTokenKind::BlockComment) << "unchanged at the end";
}

TEST(SceneTokensTest, NumberEnd) {
  for (const auto& [text, at, end] : std::vector<std::tuple<std::string_view, std::size_t, std::size_t>>{
           {"12", 0, 2}, {"x.5e+2y", 1, 6}, {"1e+", 0, 1}, {"-1", 0, 0}, {".e1", 0, 0}, {"", 0, 0}, {"5", 1, 1}}) {
    EXPECT_EQ(suite::SceneNumberEnd(text, at), end) << text;
  }
}

// The tokenizer keeps no state but its position: a text of many nested
// comments and strings is read in one pass (a stack per nesting level would
// show here as a crash or as time in `make bench`, never as a timing).
TEST(SceneTokensTest, DeepNestingIsOneToken) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "/*";
  for (int i = 0; i < 100000; ++i) text += "*/";
  EXPECT_EQ(Tokens(text), V{"block " + text});
}

}  // namespace
