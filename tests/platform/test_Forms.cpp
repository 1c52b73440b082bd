// Window operations: outer and client sizes, the window stack, closing, and
// the controls that the layout tables use.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QBuffer>
#include <QTemporaryDir>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <string>
#include <vector>

#include "model/Errors.h"
#include "platform/QtBridge.h"
#include "tests/platform/PlatformTest.h"

namespace {

// The first form of this binary, and so the main form.
TForm* MainOf() {
  static TForm* main = [] {
    TForm* f = MakeForm(-4, -4, 1032, 746, clBtnFace);
    TMainMenu* menu = f->Menu();
    menu->Add("файл")->Add("запустить");
    menu->Add("справка")->Add("о программе");
    return f;
  }();
  return main;
}

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TForm* main = MainOf();  // created first, whatever order a compiler evaluates in
    ASSERT_EQ(Application->MainForm(), main);
    Reports().Clear();
  }
};

struct SizeCase {
  int width, height, clientWidth, clientHeight;
};

TEST_F(FormsTest, OuterBoundsIncludeTheNominalFrame) {
  const std::vector<SizeCase> cases = {
      {506, 738, 498, 711}, {513, 412, 505, 385}, {418, 344, 410, 317}, {8, 27, 0, 0}};
  TForm* f = MakeForm(2, 2, 100, 100);
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
    f->SetBounds(2, 2, row.width, row.height);
    // Readable while hidden and while shown.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_EQ(f->Width(), row.width);
      EXPECT_EQ(f->Height(), row.height);
      EXPECT_EQ(f->Left(), 2);
      EXPECT_EQ(f->Top(), 2);
      EXPECT_EQ(f->ClientWidth(), row.clientWidth);
      EXPECT_EQ(f->ClientHeight(), row.clientHeight);
      f->Show();
      ProcessEvents();
    }
    f->Hide();
  }
}

TEST_F(FormsTest, TheMenuBarTakesItsHeightFromTheClientArea) {
  TForm* main = MainOf();
  EXPECT_EQ(main->Width(), 1032);
  EXPECT_EQ(main->ClientWidth(), 1024);
  EXPECT_LT(main->ClientHeight(), 719);
  EXPECT_GT(main->ClientHeight(), 719 - 40);
  const int menuHeight = 719 - main->ClientHeight();
  main->SetBounds(507, 414, 510, 326);
  EXPECT_EQ(main->ClientWidth(), 502);
  EXPECT_EQ(main->ClientHeight(), 299 - menuHeight);
  main->SetBounds(-4, -4, 1032, 746);
  EXPECT_EQ(main->Menu()->Items().size(), 2u);
  EXPECT_EQ(main->Menu()->Items()[0]->Caption(), "файл");
}

TEST_F(FormsTest, ShowBringsTheWindowToTheFront) {
  TForm* a = MakeForm(0, 0, 200, 200);
  TForm* b = MakeForm(100, 100, 200, 200);
  a->Show();
  b->Show();
  EXPECT_TRUE(b->InFront());
  EXPECT_FALSE(a->InFront());
  a->Show();
  ProcessEvents();
  EXPECT_TRUE(a->InFront());
  EXPECT_FALSE(b->InFront());
  // Making a visible window visible changes nothing.
  b->SetVisible(true);
  EXPECT_TRUE(a->InFront());
  // Making a hidden one visible brings it up in front.
  b->Hide();
  EXPECT_FALSE(b->Visible());
  EXPECT_TRUE(a->InFront());
  b->SetVisible(true);
  ProcessEvents();
  EXPECT_TRUE(b->Visible());
  EXPECT_TRUE(b->InFront());
  a->Hide();
  b->Hide();
  EXPECT_FALSE(b->InFront());
}

TEST_F(FormsTest, ClosingAnotherWindowOnlyHidesIt) {
  TForm* f = MakeForm(10, 10, 300, 200);
  f->SetCaption("ГРАФИК(вариант1)");
  f->Show();
  ProcessEvents();
  // The native window outlives the close: a show maps the same one again.
  const QPlatformWindow* native = f->Window()->windowHandle()->handle();
  ASSERT_NE(native, nullptr);
  f->Close();
  ProcessEvents();
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(f->Width(), 300);
  EXPECT_EQ(f->Caption(), "ГРАФИК(вариант1)");
  EXPECT_EQ(f->Window()->windowHandle()->handle(), native);
  f->Show();
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->Window()->windowHandle()->handle(), native);
  f->Hide();
}

