#pragma once
// The help window: the help text or the author credits.
#include "platform/Forms.h"

class TForm4 : public TForm {
 public:
  TForm4();
  TListBox* ListBox1;
  TListBox* ListBox2;
};

extern TForm4* Form4;
