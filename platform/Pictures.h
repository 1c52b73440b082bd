#pragma once
// The client area's picture out of the program: on the clipboard, into a PNG
// file, onto a printer, and the context menu of a window that offers these.
// The picture is the canvas image the window shows.
#include <functional>
#include <string>

#include "platform/Forms.h"

// What stopped a picture on its way out: no memory for the picture or its
// encoding, or the system's refusal (`system`: its errno); the program says
// it in words.
struct TPictureError {
  bool memory = false;
  int system = 0;
  int width = 0, height = 0;  // the picture's
};

// Writes the form's picture as a PNG file by the program's file rules
// (WriteFileSafely: "-" is standard output), so that a failure leaves what
// was there; false with what stopped it in `error`.
bool WritePicturePng(TForm* form, const std::string& path, TPictureError& error);

// The steps of the commands below that can fail; the print's last one
// fails with neither memory nor the system named.
enum class TPictureStep { Copy, Save, StartPrint, Print };

// The program's words for the commands: the menu's items, the dialogs'
// captions, the printed caption's font family; `name` the proposed file name
// without its suffix and `caption` the printed caption line, both as they
// stand when asked; `failure` the report of a failed step (`file`: the file
// saved or printed into, empty for a printer).
struct TPictureTexts {
  std::string copy, save, print;
  std::string saveTitle, saveFilter, printTitle;
  std::string printFont;
  std::function<std::string()> name;
  std::function<std::string()> caption;
  std::function<std::string(TPictureStep step, const std::string& file, const TPictureError& error)> failure;
};

// The form's picture on the clipboard as an image (image/png for others).
void CopyPicture(TForm* form, const TPictureTexts& texts);

// Asks for a file name (PNG, the text's name proposed) and writes the
// picture there; a failure is reported in a box, over Qt's dialog, which
// stays open for another name. Reported here, not thrown: a command's
// failure would count as the failure of whichever plot window repainted
// under the dialog, and change when its paints report.
void SavePicture(TForm* form, const TPictureTexts& texts);

// Asks for a printer (or a PDF file) and prints the picture, centred, with
// the text's caption as a line above it; its name names the job. A failure
// is reported here too.
void PrintPicture(TForm* form, const TPictureTexts& texts);

// The form's context menu (right click, the Menu key) with the copy
// (Ctrl+C), the save (Ctrl+S) and the print (Ctrl+P); the shortcuts work
// while the window is active. Every command runs through the dispatcher.
void AddPictureMenu(TForm* form, TPictureTexts texts);
// An item of the program's own below the picture's, after a separator.
void AddPictureMenuItem(TForm* form, const std::string& caption, TNotifyEvent handler);
