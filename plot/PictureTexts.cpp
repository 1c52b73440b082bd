#include "plot/PictureTexts.h"

#include <bit>
#include <cstdint>
#include <exception>
#include <optional>

#include "model/KeyPointsLines.h"
#include "model/NumericText.h"
#include "model/SystemReason.h"

namespace {

std::optional<TPlotParams> lastPass[2];

const std::optional<TPlotParams>& Last(TPlotKind kind) { return lastPass[kind == TPlotKind::Grid ? 0 : 1]; }

std::string KindName(TPlotKind kind) { return kind == TPlotKind::Grid ? "вариант1" : "вариант2"; }

// A file name stays within the 255 bytes of a name on Linux file systems,
// ".png" and a few bytes of the dialog's own left over.
constexpr std::size_t kNameBytes = 240;

std::string Name(TPlotKind kind, const TPlotParams& p, int digits) {
  const auto v = [digits](double x) { return FormatGeneral(x, digits); };
  std::string name = KindName(kind);
  if (kind == TPlotKind::Grid) name += "_масштаб=" + std::to_string(p.Scale);
  name += "_x=" + v(p.XLeft) + "…" + v(p.XRight) + "_шаг=" + v(p.XStep);
  name += "_a4=" + v(p.CoefA4) + "_a3=" + v(p.CoefA3) + "_a=" + v(p.CoefA) + "_b=" + v(p.CoefB) +
          "_c=" + v(p.CoefC);
  return name;
}

}  // namespace

void NotePass(TPlotKind kind, const TPlotParams& params) { lastPass[kind == TPlotKind::Grid ? 0 : 1] = params; }

void ForgetPass(TPlotKind kind) { lastPass[kind == TPlotKind::Grid ? 0 : 1].reset(); }

std::string PictureName(TPlotKind kind) {
  const std::optional<TPlotParams>& p = Last(kind);
  if (!p) return KindName(kind);
  std::string name = Name(kind, *p, 15);
  if (name.size() > kNameBytes) name = Name(kind, *p, 6);
  return name;
}

std::string PictureCaption(TPlotKind kind) {
  const std::string title = kind == TPlotKind::Grid ? "ГРАФИК(вариант1)" : "ГРАФИК(вариант2)";
  const std::optional<TPlotParams>& p = Last(kind);
  if (!p) return title;
  const auto v = [](double x) { return FormatGeneral(x, 15); };
  std::string caption = title + ": y = a4·x⁴ + a3·x³ + a·x² + b·x + c; a4 = " + v(p->CoefA4) +
                        ", a3 = " + v(p->CoefA3) + ", a = " + v(p->CoefA) + ", b = " + v(p->CoefB) +
                        ", c = " + v(p->CoefC) + "; x от " + v(p->XLeft) + " до " + v(p->XRight) +
                        ", шаг " + v(p->XStep);
  if (kind == TPlotKind::Grid) caption += "; масштаб " + std::to_string(p->Scale);
  return caption;
}

namespace {

// The key points of a pass's bounds and coefficients, in the window's
// words, made once for each set of them.
const std::string& KeyPointsOf(const TPlotParams& p) {
  static std::string key, text;
  std::string now;
  for (const double v : {p.XLeft, p.XRight, p.CoefA4, p.CoefA3, p.CoefA, p.CoefB, p.CoefC})
    now += std::to_string(std::bit_cast<std::uint64_t>(v)) + ",";
  now += std::to_string(static_cast<std::uint32_t>(DecimalSeparator()));
  if (now == key) return text;
  key = now;
  text.clear();
  try {
    for (const std::string& line :
         KeyPointLines(TKeyPointsQuestion{p.XLeft, p.XRight, p.CoefA4, p.CoefA3, p.CoefA, p.CoefB, p.CoefC}, false))
      text += (text.empty() ? "" : " ") + line;
  } catch (const std::exception&) {
    // A description without them rather than none.
    text.clear();
  }
  return text;
}

}  // namespace

std::string PlotDescription(TPlotKind kind, const std::string& greatest, const std::string& least) {
  std::string text = PictureCaption(kind);
  if (!greatest.empty()) text += "; наибольшее значение " + greatest + ", наименьшее " + least;
  if (const std::optional<TPlotParams>& p = Last(kind)) {
    const std::string& points = KeyPointsOf(*p);
    if (!points.empty()) text += ". Ключевые точки. " + points;
  }
  return text;
}

std::string PictureReason(const TPictureError& error) {
  if (!error.memory) return SystemReason(error.system);
  return "не хватает памяти для рисунка " + std::to_string(error.width) + "×" + std::to_string(error.height);
}

TPictureTexts PictureTexts(TPlotKind kind) {
  TPictureTexts texts;
  texts.copy = "Копировать рисунок";
  texts.save = "Сохранить рисунок…";
  texts.print = "Печать…";
  texts.saveTitle = "Сохранить рисунок";
  texts.saveFilter = "Рисунки PNG (*.png)";
  texts.printTitle = "Печать рисунка";
  // The font the windows draw their labels with.
  texts.printFont = "Liberation Sans";
  texts.name = [kind] { return PictureName(kind); };
  texts.caption = [kind] { return PictureCaption(kind); };
  texts.failure = [](TPictureStep step, const std::string& file, const TPictureError& error) -> std::string {
    switch (step) {
      case TPictureStep::Copy: return "Не удалось скопировать рисунок: " + PictureReason(error);
      case TPictureStep::Save: return "Не удалось сохранить рисунок в файл «" + file + "»: " + PictureReason(error);
      case TPictureStep::StartPrint:
        return file.empty() ? std::string("Не удалось начать печать")
                            : "Не удалось начать печать в файл «" + file + "»";
      case TPictureStep::Print: break;
    }
    return error.memory ? "Не удалось напечатать рисунок: " + PictureReason(error) : "Не удалось напечатать рисунок";
  };
  return texts;
}