TEST_F(FormsTest, ClosingTheMainWindowEndsRun) {
  TForm* main = MainOf();
  TForm* other = MakeForm(600, 600, 100, 100);
  other->Show();
  int paints = 0;
  // Run shows the main window; its first paint closes it.
  main->OnPaint = [&](TObject*) {
    if (++paints == 1) main->Close();
  };
  EXPECT_EQ(Application->Run(), 0);
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(main->Visible());
  EXPECT_TRUE(other->Visible()) << "only the loop ends, other windows are not closed";
  main->OnPaint = nullptr;
  other->Hide();
}

// A control belongs to its widget, which Qt's parent-child rules own:
// deleting either deletes both, a parent takes its controls with it, and
// Controls() is what is left, in the order made.
TEST_F(FormsTest, AControlGoesWithItsWidget) {
  struct TCounted : TButton {
    TCounted(TWinControl* parent, std::vector<std::string>& gone, std::string name)
        : TButton(parent), gone_(gone), name_(std::move(name)) {}
    ~TCounted() override { gone_.push_back(name_); }
    std::vector<std::string>& gone_;
    std::string name_;
  };
  struct Row {
    const char* name;
    // Deletes one thing of the panel's.
    void (*remove)(TPanel* panel, TControl* first, TControl* second);
    std::vector<std::string> gone;  // the controls deleted, in order
    std::size_t left;               // of the panel's controls, counted after
  };
  const Row rows[] = {
      {"the widget, by Qt", [](TPanel*, TControl* first, TControl*) { delete first->Widget(); }, {"first"}, 1},
      {"the control, by hand", [](TPanel*, TControl*, TControl* second) { delete second; }, {"second"}, 1},
      {"the parent's widget", [](TPanel* panel, TControl*, TControl*) { delete panel->Widget(); },
       {"second", "first"}, 0},
  };
  TForm* f = MakeForm(0, 0, 400, 300);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> gone;
    auto* panel = new TPanel(f);
    auto* first = new TCounted(panel, gone, "first");
    auto* second = new TCounted(panel, gone, "second");
    ASSERT_EQ(panel->Controls(), (std::vector<TControl*>{first, second}));
    const bool panelGoes = row.left == 0;
    QPointer<QWidget> firstWidget = first->Widget();
    const std::size_t before = f->Controls().size();
    row.remove(panel, first, second);
    EXPECT_EQ(gone, row.gone);
    if (panelGoes) {
      EXPECT_EQ(f->Controls().size(), before - 1) << "the panel went with its widget";
      EXPECT_TRUE(firstWidget.isNull());
      continue;
    }
    EXPECT_EQ(panel->Controls().size(), row.left);
    delete panel;
    EXPECT_EQ(gone.size(), 2u);
    EXPECT_TRUE(firstWidget.isNull());
  }
}

TEST_F(FormsTest, ControlsKeepTheirPlacesAndStates) {
  TForm* f = MakeForm(0, 0, 400, 300);
  TPanel* panel = new TPanel(f);
  panel->SetBounds(72, 128, 409, 97);
  panel->SetColor(clSkyBlue);
  TButton* button = new TButton(panel);
  button->SetBounds(88, 72, 75, 25);
  button->SetCaption("вариант1 & 2");
  TEdit* edit = new TEdit(panel);
  EXPECT_EQ(panel->Controls().size(), 2u);
  EXPECT_EQ(button->Parent(), panel);
  EXPECT_EQ(button->Left(), 88);
  EXPECT_EQ(button->Width(), 75);
  EXPECT_EQ(button->Caption(), "вариант1 & 2");
  EXPECT_EQ(panel->Color(), clSkyBlue);

  const std::string longText(100000, '7');
  edit->SetText(longText);
  EXPECT_EQ(edit->Text(), longText) << "no length limit";
  edit->SetText(" 0,001");
  EXPECT_EQ(edit->Text(), " 0,001");

  // A hidden parent keeps its children's own flags.
  panel->SetVisible(false);
  EXPECT_TRUE(button->Visible());
  EXPECT_FALSE(button->Showing());
  panel->SetVisible(true);
  f->Show();
  EXPECT_TRUE(button->Showing());
  f->Hide();
  EXPECT_FALSE(button->Showing());

  button->SetEnabled(false);
  EXPECT_FALSE(button->Enabled());
  panel->SetEnabled(false);
  panel->SetEnabled(true);
  EXPECT_FALSE(button->Enabled()) << "its own flag stays";
}

