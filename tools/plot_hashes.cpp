// Draws a fixed list of plots and a seeded set of random ones through the
// real forms on the offscreen platform and prints one line per case: what the
// entry stored, and for each plot window a hash of its image, the reports of
// the press and every label text. Builds whose arithmetic differs (x87, the
// software extended type, another CPU) must print the same bytes.
//
//   plot_hashes [--cases N] [SEED ...]
//
// Random numbers come from the engine's raw output only: the standard
// distributions may compute in long double, which is not the same type on
// every CPU.
#include <QImage>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "NominalFrame.h"
#include "platform/Application.h"
#include "ui/MainUnit.h"
#include "ui/ProgramForms.h"
#include "ui/UserSteps.h"

namespace {

// The nominal frame of the offscreen platform.
constexpr int kFrameW = kNominalFrameWidth;
constexpr int kFrameH = kNominalFrameHeight;

struct TCase {
  std::string name;
  // Edit7 (scale), Edit5, Edit6 (bounds), Edit4 (step), Edit1, Edit2, Edit3,
  // Edit8, Edit9 (a, b, c, a3, a4).
  std::string scale, xl, xr, step, a, b, c, a3, a4;
  int gridW = 498, gridH = 711;  // client sizes
  int autoW = 505, autoH = 385;
};

// The fixed cases. The first row is the control panel's initial texts at the
// start client sizes; every other row changes from it what its name says.
std::vector<TCase> FixedCases() {
  // name, scale, xl, xr, step, a, b, c, a3, a4, grid client w, h, auto client w, h
  return {
    {"initial entries",            "16",          "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"scale 10, sparse axes",      "10",          "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"scale 1",                    "1",           "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"scale 5",                    "5",           "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"scale 12",                   "12",          "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"scale 13",                   "13",          "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"scale above hx",             "300",         "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"scale 0",                    "0",           "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"client widths 497 and 506",  "16",          "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     497, 711, 506, 385},
    {"client widths 499, 605",     "16",          "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     499, 711, 605, 385},
    {"left end 1, step 0,5",       "16",          "1",    "5",  "0,5",   "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"step 0,25",                  "16",          "-4",   "4",  "0,25",  "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"y = x^2",                    "16",          "-4",   "4",  "0,001", "1",    "0",  "0",  "0",    "0",     498, 711, 505, 385},
    {"constant polynomial",        "16",          "-4",   "4",  "0,001", "0",    "0",  "1",  "0",    "0",     498, 711, 505, 385},
    {"left end at the right end",  "16",          "4",    "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"client height 40",           "16",          "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 40},
    {"client height 40, constant", "16",          "-4",   "4",  "0,001", "0",    "0",  "1",  "0",    "0",     498, 711, 505, 40},
    {"client height 30",           "16",          "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 30},
    {"quartic from 0,5",           "16",          "0,5",  "3",  "0,01",  "-2",   "0",  "1",  "0,5",  "0,25",  498, 711, 505, 385},
    {"all values negative",        "16",          "-3",   "2",  "0,01",  "-1",   "0",  "-2", "0",    "0",     498, 711, 505, 385},
    {"cubic over a wide span",     "16",          "-100", "60", "0,5",   "0",    "-3", "7",  "0,01", "0",     498, 711, 692, 573},
    {"overflow of the polynomial", "16",          "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "1E306", 498, 711, 505, 385},
    {"products beyond 2^63",       "2000000000",  "-4",   "4",  "0,001", "1E10", "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"step that never ends",       "16",          "-4",   "4",  "0",     "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
    {"refused scale text",         "шестнадцать", "-4",   "4",  "0,001", "1",    "1",  "1",  "0",    "0",     498, 711, 505, 385},
  };
}

class TRandom {
 public:
  explicit TRandom(std::uint64_t seed) : engine_(seed) {}
  // 0 .. n-1 (n small: the bias is of no concern here).
  int Below(int n) { return static_cast<int>(engine_() % static_cast<std::uint64_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

  std::string Digits(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + Below(10));
    return s;
  }

  // n / 10^decimals as a text with the comma.
  static std::string Fixed(std::int64_t n, int decimals) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    if (decimals > 0) {
      if (static_cast<int>(digits.size()) <= decimals)
        digits.insert(0, static_cast<std::size_t>(decimals + 1) - digits.size(), '0');
      digits.insert(digits.size() - static_cast<std::size_t>(decimals), ",");
    }
    return (n < 0 ? "-" : "") + digits;
  }

  // A text of about 10^mag: [-]d[,ddd]Ek, or a plain decimal for small mag.
  std::string Number(int mag) {
    std::string s = Below(2) ? "-" : "";
    // One draw per statement: the operands of + are not evaluated in a
    // fixed order, and compilers for other CPUs choose other orders.
    if (mag >= 0 && mag <= 3) {
      s += std::to_string(Between(1, 9));
      s += Digits(mag);
      if (Below(3)) s += "," + Digits(Between(1, 6));
    } else {
      s += std::to_string(Between(1, 9));
      if (Below(3)) s += "," + Digits(Between(1, 6));
      s += "E" + std::to_string(mag);
    }
    return s;
  }

  // A coefficient: often zero, mostly of moderate size, now and then huge.
  std::string Coefficient() {
    switch (Below(8)) {
      case 0:
      case 1:
        return "0";
      case 2:
        return Number(Between(-6, -1));
      case 7:
        return Below(4) ? Number(Between(4, 12)) : Number(Between(100, 300));
      default:
        return Number(Between(0, 2));
    }
  }

 private:
  std::mt19937_64 engine_;
};

// Bounds, a step for a bounded number of points, coefficients and sizes.
TCase RandomCase(TRandom& r, const std::string& name) {
  TCase c;
  c.name = name;
  switch (r.Below(10)) {
    case 0: c.scale = std::to_string(r.Between(-3, 0)); break;
    case 1: c.scale = std::to_string(r.Between(100, 100000)); break;
    default: c.scale = std::to_string(r.Between(1, 40));
  }
  // Bounds i1 / 10^d and i2 / 10^d, times 10^e; mostly i2 > i1.
  const int d = r.Between(0, 4);
  const int e = r.Below(3) ? 0 : r.Between(-3, 3);
  const std::string exponent = e == 0 ? "" : "E" + std::to_string(e);
  const std::int64_t i1 = r.Between(-5000, 5000);
  const std::int64_t width = r.Between(1, 10000);
  const std::int64_t i2 = r.Below(8) ? i1 + width : i1 - r.Between(0, 100);
  c.xl = TRandom::Fixed(i1, d) + exponent;
  c.xr = TRandom::Fixed(i2, d) + exponent;
  // A step that gives about 10^k points, k = 0 .. 3 (up to some ten
  // thousand); some steps are refused: zero, negative, far too small.
  const int widthDigits = static_cast<int>(std::to_string(width).size());
  const int k = r.Between(0, 3);
  std::string step = std::to_string(r.Between(1, 9));
  step += "," + r.Digits(2);
  step += "E" + std::to_string(widthDigits - 1 + e - d - k);
  switch (r.Below(14)) {
    case 0: c.step = "0"; break;
    case 1: c.step = "-" + step; break;
    case 2: c.step = "1E-30"; break;
    default: c.step = step;
  }
  c.a = r.Coefficient();
  c.b = r.Coefficient();
  c.c = r.Coefficient();
  c.a3 = r.Below(2) ? "0" : r.Coefficient();
  c.a4 = r.Below(2) ? "0" : r.Coefficient();
  if (r.Below(25) == 0) c.a = "x" + c.a;  // a refused text
  c.gridW = r.Between(20, 700);
  c.gridH = r.Between(20, 800);
  c.autoW = r.Between(20, 700);
  c.autoH = r.Below(6) ? r.Between(41, 600) : r.Between(20, 41);
  return c;
}

// --- Running a case ----------------------------------------------------------

std::vector<std::string> gReports;
std::vector<std::string> gLabels;

// FNV-1a over the image's pixel bytes, row by row.
std::string HashImage(const QImage& image) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  const auto rowBytes = static_cast<std::size_t>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) {
    const uchar* row = image.constScanLine(y);
    for (std::size_t i = 0; i < rowBytes; ++i) {
      h ^= row[i];
      h *= 0x100000001b3ull;
    }
  }
  char text[40];
  std::snprintf(text, sizeof text, "%dx%d:%016llx", image.width(), image.height(),
                static_cast<unsigned long long>(h));
  return text;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) {
    if (!s.empty()) s += '|';
    s += t;
  }
  return s;
}

std::string Hex(double v) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
  return text;
}

std::string RunCase(const TCase& c) {
  if (std::getenv("PLOT_HASHES_TRACE"))
    std::fprintf(stderr, "%s: %s %s %s %s %s %s %s %s %s %dx%d %dx%d\n", c.name.c_str(), c.scale.c_str(), c.xl.c_str(),
                 c.xr.c_str(), c.step.c_str(), c.a.c_str(), c.b.c_str(), c.c.c_str(), c.a3.c_str(), c.a4.c_str(), c.gridW,
                 c.gridH, c.autoW, c.autoH);
  // Sizes first: their passes draw the previous case and do not count.
  TakeUserSteps({.Enter = false, .Plot = TUserSteps::Grid, .ClientWidth = c.gridW, .ClientHeight = c.gridH,
                 .Draw = TUserSteps::NoDraw});
  TakeUserSteps({.Enter = false, .Plot = TUserSteps::Auto, .ClientWidth = c.autoW, .ClientHeight = c.autoH,
                 .Draw = TUserSteps::NoDraw});
  gReports.clear();
  gLabels.clear();

  // A refused entry leaves the buttons after it as they were: enabled,
  // since the first case is entered whole.
  TakeUserSteps({.Texts = {c.a, c.b, c.c, c.step, c.xl, c.xr, c.scale, c.a3, c.a4}});
  const TPlotParams& p = PlotParams;
  std::string line = c.name + "\tentry " + std::to_string(p.Scale);
  for (double v : {p.XLeft, p.XRight, p.XStep, p.CoefA, p.CoefB, p.CoefC, p.CoefA3, p.CoefA4}) line += " " + Hex(v);
  line += " [" + Joined(gReports) + "]";

  const struct {
    const char* name;
    TUserSteps::TPlot plot;
  } plots[] = {{"grid", TUserSteps::Grid}, {"auto", TUserSteps::Auto}};
  for (const auto& plot : plots) {
    gReports.clear();
    gLabels.clear();
    TakeUserSteps({.Enter = false, .Plot = plot.plot});
    line += std::string("\t") + plot.name + " " + HashImage(PlotWindow(plot.plot)->Canvas()->Image()) + " [" +
            Joined(gReports) + "] " + Joined(gLabels);
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int cases = 100;
  std::vector<std::uint64_t> seeds;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--cases") == 0 && i + 1 < argc) {
      cases = std::atoi(argv[++i]);
    } else {
      char* end = nullptr;
      seeds.push_back(std::strtoull(argv[i], &end, 10));
      if (end == argv[i] || *end != '\0') {
        std::fprintf(stderr, "usage: %s [--cases N] [SEED ...]\n", argv[0]);
        return 2;
      }
    }
  }
  if (seeds.empty()) seeds = {20261222, 1, 2};

  int qtArgc = 1;
  if (!Application->Initialize(qtArgc, argv)) return 2;
  SetReportSink([](const std::string&, const std::string& text) { gReports.push_back(text); });
  TCanvas::SetTextObserver([](const std::string& text) { gLabels.push_back(text); });
  SetDecimalSeparator(U',');
  CreateProgramForms();
  Form1->Show();
  Form1->N2->Click();
  Application->ProcessMessages();

  for (const TCase& c : FixedCases()) {
    std::printf("%s\n", RunCase(c).c_str());
    std::fflush(stdout);
  }
  for (std::uint64_t seed : seeds) {
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    TRandom r(seed);
    for (int i = 0; i < cases; ++i) {
      const std::string name = "random " + std::to_string(seed) + "/" + std::to_string(i);
      std::printf("%s\n", RunCase(RandomCase(r, name)).c_str());
      std::fflush(stdout);
    }
    std::fflush(stdout);
  }
  TCanvas::SetTextObserver(nullptr);
  DestroyProgramForms();
  return 0;
}
