#pragma once
// The auto-scaled plot window: the sampled interval stretched over the width,
// the range of values over the height.
#include "platform/Forms.h"

class TForm3 : public TForm {
 public:
  TForm3();
  void FormPaint(TObject* Sender);
  void FormResize(TObject* Sender);
};

extern TForm3* Form3;

void ClearAutoPlot();
void DrawAutoPlot();
