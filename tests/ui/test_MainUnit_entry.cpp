// TForm1's four entry buttons (Button6Click .. Button3Click): what each
// stores, what each enables, and what a refused text leaves behind.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/DoubleBits.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

namespace {

std::uint64_t BitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }

// The store field by field, Scale first, then the doubles as bit patterns.
struct TStore {
  std::int32_t Scale;
  std::uint64_t XLeft, XRight, XStep, CoefA, CoefB, CoefC, CoefA3, CoefA4;
  bool operator==(const TStore&) const = default;
};

TStore StoreOf(const TPlotParams& p) {
  return {p.Scale, BitsOf(p.XLeft), BitsOf(p.XRight), BitsOf(p.XStep), BitsOf(p.CoefA),
          BitsOf(p.CoefB), BitsOf(p.CoefC), BitsOf(p.CoefA3), BitsOf(p.CoefA4)};
}

void PrintTo(const TStore& s, std::ostream* os) {
  const auto d = [](std::uint64_t bits) { return DescribeDouble(std::bit_cast<double>(bits)); };
  *os << "{Scale " << s.Scale << ", XLeft " << d(s.XLeft) << ", XRight " << d(s.XRight) << ", XStep "
      << d(s.XStep) << ", a " << d(s.CoefA) << ", b " << d(s.CoefB) << ", c " << d(s.CoefC) << ", a3 "
      << d(s.CoefA3) << ", a4 " << d(s.CoefA4) << "}";
}

// Button1 .. Button6.
using TEnabled = std::vector<bool>;
TEnabled EnabledButtons() {
  const TForm1* f = Form1;
  return {f->Button1->Enabled(), f->Button2->Enabled(), f->Button3->Enabled(),
          f->Button4->Enabled(), f->Button5->Enabled(), f->Button6->Enabled()};
}
void SetEnabledButtons(const TEnabled& e) {
  TForm1* f = Form1;
  TButton* buttons[] = {f->Button1, f->Button2, f->Button3, f->Button4, f->Button5, f->Button6};
  for (int i = 0; i < 6; ++i) buttons[i]->SetEnabled(e[i]);
}

// The control panel after "запустить", under the comma: only "масштаб" is
// available.
class EntryButtonsTest : public TControlPanelTest {
 protected:
  void SetUp() override {
    TControlPanelTest::SetUp();
    Form1->N2->Click();
    ProcessEvents();
    SetDecimalSeparator(U',');
    ASSERT_EQ(EnabledButtons(), (TEnabled{false, false, false, false, false, true}));
    Reports().Clear();
  }

  static void Press(TButton* button) {
    ASSERT_TRUE(button->Enabled());
    button->Click();
    ProcessEvents();
  }
};

}  // namespace

TEST_F(EntryButtonsTest, InitialTextsUnderTheCommaStoreEverything) {
  TForm1* f = Form1;
  Press(f->Button6);
  EXPECT_EQ(EnabledButtons(), (TEnabled{false, false, false, false, true, true}));
  Press(f->Button5);
  EXPECT_EQ(EnabledButtons(), (TEnabled{false, false, false, true, true, true}));
  Press(f->Button4);
  EXPECT_EQ(EnabledButtons(), (TEnabled{false, false, true, true, true, true}));
  Press(f->Button3);
  EXPECT_EQ(EnabledButtons(), (TEnabled{true, true, true, true, true, true}));

  EXPECT_TRUE(Reports().Texts.empty());
  EXPECT_EQ(StoreOf(PlotParams),
            (TStore{16, BitsOf(-4.0), BitsOf(4.0), BitsOf(0.001), BitsOf(1.0), BitsOf(1.0), BitsOf(1.0), BitsOf(0.0), BitsOf(0.0)}));
  // Storing draws nothing and shows no window.
  EXPECT_FALSE(Form2->Visible());
  EXPECT_FALSE(Form3->Visible());
}

