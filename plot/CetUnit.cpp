#include "plot/CetUnit.h"

#include <cstdint>
#include <optional>
#include <string>

#include "model/Errors.h"
#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "platform/Accessibility.h"
#include "platform/Application.h"
#include "platform/Pictures.h"
#include "plot/DenseWalk.h"
#include "plot/PictureTexts.h"
#include "plot/Readout.h"

TForm2* Form2 = nullptr;

namespace {

// Pixels between the ends of the axes and the edges of the client area.
constexpr int kAxisMargin = 20;
// Half-width of an arrowhead across its axis.
constexpr int kArrowHalfWidth = 8;
// Reach of a tick on each side of its axis.
constexpr int kTickReach = 3;
// Dotted lines stop this short of the lower end of the y axis and of the
// left end of the x axis.
constexpr int kGridShort = 3;
// Top-left corner of an x label relative to its tick on the axis.
constexpr int kXLabelLeft = 8;
constexpr int kXLabelDown = 5;
// Left offset of a y label from its tick on the axis.
constexpr int kYLabelLeft = 20;
// In the sparse style every third x tick carries a label.
constexpr int kSparseLabelPeriod = 3;
// Digits of the tick labels.
constexpr int kLabelDigits = 15;

const char* const kScaleRefused =
    "Масштаб должен быть целым числом не меньше 1. "
    "Введите другой масштаб и нажмите кнопку «масштаб».";

// Every tick loop steps by the scale and ends only past the end of its axis:
// with a scale below 1 it would never end, so nothing is drawn.
std::int32_t CheckedScale() {
  const std::int32_t s = PlotParams.Scale;
  if (s < 1) throw ERefusedParams(kScaleRefused);
  return s;
}

// Half of n, rounded to nearest with ties to even.
TCoord Half(int n) { return RoundNearestEven(static_cast<Extended>(n) / 2.0); }

// Axis geometry of the client area at the moment a routine starts.
struct TAxesGeometry {
  TCoord cx, cy, hx, hy, t, s;
};

TAxesGeometry ReadAxesGeometry(std::int32_t s) {
  const int cw = Form2->ClientWidth();
  const int ch = Form2->ClientHeight();
  TAxesGeometry f;
  f.cx = Half(cw);
  f.cy = Half(ch);
  f.hx = RoundNearestEven(static_cast<Extended>(cw) / 2.0 - kAxisMargin);
  f.hy = RoundNearestEven(static_cast<Extended>(ch) / 2.0 - kAxisMargin);
  f.t = Half(s);
  f.s = s;
  return f;
}

void Line(TCanvas* c, TCoord x0, TCoord y0, TCoord x1, TCoord y1) {
  c->MoveTo(x0, y0);
  c->LineTo(x1, y1);
}

std::string Label(double v) { return FormatGeneral(v, kLabelDigits); }

// The y axis with its arrowhead, then the arrowhead of the x axis.
void DrawAxisFrame(TCanvas* c, const TAxesGeometry& f) {
  const TCoord top = CoordSub(f.cy, f.hy);
  const TCoord right = CoordAdd(f.cx, f.hx);
  Line(c, f.cx, CoordAdd(f.cy, f.hy), f.cx, top);

  c->MoveTo(CoordSub(f.cx, kArrowHalfWidth), CoordAdd(top, f.t));
  c->LineTo(f.cx, top);
  c->LineTo(CoordAdd(f.cx, kArrowHalfWidth), CoordAdd(top, f.t));

  c->MoveTo(CoordSub(right, f.t), CoordAdd(f.cy, kArrowHalfWidth));
  c->LineTo(right, f.cy);
  c->LineTo(CoordSub(right, f.t), CoordSub(f.cy, kArrowHalfWidth));
}

// Drawn last, so it stays whole over the ticks and dotted lines crossing it.
void DrawXAxis(TCanvas* c, const TAxesGeometry& f) {
  Line(c, CoordSub(f.cx, f.hx), f.cy, CoordAdd(f.cx, f.hx), f.cy);
}

}  // namespace

