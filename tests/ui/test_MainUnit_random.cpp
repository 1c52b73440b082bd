// Thousands of random user actions on the real forms: random texts into the
// boxes, clicks of enabled buttons and menu items, resizes, exposes, shows
// and closes. Nothing may crash or hang, every stored value stays finite,
// and a failing repaint is never reported twice in a row.
//
// Run as it is, the binary runs several seeds, each in a fresh copy of
// itself, so that every seed starts from the program's start and a failing
// one replays alone: POLYPLOT_SEED=<seed> runs just that one, here.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "platform/Application.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

namespace {

// The fixed seed first, then a few more.
const std::uint32_t kSeeds[] = {20261222u, 1u, 2u, 3u, 4u};

// The longest one action may take, its repaints included, before the run
// counts as hung.
constexpr std::chrono::seconds kActionLimit{60};

// Ends the process with a failure, naming the seed and the action, when an
// action does not end within its time.
class ActionWatchdog {
 public:
  ActionWatchdog(std::string seedText, std::chrono::seconds limit)
      : seedText_(std::move(seedText)), limit_(limit), thread_([this] { Watch(); }) {}
  ~ActionWatchdog() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Start(std::string action) {
    std::lock_guard lock(mutex_);
    action_ = std::move(action);
    started_ = std::chrono::steady_clock::now();
    running_ = true;
  }
  void Done() {
    std::lock_guard lock(mutex_);
    running_ = false;
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; })) {
      if (running_ && std::chrono::steady_clock::now() - started_ > limit_) {
        std::fprintf(stderr, "HANG: %s: %s did not end within %lld s\n", seedText_.c_str(), action_.c_str(),
                     static_cast<long long>(limit_.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
      }
    }
  }

  const std::string seedText_;
  const std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false, running_ = false;
  std::string action_;
  std::chrono::steady_clock::time_point started_;
  std::thread thread_;
};

// A random text as it can be read in a log: at most 40 characters,
// anything but printable ASCII and UTF-8 as \xNN.
std::string Shown(const std::string& text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < 40; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != 0x7F && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  out += "\"";
  if (text.size() > 40) out += " (" + std::to_string(text.size()) + " bytes)";
  return out;
}

std::string StoreText() {
  const TPlotParams& p = PlotParams;
  char text[200];
  std::snprintf(text, sizeof text, "store: scale %d, %.17g .. %.17g by %.17g", static_cast<int>(p.Scale), p.XLeft,
                p.XRight, p.XStep);
  return text;
}

class RandomUser {
 public:
  explicit RandomUser(std::uint32_t seed) : rng_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string Text() {
    static const std::vector<std::string> kFixed = {
        "", " ", "16", "1", "0", "-5", "13", "12", "2147483647", "-2147483648", "$FFFFFFFF",
        "-4", "4", "0,001", "0.001", ",", "-0", "+,5", "5,", "1E", "1e300", "-1e300", "1E308",
        "1E500", "1E4999", "1E5000", "1E-400", "0,25", "0,5", "1e-8", "1e-300", "1e17", "abc",
        "парабола", "а=1", "1 000", " 2,5 ", "0x1f", "NaN", "INF", "1e19", "9,2e18", "-9,3e18"};
    switch (Below(5)) {
      case 0:
      case 1:
        return kFixed[Below(static_cast<int>(kFixed.size()))];
      case 2: {  // a plain decimal of random magnitude
        std::string s = Below(2) ? "-" : "";
        s += std::to_string(Below(1000));
        if (Below(2)) s += "," + std::to_string(Below(100000));
        if (Below(3) == 0) s += "E" + std::to_string(Below(700) - 350);
        return s;
      }
      case 3: {  // random bytes, NULs and broken UTF-8 included
        std::string s(static_cast<std::size_t>(Below(40)), '\0');
        for (char& c : s) c = static_cast<char>(Below(256));
        return s;
      }
      default:  // very long digit runs
        return std::string(static_cast<std::size_t>(1 + Below(200000)), static_cast<char>('0' + Below(10)));
    }
  }

