// The dispatcher: every handler's failure reaches the error report, paint
// failures after the paint and only once while nothing has changed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/Errors.h"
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

  // A click may have changed the parameters: the next failure is reported.
  button_->OnClick = [](TObject*) {};
  button_->Click();
  form_->Invalidate();
  ProcessEvents();
  form_->Invalidate();
  ProcessEvents();
  EXPECT_EQ(Reports().Texts.size(), 2u);

  // A paint that succeeds clears the memory too.
  fail = false;
  form_->Invalidate();
  ProcessEvents();
  EXPECT_EQ(Reports().Texts.size(), 2u);
  fail = true;
  form_->Invalidate();
  ProcessEvents();
  EXPECT_EQ(Reports().Texts.size(), 3u);

  // Another message is another failure.
  form_->OnPaint = [](TObject*) { throw EInvalidOp(); };
  form_->Invalidate();
  ProcessEvents();
  ASSERT_EQ(Reports().Texts.size(), 4u);
  EXPECT_EQ(Reports().Texts[3], "Invalid floating point operation.");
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

}  // namespace