TEST_F(EntryButtonsTest, RefusedTextEndsTheHandlerAndKeepsWhatWasDone) {
  TForm1* f = Form1;
  // Values a press cannot produce from the texts below, so that a kept field
  // is told apart from a stored one.
  const TPlotParams earlier{7, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
  // The texts that convert: each different from the earlier value.
  struct TText {
    TEdit* Edit;
    const char* Text;
  };
  const std::vector<TText> good = {{f->Edit7, "16"}, {f->Edit5, "-4"}, {f->Edit6, "4"},
                                   {f->Edit4, "0,001"}, {f->Edit1, "2"}, {f->Edit2, "3"},
                                   {f->Edit3, "5"}, {f->Edit8, "-7"}, {f->Edit9, "11"}};
  struct Row {
    const char* Name;
    TButton* Button;
    TEdit* Refused;
    std::string Text;
    TEnabled Before;
    TStore After;
    TEnabled EnabledAfter;
    std::string Message;
  };
  const TStore kept = StoreOf(earlier);
  auto with = [&](auto change) {
    TStore s = kept;
    change(s);
    return s;
  };
  const Row rows[] = {
      {"scale refused", f->Button6, f->Edit7, "abc", {false, false, false, false, false, true}, kept,
       {false, false, false, false, true, true}, "'abc' is not a valid integer value."},
      {"scale with a trailing blank", f->Button6, f->Edit7, "16 ", {false, false, false, false, false, true}, kept,
       {false, false, false, false, true, true}, "'16 ' is not a valid integer value."},
      {"left bound refused", f->Button5, f->Edit5, "", {false, false, false, false, true, true}, kept,
       {false, false, false, false, true, true}, "'' is not a valid floating point value."},
      {"right bound refused", f->Button5, f->Edit6, "x", {false, false, false, false, true, true},
       with([](TStore& s) { s.XLeft = BitsOf(-4.0); }), {false, false, false, false, true, true},
       "'x' is not a valid floating point value."},
      {"step with a full stop", f->Button4, f->Edit4, "0.001", {false, false, false, true, true, true}, kept,
       {false, false, true, true, true, true}, "'0.001' is not a valid floating point value."},
      {"a refused", f->Button3, f->Edit1, "1 000", {false, false, true, true, true, true}, kept,
       {true, true, true, true, true, true}, "'1 000' is not a valid floating point value."},
      {"b refused", f->Button3, f->Edit2, "-", {false, false, true, true, true, true},
       with([](TStore& s) { s.CoefA = BitsOf(2.0); }), {true, true, true, true, true, true},
       "'-' is not a valid floating point value."},
      {"c refused", f->Button3, f->Edit3, "1E5000", {false, false, true, true, true, true},
       with([](TStore& s) {
         s.CoefA = BitsOf(2.0);
         s.CoefB = BitsOf(3.0);
       }),
       {true, true, true, true, true, true}, "'1E5000' is not a valid floating point value."},
      {"a3 beyond the double range", f->Button3, f->Edit8, "1E500", {false, false, true, true, true, true},
       with([](TStore& s) {
         s.CoefA = BitsOf(2.0);
         s.CoefB = BitsOf(3.0);
         s.CoefC = BitsOf(5.0);
       }),
       {true, true, true, true, true, true}, "Floating point overflow."},
      {"a4 refused", f->Button3, f->Edit9, "а4", {false, false, true, true, true, true},
       with([](TStore& s) {
         s.CoefA = BitsOf(2.0);
         s.CoefB = BitsOf(3.0);
         s.CoefC = BitsOf(5.0);
         s.CoefA3 = BitsOf(-7.0);
       }),
       {true, true, true, true, true, true}, "'а4' is not a valid floating point value."},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Name);
    PlotParams = earlier;
    for (const TText& t : good) t.Edit->SetText(t.Text);
    r.Refused->SetText(r.Text);
    SetEnabledButtons(r.Before);
    Reports().Clear();

    r.Button->Click();
    ProcessEvents();

    EXPECT_EQ(StoreOf(PlotParams), r.After);
    EXPECT_EQ(EnabledButtons(), r.EnabledAfter);
    ASSERT_EQ(Reports().Texts.size(), 1u);
    EXPECT_EQ(Reports().Texts[0], r.Message);
    EXPECT_EQ(Reports().Captions[0], Application->Title);
    EXPECT_EQ(r.Refused->Text(), r.Text);
    Reports().Clear();
  }
}

