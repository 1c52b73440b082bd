#include "plot/GrUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "model/ValueText.h"
#include "platform/Accessibility.h"
#include "platform/Application.h"
#include "platform/Pictures.h"
#include "plot/DenseWalk.h"
#include "plot/PictureTexts.h"
#include "plot/Readout.h"

TForm3* Form3 = nullptr;

namespace {

// The sums that place the axes and the points are formed exactly, one bit
// wider than the rounded products, and only then brought into the canvas's
// range: a far point stays far and is clipped, it never folds back, and a
// point near the plot area lands where it belongs even when x0 or y0 itself
// lies beyond 64 bits.
using Wide = __int128;

inline TCoord ToCoord(Wide v) {
  if (v > std::numeric_limits<TCoord>::max()) return std::numeric_limits<TCoord>::max();
  if (v < std::numeric_limits<TCoord>::min()) return std::numeric_limits<TCoord>::min();
  return static_cast<TCoord>(v);
}

// Products known to stay within this need no range check when summed.
constexpr Extended kNear = 0x1p61;

// How the last pass put arguments on columns: column = RoundNearestEven(x *
// sx) + x0. Known once the pass has placed its axes.
struct TColumns {
  bool Known = false;
  Extended Sx = 0;
  Extended X0 = 0;
};
TColumns lastColumns;

// The arguments the last pass put on column c.
std::string ArgumentTextOfColumn(int c) {
  const Extended offset = static_cast<Extended>(c) - lastColumns.X0;
  return ShortestDecimalIn((offset - 0.5) / lastColumns.Sx, (offset + 0.5) / lastColumns.Sx);
}

}  // namespace

TForm3::TForm3() {
  SetCaption("ГРАФИК(вариант2)");
  SetBounds(509, 1, 513, 412);
  SetColor(clInfoBk);
  SetFont(TFont{"MS Sans Serif", 11, false, clWindowText});
  // Handlers last: setting the bounds above must not draw before Form3 is stored.
  OnPaint = [this](TObject* sender) { FormPaint(sender); };
  OnResize = [this](TObject* sender) { FormResize(sender); };
  OnMouseDown = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    FormMouseDown(sender, button, shift, x, y);
  };
  OnMouseMove = [this](TObject* sender, TShiftState shift, int x, int y) { FormMouseMove(sender, shift, x, y); };
  OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    FormMouseUp(sender, button, shift, x, y);
  };
  lastColumns = {};
  ForgetPass(TPlotKind::Auto);
  ForgetCurveMap(TPlotKind::Auto);
  AttachReadout(this, TPlotKind::Auto);
  AddPictureMenu(this, PictureTexts(TPlotKind::Auto));
}

void TForm3::FormPaint(TObject*) { DrawAutoPlot(); }

void TForm3::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int) {
  if (Button != TMouseButton::Left) return;
  dragging_ = true;
  dragFrom_ = X;
}

// The columns dragged over, shown as a band over the whole height.
void TForm3::FormMouseMove(TObject*, TShiftState, int X, int) {
  if (!dragging_) return;
  ShowBand(TRect{std::min(dragFrom_, X), 0, std::max(dragFrom_, X) + 1, ClientHeight()});
}

void TForm3::FormMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int) {
  if (Button != TMouseButton::Left || !dragging_) return;
  dragging_ = false;
  HideBand();
  const int from = std::min(dragFrom_, X);
  const int to = std::max(dragFrom_, X);
  if (to - from < kMinDragColumns || !lastColumns.Known || lastColumns.Sx == 0 || !OnArgumentRange) return;
  OnArgumentRange(ArgumentTextOfColumn(from), ArgumentTextOfColumn(to));
}

void TForm3::FormResize(TObject*) {
  Canvas()->FillRect(TRect{0, 0, ClientWidth(), ClientHeight()});
  DrawAutoPlot();
  // The control panel comes forward again; plot knows it only as the main form.
  if (TForm* panel = Application->MainForm(); panel != nullptr && panel != this) panel->Show();
}

void ClearAutoPlot() { Form3->Canvas()->FillRect(TRect{0, 0, Form3->Width(), Form3->Height()}); }

