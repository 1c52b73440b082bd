// The dispatcher: every handler's failure reaches the error report, paint
// failures after the paint and only once while nothing has changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Errors.h"
#include "model/FunctionModel.h"
#include "platform/Dispatch.h"
#include "tests/platform/PlatformTest.h"

namespace {

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (form_ == nullptr) {
      form_ = MakeForm(0, 0, 208, 177);
      button_ = new TButton(form_);
      form_->Show();
      ProcessEvents();
    }
    // As the program keys failures: on the stored parameters (here the one
    // the tests change).
    SetFailureKey([] { return TFailureKey{std::bit_cast<std::uint64_t>(PlotParams.CoefA)}; });
    SetUnknownErrorMessage("Неизвестная ошибка");
    form_->OnPaint = nullptr;
    button_->OnClick = nullptr;
    ProcessEvents();
    Reports().Clear();
  }
  static TForm* form_;
  static TButton* button_;
};

TForm* DispatchTest::form_ = nullptr;
TButton* DispatchTest::button_ = nullptr;

struct ErrorCase {
  const char* name;
  void (*raise)();
  std::string text;
};

TEST_F(DispatchTest, AClickFailureIsReportedOnceWithItsFullStopAndTheTitle) {
  const std::vector<ErrorCase> cases = {
      {"conversion", [] { throw EConvertError("'abc' is not a valid integer value"); },
       "'abc' is not a valid integer value."},
      {"overflow", [] { throw EOverflow(); }, "Floating point overflow."},
      {"refused", [] { throw ERefusedParams("Слишком много точек!"); }, "Слишком много точек!"},
      {"empty message", [] { throw Exception(""); }, ""},
      {"standard exception", [] { throw std::runtime_error("boom"); }, "boom."},
      {"anything else", [] { throw 42; }, "Неизвестная ошибка."},
  };
  ASSERT_FALSE(Application->Title.empty());
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    Reports().Clear();
    bool after = false;
    button_->OnClick = [&](TObject*) {
      row.raise();
      after = true;
    };
    button_->Click();
    EXPECT_FALSE(after) << "the handler ends at the error";
    ASSERT_EQ(Reports().Texts.size(), 1u);
    EXPECT_EQ(Reports().Texts[0], row.text);
    EXPECT_EQ(Reports().Captions[0], Application->Title);
    ProcessEvents();
    EXPECT_EQ(Reports().Texts.size(), 1u);
  }
  // The program goes on: the next click runs normally.
  int clicks = 0;
  button_->OnClick = [&](TObject*) { ++clicks; };
  button_->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(DispatchTest, ReportErrorShowsTheMessageWithItsFullStop) {
  ReportError(EConvertError("'abc' is not a valid integer value"));
  ReportError(std::runtime_error("done."));
  EXPECT_EQ(Reports().Texts,
            (std::vector<std::string>{"'abc' is not a valid integer value.", "done."}));
  EXPECT_EQ(Reports().Captions[1], Application->Title);
}

TEST_F(DispatchTest, APaintFailureIsReportedAfterThePaintHasReturned) {
  std::size_t reportsInside = 99;
  form_->OnPaint = [&](TObject*) {
    reportsInside = Reports().Texts.size();
    throw EZeroDivide();
  };
  form_->Invalidate();
  ProcessEvents();
  EXPECT_EQ(reportsInside, 0u);
  EXPECT_EQ(Reports().Texts, (std::vector<std::string>{"Floating point division by zero."}));
}