 private:
  std::mt19937 rng_;
};

bool AllFinite(const TPlotParams& p) {
  for (double v : {p.XLeft, p.XRight, p.XStep, p.CoefA, p.CoefB, p.CoefC, p.CoefA3, p.CoefA4})
    if (!std::isfinite(v)) return false;
  return true;
}

bool AllFinite(const TEvalCoefs& e) {
  for (double v : {e.CoefA, e.CoefB, e.CoefC, e.CoefA3, e.CoefA4})
    if (!std::isfinite(v)) return false;
  return true;
}

// One run of random actions on the program as it starts, its control panel
// shown.
void RunSeed(std::uint32_t seed) {
  SetDecimalSeparator(U',');
  const std::string seedText = "POLYPLOT_SEED=" + std::to_string(seed);
  std::printf("%s\n", seedText.c_str());
  std::fflush(stdout);
  SCOPED_TRACE(seedText);
  ActionWatchdog watchdog(seedText, kActionLimit);
  RandomUser user(seed);

  std::vector<TEdit*> edits = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5,
                               Form1->Edit6, Form1->Edit7, Form1->Edit8, Form1->Edit9};
  std::vector<TButton*> buttons = {Form1->Button1, Form1->Button2, Form1->Button3,
                                   Form1->Button4, Form1->Button5, Form1->Button6};
  const std::vector<std::string> editNames = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5",
                                              "Edit6", "Edit7", "Edit8", "Edit9"};
  std::vector<TMenuItem*> menu = {Form1->N2, Form1->N4, Form1->N5};
  const char* const menuNames[] = {"N2", "N4", "N5"};
  std::vector<TForm*> plots = {Form2, Form3};

  // Labels are numbers; none may say INF or NAN.
  std::size_t labels = 0;
  std::vector<std::string> badLabels;
  TCanvas::SetTextObserver([&](const std::string& text) {
    ++labels;
    if (text.find("INF") != std::string::npos || text.find("NAN") != std::string::npos) badLabels.push_back(text);
  });

  Reports().Clear();
  std::size_t seen = 0;
  // The last failure each plot window reported since the last click or menu
  // command: repaints of that window must not report it again.
  std::map<TForm*, std::string> lastReport;
  const int kActions = 3000;
  for (int step = 0; step < kActions; ++step) {
    SCOPED_TRACE("action " + std::to_string(step));
    bool userAction = false;
    TForm* target = nullptr;
    std::string action;
    const auto formName = [](TForm* f) { return std::string(f == Form2 ? "Form2" : f == Form3 ? "Form3" : "Form4"); };
    switch (user.Below(10)) {
      case 0:
      case 1:
      case 2: {
        const int i = user.Below(static_cast<int>(edits.size()));
        const std::string text = user.Text();
        action = editNames[i] + " := " + Shown(text);
        watchdog.Start("action " + std::to_string(step) + ", " + action + ", " + StoreText());
        edits[i]->SetText(text);
        break;
      }
      case 3:
      case 4: {
        const int i = user.Below(static_cast<int>(buttons.size()));
        TButton* b = buttons[i];
        action = "click Button" + std::to_string(i + 1);
        watchdog.Start("action " + std::to_string(step) + ", " + action + ", " + StoreText());
        if (b->Enabled()) {
          b->Click();
          userAction = true;
        }
        break;
      }
      case 5: {
        const int i = user.Below(static_cast<int>(menu.size()));
        action = std::string("menu ") + menuNames[i];
        watchdog.Start("action " + std::to_string(step) + ", " + action + ", " + StoreText());
        menu[i]->Click();
        userAction = true;
        break;
      }
      case 6: {
        TForm* f = target = plots[user.Below(2)];
        const int w = 20 + user.Below(700), h = 20 + user.Below(800);
        action = "resize " + formName(f) + " to " + std::to_string(w) + "x" + std::to_string(h);
        watchdog.Start("action " + std::to_string(step) + ", " + action + ", " + StoreText());
        f->SetBounds(f->Left(), f->Top(), w, h);
        break;
      }
      case 7: {
        TForm* f = target = plots[user.Below(2)];
        const TCoord x = user.Below(600), y = user.Below(600);
        const TCoord w = 1 + user.Below(300), h = 1 + user.Below(300);
        action = "expose " + formName(f) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                 std::to_string(w) + "x" + std::to_string(h);
        watchdog.Start("action " + std::to_string(step) + ", " + action + ", " + StoreText());
        f->Invalidate(TRect{x, y, x + w, y + h});
        break;
      }
      case 8:
        target = plots[user.Below(2)];
        action = "show " + formName(target);
        watchdog.Start("action " + std::to_string(step) + ", " + action + ", " + StoreText());
        target->Show();
        break;
      default: {
        TForm* forms[] = {Form2, Form3, Form4};
        TForm* f = forms[user.Below(3)];
        action = "close " + formName(f);
        watchdog.Start("action " + std::to_string(step) + ", " + action + ", " + StoreText());
        f->Close();
        break;
      }
    }
    ProcessEvents();
    watchdog.Done();
    SCOPED_TRACE(action);

    ASSERT_TRUE(AllFinite(PlotParams));
    ASSERT_TRUE(AllFinite(EvalCoefs));
    ASSERT_NE(Application->MainForm(), nullptr);
    if (userAction) lastReport.clear();
    for (; seen < Reports().Texts.size(); ++seen) {
      if (target == nullptr) continue;
      const std::string& text = Reports().Texts[seen];
      EXPECT_NE(text, lastReport[target]) << "reported again by a repaint";
      lastReport[target] = text;
    }
  }
  TCanvas::SetTextObserver(nullptr);
  EXPECT_TRUE(badLabels.empty()) << badLabels.front();
  EXPECT_GT(labels, 0u);  // the run did draw labels
  EXPECT_TRUE(Form1->Visible());
  Reports().Clear();
}

