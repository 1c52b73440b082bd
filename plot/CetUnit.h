#pragma once
// The grid plot window: axes centred in the client area, Scale pixels per
// unit, the curve one red pixel per argument.
#include <functional>

#include "platform/Forms.h"

class TForm2 : public TForm {
 public:
  TForm2();
  void FormPaint(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormMouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, bool& Handled);
  void FormKeyDown(TObject* Sender, int& Key, TShiftState Shift);

  // A change of the scale by `steps` asked in the window (Ctrl+wheel, Ctrl++,
  // Ctrl+-): the control panel stores it and draws, as its buttons would.
  std::function<void(int steps)> OnZoom;

 private:
  int wheelRest_ = 0;  // of a wheel that turns in parts of a notch
};

extern TForm2* Form2;

// From this scale on the button draws the dotted grid.
inline constexpr int GridScaleThreshold = 13;

void ClearGridPlot();
void DrawSparseAxes();
void DrawDottedGrid();
void PlotGridCurve();
