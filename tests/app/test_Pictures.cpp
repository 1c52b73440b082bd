// The plot windows' pictures out of the program, on the offscreen platform:
// the context menu and its keys, the clipboard, the PNG file written by the
// program's file rules over every kind of target (what a failure leaves), a
// picture without memory, the save and print dialogs, and the names the
// pictures are given.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "NominalFrame.h"
#include "model/FunctionModel.h"
#include "model/NumericText.h"
#include "platform/Pictures.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "plot/PictureTexts.h"
#include "tests/support/FileTargets.h"
#include "tests/support/GuiTest.h"
#include "tests/support/ScratchDir.h"
#include "ui/MainUnit.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The picture's write, its reason in the program's words.
bool WritePng(TForm* form, const std::string& path, std::string& reason) {
  TPictureError error;
  if (WritePicturePng(form, path, error)) return true;
  reason = PictureReason(error);
  return false;
}

QImage ClientImage(TForm* form) {
  return form->Canvas()->Image().copy(0, 0, form->ClientWidth(), form->ClientHeight()).convertToFormat(QImage::Format_RGB32);
}

QAction* ActionOf(TForm* form, const char* text) {
  for (QAction* a : form->Window()->actions())
    if (a->text() == QString::fromUtf8(text)) return a;
  return nullptr;
}

// Runs `step` on the first modal dialog of type D once it is up, from inside
// its loop.
template <class D>
void WhenDialogOpens(std::function<void(D*)> step) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
    if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget()); d != nullptr && d->isVisible()) {
      timer->stop();
      timer->deleteLater();
      step(d);
    }
  });
  timer->start(10);
}

// As the user types a name into the dialog's name box.
void TypeFileName(QFileDialog* dialog, const fs::path& path) {
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromStdString(path.string()));
}

class PicturesTest : public TStartUpTest {
 protected:
  void SetUp() override {
    TStartUpTest::SetUp();
    SetDecimalSeparator(U',');
    Form1->Show();
    ProcessEvents();
    Form1->N2->Click();  // "запустить"
    ProcessEvents();
    EnterAll();
    Reports().Clear();
  }
  void Variant1() {
    Form1->Button1->Click();
    ProcessEvents();
  }
  void Variant2() {
    Form1->Button2->Click();
    ProcessEvents();
  }
};

TEST_F(PicturesTest, BothPlotWindowsOfferTheThreeCommandsWithTheirKeys) {
  struct Want {
    const char* text;
    QKeySequence keys;
  };
  const Want wants[] = {{"Копировать рисунок", QKeySequence(Qt::CTRL | Qt::Key_C)},
                        {"Сохранить рисунок…", QKeySequence(Qt::CTRL | Qt::Key_S)},
                        {"Печать…", QKeySequence(Qt::CTRL | Qt::Key_P)}};
  for (TForm* form : {static_cast<TForm*>(Form2), static_cast<TForm*>(Form3)}) {
    SCOPED_TRACE(form->Caption());
    const QList<QAction*> actions = form->Window()->actions();
    ASSERT_EQ(actions.size(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(actions[i]->text().toStdString(), wants[i].text);
      EXPECT_EQ(actions[i]->shortcut(), wants[i].keys);
      EXPECT_EQ(actions[i]->shortcutContext(), Qt::WindowShortcut);
    }
  }
  // The control panel and the help window keep what they had.
  EXPECT_TRUE(Form1->Window()->actions().isEmpty());
}

// A right click on the client area and the Menu key open the same menu; it
// leaves the picture as it was and reports nothing.
TEST_F(PicturesTest, RightClickAndMenuKeyOpenTheMenuOverAnUnchangedPicture) {
  Variant1();
  Variant2();
  for (TForm* form : {static_cast<TForm*>(Form2), static_cast<TForm*>(Form3)}) {
    SCOPED_TRACE(form->Caption());
    const QImage before = ClientImage(form);
    QWidget* client = form->ClientWidget();
    const auto open = [&](QContextMenuEvent::Reason reason) {
      QContextMenuEvent event(reason, QPoint(40, 30), client->mapToGlobal(QPoint(40, 30)));
      QApplication::sendEvent(client, &event);
      ProcessEvents();
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      EXPECT_NE(menu, nullptr);
      if (menu == nullptr) return;
      QStringList texts;
      for (QAction* a : menu->actions()) texts << a->text();
      EXPECT_EQ(texts.join('|').toStdString(),
                "Копировать рисунок|Сохранить рисунок…|Печать…||ключевые точки|таблица значений");
      menu->close();
      ProcessEvents();
    };
    open(QContextMenuEvent::Mouse);
    open(QContextMenuEvent::Keyboard);
    EXPECT_EQ(ClientImage(form), before);
    EXPECT_TRUE(Reports().Texts.empty());
  }
}

TEST_F(PicturesTest, CopyPutsTheClientAreaOnTheClipboard) {
  Variant1();
  Variant2();
  for (TForm* form : {static_cast<TForm*>(Form2), static_cast<TForm*>(Form3)}) {
    SCOPED_TRACE(form->Caption());
    QGuiApplication::clipboard()->clear();
    QAction* copy = ActionOf(form, "Копировать рисунок");
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    ProcessEvents();
    const QImage got = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(got.size(), QSize(form->ClientWidth(), form->ClientHeight()));
    EXPECT_EQ(got, ClientImage(form));
  }
  EXPECT_TRUE(Reports().Texts.empty());
}

TEST_F(PicturesTest, WritingReplacesTheFileWholeAndKeepsItsPermissions) {
  Variant2();
  ScratchDir dir;
  const fs::path file = dir.path() / "plot.png";
  WriteText(file, "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::string reason;
  ASSERT_TRUE(WritePng(Form3, file.string(), reason)) << reason;
  QImage written(QString::fromStdString(file.string()), "PNG");
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), ClientImage(Form3));
  EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"plot.png"});
}