TEST_F(FormsTest, ButtonClickRunsItsHandlerOnlyWhenEnabled) {
  TForm* f = MakeForm(0, 0, 400, 300);
  TButton* button = new TButton(f);
  int clicks = 0;
  TObject* sender = nullptr;
  button->OnClick = [&](TObject* s) {
    ++clicks;
    sender = s;
  };
  button->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sender, button);
  button->SetEnabled(false);
  button->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(FormsTest, MenuItemClickRunsItsHandler) {
  TMenuItem* run = MainOf()->Menu()->Items()[0]->Items()[0].get();
  EXPECT_EQ(run->Caption(), "запустить");
  int clicks = 0;
  run->OnClick = [&](TObject* s) {
    ++clicks;
    EXPECT_EQ(s, run);
  };
  run->Click();
  run->Click();
  EXPECT_EQ(clicks, 2);
  run->OnClick = nullptr;
}

TEST_F(FormsTest, LabelsSizeThemselvesToTheirText) {
  TForm* f = MakeForm(0, 0, 400, 300);
  TLabel* label = new TLabel(f);
  label->SetBounds(168, 32, 24, 24);
  label->SetFont(TFont{"MS Sans Serif", 19, true, clRed});
  label->SetCaption("а=");
  f->Canvas()->Font = label->Font();
  EXPECT_EQ(label->Left(), 168);
  EXPECT_EQ(label->Top(), 32);
  EXPECT_EQ(label->Width(), f->Canvas()->TextWidth("а="));
  EXPECT_EQ(label->Height(), f->Canvas()->TextHeight());
  const int oneLetter = label->Width();
  label->SetCaption("а=а=");
  EXPECT_GT(label->Width(), oneLetter);
  label->SetBounds(0, 0, 5, 5);
  EXPECT_EQ(label->Width(), f->Canvas()->TextWidth("а=а="));
}

// Controls made in a hidden panel of a hidden window measure and lay out
// their text when first shown; what Qt shows then is what they report.
TEST_F(FormsTest, ControlsOfAHiddenPanelShowTheirFontsAndSizes) {
  TForm* f = MakeForm(0, 0, 400, 300);
  TPanel* panel = new TPanel(f);
  panel->SetBounds(0, 0, 400, 300);
  const TFont font{"MS Sans Serif", 19, true, clRed};
  TLabel* label = new TLabel(panel);
  label->SetBounds(10, 10, 5, 5);
  label->SetFont(font);
  label->SetCaption("а=а=");
  TEdit* edit = new TEdit(panel);
  edit->SetBounds(10, 40, 80, 28);
  edit->SetFont(font);
  edit->SetText("1");
  TListBox* list = new TListBox(panel);
  list->SetBounds(10, 80, 300, 100);
  list->SetFont(font);
  list->SetItems({"строка", "строка подлиннее"});
  panel->SetVisible(false);
  f->SetVisible(true);
  ProcessEvents();
  panel->SetVisible(true);
  ProcessEvents();
  f->Canvas()->Font = font;
  const QFont shown = MakeQFont(font);
  EXPECT_EQ(label->Widget()->size(), QSize(f->Canvas()->TextWidth("а=а="), f->Canvas()->TextHeight()));
  EXPECT_EQ(label->Width(), label->Widget()->width());
  EXPECT_EQ(edit->Widget()->font(), shown);
  auto* lw = static_cast<QListWidget*>(list->Widget());
  const int wide = QFontMetrics(shown).horizontalAdvance(QStringLiteral("строка подлиннее"));
  EXPECT_EQ(lw->item(0)->sizeHint(), QSize(wide + 8, list->ItemHeight()));
  // A font given while hidden again reaches the screen at the next show.
  panel->SetVisible(false);
  const TFont smaller{"MS Sans Serif", 11, false, clBlack};
  label->SetFont(smaller);
  edit->SetFont(smaller);
  panel->SetVisible(true);
  ProcessEvents();
  f->Canvas()->Font = smaller;
  EXPECT_EQ(label->Widget()->width(), f->Canvas()->TextWidth("а=а="));
  EXPECT_EQ(edit->Widget()->font(), MakeQFont(smaller));
  f->SetVisible(false);
}

