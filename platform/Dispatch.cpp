// The dispatcher of handlers, the failure memory of each window and the
// error report, one box at a time.
#include "platform/Dispatch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <new>
#include <optional>
#include <utility>

#include "model/Errors.h"
#include "platform/Canvas.h"

namespace {

// What the program's passes depend on, as the program gives it.
TFailureKeyOf failureKeyOf;
TFailureKey FailureKey() { return failureKeyOf ? failureKeyOf() : TFailureKey{}; }

// The failure last reported of each window, while no pass of that window
// has succeeded since.
struct TReported {
  std::string message;
  TFailureKey key;
};
std::map<const TObject*, TReported> reported;
// The program's look at its stored values after every command.
std::function<void()> afterCommand;

// The box on the screen, and the reports that wait for it to close.
struct TReport {
  const TObject* form;
  std::string message;
};
bool boxOpen = false;
TReport shown;
std::deque<TReport> waiting;
TReportSink reportSink;
std::string reportCaption;
std::string unknownError;

// Handlers running now, one inside another, and what waits for them.
int handlersRunning = 0;
std::function<void()> afterHandlers;

std::string MessageOf(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    return e.Message;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return unknownError;
  }
}

// Puts a text into the widget it watches when that is first shown.
class DetailsFiller : public QObject {
 public:
  explicit DetailsFiller(QString text) : text_(std::move(text)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Show && !text_.isEmpty()) {
      if (auto* edit = qobject_cast<QTextEdit*>(watched)) {
        // One line, scrolled sideways: wrapping millions of characters
        // without a blank costs minutes.
        edit->setLineWrapMode(QTextEdit::NoWrap);
        edit->setPlainText(text_);
      }
      text_.clear();
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  QString text_;
};

// Address space kept back for the box: where the pictures took all there
// was (a limit on the address space), the box that says so still comes up.
void* reserve = nullptr;
constexpr std::size_t kReserve = std::size_t{16} << 20;
void KeepReserve() {
  if (reserve == nullptr) reserve = std::malloc(kReserve);
}

void ShowMessageBox(const std::string& caption, const std::string& text);

void ShowBox(const std::string& message) {
  const std::string& caption = reportCaption;
  const std::string text = ReportText(message);
  if (reportSink) {
    reportSink(caption, text);
    return;
  }
  std::free(reserve);
  reserve = nullptr;
  try {
    ShowMessageBox(caption, text);
  } catch (const std::bad_alloc&) {
    // Not even the box could be had: the message goes where it can.
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
  KeepReserve();
}

void ShowMessageBox(const std::string& caption, const std::string& text) {
  const std::string quoted = BoxText(text);
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                  QString::fromStdString(quoted), QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  // The caption stays as the program's other texts give it, whatever Qt's
  // translation says.
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(QStringLiteral("OK"));
  // The whole text goes into the details once they are opened: laying out
  // millions of characters would hold the box back.
  DetailsFiller filler(QString::fromStdString(text));
  if (quoted != text) {
    box.setDetailedText(QStringLiteral(" "));
    if (auto* details = box.findChild<QTextEdit*>()) details->installEventFilter(&filler);
  }
  box.exec();
}

// One box at a time: a report raised while a box is open (from inside its
// modal loop) waits for it, and is dropped if it is what the box showed.
void ReportMessage(const TObject* form, const std::string& message) {
  if (boxOpen) {
    waiting.push_back({form, message});
    return;
  }
  TReport next{form, message};
  for (;;) {
    boxOpen = true;
    shown = next;
    ShowBox(next.message);
    boxOpen = false;
    bool found = false;
    while (!waiting.empty() && !found) {
      next = waiting.front();
      waiting.pop_front();
      found = !(next.form == shown.form && next.message == shown.message);
    }
    if (!found) return;
  }
}


// UTF-8 characters: a lead byte starts each.
bool IsLead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The byte where character `n` (0 based) starts, counting from `from`.
std::size_t Advance(const std::string& s, std::size_t from, std::size_t n) {
  std::size_t i = from;
  while (i < s.size() && n > 0) {
    ++i;
    while (i < s.size() && !IsLead(s[i])) ++i;
    --n;
  }
  return i;
}

std::size_t CountChars(const std::string& s, std::size_t from, std::size_t to) {
  std::size_t n = 0;
  for (std::size_t i = from; i < to; ++i) n += IsLead(s[i]) ? 1 : 0;
  return n;
}

}  // namespace

void ReportError(const std::exception& error) {
  if (const auto* e = dynamic_cast<const Exception*>(&error)) ReportMessage(nullptr, e->Message);
  else ReportMessage(nullptr, error.what());
}

void AfterHandlers(std::function<void()> action) {
  if (handlersRunning > 0) afterHandlers = std::move(action);
  else action();
}

void ReportLater(const TObject* window, const std::string& message) {
  QTimer::singleShot(0, qApp, [window, message] { ReportMessage(window, message); });
}

void ReportWhenRunning(const std::string& message) { ReportLater(nullptr, message); }

void SetReportSink(TReportSink sink) { reportSink = std::move(sink); }

void SetFailureKey(TFailureKeyOf keyOf) { failureKeyOf = std::move(keyOf); }

void ForgetFailures(const TObject* window) {
  reported.erase(window);
  TDrawnRecord::Forget(window);
}

void SetReportCaption(const std::string& caption) {
  reportCaption = caption;
  KeepReserve();
}

void SetUnknownErrorMessage(const std::string& message) { unknownError = message; }

void SetAfterCommand(std::function<void()> hook) { afterCommand = std::move(hook); }

void Dispatch(THandlerKind kind, const TObject* form, const TNotifyEvent& handler, TObject* sender) {
  if (!handler) return;
  const bool command = kind == THandlerKind::Click || kind == THandlerKind::Menu;
  const bool pass = kind == THandlerKind::Paint || kind == THandlerKind::Resize;
  // A command learns which window it drew on; the paints it causes draw
  // for it.
  std::optional<TDrawnRecord> record;
  if (command) record.emplace();
  std::exception_ptr failure;
  ++handlersRunning;
  try {
    handler(sender);
  } catch (...) {
    failure = std::current_exception();
  }
  if (--handlersRunning == 0 && afterHandlers)
    QTimer::singleShot(0, qApp, [action = std::exchange(afterHandlers, nullptr)] { action(); });
  const TObject* const drawn = record ? record->Drawn() : nullptr;
  record.reset();
  if (!pass && afterCommand) afterCommand();

  if (!failure) {
    if (pass) reported.erase(form);
    return;
  }
  const std::string message = MessageOf(failure);
  if (pass) {
    const auto it = reported.find(form);
    if (it != reported.end() && it->second.message == message && it->second.key == FailureKey())
      return;  // reported already, and nothing has changed since
    reported[form] = {message, FailureKey()};
    // After the paint or resize has returned, not in the middle of it.
    QTimer::singleShot(0, qApp, [form, message] { ReportMessage(form, message); });
    return;
  }
  // A command is the user asking: its failure is always reported. The paint
  // that follows on the window it drew on would fail the same way.
  if (command && drawn != nullptr) reported[drawn] = {message, FailureKey()};
  ReportMessage(command ? drawn : nullptr, message);
}

std::string BoxText(const std::string& text) {
  // A refused text stands between the first and the last quote.
  const std::size_t open = text.find('\'');
  const std::size_t close = text.rfind('\'');
  if (open == std::string::npos || close <= open + 1) return text;
  const std::size_t chars = CountChars(text, open + 1, close);
  if (chars <= kBoxQuoteHead + kBoxQuoteTail + 1) return text;
  const std::size_t headEnd = Advance(text, open + 1, kBoxQuoteHead);
  const std::size_t tailStart = Advance(text, open + 1, chars - kBoxQuoteTail);
  return text.substr(0, headEnd) + "\u2026" + text.substr(tailStart);
}

