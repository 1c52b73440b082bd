// The parameter file: what it writes reads back to the same bits and texts,
// and every file that is not a whole parameter file is refused with its
// reason, the result untouched.
#include "model/ParamFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

#include "tests/support/DoubleBits.h"
#include "tests/support/ScratchDir.h"

namespace {

using Limits = std::numeric_limits<double>;

// Scale is an integer and compares directly. The doubles go through Bits because plain equality
// takes -0.0 for 0.0 and would let a lost sign pass.
void ExpectSameBits(const TPlotParams& got, const TPlotParams& want) {
  EXPECT_EQ(got.Scale, want.Scale);
  EXPECT_EQ(Bits(got.XLeft), Bits(want.XLeft));
  EXPECT_EQ(Bits(got.XRight), Bits(want.XRight));
  EXPECT_EQ(Bits(got.XStep), Bits(want.XStep));
  EXPECT_EQ(Bits(got.CoefA), Bits(want.CoefA));
  EXPECT_EQ(Bits(got.CoefB), Bits(want.CoefB));
  EXPECT_EQ(Bits(got.CoefC), Bits(want.CoefC));
  EXPECT_EQ(Bits(got.CoefA3), Bits(want.CoefA3));
  EXPECT_EQ(Bits(got.CoefA4), Bits(want.CoefA4));
}

// In the order of TPlotParams: Scale, XLeft, XRight, XStep, then the five coefficients. The texts
// are what the fields hold, so 0.001 appears with a decimal comma.
const TParamTexts kInitialTexts{"16", "-4", "4", "0,001", "1", "1", "1", "0", "0"};

TEST(ParamFileTest, WrittenFileReadsBackBitForBit) {
  struct Row {
    const char* name;
    TPlotParams values;
    TParamTexts texts;
  };
  // Texts and values are stored independently, so a text need not match its number.
  // 9007199254740993 is 2^53 + 1, which a double holds as 9007199254740992, yet its text keeps the
  // final 3; other rows pair a number with an empty text or with "x".
  const Row rows[] = {
      {"initial", {16, -4, 4, 0.001, 1, 1, 1, 0, 0}, kInitialTexts},
      {"17 digits", {1, 0.12345678901234567, 1.0000000000000002, 0.1, 2.2250738585072014e-308,
                     9007199254740993.0, -0.30000000000000004, 123456789.12345679, 1e23},
       {"1", "0,12345678901234567", "1,0000000000000002", "0,1", "2,2250738585072014E-308",
        "9007199254740993", "-0,30000000000000004", "123456789,12345679", "1E23"}},
      {"minus zero and the extremes", {-2147483647 - 1, -0.0, Limits::max(), Limits::min(), Limits::denorm_min(),
                                       -Limits::max(), -Limits::denorm_min(), 0x1.fffffffffffffp-1023, -0.0},
       {"-2147483648", "-0", "1,7976931348623157E308", "", "5E-324", "-1,7976931348623157E308", "-5E-324",
        "x", "-0"}},
      {"largest scale", {2147483647, 0, 0, 0, 0, 0, 0, 0, 0}, {"2147483647", "", "", "", "", "", "", "", ""}},
      {"texts with blanks, quotes and controls",
       {16, -4, 4, 0.001, 1, 1, 1, 0, 0},
       {" 16", "-4 ", "  4  ", "0, 001", "\"1\"", "a\\b", "tab\there", "а3 = 0", "\x01\x7f\r\n"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string bytes = FormatParamFile({row.values, row.texts});
    TParamFile back;
    std::string reason;
    // Stops the whole test at the first refusal, since the comparisons below would only look at an
    // unfilled result.
    ASSERT_TRUE(ParseParamFile(bytes, back, reason)) << reason << "\n" << bytes;
    ExpectSameBits(back.Values, row.values);
    // The last row has a text with its own carriage return and line feed. The count below still
    // wants ten line ends, one for the header and nine for the values, so the writer has to escape
    // them.
    EXPECT_EQ(back.Texts, row.texts);
    // The file is text a person can read: one value a line.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 10) << bytes;
  }
}

TEST(ParamFileTest, FormatIsTheHeaderThenOneValueALine) {
  // CoefA4 is -0.0 here, unlike in kGood, to pin down that the sign of zero is written.
  const std::string bytes = FormatParamFile({{16, -4, 4, 0.001, 1, 1, 1, 0, -0.0}, kInitialTexts});
  // Doubles are written in hexadecimal, which is exact: -4 is -1·2^2, hence -0x1p+2. The refusal
  // rows below search for fragments of this layout, so a change of format has to be carried over
  // to them.
  EXPECT_EQ(bytes,
            "polyplot parameters 1\n"
            "Scale 16 \"16\"\n"
            "XLeft -0x1p+2 \"-4\"\n"
            "XRight 0x1p+2 \"4\"\n"
            "XStep 0x1.0624dd2f1a9fcp-10 \"0,001\"\n"
            "CoefA 0x1p+0 \"1\"\n"
            "CoefB 0x1p+0 \"1\"\n"
            "CoefC 0x1p+0 \"1\"\n"
            "CoefA3 0x0p+0 \"0\"\n"
            "CoefA4 -0x0p+0 \"0\"\n");
}

// Built before the tests run. It must stay below kInitialTexts, because globals of one source file
// are initialized in the order they are defined.
const std::string kGood = FormatParamFile({{16, -4, 4, 0.001, 1, 1, 1, 0, 0}, kInitialTexts});

// Changes the first occurrence only, on a copy, so kGood stays whole. The fragment must be
// present: otherwise find gives npos and replace throws std::out_of_range.
std::string Replaced(std::string s, const std::string& from, const std::string& to) {
  s.replace(s.find(from), from.size(), to);
  return s;
}

TEST(ParamFileTest, BadFilesAreRefusedWithTheirReason) {
  struct Row {
    const char* name;
    std::string bytes;
    std::string reason;
  };
  const Row rows[] = {
      {"empty", "", "Файл пуст: в нём нет параметров"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "Это не текстовый файл, а файл параметров — текст UTF-8"},
      {"not UTF-8", Replaced(kGood, "\"16\"", "\"\xff\""), "Это не текстовый файл, а файл параметров — текст UTF-8"},
      {"foreign", "[Desktop Entry]\nName=x\n", "Это не файл параметров polyplot: его первая строка не «polyplot parameters 1»"},
      {"newer version", Replaced(kGood, "parameters 1", "parameters 2"),
       "Файл параметров другой версии («polyplot parameters 2»): эта программа читает только «polyplot parameters 1»"},
      {"truncated in a line", kGood.substr(0, kGood.size() - 3),
       "Файл оборван: его последняя строка (строка 10) не закончена"},
      {"truncated at a line", kGood.substr(0, kGood.find("CoefA4")),
       "В файле параметров нет значения «CoefA4» (коэффициент а4): файл неполон"},
      {"a value missing", Replaced(kGood, "XStep 0x1.0624dd2f1a9fcp-10 \"0,001\"\n", ""),
       "В файле параметров нет значения «XStep» (шаг аргумента): файл неполон"},
      {"a value that does not convert", Replaced(kGood, "0x1.0624dd2f1a9fcp-10", "0,001"),
       "В файле параметров значение «XStep» (шаг аргумента, строка 5) не читается как число: «0,001»"},
      {"a decimal for a double", Replaced(kGood, "-0x1p+2", "-4"),
       "В файле параметров значение «XLeft» (левая граница аргумента, строка 3) не читается как число: «-4»"},
      {"infinity", Replaced(kGood, "-0x1p+2", "-0xinf"),
       "В файле параметров значение «XLeft» (левая граница аргумента, строка 3) не читается как число: «-0xinf»"},
      {"scale beyond 32 bits", Replaced(kGood, "Scale 16", "Scale 2147483648"),
       "В файле параметров значение «Scale» (масштаб, строка 2) не читается как число: «2147483648»"},
      {"text without quotes", Replaced(kGood, "\"0,001\"", "0,001"),
       "В файле параметров у значения «XStep» (шаг аргумента, строка 5) нет текста поля в кавычках"},
      {"twice", kGood + "CoefA 0x1p+0 \"1\"\n",
       "В файле параметров значение «CoefA» (коэффициент а) дано дважды, строка 11"},
      {"unknown line", kGood + "Colour red\n", "В файле параметров строка 11 непонятна: «Colour red»"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // None of these values or texts occur in kGood, so a parser that stored even one field before
    // refusing would be caught.
    TParamFile out{{7, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5}, {"a", "b", "c", "d", "e", "f", "g", "h", "i"}};
    const TParamFile before = out;
    std::string reason;
    EXPECT_FALSE(ParseParamFile(row.bytes, out, reason));
    EXPECT_EQ(reason, row.reason);
    ExpectSameBits(out.Values, before.Values);
    EXPECT_EQ(out.Texts, before.Texts);
  }
}

TEST(ParamFileTest, WindowsLineEndsAreRead) {
  std::string crlf;
  // Both branches are made std::string because the conditional needs one common type.
  for (const char c : kGood) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  TParamFile out;
  std::string reason;
  ASSERT_TRUE(ParseParamFile(crlf, out, reason)) << reason;
  // The added carriage return follows the closing quote on value lines and must not end up in the
  // text.
  EXPECT_EQ(out.Texts, kInitialTexts);
}

TEST(ParamFileTest, FilesAreReadWithinTheLimit) {
  ScratchDir dir;
  const std::string good = (dir.path() / "a.polyplot").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(good, std::ios::binary) << kGood;
  const std::string huge = (dir.path() / "huge.polyplot").string();
  {
    // 1 GB without the disk space: a hole.
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Extends the empty file to 2^30 bytes, far above the 4 MB limit.
    ASSERT_EQ(::ftruncate(fd, 1LL << 30), 0);
    ::close(fd);
  }
  struct Row {
    const char* name;
    std::string path;
    bool ok;
    std::string reason;
  };
  const Row rows[] = {
      {"good", good, true, ""},
      {"1 GB", huge, false, "Файл слишком велик для файла параметров (больше 4 МБ)"},
      // Endless: read up to the limit, never to its end.
      {"a device without end", "/dev/zero", false, "Файл слишком велик для файла параметров (больше 4 МБ)"},
      {"missing", (dir.path() / "none").string(), false, "Нет такого файла"},
      {"a folder", dir.path().string(), false, "Это папка, а не файл параметров"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TParamFile out;
    // 7 marks an untouched result: the good file holds 16, so the last check tells a successful
    // read from a refusal that wrote into it.
    out.Values.Scale = 7;
    std::string reason;
    EXPECT_EQ(ReadParamFile(row.path, out, reason), row.ok);
    // A successful read must leave the reason empty.
    EXPECT_EQ(reason, row.reason);
    EXPECT_EQ(out.Values.Scale, row.ok ? 16 : 7);
  }
}

}  // namespace
