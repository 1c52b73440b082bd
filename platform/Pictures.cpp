// The picture of a window out of the program. The canvas image is what the
// window shows (the client area paints it), so it is taken as it stands: a
// menu or a dialog in front of the window changes nothing of it.
#include "platform/Pictures.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QWidget>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <memory>
#include <new>
#include <string_view>
#include <utility>

#include "model/Errors.h"
#include "platform/Canvas.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/QtBridge.h"

namespace {

QImage Picture(TForm* form) {
  return form->Canvas()->Image().copy(0, 0, form->ClientWidth(), form->ClientHeight());
}

TPictureError NoMemory(TForm* form) { return {true, 0, form->ClientWidth(), form->ClientHeight()}; }

void Report(const TPictureTexts& texts, TPictureStep step, const std::string& file, const TPictureError& error) {
  ReportError(Exception(texts.failure ? texts.failure(step, file, error) : std::string()));
}

// The picture with a palette where it has 256 colours or fewer, as the
// plots do: the same pixels, a PNG a fraction of the size and of the time
// to write. A null image where it has more (or no memory for it).
QImage Paletted(const QImage& picture) {
  if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32) return {};
  // The colours seen, in an open-addressed table.
  constexpr std::size_t kSlots = 1024;
  std::uint32_t keys[kSlots];
  std::uint8_t index[kSlots];
  bool used[kSlots] = {};
  QList<QRgb> table;
  QImage out(picture.size(), QImage::Format_Indexed8);
  if (out.isNull()) return {};
  // Read once: QImage's accessors are calls into Qt, not inlined.
  const int width = picture.width(), height = picture.height();
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    uchar* to = out.scanLine(y);
    QRgb last = 0;
    uchar lastIndex = 0;
    bool haveLast = false;
    for (int x = 0; x < width; ++x) {
      const QRgb c = row[x] | 0xFF000000u;
      if (haveLast && c == last) {
        to[x] = lastIndex;
        continue;
      }
      std::size_t slot = (c * 2654435761u) >> 22;
      while (used[slot] && keys[slot] != c) slot = (slot + 1) % kSlots;
      if (!used[slot]) {
        if (table.size() == 256) return {};
        used[slot] = true;
        keys[slot] = c;
        index[slot] = static_cast<std::uint8_t>(table.size());
        table.push_back(c);
      }
      to[x] = lastIndex = index[slot];
      last = c;
      haveLast = true;
    }
  }
  out.setColorTable(table);
  return out;
}

// The last folder a picture was saved in, for the next dialog.
QString lastFolder;

// libpng's errors and the buffer's: the encoding ends by its jump.
void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarned(png_structp, png_const_charp) {}

void PngAppend(png_structp png, png_bytep data, png_size_t size) {
  bool grown = true;
  try {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) png_error(png, "out of memory");
}

void PngFlush(png_structp) {}

// No object with a destructor lives in here: libpng leaves by longjmp.
bool EncodeRows(png_structp png, png_infop info, const QImage& paletted, const png_color* colours, int count) {
  if (setjmp(png_jmpbuf(png))) return false;
  const int depth = count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8;
  const int height = paletted.height();
  png_set_IHDR(png, info, static_cast<png_uint_32>(paletted.width()), static_cast<png_uint_32>(height), depth,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, count);
  // The resolution Qt's own writer records.
  if (paletted.dotsPerMeterX() > 0 && paletted.dotsPerMeterY() > 0)
    png_set_pHYs(png, info, static_cast<png_uint_32>(paletted.dotsPerMeterX()),
                 static_cast<png_uint_32>(paletted.dotsPerMeterY()), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  // One index a byte in the image, packed into as few bits as the colours need.
  if (depth < 8) png_set_packing(png);
  for (int y = 0; y < height; ++y) png_write_row(png, paletted.constScanLine(y));
  png_write_end(png, info);
  return true;
}

// A picture of few colours in as few bits a pixel as they need: Qt's writer
// keeps eight, which zlib then compresses for twice the time or more.
bool EncodePaletted(const QImage& paletted, std::string& out) {
  png_color colours[256];
  const QList<QRgb> table = paletted.colorTable();
  const int count = static_cast<int>(table.size());
  for (int i = 0; i < count; ++i)
    colours[i] = {static_cast<png_byte>(qRed(table[i])), static_cast<png_byte>(qGreen(table[i])),
                  static_cast<png_byte>(qBlue(table[i]))};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarned);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  bool done = false;
  if (info != nullptr) {
    png_set_write_fn(png, &out, PngAppend, PngFlush);
    done = EncodeRows(png, info, paletted, colours, count);
  }
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  return done;
}

}  // namespace

