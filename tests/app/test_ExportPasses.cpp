// The export computes its picture once: one walk of the curve for the grid
// plot, one scan for the extreme values and one walk of the curve for the
// auto-scaled one, whatever the size asked; a pass that fails fails once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Export.h"
#include "plot/DenseWalk.h"
#include "tests/support/ScratchDir.h"

namespace {

struct TPassCase {
  const char* what;
  std::vector<const char*> options;
  int status;
  std::uint64_t curves, scans;
};

TEST(ExportPasses, OnePassPerPicture) {
  const TPassCase cases[] = {
      {"grid at its start size", {"--plot", "grid"}, 0, 1, 0},
      {"grid, another size", {"--plot", "grid", "--size", "300x200"}, 0, 1, 0},
      {"grid, the sparse axes", {"--plot", "grid", "--scale", "10", "--size", "640x480"}, 0, 1, 0},
      {"grid, 10^6 points", {"--plot", "grid", "--left", "-1", "--right", "1", "--step", "0.000002"}, 0, 1, 0},
      {"auto at its start size", {"--plot", "auto"}, 0, 1, 1},
      {"auto, another size", {"--plot", "auto", "--size", "300x200"}, 0, 1, 1},
      {"auto, 10^6 points", {"--plot", "auto", "--left", "-1", "--right", "1", "--step", "0.000002"}, 0, 1, 1},
      {"auto, a constant polynomial", {"--plot", "auto", "--a", "0", "--b", "0", "--size", "300x200"}, 1, 0, 1},
      {"grid, a4 x^4 overflows", {"--plot", "grid", "--left", "0", "--right", "2e100", "--step", "1e96",
                                  "--a4", "1", "--a", "0", "--b", "0"}, 1, 1, 0},
  };
  ScratchDir dir;
  const std::string file = (dir.path() / "plot.png").string();
  for (const TPassCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<const char*> argv{"polyplot", "--export", file.c_str()};
    argv.insert(argv.end(), c.options.begin(), c.options.end());
    const TCommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(line.action, TCommandLine::Export) << line.error;
    std::filesystem::remove(file);
    const TWalkCounts before = WalkCounts();
    EXPECT_EQ(RunExport(line.request, "polyplot"), c.status);
    EXPECT_EQ(WalkCounts().curves - before.curves, c.curves);
    EXPECT_EQ(WalkCounts().scans - before.scans, c.scans);
    EXPECT_EQ(std::filesystem::exists(file), c.status == 0);
  }
}

}  // namespace