void DrawAutoPlot() {
  NotePass(TPlotKind::Auto, PlotParams);
  lastColumns.Known = false;
  ForgetCurveMap(TPlotKind::Auto);
  TCanvas* const canvas = Form3->Canvas();

  const std::int32_t CH = Form3->ClientHeight();
  const std::int32_t baseY = CH - 20;
  const std::int32_t plotH = CH - 40;
  const std::int32_t W = Form3->Width();  // outer width, frame included
  const std::int32_t plotW = W - 40;

  const double xl = PlotParams.XLeft;
  const double xr = PlotParams.XRight;
  const double h = PlotParams.XStep;
  TakeEvalSnapshot();
  const double a = EvalCoefs.CoefA;
  const double b = EvalCoefs.CoefB;
  const double c = EvalCoefs.CoefC;

  double ymin = PolyValue(xl, a, b, c);
  double ymax = ymin;
  const auto value = [=](double x) { return PolyValue(x, a, b, c); };
  const std::optional<TWalkChunks> walk = PlanDenseWalk(xl, xr, h);
  PlotExtremes(walk, xl, xr, h, value, ymin, ymax);

  const double sy = StoreDouble(CheckedDivide(plotH, Abs(static_cast<Extended>(ymax) - ymin)));
  const double sx = StoreDouble(CheckedDivide(plotW, Abs(static_cast<Extended>(xr) - xl)));

  // Column of argument 0: XLeft lands on column 10, on either side of 0.
  const Wide x0 = Wide{10} - RoundNearestEven(static_cast<Extended>(xl) * sx);
  const Wide y0 = Wide{RoundNearestEven(static_cast<Extended>(ymin) * sy)} + baseY;

  lastColumns = {true, sx, Extended{10} - static_cast<Extended>(RoundNearestEven(static_cast<Extended>(xl) * sx))};
  TCurveMap map{PlotParams, Form3->ClientWidth(), CH, false};
  map.x0 = x0;
  map.y0 = y0;
  map.sx = sx;
  map.sy = sy;
  NoteCurveMap(TPlotKind::Auto, map);

  const TCoord axisX = ToCoord(x0);
  const TCoord axisY = ToCoord(y0);
  canvas->MoveTo(axisX, baseY);
  canvas->LineTo(axisX, baseY - plotH);
  canvas->MoveTo(10, axisY);
  canvas->LineTo(plotW + 10, axisY);

  // Beside the y axis while it stands in the plot area; where it lies beyond
  // an edge, or the labels beside it would run past the window's right edge,
  // the values stay whole in view at that edge.
  const std::string maxText = FormatGeneral(ymax, 6);
  const std::string minText = FormatGeneral(ymin, 6);
  const Wide labelW = std::max(canvas->TextWidth(maxText), canvas->TextWidth(minText));
  const Wide rightEdge = std::min<Wide>(Wide{plotW} + 10, Form3->ClientWidth());
  Wide labelX = x0 + 5;
  if (x0 < 10) {
    labelX = 15;
  } else if (x0 > Wide{plotW} + 10 || labelX + labelW > Form3->ClientWidth()) {
    labelX = rightEdge - labelW;
  }
  DescribeWhenAsked(Form3, [maxText, minText] { return PlotDescription(TPlotKind::Auto, maxText, minText); });
  canvas->TextOut(ToCoord(labelX), baseY - plotH, maxText);
  canvas->TextOut(ToCoord(labelX), baseY, minText);

  const auto drawCurve = [&](const auto& point) {
    PlotCurve(walk, xl, xr, h, Form3->ClientWidth(), CH, point,
              [&](TCoord X, TCoord Y) { canvas->SetPixel(X, Y, clRed); });
  };

  // Every argument of the walk lies between XLeft and XRight (or is XLeft),
  // every value between ymin and ymax, and rounding keeps order: when the
  // largest products stay within +-2^61, no product of a point can fail and
  // no sum can leave 64 bits, and the loop goes without checks.
  const Extended xReach = std::max(Abs(static_cast<Extended>(xl)), Abs(static_cast<Extended>(xr))) * sx;
  const Extended yReach = std::max(Abs(static_cast<Extended>(ymin)), Abs(static_cast<Extended>(ymax))) *
                          Abs(static_cast<Extended>(sy));
  if (xReach < kNear && yReach < kNear) {
    const TCoord nx0 = static_cast<TCoord>(x0);
    const TCoord ny0 = static_cast<TCoord>(y0);
    drawCurve([=](double x) {
      const double y = PolyValue(x, a, b, c);
      const TCoord Y = ny0 - RoundNearestEven(static_cast<Extended>(y) * sy);
      const TCoord X = RoundNearestEven(static_cast<Extended>(x) * sx) + nx0;
      return TPoint{X, Y};
    });
    return;
  }
  drawCurve([=](double x) {
    const double y = PolyValue(x, a, b, c);
    const TCoord Y = ToCoord(y0 - RoundNearestEven(static_cast<Extended>(y) * sy));
    const TCoord X = ToCoord(RoundNearestEven(static_cast<Extended>(x) * sx) + x0);
    return TPoint{X, Y};
  });
}