bool WritePicturePng(TForm* form, const std::string& path, TPictureError& error) {
  const int w = form->ClientWidth(), h = form->ClientHeight();
  QByteArray qtPng;
  std::string ownPng;
  std::string_view bytes;
  try {
    const QImage& canvas = form->Canvas()->Image();
    // The canvas is the client size: encoded where it lies, not copied (a
    // copy of a picture of 16384×16384 is another gigabyte).
    const QImage picture = canvas.size() == QSize(w, h)
                               ? QImage(canvas.constBits(), w, h, canvas.bytesPerLine(), canvas.format())
                               : canvas.copy(0, 0, w, h);
    if (canvas.isNull() || picture.isNull()) {
      error = NoMemory(form);
      return false;
    }
    // Into memory a valid image can only fail to encode for want of memory
    // (the buffer's growth, libpng's and zlib's own).
    const QImage paletted = Paletted(picture);
    bool encoded = false;
    if (!paletted.isNull()) {
      encoded = EncodePaletted(paletted, ownPng);
      bytes = ownPng;
    } else {
      QBuffer buffer(&qtPng);
      buffer.open(QIODevice::WriteOnly);
      encoded = picture.save(&buffer, "PNG");
      bytes = std::string_view(qtPng.constData(), static_cast<std::size_t>(qtPng.size()));
    }
    if (!encoded) {
      error = NoMemory(form);
      return false;
    }
  } catch (const std::bad_alloc&) {
    error = NoMemory(form);
    return false;
  }
  error = {false, 0, w, h};
  return WriteFileSafely(path, bytes, error.system);
}

void CopyPicture(TForm* form, const TPictureTexts& texts) {
  const QImage image = Picture(form);
  if (image.isNull()) {
    Report(texts, TPictureStep::Copy, {}, NoMemory(form));
    return;
  }
  QGuiApplication::clipboard()->setImage(image);
}

namespace {

// Qt's own file dialog writes on accepting: a failure is reported over the
// dialog, which stays open for another name. (Behind it, a plot window
// uncovered by a closing dialog repaints and brings the control panel
// forward, over a box shown after.) A native dialog has closed by then; its
// file is written after it.
class TSaveDialog final : public QFileDialog {
 public:
  TSaveDialog(QWidget* parent, const TPictureTexts& texts, const QString& file,
              std::function<bool(const QString&)> write)
      : QFileDialog(parent, QString::fromStdString(texts.saveTitle), file, QString::fromStdString(texts.saveFilter)),
        write_(std::move(write)) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(QStringLiteral("png"));
  }
  bool Written() const { return written_; }

 protected:
  void done(int result) override {
    if (result == QDialog::Accepted && !testAttribute(Qt::WA_DontShowOnScreen) && !selectedFiles().isEmpty()) {
      if (!write_(selectedFiles().front())) return;
      written_ = true;
    }
    QFileDialog::done(result);
  }

 private:
  std::function<bool(const QString&)> write_;
  bool written_ = false;
};

}  // namespace

void SavePicture(TForm* form, const TPictureTexts& texts) {
  if (lastFolder.isEmpty()) {
    lastFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (lastFolder.isEmpty() || !QDir(lastFolder).exists()) lastFolder = QDir::homePath();
  }
  const auto write = [form, &texts](const QString& file) {
    TPictureError error;
    if (WritePicturePng(form, file.toStdString(), error)) return true;
    Report(texts, TPictureStep::Save, file.toStdString(), error);
    return false;
  };
  const std::string proposed = texts.name ? texts.name() : std::string();
  TSaveDialog dialog(form->Window(), texts,
                     lastFolder + QLatin1Char('/') + QString::fromStdString(proposed) + QStringLiteral(".png"), write);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().front();
  lastFolder = QFileInfo(file).absolutePath();
  if (!dialog.Written()) write(file);
}

