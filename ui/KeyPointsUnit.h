#pragma once
// The key points of the stored polynomial on the interval of its bounds:
// roots, extrema, inflections, least and greatest value, every digit right,
// to read and copy. The window follows the stored values.
#include <string>

#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/Reports.h"
#include "platform/Views.h"

class TKeyPointsForm : public TForm {
 public:
  TKeyPointsForm();
  TTextView* Text;
  TMainMenu* MainMenu1;
  TMenuItem* NPoints;
  TMenuItem* NCopy;

  // The key points of the stored values, computed anew where they changed.
  void Follow();
  void FormResize(TObject* Sender);

 private:
  TFailureKey shownKey_;
};

extern TKeyPointsForm* KeyPointsForm;

// Made at the first use, then shown.
void ShowKeyPoints();

// The window's text for the stored values.
std::string KeyPointsText();
