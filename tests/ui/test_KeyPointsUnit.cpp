// The key points window: opened from the control panel once coefficients
// are stored, its numbers those of the exact computation in the program's
// format, following the store.
#include <gtest/gtest.h>

#include <string>

#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "platform/Application.h"
#include "tests/support/GuiTest.h"
#include "ui/KeyPointsUnit.h"
#include "ui/MainUnit.h"

namespace {

using KeyPointsWindowTest = TEntryStageTest;

bool Has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

TEST_F(KeyPointsWindowTest, TheInitialMinimumUnderTheCommaAndTheStoreFollowed) {
  EXPECT_FALSE(Form1->N10->Enabled());
  EnterAll();
  ASSERT_TRUE(Form1->N10->Enabled());
  Form1->N10->Click();
  ProcessEvents();
  ASSERT_NE(KeyPointsForm, nullptr);
  EXPECT_TRUE(KeyPointsForm->Visible());
  const std::string text = KeyPointsForm->Text->Text() + "\n";
  EXPECT_TRUE(Has(text, "Минимум: x = -0,5; y = 0,75")) << text;
  EXPECT_TRUE(Has(text, "Наименьшее значение: y = 0,75 при x = -0,5")) << text;
  EXPECT_TRUE(Has(text, "Наибольшее значение: y = 21 при x = 4")) << text;

  // x³ − 2x on [0; 2]: the minimum at √(2/3), every digit right.
  Form1->Edit5->SetText("0");
  Form1->Edit6->SetText("2");
  Press(Form1->Button5);
  for (auto [edit, value] : {std::pair{Form1->Edit1, "0"}, {Form1->Edit2, "-2"}, {Form1->Edit3, "0"},
                             {Form1->Edit8, "1"}, {Form1->Edit9, "0"}})
    edit->SetText(value);
  Press(Form1->Button3);
  const std::string cubic = KeyPointsForm->Text->Text() + "\n";
  EXPECT_TRUE(Has(cubic, "Минимум: x = 0,816496580927726; y = -1,08866210790363")) << cubic;
  EXPECT_TRUE(Reports().Texts.empty());
}

}  // namespace
