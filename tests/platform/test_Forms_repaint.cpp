// The four repaint behaviours of a window, and the uncover of a window that
// another one covered.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <string>
#include <vector>

#include "tests/platform/PlatformTest.h"

namespace {

constexpr TColor kBlue = 0xFF0000;

bool SameRect(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// A window whose paint handler records what it saw and paints the whole
// client area red (which reaches only the region being painted).
struct Recorder {
  TForm* form = nullptr;
  std::vector<std::string> events;
  std::vector<TRect> clips;
  std::vector<TColor> colourAtClipStart;  // before the handler drew anything
  int paints = 0;

  explicit Recorder(TForm* f) : form(f) {
    form->OnPaint = [this](TObject*) {
      ++paints;
      events.push_back("paint");
      TCanvas* c = form->Canvas();
      const TRect clip = c->ClipRect();
      clips.push_back(clip);
      colourAtClipStart.push_back(c->Pixel(static_cast<int>(clip.Left), static_cast<int>(clip.Top)));
      c->Brush.Color = clRed;
      c->FillRect(TRect{0, 0, form->ClientWidth(), form->ClientHeight()});
      c->Brush.Color = clWhite;
    };
    form->OnResize = [this](TObject*) {
      events.push_back("resize " + std::to_string(form->ClientWidth()) + "x" +
                       std::to_string(form->ClientHeight()));
    };
  }
  void Reset() {
    events.clear();
    clips.clear();
    colourAtClipStart.clear();
    paints = 0;
  }
};

// 108 x 127 outer: a client area of 100 x 100.
TForm* ShownForm(int left, int top, Recorder*& rec) {
  TForm* f = MakeForm(left, top, 108, 127, clWhite);
  // Recorders live as long as their forms: to the end of the binary.
  static std::vector<std::unique_ptr<Recorder>> recorders;
  recorders.push_back(std::make_unique<Recorder>(f));
  rec = recorders.back().get();
  f->Show();
  ProcessEvents();
  rec->Reset();
  return f;
}

TEST(Repaint, DrawingOutsideThePaintHandlerStaysWithoutAPaint) {
  Recorder* rec;
  TForm* f = ShownForm(1000, 0, rec);
  f->Canvas()->SetPixel(10, 10, kBlue);
  f->Canvas()->MoveTo(0, 50);
  f->Canvas()->LineTo(100, 50);
  ProcessEvents();
  ProcessEvents();
  EXPECT_EQ(rec->paints, 0);
  EXPECT_EQ(f->Canvas()->Pixel(10, 10), kBlue);
  EXPECT_EQ(f->Canvas()->Pixel(99, 50), clBlack);
  EXPECT_EQ(f->Canvas()->Pixel(11, 10), clRed);  // from the first paint
}

TEST(Repaint, AnExposeRepaintsOnlyTheExposedPart) {
  Recorder* rec;
  TForm* f = ShownForm(1200, 0, rec);
  TCanvas* c = f->Canvas();
  c->Brush.Color = clOlive;
  c->FillRect(TRect{0, 0, 100, 100});
  c->SetPixel(5, 5, kBlue);    // outside the exposed part
  c->SetPixel(30, 30, kBlue);  // inside it
  f->Invalidate(TRect{20, 25, 60, 70});
  EXPECT_EQ(rec->paints, 0) << "the paint waits for the running handler";
  ProcessEvents();
  ASSERT_EQ(rec->paints, 1);
  EXPECT_TRUE(SameRect(rec->clips[0], TRect{20, 25, 60, 70}));
  EXPECT_EQ(rec->colourAtClipStart[0], clWhite) << "filled with the window colour first";
  EXPECT_EQ(c->Pixel(5, 5), kBlue);
  EXPECT_EQ(c->Pixel(30, 30), clRed);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool inside = x >= 20 && x < 60 && y >= 25 && y < 70;
      const TColor want = inside ? clRed : (x == 5 && y == 5 ? kBlue : clOlive);
      ASSERT_EQ(c->Pixel(x, y), want) << x << "," << y;
    }
}

TEST(Repaint, PaintHandlerDrawingReachesOnlyThePaintedRegion) {
  Recorder* rec;
  TForm* f = ShownForm(1400, 0, rec);
  TCanvas* c = f->Canvas();
  c->Brush.Color = clOlive;
  c->FillRect(TRect{0, 0, 100, 100});
  f->Invalidate(TRect{10, 10, 20, 20});
  f->Invalidate(TRect{50, 60, 55, 65});
  ProcessEvents();
  ASSERT_EQ(rec->paints, 1) << "both parts in one paint";
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const bool inside =
          (x >= 10 && x < 20 && y >= 10 && y < 20) || (x >= 50 && x < 55 && y >= 60 && y < 65);
      ASSERT_EQ(c->Pixel(x, y), inside ? clRed : clOlive) << x << "," << y;
    }
}