void PrintPicture(TForm* form, const TPictureTexts& texts) {
  const QImage image = Picture(form);
  if (image.isNull()) {
    Report(texts, TPictureStep::Print, {}, NoMemory(form));
    return;
  }
  const std::string name = texts.name ? texts.name() : std::string();
  const std::string caption = texts.caption ? texts.caption() : std::string();
  QPrinter printer(QPrinter::HighResolution);
  // The job's name, and the PDF file the dialog proposes.
  printer.setDocName(QString::fromStdString(name));
  QPrintDialog dialog(&printer, form->Window());
  dialog.setWindowTitle(QString::fromStdString(texts.printTitle));
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter painter;
  if (!painter.begin(&printer)) {
    Report(texts, TPictureStep::StartPrint, printer.outputFileName().toStdString(), {});
    return;
  }
  const QRect page = painter.viewport();
  const QString text = QString::fromStdString(caption);
  // The caption on one line where a size down to 7 points allows, else
  // wrapped at that size.
  QFont font(QString::fromStdString(texts.printFont));
  double points = 10;
  for (;;) {
    font.setPointSizeF(points);
    painter.setFont(QFont(font, &printer));
    if (points <= 7 || painter.fontMetrics().horizontalAdvance(text) <= page.width()) break;
    points -= 0.5;
  }
  const QRect captionBox =
      painter.fontMetrics().boundingRect(QRect(0, 0, page.width(), page.height()), Qt::TextWordWrap, text);
  const int line = text.isEmpty() ? 0 : captionBox.height();
  const int gap = painter.fontMetrics().height() / 2;
  const int room = page.height() - line - gap;
  // As large as the page holds; a whole number of printer dots per pixel
  // where that is at least one, so that every pixel is the same square.
  double scale = std::min(page.width() / static_cast<double>(image.width()),
                          room / static_cast<double>(image.height()));
  if (scale >= 1) scale = std::floor(scale);
  const int w = static_cast<int>(image.width() * scale);
  const int h = static_cast<int>(image.height() * scale);
  const int top = page.top() + (page.height() - h - line - gap) / 2;
  painter.drawText(QRect(page.left(), top, page.width(), line), Qt::AlignHCenter | Qt::TextWordWrap, text);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Into a PDF file the picture goes losslessly, not as a JPEG.
  painter.setRenderHint(QPainter::LosslessImageRendering, true);
  painter.drawImage(QRect(page.left() + (page.width() - w) / 2, top + line + gap, w, h), image);
  if (!painter.end()) Report(texts, TPictureStep::Print, printer.outputFileName().toStdString(), {});
}

void AddPictureMenu(TForm* form, TPictureTexts texts) {
  QWidget* window = form->Window();
  auto* menu = new QMenu(window);
  menu->setObjectName(QStringLiteral("pictureMenu"));
  const auto add = [&](const std::string& caption, QKeySequence keys, TNotifyEvent handler) {
    auto* action = new QAction(QString::fromStdString(caption), window);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, window,
                     [form, handler] { Dispatch(THandlerKind::Menu, form, handler, form); });
    // On the window too, so that the keys work without the menu open.
    window->addAction(action);
    menu->addAction(action);
  };
  // The commands share the texts; the menu holds them as long as it lives.
  const auto shared = std::make_shared<const TPictureTexts>(std::move(texts));
  add(shared->copy, QKeySequence(Qt::CTRL | Qt::Key_C), [form, shared](TObject*) { CopyPicture(form, *shared); });
  add(shared->save, QKeySequence(Qt::CTRL | Qt::Key_S), [form, shared](TObject*) { SavePicture(form, *shared); });
  add(shared->print, QKeySequence(Qt::CTRL | Qt::Key_P), [form, shared](TObject*) { PrintPicture(form, *shared); });
  // A right click on the client area reaches the window (the client area
  // has no menu of its own), and so does the Menu key.
  window->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(window, &QWidget::customContextMenuRequested, menu,
                   [window, menu](const QPoint& at) { menu->popup(window->mapToGlobal(at)); });
}

void AddPictureMenuItem(TForm* form, const std::string& caption, TNotifyEvent handler) {
  QWidget* window = form->Window();
  auto* menu = window->findChild<QMenu*>(QStringLiteral("pictureMenu"), Qt::FindDirectChildrenOnly);
  if (menu == nullptr) return;
  if (!menu->property("more").toBool()) {
    menu->addSeparator();
    menu->setProperty("more", true);
  }
  QAction* action = menu->addAction(QString::fromStdString(caption));
  QObject::connect(action, &QAction::triggered, window,
                   [form, handler] { Dispatch(THandlerKind::Menu, form, handler, form); });
}
