// The control panel: a title picture until "запустить", then the entry panels
// with the chained entry buttons and the two plot buttons.
#include "ui/MainUnit.h"


#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <string_view>

#include "model/Errors.h"
#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "model/SystemReason.h"
#include "model/ValueText.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Pictures.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "ui/KeyPointsUnit.h"
#include "ui/TableUnit.h"
#include "ui/helpUnit.h"

TForm1* Form1 = nullptr;

namespace {

TFont MakeFont(int height, bool bold, TColor color) {
  TFont font;
  font.Name = "MS Sans Serif";
  font.Height = height;
  font.Bold = bold;
  font.Color = color;
  return font;
}

const TFont kFormFont = MakeFont(13, false, clWindowText);
const TFont kLargeLabelFont = MakeFont(19, true, clRed);
const TFont kCoefficientFont = MakeFont(16, true, clRed);
const TFont kPlotButtonFont = MakeFont(13, true, clWindowText);
const TFont kSmallButtonFont = MakeFont(11, true, clWindowText);
const TFont kRedButtonFont = MakeFont(11, true, clRed);

TPanel* NewPanel(TWinControl* parent, int left, int top, int width, int height, TColor color,
                 int tabOrder) {
  auto* panel = new TPanel(parent);
  panel->SetBounds(left, top, width, height);
  panel->SetFont(kFormFont);
  panel->SetColor(color);
  panel->SetTabOrder(tabOrder);
  return panel;
}

// A label takes its parent's colour (it paints no background of its own).
TLabel* NewLabel(TWinControl* parent, int left, int top, int width, int height,
                 const std::string& caption, const TFont& font) {
  auto* label = new TLabel(parent);
  label->SetBounds(left, top, width, height);
  label->SetFont(font);
  label->SetCaption(caption);
  return label;
}

TButton* NewButton(TWinControl* parent, int left, int top, int width, int height,
                   const std::string& caption, const TFont& font, bool enabled, int tabOrder) {
  auto* button = new TButton(parent);
  button->SetBounds(left, top, width, height);
  button->SetFont(font);
  button->SetCaption(caption);
  button->SetEnabled(enabled);
  button->SetTabOrder(tabOrder);
  return button;
}

TEdit* NewEdit(TWinControl* parent, int left, int top, int width, int height, const std::string& text,
               const TFont& font, int tabOrder) {
  auto* edit = new TEdit(parent);
  edit->SetBounds(left, top, width, height);
  edit->SetFont(font);
  edit->SetText(text);
  edit->SetTabOrder(tabOrder);
  return edit;
}

// Each box, the text field that keeps its text, and its stored value as bits.
struct TBox {
  TEdit* TForm1::*edit;
  std::string TParamTexts::*text;
  std::uint64_t (*bits)(const TPlotParams&);
};

template <double TPlotParams::*field>
std::uint64_t BitsOf(const TPlotParams& p) {
  return std::bit_cast<std::uint64_t>(p.*field);
}

const TBox kBoxes[] = {
    {&TForm1::Edit7, &TParamTexts::Scale,
     [](const TPlotParams& p) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.Scale)); }},
    {&TForm1::Edit5, &TParamTexts::XLeft, BitsOf<&TPlotParams::XLeft>},
    {&TForm1::Edit6, &TParamTexts::XRight, BitsOf<&TPlotParams::XRight>},
    {&TForm1::Edit4, &TParamTexts::XStep, BitsOf<&TPlotParams::XStep>},
    {&TForm1::Edit1, &TParamTexts::CoefA, BitsOf<&TPlotParams::CoefA>},
    {&TForm1::Edit2, &TParamTexts::CoefB, BitsOf<&TPlotParams::CoefB>},
    {&TForm1::Edit3, &TParamTexts::CoefC, BitsOf<&TPlotParams::CoefC>},
    {&TForm1::Edit8, &TParamTexts::CoefA3, BitsOf<&TPlotParams::CoefA3>},
    {&TForm1::Edit9, &TParamTexts::CoefA4, BitsOf<&TPlotParams::CoefA4>},
};

const char* const kParamFilter = "Параметры polyplot (*.polyplot);;Все файлы (*)";


}  // namespace