TEST(Repaint, ShowingAHiddenWindowPaintsItAllOnceAfterTheHandler) {
  TForm* f = MakeForm(1600, 0, 108, 127, clWhite);
  Recorder rec(f);
  TButton* b = new TButton(f);
  b->SetVisible(false);
  int paintsDuringClick = -1;
  b->OnClick = [&](TObject*) {
    f->Show();
    f->Canvas()->SetPixel(1, 1, kBlue);  // reaches the window now it is shown
    paintsDuringClick = rec.paints;
  };
  b->Click();
  EXPECT_EQ(paintsDuringClick, 0);
  EXPECT_EQ(f->Canvas()->Pixel(1, 1), kBlue);
  ProcessEvents();
  ASSERT_EQ(rec.paints, 1);
  EXPECT_TRUE(SameRect(rec.clips[0], TRect{0, 0, 100, 100}));
  EXPECT_EQ(f->Canvas()->Pixel(1, 1), clRed);
  // Shown again while visible: no new paint.
  f->Show();
  ProcessEvents();
  EXPECT_EQ(rec.paints, 1);
  // Hidden and shown again: the whole area once more.
  f->Hide();
  ProcessEvents();
  f->SetVisible(true);
  ProcessEvents();
  EXPECT_EQ(rec.paints, 2);
  EXPECT_TRUE(SameRect(rec.clips[1], TRect{0, 0, 100, 100}));
}

TEST(Repaint, AHiddenWindowIsNotPaintedUntilShown) {
  TForm* f = MakeForm(1800, 0, 108, 127, clWhite);
  Recorder rec(f);
  f->Invalidate();
  f->SetWidth(150);
  ProcessEvents();
  EXPECT_EQ(rec.paints, 0);
  f->Show();
  ProcessEvents();
  EXPECT_EQ(rec.paints, 1);
}

TEST(Repaint, ResizeCallsTheResizeHandlerThenPaintsEverything) {
  Recorder* rec;
  TForm* f = ShownForm(2000, 0, rec);
  f->SetBounds(2000, 0, 158, 97);
  EXPECT_EQ(rec->events, (std::vector<std::string>{"resize 150x70"}));
  ProcessEvents();
  EXPECT_EQ(rec->events, (std::vector<std::string>{"resize 150x70", "paint"}));
  ASSERT_EQ(rec->clips.size(), 1u);
  EXPECT_TRUE(SameRect(rec->clips[0], TRect{0, 0, 150, 70}));
  EXPECT_EQ(f->ClientWidth(), 150);
  EXPECT_EQ(f->Canvas()->Pixel(150, 0), 0xFFFFFFFFu) << "the image has the new size";
  EXPECT_EQ(f->Canvas()->Pixel(149, 69), clRed);

  // Moving without a change of size calls neither.
  rec->Reset();
  f->SetLeft(2010);
  f->SetWidth(158);
  ProcessEvents();
  EXPECT_TRUE(rec->events.empty());
}

TEST(Repaint, RaisingAWindowRepaintsWhatTheOthersCovered) {
  Recorder* lowRec;
  Recorder* highRec;
  TForm* low = ShownForm(3000, 0, lowRec);
  TForm* high = ShownForm(3050, 40, highRec);  // outer rectangle from (3050, 40)
  ASSERT_TRUE(high->InFront());
  lowRec->Reset();
  low->Show();
  EXPECT_TRUE(low->InFront());
  ProcessEvents();
  ASSERT_EQ(lowRec->paints, 1);
  // low's client area starts at (3004, 23) on the screen.
  EXPECT_TRUE(SameRect(lowRec->clips[0], TRect{46, 17, 100, 100}));
  // Showing the window in front again uncovers nothing.
  low->Show();
  ProcessEvents();
  EXPECT_EQ(lowRec->paints, 1);
  // Hiding the front window uncovers the other one's part below it.
  high->Show();
  ProcessEvents();
  lowRec->Reset();
  high->Hide();
  ProcessEvents();
  ASSERT_EQ(lowRec->paints, 1);
  EXPECT_TRUE(SameRect(lowRec->clips[0], TRect{46, 17, 100, 100}));
}

TEST(Repaint, HidingAWindowRepaintsOnlyWhatItUncovers) {
  Recorder* lowRec;
  Recorder* midRec;
  Recorder* highRec;
  TForm* low = ShownForm(4000, 0, lowRec);
  TForm* mid = ShownForm(4050, 40, midRec);  // covers (4050, 40)-(4158, 167)
  TForm* high = ShownForm(4060, 50, highRec);
  // Small, over both, and over the low window only where the middle one is.
  high->SetBounds(4060, 50, 30, 40);
  ProcessEvents();
  ASSERT_TRUE(high->InFront());
  ASSERT_TRUE(mid->Visible() && low->Visible());
  lowRec->Reset();
  midRec->Reset();
  high->Hide();
  ProcessEvents();
  EXPECT_EQ(lowRec->paints, 0) << "what it covered of the low window is still under the middle one";
  ASSERT_EQ(midRec->paints, 1);
  // mid's client area starts at (4054, 63) on the screen.
  EXPECT_TRUE(SameRect(midRec->clips[0], TRect{6, 0, 36, 27}));
}

}  // namespace