// Pictures of up to 256 colours are written with a palette of as few bits
// a pixel as they need, the last byte of a row partly filled (498 columns);
// one of more colours as Qt writes it. Every pixel comes back.
TEST_F(PicturesTest, EveryColourCountComesBackPixelForPixel) {
  Variant1();
  ScratchDir dir;
  const int w = Form2->ClientWidth(), h = Form2->ClientHeight();
  ASSERT_NE(w % 8, 0);
  for (const int colours : {1, 2, 3, 4, 5, 16, 17, 255, 256, 257, 1000}) {
    SCOPED_TRACE(colours);
    const auto colour = [](int i) { return static_cast<TColor>((i & 0xFF) | (((i * 53) & 0xFF) << 8) | ((i >> 8) << 16)); };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) Form2->Canvas()->SetPixel(x, y, colour((x + 3 * y) % colours));
    const fs::path file = dir.path() / ("c" + std::to_string(colours) + ".png");
    std::string reason;
    ASSERT_TRUE(WritePng(Form2, file.string(), reason)) << reason;
    QImage written(QString::fromStdString(file.string()), "PNG");
    ASSERT_FALSE(written.isNull());
    EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), ClientImage(Form2));
    // The header's bit depth and colour type (3: a palette; 2: RGB).
    const std::string png = ReadAll(file);
    ASSERT_GT(png.size(), 26u);
    const int depth = colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
    EXPECT_EQ(png[24], depth);
    EXPECT_EQ(png[25], colours <= 256 ? 3 : 2);
  }
}

// The picture goes to every kind of target by the file rules (the writer's
// own table): the bytes that a FIFO, standard output or a link's target get
// are those written to an ordinary file, which decode to the client area.
TEST_F(PicturesTest, WritingFollowsTheFileRulesOverEveryTarget) {
  Variant1();
  ScratchDir dir;
  const fs::path reference = dir.path() / "reference.png";
  std::string reason;
  ASSERT_TRUE(WritePng(Form2, reference.string(), reason)) << reason;
  const std::string png = ReadAll(reference);
  QImage decoded;
  ASSERT_TRUE(decoded.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
  EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), ClientImage(Form2));
  // Larger than the table's file that cannot grow.
  ASSERT_GT(png.size(), 1000u);
  file_targets::CheckEveryTarget(
      [](const std::string& path, std::string& why) { return WritePng(Form2, path, why); }, png);
  EXPECT_TRUE(Reports().Texts.empty());
}

