#include "app/Export.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "model/NumericText.h"
#include "model/ParamFile.h"
#include "platform/Application.h"
#include "platform/Pictures.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "plot/PictureTexts.h"
#include "ui/MainUnit.h"
#include "ui/ProgramForms.h"
#include "ui/UserSteps.h"

bool TOffscreenProgram::Start(const TExportRequest& request, const char* program, bool grid, bool plot) {
  request_ = &request;
  program_ = program;
  // No display is needed, whatever the environment names, and nothing is
  // shown: the export, the table and the key points only draw or print.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->PicturesOnly = true;
  char* qtArgv[] = {const_cast<char*>(program), nullptr};
  int qtArgc = 1;
  if (!Application->Initialize(qtArgc, qtArgv)) return false;
  SetReportSink([this](const std::string&, const std::string& text) { reports_.push_back(text); });
  // The control panel for its entries and buttons, and the one plot window
  // drawn, if any; the panel is the main window, as at the program's start.
  try {
    SetFailureKey(PlotParamsKey);
    Application->CreateForm(Form1);
    // Its buttons are pressed, but nothing reads its pixels.
    Form1->KeepOffScreen();
    if (plot && grid) Application->CreateForm(Form2);
    if (plot && !grid) Application->CreateForm(Form3);
    // The picture is the plot window's canvas, drawn by its paint handler;
    // what Qt would show of it on a screen is not needed.
    if (plot) (grid ? static_cast<TForm*>(Form2) : static_cast<TForm*>(Form3))->KeepOffScreen();
  } catch (const std::exception& error) {
    return Fail(error.what());
  }

  // A parameter file gives every value as the control panel opens it.
  if (!request.paramsFile.empty()) {
    TParamFile file;
    std::string reason;
    if (!ReadParamFile(request.paramsFile, file, reason)) return Fail("--params: " + reason);
    Form1->TakeParamFile(file);
    Application->ProcessMessages();
    return !Failed();
  }
  // The entries are read with "." as the separator; the labels of the
  // picture keep the locale's, as the window writes them.
  const char32_t separator = DecimalSeparator();
  SetDecimalSeparator(U'.');
  TUserSteps steps{.Texts = request.texts, .Stop = [this] { return Failed(); }};
  // The panel's initial step is written with a comma.
  if (!steps.Texts[3]) {
    std::string text = Form1->Edit4->Text();
    for (char& ch : text)
      if (ch == ',') ch = '.';
    steps.Texts[3] = text;
  }
  if (!TakeUserSteps(steps)) return false;
  SetDecimalSeparator(separator);
  return true;
}

TOffscreenProgram::~TOffscreenProgram() {
  if (Form1 != nullptr) DestroyProgramForms();
}

bool TOffscreenProgram::Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", program_, CommandLineWords(message, *request_).c_str());
  DestroyProgramForms();
  return false;
}

bool TOffscreenProgram::Failed() {
  if (reports_.empty()) return false;
  std::string last;
  for (const std::string& r : reports_)
    if (r != last) std::fprintf(stderr, "%s: %s\n", program_, CommandLineWords(last = r, *request_).c_str());
  DestroyProgramForms();
  return true;
}

int RunExport(const TExportRequest& request, const char* program) {
  TOffscreenProgram offscreen;
  if (!offscreen.Start(request, program, request.grid, true)) return 1;
  const auto fail = [&](const std::string& message) {
    offscreen.Fail(message);
    return 1;
  };
  const auto failed = [&] { return offscreen.Failed(); };
  std::vector<std::string>& reports = offscreen.Reports();

  // What a press of the plot button leaves in the window, drawn once by its
  // first show; its failure is reported as the press's is, the window having
  // reported none before. The offscreen frame is the nominal one: the
  // auto-scaled plot, which scales by the outer width, draws what the window
  // of that client size draws with that frame.
  reports.clear();
  const TUserSteps steps{.Enter = false,
                         .Plot = request.grid ? TUserSteps::Grid : TUserSteps::Auto,
                         .ClientWidth = request.clientWidth,
                         .ClientHeight = request.clientHeight,
                         .Draw = TUserSteps::FirstShow,
                         .Stop = failed};
  if (!TakeUserSteps(steps)) return 1;
  TForm* form = PlotWindow(steps.Plot);
  if (form->ClientWidth() != request.clientWidth || form->ClientHeight() != request.clientHeight)
    return fail("окно получило рабочую область " + std::to_string(form->ClientWidth()) + "x" +
                std::to_string(form->ClientHeight()) + " вместо " + std::to_string(request.clientWidth) + "x" +
                std::to_string(request.clientHeight));
  TPictureError error;
  if (!WritePicturePng(form, request.file, error))
    return fail("не удалось записать «" + request.file + "»: " + PictureReason(error));
  DestroyProgramForms();
  return 0;
}