TEST_F(DispatchTest, APaintThatKeepsFailingIsReportedOnceUntilSomethingChanges) {
  bool fail = true;
  int paints = 0;
  form_->OnPaint = [&](TObject*) {
    ++paints;
    form_->Canvas()->SetPixel(0, 0, clRed);
    if (fail) throw EOverflow();
  };
  for (int i = 0; i < 5; ++i) {
    form_->Invalidate(TRect{i, i, i + 10, i + 10});
    ProcessEvents();
  }
  EXPECT_EQ(paints, 5);
  EXPECT_EQ(Reports().Texts.size(), 1u);

  // A command that changes no parameter (opening help, say) re-arms nothing.
  button_->OnClick = [](TObject*) {};
  button_->Click();
  form_->Invalidate();
  ProcessEvents();
  EXPECT_EQ(Reports().Texts.size(), 1u);

  // A changed parameter may change the failure: the next one is reported.
  const TPlotParams saved = PlotParams;
  button_->OnClick = [](TObject*) { PlotParams.CoefA = PlotParams.CoefA + 1; };
  button_->Click();
  form_->Invalidate();
  ProcessEvents();
  form_->Invalidate();
  ProcessEvents();
  PlotParams = saved;
  EXPECT_EQ(Reports().Texts.size(), 2u);
  // Back to the first parameters: they are not those of the last report.
  form_->Invalidate();
  ProcessEvents();
  EXPECT_EQ(Reports().Texts.size(), 3u);
  Reports().Clear();
  for (int i = 0; i < 3; ++i) {
    form_->Invalidate();
    ProcessEvents();
  }
  EXPECT_TRUE(Reports().Texts.empty());

  // A paint that succeeds clears the memory too.
  fail = false;
  form_->Invalidate();
  ProcessEvents();
  EXPECT_TRUE(Reports().Texts.empty());
  fail = true;
  form_->Invalidate();
  ProcessEvents();
  EXPECT_EQ(Reports().Texts.size(), 1u);

  // Another message is another failure.
  form_->OnPaint = [](TObject*) { throw EInvalidOp(); };
  form_->Invalidate();
  ProcessEvents();
  ASSERT_EQ(Reports().Texts.size(), 2u);
  EXPECT_EQ(Reports().Texts[1], "Invalid floating point operation.");
}

TEST_F(DispatchTest, AClickFailureAndThePaintAfterItFailingAlikeGiveOneReport) {
  // As a plot button: draws on the window, fails; the paint that follows
  // the show fails the same way.
  TForm* plot = MakeForm(300, 0, 108, 127);
  plot->OnPaint = [&](TObject*) {
    plot->Canvas()->SetPixel(1, 1, clRed);
    throw EOverflow();
  };
  button_->OnClick = [&](TObject*) {
    plot->Canvas()->FillRect(TRect{0, 0, 100, 100});
    plot->Show();
    plot->Canvas()->SetPixel(2, 2, clRed);
    throw EOverflow();
  };
  button_->Click();
  ProcessEvents();
  EXPECT_EQ(Reports().Texts, (std::vector<std::string>{"Floating point overflow."}));
  plot->Invalidate();
  ProcessEvents();
  EXPECT_EQ(Reports().Texts.size(), 1u);
  // Pressed again: reported again, still once.
  button_->Click();
  ProcessEvents();
  EXPECT_EQ(Reports().Texts.size(), 2u);
  plot->OnPaint = nullptr;
  plot->Hide();
}

TEST_F(DispatchTest, AResizeFailureIsReportedOnceAndThePaintStillRuns) {
  TForm* f = MakeForm(500, 0, 108, 127);
  f->Show();
  ProcessEvents();
  int paints = 0;
  f->OnResize = [](TObject*) { throw EOverflow(); };
  f->OnPaint = [&](TObject*) { ++paints; };
  f->SetWidth(150);
  EXPECT_TRUE(Reports().Texts.empty()) << "not while the resize runs";
  ProcessEvents();
  EXPECT_EQ(Reports().Texts.size(), 1u);
  EXPECT_EQ(paints, 1);
  f->OnResize = nullptr;
  f->OnPaint = nullptr;
  f->Hide();
}

TEST_F(DispatchTest, ACreationHandlerFailureIsReported) {
  TForm* f = new TForm();
  f->OnCreate = [](TObject*) { throw EConvertError("'x' is not a valid integer value"); };
  f->DoCreate();
  EXPECT_EQ(Reports().Texts, (std::vector<std::string>{"'x' is not a valid integer value."}));
  delete f;
}

