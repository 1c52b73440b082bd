#pragma once
// The auto-scaled plot window: the sampled interval stretched over the width,
// the range of values over the height.
#include <functional>
#include <string>

#include "platform/Forms.h"

class TForm3 : public TForm {
 public:
  TForm3();
  void FormPaint(TObject* Sender);
  void FormResize(TObject* Sender);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void FormMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  // The range of arguments of a drag across the plot, as the texts of the
  // two bounds (the shortest decimals of the end columns): the control panel
  // stores them and draws, as its buttons would.
  std::function<void(const std::string& left, const std::string& right)> OnArgumentRange;

 private:
  bool dragging_ = false;
  int dragFrom_ = 0;
};

// A drag shorter than this many columns is a click, which changes nothing.
inline constexpr int kMinDragColumns = 3;

extern TForm3* Form3;

void ClearAutoPlot();
void DrawAutoPlot();
