// TApplication::ProcessMessages: what is pending runs, and what that posts in
// turn, until nothing is left; what is not due yet is not waited for.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>

#include "tests/platform/PlatformTest.h"

namespace {

// Runs its action at every event it is sent.
class TEventSink : public QObject {
 public:
  std::function<void()> Action;
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    Action();
    return true;
  }
};

TEST(ProcessMessagesTest, RunsWhatEachStepPostsUntilNothingIsPending) {
  TForm* form = MakeForm(0, 0, 120, 90);
  form->Show();
  ProcessEvents();
  TEventSink sink;
  std::function<void()> timerStep;
  struct Row {
    const char* kind;
    // Starts a chain that posts its next step until `steps` have run.
    std::function<void(int& ran, int steps)> start;
  };
  const Row rows[] = {
      {"zero timers",
       [&timerStep](int& ran, int steps) {
         timerStep = [&timerStep, &ran, steps] {
           if (++ran < steps) QTimer::singleShot(0, qApp, timerStep);
         };
         QTimer::singleShot(0, qApp, timerStep);
       }},
      {"posted events",
       [&sink](int& ran, int steps) {
         sink.Action = [&ran, steps, &sink] {
           if (++ran < steps) QCoreApplication::postEvent(&sink, new QEvent(QEvent::User));
         };
         QCoreApplication::postEvent(&sink, new QEvent(QEvent::User));
       }},
      {"paints that ask for another",
       [form](int& ran, int steps) {
         form->OnPaint = [form, &ran, steps](TObject*) {
           if (++ran < steps) form->Invalidate(TRect{0, 0, 10, 10});
         };
         form->Invalidate(TRect{0, 0, 10, 10});
       }},
  };
  for (const Row& row : rows) {
    for (int steps : {1, 9, 200}) {
      SCOPED_TRACE(std::string(row.kind) + ", " + std::to_string(steps) + " steps");
      int ran = 0;
      row.start(ran, steps);
      Application->ProcessMessages();
      EXPECT_EQ(ran, steps);
    }
  }
  form->OnPaint = nullptr;
  sink.Action = [] {};
  EXPECT_TRUE(Reports().Texts.empty());
}

// A timer that is not due is left for later: the call returns, it has not run.
TEST(ProcessMessagesTest, DoesNotWaitForWhatIsNotDue) {
  bool fired = false;
  QTimer later;
  later.setSingleShot(true);
  QObject::connect(&later, &QTimer::timeout, [&] { fired = true; });
  later.start(std::chrono::hours(1));
  Application->ProcessMessages();
  EXPECT_FALSE(fired);
  EXPECT_TRUE(later.isActive());
}

}  // namespace