// Ctrl+S over a link, the replacement confirmed: the link stays, its target
// gets the picture.
TEST_F(PicturesTest, SaveOverALinkWritesItsTarget) {
  Variant2();
  ScratchDir dir;
  WriteText(dir.path() / "real.png", "old");
  fs::create_symlink("real.png", dir.path() / "link.png");
  bool confirmed = false;
  WhenDialogOpens<QFileDialog>([&](QFileDialog* dialog) {
    TypeFileName(dialog, dir.path() / "link.png");
    WhenDialogOpens<QMessageBox>([&](QMessageBox* box) {
      confirmed = true;
      box->button(QMessageBox::Yes)->click();
    });
    static_cast<QDialog*>(dialog)->accept();
  });
  ActionOf(Form3, "Сохранить рисунок…")->trigger();
  ProcessEvents();
  EXPECT_TRUE(confirmed);
  EXPECT_TRUE(Reports().Texts.empty());
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.png"));
  EXPECT_EQ(fs::read_symlink(dir.path() / "link.png"), "real.png");
  QImage written(QString::fromStdString((dir.path() / "real.png").string()), "PNG");
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), ClientImage(Form3));
  EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"link.png", "real.png"}));
}

// A picture whose encoding cannot have its memory is refused in the
// memory's words, and nothing is written; the same picture goes out once
// the memory is there. In a child whose address space ends two megabytes
// above what it uses, a picture of noise of 6000×3000 (which the clipboard
// cannot have either): its PNG (no PNG
// shrinks noise) is larger than any heap of the allocator can grow, so that
// it needs new address space.
TEST_F(PicturesTest, APictureWithoutMemoryIsRefusedInTheMemorysWords) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator ends the program where memory runs short";
#elif defined(POLYPLOT_TEST_UNDER_EMULATOR)
  GTEST_SKIP() << "under the emulator the limit of the address space binds the emulator too";
#endif
  Variant2();
  const int frameW = Form3->Width() - Form3->ClientWidth();
  const int frameH = Form3->Height() - Form3->ClientHeight();
  Form3->SetBounds(0, 0, 6000 + frameW, 3000 + frameH);
  ProcessEvents();
  ASSERT_EQ(Form3->ClientWidth(), 6000);
  ASSERT_EQ(Form3->ClientHeight(), 3000);
  {
    auto& canvas = const_cast<QImage&>(Form3->Canvas()->Image());
    ASSERT_EQ(canvas.size(), QSize(6000, 3000));
    std::mt19937 noise(29);
    for (int y = 0; y < canvas.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
      for (int x = 0; x < canvas.width(); ++x) line[x] = 0xff000000u | (noise() & 0xffffffu);
    }
  }
  ScratchDir dir;
  const fs::path target = dir.path() / "plot.png";
  int answer[2];
  ASSERT_EQ(::pipe(answer), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(answer[0]);
    std::ifstream status("/proc/self/status");
    std::string word;
    unsigned long long kib = 0;
    while (status >> word)
      if (word == "VmSize:" && status >> kib) break;
    const rlimit little{(kib + 2048) * 1024, (kib + 2048) * 1024};
    std::string reason = "no limit";
    const bool ok = kib > 0 && ::setrlimit(RLIMIT_AS, &little) == 0 && WritePng(Form3, target.string(), reason);
    // The clipboard's copy is refused in the same words.
    CopyPicture(Form3, PictureTexts(TPlotKind::Auto));
    std::string text = (ok ? "1" : "0") + reason;
    for (const std::string& report : Reports().Texts) text += "|" + report;
    Reports().Clear();
    if (::write(answer[1], text.data(), text.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(answer[1]);
  const std::string text = file_targets::Drain(answer[0]);
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(text,
            "0не хватает памяти для рисунка 6000×3000|"
            "Не удалось скопировать рисунок: не хватает памяти для рисунка 6000×3000.");
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{});
  std::string reason;
  ASSERT_TRUE(WritePng(Form3, target.string(), reason)) << reason;
  EXPECT_GT(fs::file_size(target), std::uintmax_t{6000} * 3000 * 3);
  QImage written(QString::fromStdString(target.string()), "PNG");
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), Form3->Canvas()->Image().convertToFormat(QImage::Format_RGB32));
}