// Notes what a command changed in the store when it ends, also when it
// ends with a refused text: the fields stored until then are a change too.
class TForm1::TStoreChange {
 public:
  explicit TStoreChange(TForm1& form, bool allTexts = false)
      : form_(form), before_(PlotParams), beforeTexts_(form.storedTexts_), allTexts_(allTexts) {}
  ~TStoreChange() {
    try {
      form_.NoteChange(before_, beforeTexts_, allTexts_);
    } catch (...) {
      // Only memory can fail here; the change then goes unrecorded.
    }
  }
  TStoreChange(const TStoreChange&) = delete;
  TStoreChange& operator=(const TStoreChange&) = delete;

 private:
  TForm1& form_;
  TPlotParams before_;
  TParamTexts beforeTexts_;
  bool allTexts_;
};

TForm1::TForm1() {
  SetCaption("панель управления");
  SetBounds(-4, -4, 1032, 746);
  SetColor(clBtnFace);
  SetFont(kFormFont);

  // Created in this order: where siblings overlap, the later one lies above.
  Image1 = new TImage(this);
  Image1->SetBounds(0, 0, 105, 105);
  if (!Image1->LoadFromFile(kTitlePicture))
    throw Exception("Титульная картинка программы повреждена");

  Panel1 = NewPanel(this, 72, 128, 409, 97, clSkyBlue, 0);
  Label1 = NewLabel(Panel1, 168, 32, 24, 24, "а=", kLargeLabelFont);
  Label2 = NewLabel(Panel1, 248, 32, 25, 24, "в=", kLargeLabelFont);
  Label3 = NewLabel(Panel1, 336, 32, 24, 24, "с=", kLargeLabelFont);
  Label3->SetOpaqueColor(clBtnFace);
  Button1 = NewButton(Panel1, 88, 72, 75, 25, "вариант1", kPlotButtonFont, false, 0);
  Button2 = NewButton(Panel1, 256, 72, 75, 25, "вариант2", kPlotButtonFont, false, 1);
  Edit1 = NewEdit(Panel1, 192, 32, 49, 28, "1", kCoefficientFont, 2);
  Edit2 = NewEdit(Panel1, 272, 32, 49, 28, "1", kCoefficientFont, 3);
  Edit3 = NewEdit(Panel1, 360, 32, 49, 28, "1", kCoefficientFont, 4);
  // Two leading blanks; the a and x of the two higher powers are Latin.
  Button3 = NewButton(Panel1, 0, 0, 409, 25, "  коффициенты функции у=a4*x^4+a3*x^3+а*х^2+в*х+с",
                      kSmallButtonFont, false, 5);

  Panel2 = NewPanel(this, 136, 0, 297, 129, clMoneyGreen, 1);
  Panel3 = NewPanel(Panel2, 16, 40, 265, 89, clTeal, 0);
  Edit4 = NewEdit(Panel3, 128, 56, 121, 24, "0,001", kFormFont, 0);
  Button4 = NewButton(Panel3, 16, 56, 105, 25, "шаг аргумента", kSmallButtonFont, false, 1);
  Edit5 = NewEdit(Panel3, 72, 24, 49, 24, "-4", kFormFont, 2);
  Edit6 = NewEdit(Panel3, 176, 24, 49, 24, "4", kFormFont, 3);
  // Wider than its panel, which cuts it off at the right.
  Button5 = NewButton(Panel3, 0, 0, 273, 25, "левая и правая границы аргумента", kRedButtonFont,
                      false, 4);
  Panel4 = NewPanel(Panel2, 64, 0, 169, 41, clOlive, 1);
  Button6 = NewButton(Panel4, 16, 8, 75, 25, "масштаб", kSmallButtonFont, true, 0);
  Edit7 = NewEdit(Panel4, 104, 8, 49, 24, "16", kFormFont, 1);

  Panel5 = NewPanel(this, 72, 160, 153, 33, clSkyBlue, 2);
  Panel5->SetVisible(false);
  Label4 = NewLabel(Panel5, 80, 8, 31, 20, "а3=", kCoefficientFont);
  Label5 = NewLabel(Panel5, 0, 8, 31, 20, "а4=", kCoefficientFont);
  Edit8 = NewEdit(Panel5, 112, 0, 41, 28, "0", kCoefficientFont, 0);
  Edit9 = NewEdit(Panel5, 32, 0, 49, 28, "0", kCoefficientFont, 1);

  // What a screen reader says for each box: its label, or the button of its
  // group where it has none. The bounds' button serves two boxes, which
  // are told apart by their side.
  Edit1->SetAccessibleName(Label1->Caption());
  Edit2->SetAccessibleName(Label2->Caption());
  Edit3->SetAccessibleName(Label3->Caption());
  Edit8->SetAccessibleName(Label4->Caption());
  Edit9->SetAccessibleName(Label5->Caption());
  Edit7->SetAccessibleName(Button6->Caption());
  Edit4->SetAccessibleName(Button4->Caption());
  Edit5->SetAccessibleName("левая граница аргумента");
  Edit6->SetAccessibleName("правая граница аргумента");
  Label1->SetFocusControl(Edit1);
  Label2->SetFocusControl(Edit2);
  Label3->SetFocusControl(Edit3);
  Label4->SetFocusControl(Edit8);
  Label5->SetFocusControl(Edit9);

  for (TWinControl* parent : {static_cast<TWinControl*>(this), static_cast<TWinControl*>(Panel1),
                              static_cast<TWinControl*>(Panel2), static_cast<TWinControl*>(Panel3),
                              static_cast<TWinControl*>(Panel4), static_cast<TWinControl*>(Panel5)})
    parent->UpdateTabOrder();

  MainMenu1 = Menu();
  N1 = MainMenu1->Add("файл");
  N2 = N1->Add("запустить");
  N3 = MainMenu1->Add("справка");
  N4 = N3->Add("о программе");
  N5 = N3->Add("об авторе");
  N6 = N1->Add("открыть параметры…");
  N7 = N1->Add("сохранить параметры…");
  N8 = N1->Add("отменить");
  N8->SetShortCut("Ctrl+Z");
  N9 = N1->Add("повторить");
  N9->SetShortCut("Ctrl+Shift+Z");
  // The numbers behind the curve, once there are coefficients to speak of.
  N10 = N1->Add("ключевые точки");
  N11 = N1->Add("таблица значений");
  N10->SetEnabled(false);
  N11->SetEnabled(false);
  storedTexts_ = BoxTexts();

  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  N2->OnClick = [this](TObject* sender) { N2Click(sender); };
  N4->OnClick = [this](TObject* sender) { N4Click(sender); };
  N5->OnClick = [this](TObject* sender) { N5Click(sender); };
  N10->OnClick = [this](TObject* sender) { N10Click(sender); };
  N11->OnClick = [this](TObject* sender) { N11Click(sender); };
  Button1->OnClick = [this](TObject* sender) { Button1Click(sender); };
  Button2->OnClick = [this](TObject* sender) { Button2Click(sender); };
  // What an entry button changes in the store can be undone.
  Button3->OnClick = [this](TObject* sender) {
    TStoreChange change(*this);
    Button3Click(sender);
  };
  Button4->OnClick = [this](TObject* sender) {
    TStoreChange change(*this);
    Button4Click(sender);
  };
  Button5->OnClick = [this](TObject* sender) {
    TStoreChange change(*this);
    Button5Click(sender);
  };
  Button6->OnClick = [this](TObject* sender) {
    TStoreChange change(*this);
    Button6Click(sender);
  };
  N6->OnClick = [this](TObject* sender) { N6Click(sender); };
  N7->OnClick = [this](TObject* sender) { N7Click(sender); };
  N8->OnClick = [this](TObject* sender) { N8Click(sender); };
  N9->OnClick = [this](TObject* sender) { N9Click(sender); };
  for (const TBox& box : kBoxes) {
    TEdit* edit = this->*box.edit;
    edit->OnKeyDown = [this, edit](TObject*, int& key, TShiftState shift) { EditKeyDown(edit, key, shift); };
  }
}

