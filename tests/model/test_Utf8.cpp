// UTF-8: which code points the encoding carries, their bytes, and the
// sequences the decoder refuses.
#include "model/Utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

TEST(IsScalarValueTest, NotNulNotASurrogateAtMost10FFFF) {
  struct Row {
    char32_t c;
    bool expected;
  };
  const Row rows[] = {
      {0, false},       {1, true},        {0x7F, true},     {0xD7FF, true},     {0xD800, false},
      {0xDBFF, false},  {0xDC00, false},  {0xDFFF, false},  {0xE000, true},     {0xFFFF, true},
      {0x10FFFF, true}, {0x110000, false}, {0xFFFFFFFF, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<unsigned>(row.c));
    EXPECT_EQ(IsScalarValue(row.c), row.expected);
  }
}

struct Encoded {
  char32_t c;
  std::string bytes;
};

// The first and last code point of each length, and letters of the program.
const Encoded kEncoded[] = {
    {0x41, "A"},
    {0x7F, "\x7F"},
    {0x80, "\xC2\x80"},
    {0x451, "\xD1\x91"},  // ё
    {0x7FF, "\xDF\xBF"},
    {0x800, "\xE0\xA0\x80"},
    {0x66B, "\xD9\xAB"},  // the Arabic decimal separator
    {0xD7FF, "\xED\x9F\xBF"},
    {0xE000, "\xEE\x80\x80"},
    {0xFFFF, "\xEF\xBF\xBF"},
    {0x10000, "\xF0\x90\x80\x80"},
    {0x1F600, "\xF0\x9F\x98\x80"},
    {0x10FFFF, "\xF4\x8F\xBF\xBF"},
};

TEST(EncodeUtf8Test, BytesAtTheEdgesOfEachLength) {
  for (const Encoded& row : kEncoded) {
    SCOPED_TRACE(static_cast<unsigned>(row.c));
    EXPECT_EQ(EncodeUtf8(row.c), row.bytes);
  }
}

TEST(AppendUtf8Test, AppendsToTheText) {
  std::string text = "x";
  AppendUtf8(text, 0x451);
  AppendUtf8(text, 0x41);
  EXPECT_EQ(text, "x\xD1\x91" "A");
}

TEST(DecodeUtf8Test, BytesAtTheEdgesOfEachLength) {
  for (const Encoded& row : kEncoded) {
    SCOPED_TRACE(static_cast<unsigned>(row.c));
    // Between other characters, so that only its own bytes are read.
    const std::string text = "a" + row.bytes + "b";
    char32_t c = 0;
    EXPECT_EQ(DecodeUtf8(text, 1, c), row.bytes.size());
    EXPECT_EQ(c, row.c);
  }
}

TEST(DecodeUtf8Test, EveryScalarValueReadsBack) {
  for (char32_t c = 1; c <= 0x10FFFF; ++c) {
    if (!IsScalarValue(c)) continue;
    const std::string bytes = EncodeUtf8(c);
    const std::size_t length = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    char32_t back = 0;
    ASSERT_EQ(bytes.size(), length) << static_cast<unsigned>(c);
    ASSERT_EQ(DecodeUtf8(bytes, 0, back), length) << static_cast<unsigned>(c);
    ASSERT_EQ(back, c);
  }
}

TEST(DecodeUtf8Test, SequencesThatAreNotWellFormed) {
  const std::string rows[] = {
      "\x80",             "\xBF",              // a continuation byte first
      "\xC0\x80",         "\xC1\xBF",          // overlong, 2 bytes
      "\xE0\x80\x80",     "\xE0\x9F\xBF",      // overlong, 3 bytes
      "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF",  // overlong, 4 bytes
      "\xED\xA0\x80",     "\xED\xBF\xBF",      // surrogates
      "\xF4\x90\x80\x80", "\xF7\xBF\xBF\xBF",  // beyond U+10FFFF
      "\xF8\x88\x80\x80\x80", "\xFE", "\xFF",
      "\xC3",             "\xE2\x82",          "\xF0\x9F\x98",  // cut short by the end
      "\xC3" "A",         "\xE2\x28\xA1",      "\xF0\x9F\x98" "A",  // a byte that does not continue
  };
  for (const std::string& bytes : rows) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    char32_t c = 0;
    EXPECT_EQ(DecodeUtf8(bytes, 0, c), 0u);
  }
}

TEST(DecodeUtf8Test, AsciiIncludingNulIsOneByte) {
  const std::string text("\0" "A\x7F", 3);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = 0xFFFF;
    EXPECT_EQ(DecodeUtf8(text, i, c), 1u);
    EXPECT_EQ(c, static_cast<char32_t>(text[i]));
  }
}

}  // namespace