// Each failure leaves what was there, no temporary file, and names the
// system's reason in Russian.
TEST_F(PicturesTest, FailuresLeaveTheOldFileAndGiveTheReason) {
  Variant1();
  ScratchDir dir;
  const fs::path& d = dir.path();
  fs::create_directories(d / "folder" / "inside");
  WriteText(d / "file", "old file");
  fs::create_directories(d / "locked");
  WriteText(d / "locked" / "plot.png", "old picture");
  fs::permissions(d / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // Root passes a folder's permissions unless it gave up that capability.
  const bool lockedHolds = ::access((d / "locked").c_str(), W_OK) != 0;

  struct Row {
    const char* name;
    fs::path target;
    const char* reason;
    bool run;
  };
  const Row rows[] = {
      {"a folder that went away", d / "gone" / "plot.png", "Нет такого файла или каталога", true},
      {"a folder in the target's place", d / "folder", "Это каталог", true},
      {"a file in a folder's place", d / "file" / "plot.png", "Это не каталог", true},
      {"a folder without write permission", d / "locked" / "plot.png", "Отказано в доступе", lockedHolds},
  };
  const auto snapshot = [&] {
    std::vector<std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(d))
      all.push_back(e.path().string() + (e.is_regular_file() ? "=" + ReadAll(e.path()) : std::string("/")));
    std::sort(all.begin(), all.end());
    return all;
  };
  if (!lockedHolds) std::printf("running with the capability to write anywhere: the locked folder is not tried\n");
  for (const Row& row : rows) {
    if (!row.run) continue;
    SCOPED_TRACE(row.name);
    const auto before = snapshot();
    std::string reason;
    EXPECT_FALSE(WritePng(Form2, row.target.string(), reason));
    EXPECT_EQ(reason, row.reason);
    EXPECT_EQ(snapshot(), before);
  }
}

// A failing save is the user's command: reported at once, in its box; the
// plot window that repainted under the dialog keeps its own report rule (the
// same failure of its paints is not reported again).
TEST_F(PicturesTest, SaveThroughTheDialogReportsItsFailureAndLeavesThePaintRule) {
  // A pass that draws its axes and a point, then fails (y·sy beyond 2^63),
  // in a client area 1025 pixels high in its plot area.
  constexpr std::uint64_t kM = (std::uint64_t{1} << 63) / 1025;
  Form3->SetBounds(509, 1, 513, 1025 + 40 + kNominalFrameHeight);
  ProcessEvents();
  PlotParams.XLeft = 0;
  PlotParams.XRight = 2;
  PlotParams.XStep = 1;
  PlotParams.CoefA = 0;
  PlotParams.CoefB = 0x1p17;
  PlotParams.CoefC = static_cast<double>(kM) * 0x1p17;
  PlotParams.CoefA3 = 0;
  PlotParams.CoefA4 = 0;
  Variant2();
  ASSERT_EQ(Reports().Texts.size(), 1u);
  const std::string paintFailure = Reports().Texts.front();
  Reports().Clear();
  const QImage drawn = ClientImage(Form3);

  ScratchDir dir;
  fs::create_directory(dir.path() / "gone");
  const fs::path target = dir.path() / "gone" / "plot.png";
  WhenDialogOpens<QFileDialog>([&](QFileDialog* dialog) {
    // The window under the dialog is uncovered and repaints, failing again.
    Form3->Invalidate();
    ProcessEvents();
    TypeFileName(dialog, target);
    // The folder goes away while the dialog is open.
    fs::remove(dir.path() / "gone");
    static_cast<QDialog*>(dialog)->accept();
    // Reported over the dialog, which stays for another name.
    EXPECT_EQ(Reports().Texts.size(), 1u);
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
  });
  QAction* save = ActionOf(Form3, "Сохранить рисунок…");
  ASSERT_NE(save, nullptr);
  save->trigger();
  ProcessEvents();
  ASSERT_EQ(Reports().Texts.size(), 1u);
  EXPECT_EQ(Reports().Texts.front(),
            "Не удалось сохранить рисунок в файл «" + target.string() + "»: Нет такого файла или каталога.");
  Reports().Clear();
  EXPECT_EQ(ClientImage(Form3), drawn);
  // The paint failure, unchanged, is not reported again.
  Form3->Invalidate();
  ProcessEvents();
  EXPECT_TRUE(Reports().Texts.empty()) << Reports().Texts.front() << " / " << paintFailure;
}

TEST_F(PicturesTest, SaveProposesTheNameAndWritesThePicture) {
  Variant2();
  ScratchDir dir;
  std::string proposed;
  const fs::path target = dir.path() / "mine";
  WhenDialogOpens<QFileDialog>([&](QFileDialog* dialog) {
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix().toStdString(), "png");
    if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) proposed = edit->text().toStdString();
    TypeFileName(dialog, target);
    static_cast<QDialog*>(dialog)->accept();
  });
  ActionOf(Form3, "Сохранить рисунок…")->trigger();
  ProcessEvents();
  EXPECT_TRUE(Reports().Texts.empty());
  EXPECT_EQ(proposed, PictureName(TPlotKind::Auto) + ".png");
  QImage written(QString::fromStdString(target.string() + ".png"), "PNG");
  EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), ClientImage(Form3));
}

