#include "tests/platform/PlatformTest.h"

TForm* MakeForm(int left, int top, int width, int height, TColor color) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(left, top, width, height);
  form->SetColor(color);
  return form;
}

int main(int argc, char** argv) { return RunOffscreenTests(argc, argv); }