TForm2::TForm2() {
  SetCaption("ГРАФИК(вариант1)");
  SetBounds(2, 2, 506, 738);
  SetColor(clWhite);
  TFont font;
  font.Name = "MS Sans Serif";
  font.Height = 11;
  font.Bold = true;
  font.Color = clTeal;
  SetFont(font);
  OnPaint = [this](TObject* sender) { FormPaint(sender); };
  OnResize = [this](TObject* sender) { FormResize(sender); };
  OnMouseWheel = [this](TObject* sender, TShiftState shift, int delta, bool& handled) {
    FormMouseWheel(sender, shift, delta, handled);
  };
  OnKeyDown = [this](TObject* sender, int& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  ForgetPass(TPlotKind::Grid);
  ForgetCurveMap(TPlotKind::Grid);
  AttachReadout(this, TPlotKind::Grid);
  AddPictureMenu(this, PictureTexts(TPlotKind::Grid));
}

void ClearGridPlot() {
  const int w = Form2->Width();
  const int h = Form2->Height();
  Form2->Canvas()->FillRect(TRect{0, 0, w, h});
}

void DrawSparseAxes() {
  NotePass(TPlotKind::Grid, PlotParams);
  const TAxesGeometry f = ReadAxesGeometry(CheckedScale());
  TCanvas* c = Form2->Canvas();
  DrawAxisFrame(c, f);

  // Ticks on the positive x half-axis, every third one labelled. The body
  // runs before the test: the first tick is drawn even beyond the axis end.
  const TCoord xEnd = CoordAdd(f.cx, f.hx);
  TCoord xr = CoordAdd(f.cx, f.s);
  double v = 1.0;
  int n = kSparseLabelPeriod;
  do {
    Line(c, xr, CoordSub(f.cy, kTickReach), xr, CoordAdd(f.cy, kTickReach));
    if (--n == 0) {
      c->TextOut(CoordSub(xr, kXLabelLeft), CoordAdd(f.cy, kXLabelDown), Label(v));
      n = kSparseLabelPeriod;
    }
    v += 1.0;
    xr = CoordAdd(xr, f.s);
  } while (xr <= xEnd);

  // Ticks on the positive y half-axis, each labelled.
  const TCoord yEnd = CoordSub(f.cy, f.hy);
  TCoord yu = CoordSub(f.cy, f.s);
  double w = 1.0;
  do {
    Line(c, CoordSub(f.cx, kTickReach), yu, CoordAdd(f.cx, kTickReach), yu);
    c->TextOut(CoordSub(f.cx, kYLabelLeft), yu, Label(w));
    yu = CoordSub(yu, f.s);
    w += 1.0;
  } while (yu >= yEnd);

  DrawXAxis(c, f);
}

void DrawDottedGrid() {
  NotePass(TPlotKind::Grid, PlotParams);
  const TAxesGeometry f = ReadAxesGeometry(CheckedScale());
  TCanvas* c = Form2->Canvas();
  DrawAxisFrame(c, f);

  const TCoord top = CoordSub(f.cy, f.hy);
  const TCoord bottom = CoordAdd(f.cy, f.hy);
  const TCoord left = CoordSub(f.cx, f.hx);
  const TCoord right = CoordAdd(f.cx, f.hx);

  // Ticks, labels and vertical grid lines, mirrored about the y axis.
  TCoord xr = CoordAdd(f.cx, f.s);
  TCoord xl = CoordSub(f.cx, f.s);
  double v = 1.0;
  do {
    Line(c, xr, CoordSub(f.cy, kTickReach), xr, CoordAdd(f.cy, kTickReach));
    c->TextOut(CoordSub(xr, kXLabelLeft), CoordAdd(f.cy, kXLabelDown), Label(v));
    c->Pen.Style = psDot;
    Line(c, xr, CoordSub(bottom, kGridShort), xr, top);
    Line(c, xl, CoordSub(bottom, kGridShort), xl, top);
    c->Pen.Style = psSolid;
    v += 1.0;
    xr = CoordAdd(xr, f.s);
    xl = CoordSub(xl, f.s);
  } while (xr <= right);

  // Ticks, labels and horizontal grid lines; the lower lines start on the
  // x axis itself, so below it the grid ends one step earlier.
  TCoord yu = CoordSub(f.cy, f.s);
  TCoord yd = f.cy;
  double w = 1.0;
  do {
    Line(c, CoordSub(f.cx, kTickReach), yu, CoordAdd(f.cx, kTickReach), yu);
    c->TextOut(CoordSub(f.cx, kYLabelLeft), yu, Label(w));
    c->Pen.Style = psDot;
    Line(c, CoordAdd(left, kGridShort), yu, right, yu);
    Line(c, CoordAdd(left, kGridShort), yd, right, yd);
    c->Pen.Style = psSolid;
    yu = CoordSub(yu, f.s);
    yd = CoordAdd(yd, f.s);
    w += 1.0;
  } while (yu >= top);

  DrawXAxis(c, f);
}

void PlotGridCurve() {
  NotePass(TPlotKind::Grid, PlotParams);
  ForgetCurveMap(TPlotKind::Grid);
  const double xLeft = PlotParams.XLeft;
  const double xRight = PlotParams.XRight;
  const double xStep = PlotParams.XStep;
  const Extended s = CheckedScale();
  const TCoord cx = Half(Form2->ClientWidth());
  const TCoord cy = Half(Form2->ClientHeight());
  TakeEvalSnapshot();
  NoteCurveMap(TPlotKind::Grid, TCurveMap{PlotParams, Form2->ClientWidth(), Form2->ClientHeight(), true, cx, cy,
                                          PlotParams.Scale});
  DescribeWhenAsked(Form2, [] { return PlotDescription(TPlotKind::Grid); });

  TCanvas* c = Form2->Canvas();
  const double a = EvalCoefs.CoefA;
  const double b = EvalCoefs.CoefB;
  const double cc = EvalCoefs.CoefC;
  const auto point = [=](double x) {
    const double y = PolyValue(x, a, b, cc);
    const TCoord row = CoordSub(cy, RoundNearestEven(static_cast<Extended>(y) * s));
    const TCoord column = CoordAdd(cx, RoundNearestEven(static_cast<Extended>(x) * s));
    return TPoint{column, row};
  };
  PlotCurve(PlanDenseWalk(xLeft, xRight, xStep), xLeft, xRight, xStep, Form2->ClientWidth(), Form2->ClientHeight(),
            point, [&](TCoord column, TCoord row) { c->SetPixel(column, row, clRed); });
}

void TForm2::FormResize(TObject* /*Sender*/) {
  Canvas()->FillRect(TRect{0, 0, ClientWidth(), ClientHeight()});
  DrawDottedGrid();
  PlotGridCurve();
}

void TForm2::FormPaint(TObject* /*Sender*/) {
  DrawDottedGrid();
  PlotGridCurve();
  // Back to the control panel; the plot unit knows it only as the main form.
  Application->MainForm()->Show();
}

// A notch is 120; a wheel that turns in smaller parts zooms once their sum
// in one direction makes a notch.
void TForm2::FormMouseWheel(TObject*, TShiftState Shift, int WheelDelta, bool& Handled) {
  if (!Shift.Ctrl || !OnZoom) return;
  Handled = true;
  if ((wheelRest_ < 0 && WheelDelta > 0) || (wheelRest_ > 0 && WheelDelta < 0)) wheelRest_ = 0;
  wheelRest_ += WheelDelta;
  const int steps = wheelRest_ / 120;
  wheelRest_ -= steps * 120;
  if (steps != 0) OnZoom(steps);
}

void TForm2::FormKeyDown(TObject*, int& Key, TShiftState Shift) {
  if (!Shift.Ctrl || Shift.Alt || !OnZoom) return;
  if (Key == vkAdd) {
    Key = 0;
    OnZoom(1);
  } else if (Key == vkSubtract) {
    Key = 0;
    OnZoom(-1);
  }
}
