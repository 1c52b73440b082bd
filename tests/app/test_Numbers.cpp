// polyplot --table and --key-points run as a script runs them: the table's
// rows bit for bit those of the exact reference of the walk and the
// polynomial, the key points for scripts, and the refusals with their exit
// statuses and one-line messages.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <fstream>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ExactReference.h"
#include "tests/support/RunProgram.h"
#include "tests/support/ScratchDir.h"

namespace {

using run_program::Run;
using run_program::TRun;

// Puts the program's path before the options and runs it in the scratch folder, so that a relative
// name would land there. The messages compared below are Russian, hence the LANG given; LC_ALL is
// given empty because a set one outranks LANG.
TRun Polyplot(const std::vector<std::string>& options, const ScratchDir& dir) {
  std::vector<std::string> args{POLYPLOT_PROGRAM};
  args.insert(args.end(), options.begin(), options.end());
  return Run(args, {{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", ""}, {"QT_QPA_PLATFORM", ""}}, dir.path());
}

// The newline that ends the last line adds no empty line, and an empty text gives no lines, so the
// counts below are those of the rows printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

double Number(const std::string& text) {
  double v = 0;
  // from_chars takes no notice of the locale and yields the nearest double, which the comparison
  // by bits rests on. It may stop early without an error, as at the comma of "0,5", so the end is
  // checked too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return v;
}

// Equality of bits is stricter than ==, which takes -0 and 0 for equal.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST(TableCommandTest, TheInitialTableIsTheWalksBitForBit) {
  ScratchDir dir;
  const TRun run = Polyplot({"--table", "-"}, dir);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = Lines(run.out);
  // The header and 8001 points: 8000 steps of 0.001 from -4 to 4, both ends counted.
  ASSERT_EQ(lines.size(), 8002u);
  EXPECT_EQ(lines[0], "n,x,y");
  // rfind from position 0 tests for a prefix. The last x falls a little short of 4, so a table
  // that computed its end as exactly 4 would fail here; the remaining digits and y are left to the
  // loop.
  EXPECT_EQ(lines.back().rfind("8001,3.999999999999341", 0), 0u) << lines.back();
  const ref::TWalk walk = ref::Walk(-4, 4, 0.001);
  ASSERT_EQ(walk.xs.size(), 8001u);
  for (std::size_t k = 0; k < walk.xs.size(); ++k) {
    const std::string& line = lines[k + 1];
    // Without a first comma, a + 1 wraps round to 0 and the second search finds nothing either, so
    // the check of b covers both.
    const std::size_t a = line.find(','), b = line.find(',', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    ASSERT_EQ(line.substr(0, a), std::to_string(k + 1));
    ASSERT_EQ(Bits(Number(line.substr(a + 1, b - a - 1))), Bits(walk.xs[k])) << line;
    // The polynomial of the initial parameters, x² + x + 1.
    ASSERT_EQ(Bits(Number(line.substr(b + 1))), Bits(*ref::PolyValue(walk.xs[k], {1, 1, 1, 0, 0}))) << line;
  }
  // Into a file, the same bytes.
  const std::string file = (dir.path() / "t.csv").string();
  ASSERT_EQ(Polyplot({"--table", file}, dir).status, 0);
  EXPECT_EQ(run_program::ReadAll(file), run.out);
}

TEST(TableCommandTest, RefusalsAndAValueThatFails) {
  ScratchDir dir;
  struct Row {
    std::vector<std::string> options;
    int status;
    std::string message;  // "" for none
    std::size_t lines;    // of standard output
  };
  // Status 1 goes with a value that is refused or a table that breaks off, 2 with options that are
  // incomplete or do not go together. In the overflow row (1.1e77)⁴ ≈ 1.46e308 still fits a double
  // and (1.2e77)⁴ ≈ 2.07e308 does not: the header and 11 points are out before the failure, 12
  // lines.
  const Row rows[] = {
      {{"--table", "-", "--step", "0"}, 1,
       "Шаг аргумента должен быть больше нуля. Задайте положительный шаг параметром --step.", 0},
      {{"--table", "-", "--left", "x"}, 1, "--left: 'x' is not a valid floating point value.", 0},
      // x⁴ from 1e76 by 1e76: the twelfth value leaves the doubles.
      {{"--table", "-", "--left", "1e76", "--right", "1e80", "--step", "1e76", "--a4", "1", "--a", "0", "--b", "0",
        "--c", "0"},
       1, "таблица обрывается перед точкой 12: Floating point overflow.", 12},
      {{"--table"}, 2, "после --table нужно имя файла", 0},
      {{"--table", "-", "--plot", "grid"}, 2, "параметр --plot действует только с --export", 0},
      {{"--table", "-", "--key-points"}, 2, "не сочетаются", 0},
      {{"--a", "1"}, 2, "параметр --a действует только с --export, --table или --key-points", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.options.front() + " " + row.message);
    const TRun run = Polyplot(row.options, dir);
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    // The one-line message and the count of output lines are held to for status 1; for status 2
    // the message need only occur somewhere in stderr.
    if (row.status == 1) {
      EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
      EXPECT_EQ(Lines(run.out).size(), row.lines);
    }
  }
}

TEST(KeyPointsCommandTest, PrintsAPointALine) {
  ScratchDir dir;
  struct Row {
    std::vector<std::string> options;
    std::vector<std::string> lines;
  };
  // The first row has the initial parameters: x² + x + 1 is least at -0.5, with 0.75, and on [-4;
  // 4] greatest at 4, with 21. For the cubic, -√2 and the maximum at -√(2/3) lie outside [0; 2]
  // and are not printed.
  const Row rows[] = {
      {{}, {"minimum -0.5 0.75", "least -0.5 0.75", "greatest 4 21"}},
      // x³ − 2x on [0; 2]: √2 and √(2/3), each the double nearest.
      {{"--left", "0", "--right", "2", "--a", "0", "--b", "-2", "--c", "0", "--a3", "1"},
       {"root 0 1", "root 1.4142135623730951 1", "minimum 0.81649658092772603 -1.0886621079036347",
        "least 0.81649658092772603 -1.0886621079036347", "greatest 2 4"}},
      {{"--a", "0", "--b", "0", "--c", "0"}, {"every x is a root"}},
  };
  for (const Row& row : rows) {
    std::vector<std::string> options{"--key-points"};
    options.insert(options.end(), row.options.begin(), row.options.end());
    const TRun run = Polyplot(options, dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Compares the whole list, so the order of the lines counts and an extra one fails.
    EXPECT_EQ(Lines(run.out), row.lines);
  }
  const TRun refused = Polyplot({"--key-points", "--scale", "1.5"}, dir);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("--scale: '1.5' is not a valid integer value."), std::string::npos) << refused.err;
}

// A parameter file gives the export, the table and the key points the same
// stored values as the options that say the same.
TEST(ParamsOptionTest, AFileGivesWhatTheOptionsGive) {
  ScratchDir dir;
  const std::string file = (dir.path() / "cubic.polyplot").string();
  {
    // The block closes the stream, so the text is on disk before the program reads it.
    std::ofstream out(file);
    // Each number stands twice, in hexadecimal, which keeps the double exactly, and as quoted text
    // with a decimal comma: 0x1.0624dd2f1a9fcp-10 is the double nearest 0.001.
    out << "polyplot parameters 1\nScale 20 \"20\"\nXLeft 0x0p+0 \"0\"\nXRight 0x1p+1 \"2\"\n"
           "XStep 0x1.0624dd2f1a9fcp-10 \"0,001\"\nCoefA 0x0p+0 \"0\"\nCoefB -0x1p+1 \"-2\"\nCoefC 0x0p+0 \"0\"\n"
           "CoefA3 0x1p+0 \"1\"\nCoefA4 0x0p+0 \"0\"\n";
  }
  // The step and a4 are left out: the file's 0.001 and 0 are also the initial values.
  const std::vector<std::string> same = {"--scale", "20", "--left", "0", "--right", "2", "--a", "0", "--b", "-2",
                                         "--c", "0", "--a3", "1"};
  for (const char* plot : {"grid", "auto"}) {
    SCOPED_TRACE(plot);
    const std::string a = (dir.path() / "a.png").string(), b = (dir.path() / "b.png").string();
    ASSERT_EQ(Polyplot({"--export", a, "--plot", plot, "--params", file}, dir).status, 0);
    std::vector<std::string> options{"--export", b, "--plot", plot};
    options.insert(options.end(), same.begin(), same.end());
    ASSERT_EQ(Polyplot(options, dir).status, 0);
    EXPECT_EQ(run_program::ReadAll(a), run_program::ReadAll(b));
  }
  std::vector<std::string> table{"--table", "-"};
  table.insert(table.end(), same.begin(), same.end());
  EXPECT_EQ(Polyplot({"--table", "-", "--params", file}, dir).out, Polyplot(table, dir).out);
  // Nine characters are the first line with its newline. The initial polynomial has no real root,
  // so this line shows that the file's coefficients were used.
  EXPECT_EQ(Polyplot({"--key-points", "--params", file}, dir).out.substr(0, 9), "root 0 1\n");
  // A file that is none: refused with its reason, exit 1.
  const TRun refused = Polyplot({"--key-points", "--params", POLYPLOT_PROGRAM}, dir);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("--params: "), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out, "");
}

}  // namespace
