#pragma once
// What the forms tell a screen reader beyond Qt's defaults.

// A form's top-level window reports the role of a window (AT-SPI "frame"),
// not that of a plain widget ("filler"), and a panel that of a panel, not
// that of a window's frame. Call once the QApplication exists, so that
// these roles come before Qt's own for its widget classes.
void InstallAccessibleRoles();

#include <functional>
#include <string>

class TForm;
// The form's description for a screen reader, made by `describe` only when
// one asks for it (a plot's key points take the libraries of exact
// arithmetic, which a picture without a listener never needs); a screen
// reader hears that it changed.
void DescribeWhenAsked(TForm* form, std::function<std::string()> describe);
