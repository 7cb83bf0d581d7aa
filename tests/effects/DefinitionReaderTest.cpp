/*
 * Feeds short texts to the definition reader and checks how it splits them into words, keywords
 * and whole numbers. Reads consume the text from front to back, so the order of the calls in a
 * test mirrors the order of the items. A failed read leaves the reader failed for good, which is
 * why tests of several bad inputs make a new reader for each.
 */
#include "effects/DefinitionReader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "EffectFiles.h"

namespace {

// A string made from a literal argument is gone once this returns, so the tests need the reader to
// keep its own copy of the text and to survive being returned by value.
CDefinitionReader FromText(const std::string& text) {
  CDefinitionReader reader;
  reader.OpenMemory(text.data(), text.size());
  return reader;
}

TEST(DefinitionReaderTest, ReadsWordsAndNumbersAcrossAnyWhiteSpace) {
  CDefinitionReader reader = FromText("USERDEFINE\r\n  12\t-7\n+3 tex.tga\f9");
  EXPECT_TRUE(reader.ReadKeyword("USERDEFINE"));
  int values[3] = {};
  EXPECT_TRUE(reader.ReadInts(values, 3));
  EXPECT_EQ(values[0], 12);
  EXPECT_EQ(values[1], -7);
  EXPECT_EQ(values[2], 3);
  char word[16];
  EXPECT_TRUE(reader.ReadWord(word, sizeof word));
  EXPECT_STREQ(word, "tex.tga");
  int last = 0;
  EXPECT_TRUE(reader.ReadInt(last));
  EXPECT_EQ(last, 9);
  EXPECT_FALSE(reader.Failed());
}

TEST(DefinitionReaderTest, KeywordIsComparedExactly) {
  // One text differs in case, one is longer, one is a mere prefix and one is another word, so
  // neither a prefix match nor a case-blind one would pass.
  for (const char* text : {"userdefine", "USERDEFINEX", "USERDEFIN", "NONE"}) {
    CDefinitionReader reader = FromText(text);
    EXPECT_FALSE(reader.ReadKeyword("USERDEFINE")) << text;
  }
}

// A number stops where its digits stop, as the C scanner's "%d" does.
TEST(DefinitionReaderTest, NumberEndsAtTheFirstNonDigit) {
  CDefinitionReader reader = FromText("12abc");
  int value = 0;
  EXPECT_TRUE(reader.ReadInt(value));
  EXPECT_EQ(value, 12);
  char word[8];
  // The number took just its digits; the letters stay in the text for the next read.
  EXPECT_TRUE(reader.ReadWord(word, sizeof word));
  EXPECT_STREQ(word, "abc");
}

TEST(DefinitionReaderTest, HugeNumbersClampToTheIntRange) {
  CDefinitionReader reader = FromText("99999999999999999999 -99999999999999999999 2147483647");
  int values[3] = {};
  ASSERT_TRUE(reader.ReadInts(values, 3));
  // Out-of-range numbers count as read and do not fail the reader. The third value is the limit
  // itself and comes through unchanged.
  EXPECT_EQ(values[0], INT_MAX);
  EXPECT_EQ(values[1], INT_MIN);
  EXPECT_EQ(values[2], INT_MAX);
}

// Once a read fails every later read fails, so a damaged file never shifts items into wrong fields.
TEST(DefinitionReaderTest, FailuresAreFinal) {
  struct Case {
    const char* text;
    const char* why;
  } cases[] = {
      {"abc 5", "a number was expected"},
      {"- 5", "a number was expected"},
      {"", "the file ends early"},
      {"   \n ", "the file ends early"},
  };
  for (const Case& c : cases) {
    CDefinitionReader reader = FromText(c.text);
    int value = 42;
    EXPECT_FALSE(reader.ReadInt(value)) << c.text;
    // A failed read must leave the caller's variable as it was.
    EXPECT_EQ(value, 42) << c.text;
    EXPECT_TRUE(reader.Failed());
    EXPECT_STREQ(reader.Problem(), c.why);
    char word[8];
    // In the first case "abc" would be a valid word, so this fails because of the earlier error
    // and not because of the text.
    EXPECT_FALSE(reader.ReadWord(word, sizeof word));
    EXPECT_FALSE(reader.ReadInt(value));
  }
}

TEST(DefinitionReaderTest, WordLongerThanItsFieldIsRefusedNotCut) {
  CDefinitionReader reader = FromText("abcdefgh 5");
  char word[8];
  // Filled with a marker so that the empty string checked below must have been written by the
  // reader.
  std::memset(word, 'x', sizeof word);
  EXPECT_FALSE(reader.ReadWord(word, sizeof word));
  EXPECT_STREQ(word, "");
  EXPECT_STREQ(reader.Problem(), "a word is longer than its field");
  int value = 0;
  EXPECT_FALSE(reader.ReadInt(value));

  // Seven letters and the closing zero fill the eight bytes exactly; the eight letters above would
  // have needed nine.
  CDefinitionReader fits = FromText("abcdefg");
  EXPECT_TRUE(fits.ReadWord(word, sizeof word));
  EXPECT_STREQ(word, "abcdefg");
}

TEST(DefinitionReaderTest, ZeroByteInsideTheTextStopsTheReading) {
  const char text[] = {'a', 'b', '\0', 'c', ' ', '1'};
  CDefinitionReader reader;
  // The size covers all six bytes, so it is the zero byte, not the length, that ends the text and
  // keeps "c" from being read.
  reader.OpenMemory(text, sizeof text);
  char word[8];
  EXPECT_TRUE(reader.ReadWord(word, sizeof word));
  EXPECT_STREQ(word, "ab");
  EXPECT_FALSE(reader.ReadWord(word, sizeof word));
  EXPECT_TRUE(reader.Failed());
}

TEST(DefinitionReaderTest, OpensFilesThroughThePlatformLayerAndRefusesMissingOnes) {
  ASSERT_TRUE(WriteEffectFile("Data/Defs/one.txt", "USERDEFINE 5"));
  CDefinitionReader reader;
  // The file was written with single slashes and is opened with doubled ones; both must lead to
  // the same place.
  ASSERT_TRUE(reader.Open("Data//Defs//one.txt"));
  EXPECT_TRUE(reader.ReadKeyword("USERDEFINE"));
  int value = 0;
  EXPECT_TRUE(reader.ReadInt(value));
  EXPECT_EQ(value, 5);
  EXPECT_FALSE(reader.ReadInt(value));  // the text ends at the file's real end

  CDefinitionReader missing;
  EXPECT_FALSE(missing.Open("Data//Defs//absent.txt"));
  // A failed Open also marks the reader, so a caller can test for it later through Failed.
  EXPECT_TRUE(missing.Failed());
}

}  // namespace