// Runs this binary again for one seed; its exit status, or -1 when it did
// not end within `limit` (then it is ended).
int RunSeedAlone(std::uint32_t seed, std::chrono::seconds limit) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=RandomUserActions.SurviveThousandsOfActions";
  std::vector<char*> argv = {const_cast<char*>(self.c_str()), filter.data(), nullptr};
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "POLYPLOT_SEED=", 14) != 0) env.emplace_back(*e);
  env.push_back("POLYPLOT_SEED=" + std::to_string(seed));
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -2;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0) return -2;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

using RandomUserActions = TControlPanelTest;

TEST_F(RandomUserActions, SurviveThousandsOfActions) {
  if (const char* s = std::getenv("POLYPLOT_SEED")) {
    RunSeed(static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10)));
    return;
  }
  // Every seed in a copy of its own, two at a time.
  std::vector<std::thread> runs;
  std::mutex results;
  std::map<std::uint32_t, int> status;
  std::atomic<std::size_t> next{0};
  for (int t = 0; t < 2; ++t) {
    runs.emplace_back([&] {
      for (std::size_t i; (i = next++) < std::size(kSeeds);) {
        const int rc = RunSeedAlone(kSeeds[i], std::chrono::seconds(280));
        std::lock_guard lock(results);
        status[kSeeds[i]] = rc;
      }
    });
  }
  for (std::thread& t : runs) t.join();
  for (const std::uint32_t seed : kSeeds) {
    const int rc = status[seed];
    std::printf("POLYPLOT_SEED=%u: %s\n", seed, rc == 0 ? "passed" : "FAILED");
    EXPECT_EQ(rc, 0) << "POLYPLOT_SEED=" << seed << (rc == -1 ? " did not end in time" : " failed")
                     << "; replay it with POLYPLOT_SEED=" << seed << " and this binary";
  }
}
