// The picture a plot window shows, drawn by the program's own forms on the
// offscreen platform, for the end-to-end scripts to hold a screenshot
// against:
//
//   plot_image OUT.ppm grid CW CH [--again] [EditN=TEXT ...]
//   plot_image OUT.ppm auto CW CH W [--again] [EditN=TEXT ...]
//
// CW CH: the client size; W: the auto-scaled window's outer width, which its
// picture is scaled by. The control panel is launched, takes the texts given
// (the others keep their start-up texts), its entry buttons are pressed in
// turn, the plot window is brought to the size and its plot button pressed
// (--again: pressed once more, on the shown window, which draws straight
// onto it; the picture is taken as the press returns, before the paint
// passes of what raising the window uncovers here, whose places on the
// screen depend on the frames).
// Writes the window's client area as a binary PPM. Run it under the
// program's locale: the decimal separator comes from there.
//
// The offscreen frame is the nominal one (8 px wide): the auto-scaled plot
// is drawn W - 8 px wide. Where a window manager's frame is narrower, the
// columns from W - 8 on take the window colour, which is all the plot draws
// there unless a value label runs that far; a note on stderr says so.
// Reports of the press go to stderr; the image is written anyway.
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "NominalFrame.h"
#include "platform/Application.h"
#include "ui/MainUnit.h"
#include "ui/ProgramForms.h"
#include "ui/UserSteps.h"

namespace {

// The nominal frame of the offscreen platform.
constexpr int kFrameW = kNominalFrameWidth;
constexpr int kFrameH = kNominalFrameHeight;

int Usage() {
  std::fprintf(stderr,
               "usage: plot_image OUT.ppm grid CW CH [--again] [EditN=TEXT ...]\n"
               "       plot_image OUT.ppm auto CW CH W [--again] [EditN=TEXT ...]\n");
  return 2;
}

bool ReadSize(const char* text, int& v) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || n < 1 || n > 100000) return false;
  v = static_cast<int>(n);
  return true;
}

// Edit1 .. Edit9 as 0 .. 8, else -1.
int EditIndex(const std::string& name) {
  if (name.size() == 5 && name.compare(0, 4, "Edit") == 0 && name[4] >= '1' && name[4] <= '9') return name[4] - '1';
  return -1;
}

// The image's first `drawn` columns, then up to `width` the colour `rest`
// ($00BBGGRR).
bool WritePpm(const QImage& image, int drawn, int width, TColor rest, const char* path) {
  FILE* out = std::fopen(path, "wb");
  if (out == nullptr) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", width, image.height());
  std::string row(static_cast<std::size_t>(width) * 3, '\0');
  for (int y = 0; y < image.height(); ++y) {
    const auto* px = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      const auto i = static_cast<std::size_t>(x) * 3;
      if (x < drawn) {
        row[i] = static_cast<char>(qRed(px[x]));
        row[i + 1] = static_cast<char>(qGreen(px[x]));
        row[i + 2] = static_cast<char>(qBlue(px[x]));
      } else {
        row[i] = static_cast<char>(rest & 0xff);
        row[i + 1] = static_cast<char>((rest >> 8) & 0xff);
        row[i + 2] = static_cast<char>((rest >> 16) & 0xff);
      }
    }
    std::fwrite(row.data(), 1, row.size(), out);
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Usage();
  const char* outPath = argv[1];
  const std::string kind = argv[2];
  int cw = 0, ch = 0, outerW = 0;
  if ((kind != "grid" && kind != "auto") || !ReadSize(argv[3], cw) || !ReadSize(argv[4], ch)) return Usage();
  int next = 5;
  if (kind == "auto") {
    if (argc < 6 || !ReadSize(argv[5], outerW) || outerW <= kFrameW) return Usage();
    next = 6;
  }

  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  if (!Application->Initialize(qtArgc, argv)) return 2;
  SetReportSink([](const std::string&, const std::string& text) { std::fprintf(stderr, "report: %s\n", text.c_str()); });
  CreateProgramForms();
  Form1->Show();
  Application->ProcessMessages();
  Form1->N2->Click();
  Application->ProcessMessages();

  TUserSteps steps{.Plot = kind == "grid" ? TUserSteps::Grid : TUserSteps::Auto, .ClientWidth = cw, .ClientHeight = ch};
  bool again = false;
  for (int i = next; i < argc; ++i) {
    if (std::strcmp(argv[i], "--again") == 0) {
      again = true;
      continue;
    }
    const char* eq = std::strchr(argv[i], '=');
    const int edit = eq == nullptr ? -1 : EditIndex(std::string(argv[i], static_cast<std::size_t>(eq - argv[i])));
    if (edit < 0) return Usage();
    steps.Texts[static_cast<std::size_t>(edit)] = eq + 1;
  }
  int drawn = cw;
  if (kind == "auto") {
    steps.ClientWidth = outerW - kFrameW;
    drawn = std::min(cw, steps.ClientWidth);
  }
  if (!TakeUserSteps(steps)) {
    std::fprintf(stderr, "plot_image: a button is disabled (an entry before it was refused)\n");
    return 3;
  }
  TForm* form = PlotWindow(steps.Plot);
  if (again) (steps.Plot == TUserSteps::Grid ? Form1->Button1 : Form1->Button2)->Click();

  const QImage image = form->Canvas()->Image().copy();
  if (image.height() != ch || image.width() < drawn) {
    std::fprintf(stderr, "plot_image: the window drew %dx%d, not %dx%d\n", image.width(), image.height(), drawn, ch);
    return 3;
  }
  // The window colour as the window's own fill gives it.
  TCanvas* canvas = form->Canvas();
  canvas->Brush.Color = form->Color();
  canvas->FillRect(TRect{0, 0, 1, 1});
  const TColor rest = canvas->Pixel(0, 0);
  if (drawn < cw)
    std::fprintf(stderr, "plot_image: columns %d to %d in the window colour (the offscreen frame is wider)\n", drawn,
                 cw - 1);
  if (!WritePpm(image, drawn, cw, rest, outPath)) {
    std::fprintf(stderr, "plot_image: cannot write %s\n", outPath);
    return 2;
  }
  DestroyProgramForms();
  return 0;
}
