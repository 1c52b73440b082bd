#include "app/Export.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "model/NumericText.h"
#include "platform/Application.h"
#include "platform/Pictures.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "ui/MainUnit.h"
#include "ui/ProgramForms.h"

namespace {

void Settle() {
  for (int i = 0; i < 8; ++i) Application->ProcessMessages();
}

}  // namespace

int RunExport(const TExportRequest& request, const char* program) {
  // No display is needed, whatever the environment names.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  char* qtArgv[] = {const_cast<char*>(program), nullptr};
  int qtArgc = 1;
  if (!Application->Initialize(qtArgc, qtArgv)) return 1;
  std::vector<std::string> reports;
  SetReportSink([&](const std::string&, const std::string& text) { reports.push_back(text); });
  const auto fail = [&](const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program, CommandLineWords(message, request).c_str());
    DestroyProgramForms();
    return 1;
  };
  // What the program reported, once each, in its order.
  const auto failed = [&] {
    if (reports.empty()) return false;
    std::string last;
    for (const std::string& r : reports)
      if (r != last) std::fprintf(stderr, "%s: %s\n", program, CommandLineWords(last = r, request).c_str());
    DestroyProgramForms();
    return true;
  };
  try {
    CreateProgramForms();
  } catch (const std::exception& error) {
    return fail(error.what());
  }
  Form1->Show();
  Settle();
  Form1->N2->Click();
  Settle();
  if (failed()) return 1;

  // The entries are read with "." as the separator; the labels of the
  // picture keep the locale's, as the window writes them.
  const char32_t separator = DecimalSeparator();
  SetDecimalSeparator(U'.');
  TEdit* const edits[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5,
                          Form1->Edit6, Form1->Edit7, Form1->Edit8, Form1->Edit9};
  for (std::size_t i = 0; i < request.texts.size(); ++i) {
    if (request.texts[i]) {
      edits[i]->SetText(*request.texts[i]);
    } else {
      // The panel's initial step is written with a comma.
      std::string text = edits[i]->Text();
      for (char& ch : text)
        if (ch == ',') ch = '.';
      edits[i]->SetText(text);
    }
  }
  for (TButton* button : {Form1->Button6, Form1->Button5, Form1->Button4, Form1->Button3}) {
    button->Click();
    Settle();
    if (failed()) return 1;
  }
  SetDecimalSeparator(separator);

  TForm* form = request.grid ? static_cast<TForm*>(Form2) : static_cast<TForm*>(Form3);
  TButton* plot = request.grid ? Form1->Button1 : Form1->Button2;
  // The offscreen frame is the nominal one: the auto-scaled plot, which
  // scales by the outer width, draws what the window of that client size
  // draws with that frame.
  const int frameW = form->Width() - form->ClientWidth();
  const int frameH = form->Height() - form->ClientHeight();
  form->SetBounds(form->Left(), form->Top(), request.clientWidth + frameW, request.clientHeight + frameH);
  Settle();
  // The plot button reports the pass's failure itself.
  reports.clear();
  plot->Click();
  Settle();
  if (failed()) return 1;
  if (form->ClientWidth() != request.clientWidth || form->ClientHeight() != request.clientHeight)
    return fail("окно получило рабочую область " + std::to_string(form->ClientWidth()) + "x" +
                std::to_string(form->ClientHeight()) + " вместо " + std::to_string(request.clientWidth) + "x" +
                std::to_string(request.clientHeight));
  std::string reason;
  if (!WritePicturePng(form, request.file, reason))
    return fail("не удалось записать «" + request.file + "»: " + reason);
  DestroyProgramForms();
  return 0;
}
