/*
 * Checks two ways of splitting text: NextToken, which returns the position to continue from and
 * leaves the token to be fetched with Token(), and CTextScanner, which keeps its own position and
 * returns false when a read fails. Each NextToken call replaces what Token() gives, so a token is
 * compared or copied before the next call. The table of cases runs through AllTokens, while the
 * single tests follow returned positions, overlong words and failed reads.
 */
#include "models/TextTokens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestNames.h"

namespace {

// An empty token ends the loop, so a quoted empty string in a case's text would cut the list short
// there.
std::vector<std::string> AllTokens(const std::string& text) {
  std::vector<std::string> tokens;
  for (const char* rest = NextToken(text.c_str()); Token()[0] != '\0'; rest = NextToken(rest)) {
    tokens.push_back(Token());
  }
  return tokens;
}

struct TokenCase {
  const char* what;
  const char* text;
  std::vector<std::string> tokens;
};

class NextTokenTest : public ::testing::TestWithParam<TokenCase> {};

TEST_P(NextTokenTest, SplitsAsTheSkinAndAnimationReadersExpect) {
  EXPECT_EQ(AllTokens(GetParam().text), GetParam().tokens) << GetParam().text;
}

// One slash is a token, but two drop the rest of the line. Bytes past ASCII part words without
// giving a token. The escape \xA9 ends only because n is no hex digit; a letter from a to f there
// would join it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextTokenTest,
    ::testing::Values(TokenCase{"skin line",
                                "h_head,models/players/x/head.tga",
                                {"h_head", ",", "models", "/", "players", "/", "x", "/", "head.tga"}},
                      TokenCase{"tag and comma", "tag_torso,", {"tag_torso", ","}},
                      TokenCase{"animation line with a comment",
                                "0\t30\t0\t25\t\t// BOTH_DEATH1\n1 2",
                                {"0", "30", "0", "25", "1", "2"}},
                      TokenCase{"punctuation",
                                "a'b(c)d:e{f}g",
                                {"a", "'", "b", "(", "c", ")", "d", ":", "e", "{", "f", "}", "g"}},
                      TokenCase{"quoted words", "\"two words\" after", {"two words", "after"}},
                      TokenCase{"unclosed quote", "\"never closed", {"never closed"}},
                      TokenCase{"bytes past ASCII", "word\xC3\xA9next", {"word", "next"}},
                      TokenCase{"only white space", "  \r\n\t ", {}},
                      TokenCase{"only a comment", "// only a comment", {}},
                      TokenCase{"lone slash", "a/b", {"a", "/", "b"}}),
    NamedByWhat());

// "last" has four characters, so text + 4 is its terminator.
TEST(NextToken, EndOfTextGivesAnEmptyTokenAndStaysAtTheEnd) {
  const char* text = "last";
  const char* rest = NextToken(text);
  EXPECT_STREQ(Token(), "last");
  const char* end = NextToken(rest);
  EXPECT_STREQ(Token(), "");
  EXPECT_EQ(end, text + 4);
}

// One place of the buffer is left for the terminator. The cut part of the word is skipped, or it
// would come back before "next".
TEST(NextToken, AWordLongerThanTheBufferIsCutNotOverrun) {
  // The text must outlive the pointer NextToken returns into it.
  const std::string text = std::string(3 * kTokenCapacity, 'x') + " next";
  const char* rest = NextToken(text.c_str());
  EXPECT_EQ(std::string(Token()).size(), static_cast<size_t>(kTokenCapacity - 1));
  NextToken(rest);
  EXPECT_STREQ(Token(), "next");
}

// A match leaves the position right behind the keyword, hence "yy".
TEST(TextScanner, SeekKeywordMatchesInsideLongerWords) {
  CTextScanner scanner("xxnumJointsyy 7");
  ASSERT_TRUE(scanner.SeekKeyword("numJoints"));
  std::string word;
  ASSERT_TRUE(scanner.ReadWord(word));
  EXPECT_EQ(word, "yy");
  int value = 0;
  ASSERT_TRUE(scanner.ReadInt(value));
  EXPECT_EQ(value, 7);
  EXPECT_FALSE(scanner.SeekKeyword("missing"));
  EXPECT_FALSE(scanner.ReadInt(value));
}

// The reads must follow the order of the text. ReadInt takes 0x38 as hexadecimal, 56, and both
// brackets are read as words because spaces surround them.
TEST(TextScanner, ReadsItemsLikeScanf) {
  CTextScanner scanner("  \"a name\" -1 ( 0.25 -7e1 ) 0x38 notanumber");
  std::string quoted, open;
  int parent = 0, flags = 0;
  float numbers[2] = {};
  ASSERT_TRUE(scanner.ReadQuoted(quoted));
  ASSERT_TRUE(scanner.ReadInt(parent));
  ASSERT_TRUE(scanner.ReadWord(open));
  ASSERT_TRUE(scanner.ReadFloats(numbers, 2));
  ASSERT_TRUE(scanner.ReadWord(open));
  ASSERT_TRUE(scanner.ReadInt(flags));
  EXPECT_EQ(quoted, "a name");
  EXPECT_EQ(parent, -1);
  EXPECT_FLOAT_EQ(numbers[0], 0.25f);
  EXPECT_FLOAT_EQ(numbers[1], -70.0f);
  EXPECT_EQ(flags, 0x38);
  float value = 0;
  EXPECT_FALSE(scanner.ReadFloat(value));
}

// The failed read still uses up the text, so nothing remains.
TEST(TextScanner, AnUnclosedQuoteIsNotAString) {
  CTextScanner scanner("\"open only");
  std::string quoted;
  EXPECT_FALSE(scanner.ReadQuoted(quoted));
  EXPECT_EQ(scanner.Remaining(), 0u);
}

}  // namespace