TEST_F(PicturesTest, PrintToAPdfFileNeedsNoPrinter) {
  Variant1();
  ScratchDir dir;
  const fs::path target = dir.path() / "plot.pdf";
  WhenDialogOpens<QPrintDialog>([&](QPrintDialog* dialog) {
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(QString::fromStdString(target.string()));
    if (auto* edit = dialog->findChild<QLineEdit*>("filename")) edit->setText(QString::fromStdString(target.string()));
    static_cast<QDialog*>(dialog)->accept();
  });
  ActionOf(Form2, "Печать…")->trigger();
  ProcessEvents();
  EXPECT_TRUE(Reports().Texts.empty());
  const std::string pdf = ReadAll(target);
  ASSERT_GT(pdf.size(), 1000u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  // The picture goes in without smoothing, and losslessly.
  EXPECT_EQ(pdf.find("/Interpolate true"), std::string::npos);
  EXPECT_EQ(pdf.find("/DCTDecode"), std::string::npos);
  EXPECT_NE(pdf.find("/Subtype /Image"), std::string::npos);
}

// A PDF file that cannot be made (its folder went away) is reported.
TEST_F(PicturesTest, PrintThatCannotStartIsReported) {
  Variant2();
  ScratchDir dir;
  const fs::path target = dir.path() / "gone" / "plot.pdf";
  WhenDialogOpens<QPrintDialog>([&](QPrintDialog* dialog) {
    dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog->printer()->setOutputFileName(QString::fromStdString(target.string()));
    if (auto* edit = dialog->findChild<QLineEdit*>("filename")) edit->setText(QString::fromStdString(target.string()));
    dialog->accept();
  });
  ActionOf(Form3, "Печать…")->trigger();
  ProcessEvents();
  ASSERT_EQ(Reports().Texts.size(), 1u);
  EXPECT_EQ(Reports().Texts.front(), "Не удалось начать печать в файл «" + target.string() + "».");
  Reports().Clear();
  EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

// The name and caption tell what the picture shows: the parameters of the
// window's last pass, not those stored since.
TEST_F(PicturesTest, NamesFollowTheLastPassOfEachWindow) {
  EXPECT_EQ(PictureName(TPlotKind::Grid), "вариант1");
  EXPECT_EQ(PictureCaption(TPlotKind::Auto), "ГРАФИК(вариант2)");
  Variant1();
  const std::string grid = "вариант1_масштаб=16_x=-4…4_шаг=0,001_a4=0_a3=0_a=1_b=1_c=1";
  EXPECT_EQ(PictureName(TPlotKind::Grid), grid);
  EXPECT_EQ(PictureName(TPlotKind::Auto), "вариант2");
  EXPECT_EQ(PictureCaption(TPlotKind::Grid),
            "ГРАФИК(вариант1): y = a4·x⁴ + a3·x³ + a·x² + b·x + c; a4 = 0, a3 = 0, a = 1, b = 1, c = 1; "
            "x от -4 до 4, шаг 0,001; масштаб 16");
  Form1->Edit5->SetText("-5");
  Form1->Edit6->SetText("0");
  Form1->Button5->Click();
  ProcessEvents();
  EXPECT_EQ(PictureName(TPlotKind::Grid), grid);
  Variant2();
  EXPECT_EQ(PictureName(TPlotKind::Auto), "вариант2_x=-5…0_шаг=0,001_a4=0_a3=0_a=1_b=1_c=1");
  EXPECT_EQ(PictureName(TPlotKind::Grid), grid);
  // Long numbers keep a name within what a file system takes.
  PlotParams = TPlotParams{2147483647, -1.2345678901234567e-300, 9.876543210987654e300, 1.1111111111111111e-100,
                           -3.3333333333333333e200, 4.4444444444444444e-200, -5.5555555555555555e150,
                           6.6666666666666666e-150, -7.7777777777777777e100};
  NotePass(TPlotKind::Grid, PlotParams);
  EXPECT_LE(PictureName(TPlotKind::Grid).size() + 4, 255u);
}

}  // namespace
