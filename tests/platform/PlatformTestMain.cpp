#include "tests/platform/PlatformTest.h"

TForm* MakeForm(int left, int top, int width, int height, TColor color) {
  TForm* form = nullptr;
  Application->CreateForm(form);
  form->SetBounds(left, top, width, height);
  form->SetColor(color);
  return form;
}

int main(int argc, char** argv) {
  // The layer is given its words by the program; these are the program's.
  TTypesTexts texts;
  texts.noMemoryForPicture = [](long long w, long long h) {
    return "Не хватает памяти для рисунка " + std::to_string(w) + "\u00D7" + std::to_string(h);
  };
  SetTypesTexts(std::move(texts));
  return RunOffscreenTests(argc, argv);
}