void TForm1::FormCreate(TObject*) {
  // The picture covers the whole client area; the entry panels wait for
  // "запустить".
  Image1->SetHeight(ClientHeight());
  Image1->SetWidth(ClientWidth());
  Image1->SetLeft(0);
  Image1->SetTop(0);
  Panel1->SetVisible(false);
  Panel2->SetVisible(false);
}

void TForm1::N2Click(TObject*) {
  Panel5->SetVisible(true);
  Panel1->SetVisible(true);
  Panel2->SetVisible(true);
  Image1->SetVisible(false);
  // The working place: right of the grid plot window, below the auto-scaled one.
  SetLeft(Form2->Width() + 1);
  SetWidth(510);
  SetTop(Form3->Height() + 2);
  SetHeight(326);
}

// Hiding first brings the help window to the front even when it is already open.
void TForm1::N4Click(TObject*) {
  Form4->SetVisible(false);
  Form4->SetVisible(true);
  Form4->ListBox1->SetVisible(true);
  Form4->ListBox2->SetVisible(false);
}

void TForm1::N5Click(TObject*) {
  Form4->SetVisible(false);
  Form4->SetVisible(true);
  Form4->ListBox2->SetVisible(true);
  Form4->ListBox1->SetVisible(false);
}

// Each entry button stores every field as soon as its own text converts; a
// refused text ends the handler with what was done so far kept.

