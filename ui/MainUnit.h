#pragma once
// The control panel: title picture, main menu, entry panels and buttons.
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
  TMenuItem* N6;
  TMenuItem* N7;

  void FormCreate(TObject* Sender);
  void N2Click(TObject* Sender);
  void N4Click(TObject* Sender);
  void N5Click(TObject* Sender);
  void N6Click(TObject* Sender);
  void N7Click(TObject* Sender);
  void Button6Click(TObject* Sender);
  void Button5Click(TObject* Sender);
  void Button4Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button1Click(TObject* Sender);
  void Button2Click(TObject* Sender);
};

extern TForm1* Form1;