TEST_F(FormsTest, ListBoxScrollsOnlyWhenItsLinesDoNotFit) {
  TForm* f = MakeForm(0, 0, 400, 300);
  TListBox* list = new TListBox(f);
  list->SetBounds(0, 0, 200, 100);
  list->SetItemHeight(13);
  list->SetItems({"один", "два", "три"});
  EXPECT_EQ(list->Items(), (std::vector<std::string>{"один", "два", "три"}));
  EXPECT_EQ(list->ItemHeight(), 13);
  EXPECT_FALSE(list->CanScroll());
  list->SetItems(std::vector<std::string>(30, "строка"));
  EXPECT_TRUE(list->CanScroll());
}

TEST_F(FormsTest, ImageReadsABitmapFromMemory) {
  TForm* f = MakeForm(0, 0, 400, 300);
  TImage* image = new TImage(f);
  // A 2 x 1 BMP, 24 bits per pixel.
  const unsigned char bmp[] = {
      'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
      40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 8, 0, 0, 0,
      0x13, 0x0B, 0, 0, 0x13, 0x0B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // info header
      0, 0, 255, 255, 0, 0, 0, 0};                                 // red, blue, padding
  EXPECT_TRUE(image->LoadFromMemory(bmp, sizeof bmp));
  EXPECT_EQ(image->PictureWidth(), 2);
  EXPECT_EQ(image->PictureHeight(), 1);
  const unsigned char junk[] = {1, 2, 3};
  EXPECT_FALSE(image->LoadFromMemory(junk, sizeof junk));
}

TEST_F(FormsTest, ImageWhoseMemoryCannotBeHadSaysSoNotThatItIsDamaged) {
  TForm* f = MakeForm(0, 0, 400, 300);
  TImage* image = new TImage(f);
  // 3 x 2, 24 bits per pixel, and the same as a PNG (Qt's reader).
  QImage picture(3, 2, QImage::Format_RGB32);
  picture.fill(Qt::red);
  for (const char* format : {"BMP", "PNG"}) {
    SCOPED_TRACE(format);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, format));
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    FailNextPictures(1000);
    try {
      image->LoadFromMemory(data, static_cast<std::size_t>(bytes.size()));
      ADD_FAILURE() << "the load went on without memory";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "Не хватает памяти для рисунка 3\u00D72");
    }
    FailNextPictures(0);
    EXPECT_TRUE(image->LoadFromMemory(data, static_cast<std::size_t>(bytes.size())));
    EXPECT_EQ(image->PictureWidth(), 3);
  }
}

// A 24-bit BMP of w x h pixels (top-down when topDown), with an info header
// of `header` bytes; the pixels a pattern of the seed.
std::vector<unsigned char> MakeBmp(int w, int h, bool topDown, int header, int seed) {
  const int stride = (w * 3 + 3) & ~3;
  const int offset = 14 + header;
  std::vector<unsigned char> b(static_cast<std::size_t>(offset + stride * h), 0);
  auto put32 = [&](int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, static_cast<std::uint32_t>(offset));
  put32(14, static_cast<std::uint32_t>(header));
  put32(18, static_cast<std::uint32_t>(w));
  put32(22, static_cast<std::uint32_t>(topDown ? -h : h));
  b[26] = 1, b[28] = 24;
  put32(34, static_cast<std::uint32_t>(stride * h));
  put32(38, 2835), put32(42, 2835);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) b[offset + y * stride + x] = static_cast<unsigned char>((x * 37 + y * 101 + seed * 13) & 0xFF);
  return b;
}

