// The table of values: opened from the control panel once coefficients are
// stored, its rows the walk's points and values bit for bit as the exact
// reference computes them, following the store, copied and written as CSV.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "tests/support/ExactReference.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ScratchDir.h"
#include "ui/MainUnit.h"
#include "ui/TableUnit.h"

namespace {

class ValueTableWindowTest : public TEntryStageTest {
 protected:
  static std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }
};

TEST_F(ValueTableWindowTest, OpensOnceCoefficientsAreStoredWithTheWalksRows) {
  EXPECT_FALSE(Form1->N11->Enabled());
  Form1->N11->Click();
  EXPECT_EQ(TableForm, nullptr) << "no table before the coefficients";
  EnterAll();
  ASSERT_TRUE(Form1->N11->Enabled());
  Form1->N11->Click();
  ProcessEvents();
  ASSERT_NE(TableForm, nullptr);
  EXPECT_TRUE(TableForm->Visible());
  ASSERT_EQ(TableForm->Table->RowCount(), 8001u);
  EXPECT_EQ(TableForm->Status->Caption(), "точек: 8001");

  const ref::TWalk walk = ref::Walk(-4, 4, 0.001);
  ASSERT_EQ(walk.xs.size(), 8001u);
  for (const std::uint64_t k : {0u, 1u, 3999u, 4000u, 7999u, 8000u}) {
    SCOPED_TRACE(k);
    TableForm->Table->SelectRows(k, k);
    const std::string line = TableForm->Table->SelectedText();
    const std::size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
    ASSERT_NE(tab2, std::string::npos) << line;
    EXPECT_EQ(line.substr(0, tab1), std::to_string(k + 1));
    // The window's 17 digits read back to the bits the plots computed.
    EXPECT_EQ(Bits(ParseReal(line.substr(tab1 + 1, tab2 - tab1 - 1))), Bits(walk.xs[k]));
    const std::optional<double> y = ref::PolyValue(walk.xs[k], {1, 1, 1, 0, 0});
    EXPECT_EQ(Bits(ParseReal(line.substr(tab2 + 1, line.size() - tab2 - 2))), Bits(*y));
  }
  TableForm->Table->SelectRows(0, 1);
  EXPECT_EQ(TableForm->Table->SelectedText(), "1\t-4\t13\n2\t-3,999\t12,993001000000001\n");
}

TEST_F(ValueTableWindowTest, FollowsTheStoreAndSaysWhatEndsIt) {
  EnterAll();
  Form1->N11->Click();
  ProcessEvents();
  ASSERT_EQ(TableForm->Table->RowCount(), 8001u);
  Form1->Edit4->SetText("0,5");
  Press(Form1->Button4);
  EXPECT_EQ(TableForm->Table->RowCount(), 16u);

  // A walk the plots refuse: their message, no rows.
  Form1->Edit4->SetText("0");
  Press(Form1->Button4);
  EXPECT_EQ(TableForm->Table->RowCount(), 0u);
  EXPECT_EQ(TableForm->Status->Caption(), "Шаг аргумента должен быть больше нуля. Введите положительный шаг аргумента.");

  // Values that overflow from the third point on: the rows before it.
  Form1->Edit4->SetText("1E76");
  Form1->Edit5->SetText("1E76");
  Form1->Edit6->SetText("1E80");
  Form1->Edit9->SetText("1");
  Press(Form1->Button5);
  Press(Form1->Button4);
  Press(Form1->Button3);
  const TValueTable table(PlotParams);
  ASSERT_LT(table.GoodRows(), table.Count());
  EXPECT_EQ(TableForm->Table->RowCount(), table.GoodRows());
  EXPECT_EQ(TableForm->Status->Caption(), "точек: " + std::to_string(table.GoodRows()) + "; в точке " +
                                              std::to_string(table.GoodRows() + 1) + " Floating point overflow.");
  const std::string csv = ValueTableCsv(table);
  EXPECT_EQ(csv.rfind("n,x,y\n1,1e+76,1.0000000000000002e+304\n2,", 0), 0u) << csv.substr(0, 80);
  EXPECT_EQ(static_cast<std::uint64_t>(std::count(csv.begin(), csv.end(), '\n')), table.GoodRows() + 1);
}

// "сохранить CSV…" writes the table by the program's file rules; a name
// that cannot be written is said in one report and leaves nothing.
TEST_F(ValueTableWindowTest, SavesTheTableAsCsv) {
  Form1->Edit4->SetText("0,5");
  EnterAll();
  Form1->N11->Click();
  ProcessEvents();
  ScratchDir dir;
  const std::string file = (dir.path() / "t.csv").string();
  SetFileNameSource([&](const TFileQuestion& question, std::string& path) {
    EXPECT_TRUE(question.Save);
    path = file;
    return true;
  });
  TableForm->NSave->Click();
  ProcessEvents();
  std::ifstream in(file);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(written, ValueTableCsv(TValueTable(PlotParams)));
  EXPECT_EQ(written.substr(0, 15), "n,x,y\n1,-4,13\n2");
  EXPECT_TRUE(Reports().Texts.empty());

  SetFileNameSource([&](const TFileQuestion&, std::string& path) {
    path = (dir.path() / "missing" / "t.csv").string();
    return true;
  });
  TableForm->NSave->Click();
  ProcessEvents();
  SetFileNameSource({});
  ASSERT_EQ(Reports().Texts.size(), 1u);
  EXPECT_NE(Reports().Texts.front().find("Нет такого файла или каталога"), std::string::npos) << Reports().Texts.front();
  Reports().Clear();
}

}  // namespace
