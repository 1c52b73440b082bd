#include "ui/UserSteps.h"

#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "ui/MainUnit.h"

TForm* PlotWindow(TUserSteps::TPlot plot) {
  switch (plot) {
    case TUserSteps::Grid: return Form2;
    case TUserSteps::Auto: return Form3;
    default: return nullptr;
  }
}

bool TakeUserSteps(const TUserSteps& steps) {
  const auto stopped = [&] { return steps.Stop && steps.Stop(); };
  // A disabled button cannot be pressed: the user's steps end there.
  const auto press = [&](TButton* button) {
    if (!button->Enabled()) return false;
    button->Click();
    Application->ProcessMessages();
    return !stopped();
  };

  TEdit* const edits[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5,
                          Form1->Edit6, Form1->Edit7, Form1->Edit8, Form1->Edit9};
  for (std::size_t i = 0; i < steps.Texts.size(); ++i)
    if (steps.Texts[i]) edits[i]->SetText(*steps.Texts[i]);
  if (steps.Enter)
    for (TButton* button : {Form1->Button6, Form1->Button5, Form1->Button4, Form1->Button3})
      if (!press(button)) return false;

  TForm* const form = PlotWindow(steps.Plot);
  if (form == nullptr) return true;
  if (steps.ClientWidth > 0 && steps.ClientHeight > 0) {
    const int frameW = form->Width() - form->ClientWidth();
    const int frameH = form->Height() - form->ClientHeight();
    if (steps.Draw == TUserSteps::FirstShow) {
      const TNotifyEvent onResize = form->OnResize;
      form->OnResize = nullptr;
      form->SetBounds(form->Left(), form->Top(), steps.ClientWidth + frameW, steps.ClientHeight + frameH);
      form->OnResize = onResize;
    } else {
      form->SetBounds(form->Left(), form->Top(), steps.ClientWidth + frameW, steps.ClientHeight + frameH);
      Application->ProcessMessages();
    }
  }
  switch (steps.Draw) {
    case TUserSteps::Press:
      return press(steps.Plot == TUserSteps::Grid ? Form1->Button1 : Form1->Button2);
    case TUserSteps::FirstShow:
      form->Show();
      Application->ProcessMessages();
      return !stopped();
    case TUserSteps::NoDraw:
      break;
  }
  return true;
}