TEST_F(FormsTest, ImageShowsABitmapsPixelsAsQtsReaderDoes) {
  TForm* f = MakeForm(0, 0, 400, 300);
  f->SetVisible(true);
  struct Case {
    int w, h;
    bool topDown;
    int header;
  };
  // Widths with every padding of a row, both row orders, the three headers.
  const Case cases[] = {{1, 1, false, 40}, {2, 3, false, 40}, {3, 2, true, 40},
                        {5, 4, false, 108}, {7, 5, true, 124}, {64, 33, false, 40}};
  int seed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << (c.topDown ? " top-down" : "") << " header " << c.header);
    const std::vector<unsigned char> bmp = MakeBmp(c.w, c.h, c.topDown, c.header, ++seed);
    TImage* image = new TImage(f);
    image->SetBounds(0, 0, c.w, c.h);
    ASSERT_TRUE(image->LoadFromMemory(bmp.data(), bmp.size()));
    EXPECT_EQ(image->PictureWidth(), c.w);
    EXPECT_EQ(image->PictureHeight(), c.h);
    const QImage qt = QImage::fromData(bmp.data(), static_cast<int>(bmp.size()), "BMP").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(qt.isNull());
    const QImage shown = image->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), qt.size());
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) ASSERT_EQ(shown.pixel(x, y), qt.pixel(x, y)) << "at " << x << "," << y;
    delete image;
  }
  // Cut short in its pixels, or with a header that lies about them: the
  // picture is what Qt's reader makes of it, or refused; never read past the end.
  std::vector<unsigned char> cut = MakeBmp(9, 9, false, 40, 7);
  cut.resize(cut.size() - 30);
  std::vector<unsigned char> wide = MakeBmp(4, 4, false, 40, 8);
  wide[18] = 0xFF, wide[19] = 0xFF, wide[20] = 0x7F;  // 8,388,607 pixels wide
  for (const auto* bmp : {&cut, &wide}) {
    TImage* image = new TImage(f);
    const QImage qt = QImage::fromData(bmp->data(), static_cast<int>(bmp->size()), "BMP");
    EXPECT_EQ(image->LoadFromMemory(bmp->data(), bmp->size()), !qt.isNull());
    if (!qt.isNull()) {
      EXPECT_EQ(image->PictureWidth(), qt.width());
    }
    delete image;
  }
}

TEST_F(FormsTest, ImageShowsAFilesPixelsReadAtItsFirstPaint) {
  TForm* f = MakeForm(0, 0, 400, 300);
  f->SetVisible(true);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::vector<unsigned char> a = MakeBmp(3, 2, false, 40, 21);
  const std::vector<unsigned char> b = MakeBmp(3, 2, false, 40, 22);
  const QImage qa = QImage::fromData(a.data(), static_cast<int>(a.size()), "BMP").convertToFormat(QImage::Format_RGB32);
  const QImage qb = QImage::fromData(b.data(), static_cast<int>(b.size()), "BMP").convertToFormat(QImage::Format_RGB32);
  const std::string fileA = dir.filePath(QStringLiteral("a.bmp")).toStdString();
  const std::string fileB = dir.filePath(QStringLiteral("b.png")).toStdString();
  ASSERT_TRUE(qa.save(QString::fromStdString(fileA), "BMP"));
  ASSERT_TRUE(qb.save(QString::fromStdString(fileB), "PNG"));
  struct Case {
    const char* what;
    std::string file;
    const QImage& pixels;  // null: refused
  };
  const QImage none;
  const Case cases[] = {
      {"a BMP", fileA, qa},
      {"a PNG", fileB, qb},
      {"no file of that name", dir.filePath(QStringLiteral("none.png")).toStdString(), none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TImage* image = new TImage(f);
    image->SetBounds(0, 0, 3, 2);
    ASSERT_EQ(image->LoadFromFile(c.file), !c.pixels.isNull());
    if (!c.pixels.isNull()) {
      EXPECT_EQ(image->PictureWidth(), 3);
      EXPECT_EQ(image->PictureHeight(), 2);
      const QImage shown = image->Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      ASSERT_EQ(shown.size(), c.pixels.size());
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) ASSERT_EQ(shown.pixel(x, y), c.pixels.pixel(x, y)) << "at " << x << "," << y;
    }
    delete image;
  }
}

TEST(ReadAhead, OnlyWhereTheLimitOnProcessesLeavesRoom) {
  struct Case {
    long long limit, tasks;
    bool room;
  };
  const Case cases[] = {{-1, 100000, true},  {127000, 600, true}, {664, 600, true},
                        {663, 600, false},   {40, 600, false},    {100000, -1, false}};
  for (const Case& c : cases)
    EXPECT_EQ(RoomToReadAhead(c.limit, c.tasks), c.room) << "limit " << c.limit << ", tasks " << c.tasks;
}

}  // namespace
