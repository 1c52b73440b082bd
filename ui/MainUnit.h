#pragma once
// The control panel: title picture, main menu, entry panels and buttons;
// the parameters explored with keys and mouse, undone and redone, saved and
// opened.
#include <cstddef>
#include <string>
#include <vector>

#include "model/ParamFile.h"
#include "platform/Forms.h"
#include "platform/Menus.h"

class TForm1 : public TForm {
 public:
  TForm1();

  TImage* Image1;
  TPanel* Panel1;
  TLabel* Label1;
  TLabel* Label2;
  TLabel* Label3;
  TButton* Button1;
  TButton* Button2;
  TEdit* Edit1;
  TEdit* Edit2;
  TEdit* Edit3;
  TButton* Button3;
  TPanel* Panel2;
  TPanel* Panel3;
  TEdit* Edit4;
  TButton* Button4;
  TEdit* Edit5;
  TEdit* Edit6;
  TButton* Button5;
  TPanel* Panel4;
  TButton* Button6;
  TEdit* Edit7;
  TPanel* Panel5;
  TLabel* Label4;
  TLabel* Label5;
  TEdit* Edit8;
  TEdit* Edit9;

  TMainMenu* MainMenu1;
  TMenuItem* N1;
  TMenuItem* N2;
  TMenuItem* N3;
  TMenuItem* N4;
  TMenuItem* N5;
  TMenuItem* N6;  // "открыть параметры…"
  TMenuItem* N7;  // "сохранить параметры…"
  TMenuItem* N8;  // "отменить", Ctrl+Z
  TMenuItem* N9;  // "повторить", Ctrl+Shift+Z
  TMenuItem* N10;  // "ключевые точки"
  TMenuItem* N11;  // "таблица значений"

  void FormCreate(TObject* Sender);
  void N2Click(TObject* Sender);
  void N4Click(TObject* Sender);
  void N5Click(TObject* Sender);
  void N10Click(TObject* Sender);
  void N11Click(TObject* Sender);
  void Button6Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
  void N6Click(TObject* Sender);
  void N7Click(TObject* Sender);
  void N8Click(TObject* Sender);
  void N9Click(TObject* Sender);
  void EditKeyDown(TEdit* Edit, int& Key, TShiftState Shift);

  // Exploring goes through the stored parameters: each of these writes the
  // boxes and stores as the group's button would, then draws as a press of
  // the plot buttons would. Failures are thrown, as a button's are.

  // Reads a parameter file into the boxes and the store, as the four entry
  // buttons would in order; the shown plot windows follow. A file that is
  // refused changes nothing (Exception with the reason).
  void OpenParams(const std::string& path);
  // A read file into the boxes and the store, as OpenParams takes it, no
  // window drawn.
  void TakeParamFile(const TParamFile& file);
  // The stored values and the boxes' texts into a parameter file.
  void SaveParams(const std::string& path);
  // The last change of the store undone or redone, boxes and store
  // together; the shown plot windows follow. Nothing to undo does nothing.
  void Undo();
  void Redo();
  // The box's number one unit of its last digit up (direction > 0) or down,
  // stored by its group's button; false for a text that is no number in
  // digits (nothing changes then).
  bool StepValue(TEdit* edit, int direction);
  // The scale changed by `steps` (at least 1), stored as "масштаб" would,
  // drawn as "вариант1" would.
  void ZoomGrid(int steps);
  // The bounds' texts stored as their button would, drawn as "вариант2" would.
  void SetArgumentRange(const std::string& left, const std::string& right);

  // The stored parameters with the texts that go with them.
  struct TParamState {
    TPlotParams Values;
    TParamTexts Texts;
  };
  std::size_t UndoCount() const { return undo_.size(); }
  std::size_t RedoCount() const { return redo_.size(); }
  // The boxes' texts as they stand.
  TParamTexts BoxTexts() const;

  // No more changes than these are kept for undo.
  static constexpr std::size_t kMaxUndo = 1000;

 private:
  class TStoreChange;
  void SetBoxTexts(const TParamTexts& texts);
  void NoteChange(const TPlotParams& before, const TParamTexts& beforeTexts, bool allTexts);
  void Restore(const TParamState& state);
  void RedrawShownPlots();
  TButton* GroupButton(const TEdit* edit) const;

  struct TChange {
    TParamState Before, After;
  };
  std::vector<TChange> undo_, redo_;
  // The texts the stored values were taken from (the initial texts at start).
  TParamTexts storedTexts_;
};

// Opens a parameter file at start-up, before the message loop: the control
// panel goes past the title stage (as "запустить") and takes the file as
// "открыть параметры…" would. False, with the reason in Russian, for a file
// that is refused; then nothing has changed.
bool OpenParamFileAtStart(const std::string& path, std::string& reason);

extern TForm1* Form1;

// The control panel's title picture, a resource built into the program.
inline constexpr const char* kTitlePicture = ":/polyplot/title.bmp";