TEST_F(DispatchTest, AReportRaisedWhileABoxIsOpenWaitsAndADuplicateIsDropped) {
  // Two failing windows; the box of the first stays open while events run,
  // as its modal loop lets them.
  TForm* a = MakeForm(0, 300, 108, 127);
  TForm* b = MakeForm(200, 300, 108, 127);
  a->OnPaint = [](TObject*) { throw EOverflow(); };
  b->OnPaint = [](TObject*) { throw EZeroDivide(); };
  a->Show();
  b->Show();
  std::vector<std::string> order;
  int depth = 0, deepest = 0;
  SetReportSink([&](const std::string&, const std::string& text) {
    ++depth;
    deepest = std::max(deepest, depth);
    order.push_back(text);
    if (order.size() == 1) {
      // Inside the first box: both windows repaint (a's failure is the same
      // as the one on the screen, b's is new), and a command fails.
      a->Invalidate();
      b->Invalidate();
      ProcessEvents();
      ReportError(EInvalidOp());
      ProcessEvents();
    }
    --depth;
  });
  ProcessEvents();
  SetReportSink([](const std::string& caption, const std::string& text) {
    Reports().Captions.push_back(caption);
    Reports().Texts.push_back(text);
  });
  EXPECT_EQ(deepest, 1) << "never two boxes at once";
  EXPECT_EQ(order, (std::vector<std::string>{"Floating point overflow.", "Floating point division by zero.",
                                             "Invalid floating point operation."}));
  a->OnPaint = nullptr;
  b->OnPaint = nullptr;
  a->Hide();
  b->Hide();
  ProcessEvents();
}

TEST(BoxText, ALongRefusedTextIsCutAtCharacterBoundaries) {
  const std::string tail = "' is not a valid floating point value.";
  std::string digits60, digits20;
  for (int i = 0; i < 60; ++i) digits60 += static_cast<char>('0' + i % 10);
  for (int i = 0; i < 20; ++i) digits20 += static_cast<char>('a' + i);
  std::string cyr;  // two bytes a letter
  for (int i = 0; i < 100; ++i) cyr += "ж";
  std::string mixed;  // one, two, three and four bytes
  for (int i = 0; i < 30; ++i) mixed += "aж€😀";
  struct Row {
    const char* name;
    std::string text, box;
  };
  const std::vector<Row> rows = {
      {"short", "'abc" + tail, "'abc" + tail},
      {"81 characters stay", "'" + digits60 + "x" + digits20 + tail, "'" + digits60 + "x" + digits20 + tail},
      {"82 characters are cut", "'" + digits60 + "xy" + digits20 + tail, "'" + digits60 + "…" + digits20 + tail},
      {"Cyrillic", "'" + cyr + tail, "'" + cyr.substr(0, 120) + "…" + cyr.substr(160) + tail},
      {"mixed widths", "'" + mixed + tail,
       "'" + [&] { std::string s; for (int i = 0; i < 15; ++i) s += "aж€😀"; return s; }() + "…" +
           [&] { std::string s; for (int i = 0; i < 5; ++i) s += "aж€😀"; return s; }() + tail},
      {"no quote", std::string(200, 'x') + ".", std::string(200, 'x') + "."},
      {"empty quote", "''" + tail, "''" + tail},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(BoxText(row.text), row.box);
  }
}

TEST(BoxText, TenMillionCharactersAreCut) {
  const std::string text = "'" + std::string(10'000'000, '7') + "' is not a valid floating point value.";
  const std::string box = BoxText(text);
  EXPECT_EQ(box, "'" + std::string(60, '7') + "…" + std::string(20, '7') + "' is not a valid floating point value.");
}

TEST(TitleFromPath, EveryLetterAfterTheFirstInLowerCase) {
  struct Row {
    const char* path;
    const char* title;
  };
  const std::vector<Row> rows = {
      {"/usr/bin/polyplot", "polyplot"},  {"/x/POLYPLOT.exe", "Polyplot"},
      {"/x/ŁÓDŹ", "Łódź"},                {"/x/ΑΒΓΔ", "Αβγδ"},
      {"/x/ПРОЕКТ1.bin", "Проект1"},      {"relative/ÉCOLE", "École"},
      {"/x/😀ABC", "😀abc"},               {"", ""},
      {"/x/.hidden", ""},                 {"NoSlash", "Noslash"},
      {"ABC.EXE", "Abc"},                 {"/work/main/build/polyplot", "polyplot"},
      {"/opt/PolyPlot.App.bin", "Polyplot"}, {"./dir.with.dots/Graph", "Graph"},
      {"/home/u/ГРАФИК.EXE", "График"},   {"/x/ЁЖИК", "Ёжик"},
      {"/x/a1B2", "a1b2"},                {"/x/", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(TitleFromPath(row.path), row.title);
  }
}

}  // namespace
