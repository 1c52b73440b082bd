// Thousands of random user actions on the real forms: random texts into the
// boxes, clicks of enabled buttons and menu items, resizes, exposes, shows
// and closes. Nothing may crash or hang, every stored value stays finite,
// and a failing repaint is never reported twice in a row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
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

std::uint32_t SeedFromEnvironment() {
  if (const char* s = std::getenv("POLYPLOT_SEED")) return static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10));
  return 20261222u;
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

}  // namespace

using RandomUserActions = TControlPanelTest;

TEST_F(RandomUserActions, SurviveThousandsOfActions) {
  SetDecimalSeparator(U',');
  const std::uint32_t seed = SeedFromEnvironment();
  SCOPED_TRACE("POLYPLOT_SEED=" + std::to_string(seed));
  RandomUser user(seed);

  std::vector<TEdit*> edits = {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit4, Form1->Edit5,
                               Form1->Edit6, Form1->Edit7, Form1->Edit8, Form1->Edit9};
  std::vector<TButton*> buttons = {Form1->Button1, Form1->Button2, Form1->Button3,
                                   Form1->Button4, Form1->Button5, Form1->Button6};
  std::vector<TMenuItem*> menu = {Form1->N2, Form1->N4, Form1->N5};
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
    switch (user.Below(10)) {
      case 0:
      case 1:
      case 2:
        edits[user.Below(static_cast<int>(edits.size()))]->SetText(user.Text());
        break;
      case 3:
      case 4: {
        TButton* b = buttons[user.Below(static_cast<int>(buttons.size()))];
        if (b->Enabled()) {
          b->Click();
          userAction = true;
        }
        break;
      }
      case 5:
        menu[user.Below(static_cast<int>(menu.size()))]->Click();
        userAction = true;
        break;
      case 6: {
        TForm* f = target = plots[user.Below(2)];
        f->SetBounds(f->Left(), f->Top(), 20 + user.Below(700), 20 + user.Below(800));
        break;
      }
      case 7: {
        TForm* f = target = plots[user.Below(2)];
        const TCoord x = user.Below(600), y = user.Below(600);
        f->Invalidate(TRect{x, y, x + 1 + user.Below(300), y + 1 + user.Below(300)});
        break;
      }
      case 8:
        target = plots[user.Below(2)];
        target->Show();
        break;
      default: {
        TForm* forms[] = {Form2, Form3, Form4};
        forms[user.Below(3)]->Close();
        break;
      }
    }
    ProcessEvents();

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