void TForm1::N10Click(TObject*) { ShowKeyPoints(); }

void TForm1::N11Click(TObject*) { ShowValueTable(); }

void TForm1::Button6Click(TObject*) {
  Button5->SetEnabled(true);
  PlotParams.Scale = ParseInteger(Edit7->Text());
}

void TForm1::Button5Click(TObject*) {
  PlotParams.XLeft = ParseReal(Edit5->Text());
  PlotParams.XRight = ParseReal(Edit6->Text());
  Button4->SetEnabled(true);
}

void TForm1::Button4Click(TObject*) {
  Button3->SetEnabled(true);
  PlotParams.XStep = ParseReal(Edit4->Text());
}

void TForm1::Button3Click(TObject*) {
  Button2->SetEnabled(true);
  Button1->SetEnabled(true);
  N10->SetEnabled(true);
  N11->SetEnabled(true);
  PlotParams.CoefA = ParseReal(Edit1->Text());
  PlotParams.CoefB = ParseReal(Edit2->Text());
  PlotParams.CoefC = ParseReal(Edit3->Text());
  PlotParams.CoefA3 = ParseReal(Edit8->Text());
  PlotParams.CoefA4 = ParseReal(Edit9->Text());
}

void TForm1::Button1Click(TObject*) {
  ClearGridPlot();
  Form2->Show();
  if (PlotParams.Scale < GridScaleThreshold)
    DrawSparseAxes();
  else
    DrawDottedGrid();
  PlotGridCurve();
  Form1->Show();
}

void TForm1::Button2Click(TObject*) {
  ClearAutoPlot();
  Form3->Show();
  Form1->Show();
  DrawAutoPlot();
}

// --- Exploring -------------------------------------------------------------------

TParamTexts TForm1::BoxTexts() const {
  TParamTexts texts;
  for (const TBox& box : kBoxes) texts.*box.text = (this->*box.edit)->Text();
  return texts;
}

void TForm1::SetBoxTexts(const TParamTexts& texts) {
  for (const TBox& box : kBoxes) (this->*box.edit)->SetText(texts.*box.text);
}

// A field that changed takes the text of its box; the others keep the text
// they were stored from.
void TForm1::NoteChange(const TPlotParams& before, const TParamTexts& beforeTexts, bool allTexts) {
  const TParamTexts live = BoxTexts();
  TParamTexts after = allTexts ? live : storedTexts_;
  bool changed = false;
  for (const TBox& box : kBoxes) {
    if (box.bits(before) == box.bits(PlotParams)) continue;
    changed = true;
    after.*box.text = live.*box.text;
  }
  storedTexts_ = after;
  if (!changed) return;
  undo_.push_back({{before, beforeTexts}, {PlotParams, after}});
  if (undo_.size() > kMaxUndo) undo_.erase(undo_.begin());
  redo_.clear();
}

void TForm1::Restore(const TParamState& state) {
  SetBoxTexts(state.Texts);
  PlotParams = state.Values;
  storedTexts_ = state.Texts;
  RedrawShownPlots();
}

// As presses of the plot buttons, each reporting its own failure.
void TForm1::RedrawShownPlots() {
  if (Form2->Visible()) Button1->Click();
  if (Form3->Visible()) Button2->Click();
}

void TForm1::Undo() {
  if (undo_.empty()) return;
  const TChange change = undo_.back();
  undo_.pop_back();
  redo_.push_back(change);
  Restore(change.Before);
}

void TForm1::Redo() {
  if (redo_.empty()) return;
  const TChange change = redo_.back();
  redo_.pop_back();
  undo_.push_back(change);
  Restore(change.After);
}

