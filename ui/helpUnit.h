#pragma once
// The help window: the help text or the author credits.
#include <string>
#include <vector>

#include "platform/Forms.h"

class TForm4 : public TForm {
 public:
  TForm4();
  TListBox* ListBox1;
  TListBox* ListBox2;
};

// What the two lists show, line by line.
const std::vector<std::string>& HelpLines();
const std::vector<std::string>& CreditLines();

extern TForm4* Form4;
