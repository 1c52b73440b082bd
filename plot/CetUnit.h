#pragma once
// The grid plot window: axes centred in the client area, Scale pixels per
// unit, the curve one red pixel per argument.
#include "platform/Forms.h"

class TForm2 : public TForm {
 public:
  TForm2();
  void FormPaint(TObject* Sender);
  void FormResize(TObject* Sender);
};

extern TForm2* Form2;

// From this scale on the button draws the dotted grid.
inline constexpr int GridScaleThreshold = 13;

void ClearGridPlot();
void DrawSparseAxes();
void DrawDottedGrid();
void PlotGridCurve();