void TForm1::N8Click(TObject*) { Undo(); }
void TForm1::N9Click(TObject*) { Redo(); }

// The four entry buttons in order, each field from the file's bits: a text
// typed under another separator still gives the stored value.
void TForm1::TakeParamFile(const TParamFile& file) {
  TStoreChange change(*this, true);
  SetBoxTexts(file.Texts);
  Button5->SetEnabled(true);
  PlotParams.Scale = file.Values.Scale;
  PlotParams.XLeft = file.Values.XLeft;
  PlotParams.XRight = file.Values.XRight;
  Button4->SetEnabled(true);
  Button3->SetEnabled(true);
  PlotParams.XStep = file.Values.XStep;
  Button2->SetEnabled(true);
  Button1->SetEnabled(true);
  N10->SetEnabled(true);
  N11->SetEnabled(true);
  PlotParams.CoefA = file.Values.CoefA;
  PlotParams.CoefB = file.Values.CoefB;
  PlotParams.CoefC = file.Values.CoefC;
  PlotParams.CoefA3 = file.Values.CoefA3;
  PlotParams.CoefA4 = file.Values.CoefA4;
}

void TForm1::OpenParams(const std::string& path) {
  TParamFile file;
  std::string reason;
  if (!ReadParamFile(path, file, reason))
    throw Exception("Параметры не открыты из файла «" + path + "»: " + reason);
  // The boxes are to be seen.
  if (Image1->Visible()) N2Click(nullptr);
  TakeParamFile(file);
  RedrawShownPlots();
}

void TForm1::SaveParams(const std::string& path) {
  const std::string bytes = FormatParamFile({PlotParams, BoxTexts()});
  std::string reason;
  int error = 0;
  if (bytes.size() > kParamFileMaxBytes) {
    reason = "тексты полей длиннее, чем файл параметров может вместить";
  } else if (WriteFileSafely(path, bytes, error)) {
    return;
  } else {
    reason = SystemReason(error);
  }
  throw Exception("Параметры не сохранены в файл «" + path + "»: " + reason);
}

void TForm1::N6Click(TObject*) {
  std::string path;
  if (AskFileName(this, {false, "Открыть параметры", kParamFilter, "polyplot", ""}, path)) OpenParams(path);
}

void TForm1::N7Click(TObject*) {
  std::string path;
  if (AskFileName(this, {true, "Сохранить параметры", kParamFilter, "polyplot", "параметры.polyplot"}, path))
    SaveParams(path);
}

TButton* TForm1::GroupButton(const TEdit* edit) const {
  if (edit == Edit7) return Button6;
  if (edit == Edit5 || edit == Edit6) return Button5;
  if (edit == Edit4) return Button4;
  return Button3;
}

void TForm1::EditKeyDown(TEdit* Edit, int& Key, TShiftState Shift) {
  if ((Key != vkUp && Key != vkDown) || Shift.Ctrl || Shift.Alt || !GroupButton(Edit)->Enabled()) return;
  const int direction = Key == vkUp ? 1 : -1;
  if (StepValue(Edit, direction)) Key = 0;
}

bool TForm1::StepValue(TEdit* edit, int direction) {
  std::string text;
  if (!StepDecimalText(edit->Text(), direction, text)) return false;
  // A text its button would refuse stays out of the box.
  if (edit == Edit7)
    (void)ParseInteger(text);
  else
    (void)ParseReal(text);
  edit->SetText(text);
  GroupButton(edit)->Click();
  RedrawShownPlots();
  return true;
}

void TForm1::ZoomGrid(int steps) {
  const std::int64_t scale = std::clamp<std::int64_t>(std::int64_t{PlotParams.Scale} + steps, 1, INT32_MAX);
  if (scale == PlotParams.Scale) return;
  Edit7->SetText(std::to_string(scale));
  Button6->Click();
  Button1->Click();
}

void TForm1::SetArgumentRange(const std::string& left, const std::string& right) {
  Edit5->SetText(left);
  Edit6->SetText(right);
  Button5->Click();
  Button2->Click();
}

bool OpenParamFileAtStart(const std::string& path, std::string& reason) {
  TParamFile file;
  if (!ReadParamFile(path, file, reason)) return false;
  Form1->N2Click(nullptr);
  Form1->TakeParamFile(file);
  return true;
}
