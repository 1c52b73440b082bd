#pragma once
// The client area's picture out of the program: on the clipboard, into a PNG
// file, onto a printer, and the context menu of a window that offers these.
// The picture is the canvas image the window shows.
#include <functional>
#include <string>

#include "platform/Files.h"
#include "platform/Forms.h"

// Writes the form's picture as a PNG file by the program's file rules
// (WriteFileSafely: "-" is standard output), so that a failure leaves what
// was there. False with the reason in Russian in `reason`: the system's, or
// "не хватает памяти для рисунка W×H" where the picture or its encoding
// cannot have the memory it needs.
bool WritePicturePng(TForm* form, const std::string& path, std::string& reason);

// The form's picture on the clipboard as an image (image/png for others).
void CopyPicture(TForm* form);

// Asks for a file name (PNG, `proposedName` proposed) and writes the picture
// there; a failure is reported in a box with the reason, over Qt's dialog,
// which stays open for another name. Reported here, not thrown: a command's
// failure would count as the failure of whichever plot window repainted
// under the dialog, and change when its paints report.
void SavePicture(TForm* form, const std::string& proposedName);

// Asks for a printer (or a PDF file) and prints the picture, centred, with
// `caption` as a line above it; `name` names the job. A failure is reported
// here too.
void PrintPicture(TForm* form, const std::string& name, const std::string& caption);

// The form's context menu (right click, the Menu key) with "Копировать
// рисунок" (Ctrl+C), "Сохранить рисунок…" (Ctrl+S) and "Печать…" (Ctrl+P);
// the shortcuts work while the window is active. `name` gives the proposed
// file name without its suffix, `caption` the printed caption line, both as
// they stand when asked. Every command runs through the dispatcher.
struct TPictureTexts {
  std::function<std::string()> name;
  std::function<std::string()> caption;
};
void AddPictureMenu(TForm* form, TPictureTexts texts);
// An item of the program's own below the picture's, after a separator.
void AddPictureMenuItem(TForm* form, const std::string& caption, TNotifyEvent handler);