TEST_F(EntryButtonsTest, FullStopSeparatorRefusesTheInitialStep) {
  TForm1* f = Form1;
  SetDecimalSeparator(U'.');
  SetEnabledButtons({false, false, false, true, true, true});
  Press(f->Button4);
  ASSERT_EQ(Reports().Texts.size(), 1u);
  EXPECT_EQ(Reports().Texts[0], "'0,001' is not a valid floating point value.");
  EXPECT_TRUE(f->Button3->Enabled());
  EXPECT_EQ(Bits(PlotParams.XStep), Bits(0.0));

  // Mended for the full stop, the same button stores it.
  f->Edit4->SetText("0.001");
  Reports().Clear();
  Press(f->Button4);
  EXPECT_TRUE(Reports().Texts.empty());
  EXPECT_EQ(Bits(PlotParams.XStep), Bits(0.001));
}

TEST_F(EntryButtonsTest, PressingAgainOverwritesOnlyItsOwnFields) {
  TForm1* f = Form1;
  EnterAll();
  ASSERT_TRUE(Reports().Texts.empty());
  const TStore full = StoreOf(PlotParams);
  const TEnabled all{true, true, true, true, true, true};

  // A text changed but not confirmed changes nothing.
  f->Edit5->SetText("-10");
  f->Edit1->SetText("3");
  ProcessEvents();
  EXPECT_EQ(StoreOf(PlotParams), full);

  f->Edit7->SetText("40");
  Press(f->Button6);
  TStore expected = full;
  expected.Scale = 40;
  EXPECT_EQ(StoreOf(PlotParams), expected);
  EXPECT_EQ(EnabledButtons(), all);

  // The same press twice stores the same values again.
  Press(f->Button4);
  Press(f->Button4);
  EXPECT_EQ(StoreOf(PlotParams), expected);

  Press(f->Button5);
  expected.XLeft = BitsOf(-10.0);
  EXPECT_EQ(StoreOf(PlotParams), expected);
  EXPECT_EQ(EnabledButtons(), all);
  EXPECT_TRUE(Reports().Texts.empty());
}

TEST_F(EntryButtonsTest, RefusedBoundKeepsTheStepButtonDisabled) {
  TForm1* f = Form1;
  Press(f->Button6);
  f->Edit5->SetText("1");
  f->Edit6->SetText("x");
  Press(f->Button5);
  EXPECT_EQ(Bits(PlotParams.XLeft), Bits(1.0));
  EXPECT_EQ(Bits(PlotParams.XRight), Bits(0.0));
  EXPECT_FALSE(f->Button4->Enabled());
  ASSERT_EQ(Reports().Texts.size(), 1u);

  // Mended, the same button completes and opens the next step.
  f->Edit6->SetText("4");
  Press(f->Button5);
  EXPECT_EQ(Bits(PlotParams.XRight), Bits(4.0));
  EXPECT_TRUE(f->Button4->Enabled());
  EXPECT_EQ(Reports().Texts.size(), 1u);
  Reports().Clear();
}

// The plot buttons show their window and leave the control panel in front.
// The pictures themselves belong to the plot windows' own tests.
TEST_F(EntryButtonsTest, PlotButtonsShowTheirWindowBehindThePanel) {
  TForm1* f = Form1;
  EnterAll();
  Press(f->Button1);
  EXPECT_TRUE(Form2->Visible());
  EXPECT_TRUE(Form1->InFront());
  Press(f->Button2);
  EXPECT_TRUE(Form3->Visible());
  EXPECT_TRUE(Form1->InFront());
  EXPECT_TRUE(Reports().Texts.empty());
  Form2->Close();
  Form3->Close();
  ProcessEvents();
}
