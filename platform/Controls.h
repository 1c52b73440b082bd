#pragma once
// The controls of the layout tables. Places are relative to the client area
// of the parent. A control belongs to its widget, which Qt's parent-child
// rules give to the parent's client widget: deleting either deletes both,
// and a parent's controls go before it, the later ones first.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"

class QImage;
class QObject;
class QWidget;
class TWinControl;

// Keys and the mouse beyond clicks and typing: taken only where a handler is
// set; without one every key and click does what it did.
struct TShiftState {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};
enum class TMouseButton { Left, Right, Middle };
// Key codes as the system's virtual keys; the plus and minus keys of the
// main block and of the keypad alike.
inline constexpr int vkUp = 0x26;
inline constexpr int vkDown = 0x28;
inline constexpr int vkAdd = 0x6B;
inline constexpr int vkSubtract = 0x6D;
// A handler that takes the key sets it to 0; other keys go on as before.
using TKeyEvent = std::function<void(TObject* Sender, int& Key, TShiftState Shift)>;
// Client coordinates.
using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
// WheelDelta in eighths of a degree (120 a notch); Handled true takes it.
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, bool& Handled)>;

// A form is a control too, with outer bounds and its own record of them:
// the members a form gives another meaning are virtual, so that a form
// reached as a control is still the form.
class TControl : public TObject {
 public:
  ~TControl() override;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  virtual int Left() const;
  virtual int Top() const;
  virtual int Width() const;
  virtual int Height() const;
  virtual void SetLeft(int left);
  virtual void SetTop(int top);
  virtual void SetWidth(int width);
  virtual void SetHeight(int height);
  virtual void SetBounds(int left, int top, int width, int height);

  // Own visibility flag: a control inside a hidden parent keeps it.
  virtual bool Visible() const;
  virtual void SetVisible(bool visible);
  // Visible and every parent up to the window visible too.
  bool Showing() const;

  bool Enabled() const;
  void SetEnabled(bool enabled);

  const TFont& Font() const { return font_; }
  virtual void SetFont(const TFont& font);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);

  // The name a screen reader says for the control (its label's or its
  // group's caption where it shows none of its own).
  void SetAccessibleName(const std::string& name);

  // Position in the Tab order among the siblings.
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order);

  TWinControl* Parent() const { return parent_; }
  QWidget* Widget() const { return widget_; }

  // Run through the dispatcher as commands of the user. A form's get the
  // mouse and the wheel of its client area, and the keys that no control of
  // it takes. The mouse's buttons and moves are seen, never taken from Qt.
  TKeyEvent OnKeyDown;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TMouseWheelEvent OnMouseWheel;

 protected:
  friend class TWinControl;
  TControl(TWinControl* parent, QWidget* widget);
  virtual void ApplyFont();
  virtual void ApplyColor();
  // A window's client area gives its mouse and wheel to the window's handlers.
  void HookInput(QWidget* clientArea);
  // After every change of the bounds (labels size themselves here).
  virtual void BoundsChanged() {}
  // Work that only shows on screen and costs a font engine to do (text laid
  // out, sizes measured) waits while the control is not on screen: most
  // controls start in hidden panels. WaitForShow says whether the work is
  // to wait (and marks it `pending`); Settle runs what is pending, at every
  // show and wherever its result is asked for.
  bool WaitForShow(bool& pending);
  virtual void Settle() {}

  TWinControl* parent_;
  QWidget* widget_;
  TFont font_;
  TColor color_ = clBtnFace;
  int tabOrder_ = -1;
  bool showHooked_ = false;

 private:
  // The child of the widget that deletes the control when Qt deletes the
  // widget (none for a form, whose window is its own).
  class TOwner;
  TOwner* owner_ = nullptr;
  bool widgetGoing_ = false;
  // The control a widget belongs to, if any.
  static TControl* Of(const QObject* widget);
};

// A control that holds controls.
class TWinControl : public TControl {
 public:
  ~TWinControl() override;
  // The widget that children are placed in (the client area).
  virtual QWidget* ClientWidget() const { return widget_; }
  // The controls placed in it, in the order they were made.
  std::vector<TControl*> Controls() const;
  // Chains the Tab order of the children by their TabOrder.
  void UpdateTabOrder();
  // A rubber band over the client area (a range being dragged): the window
  // system draws it over the picture, never into it.
  void ShowBand(const TRect& rect);
  void HideBand();

 protected:
  using TControl::TControl;
  friend class TControl;
  // Destroys the children, the later ones first (before the widget that
  // holds them goes).
  void DestroyChildren();
  QWidget* band_ = nullptr;  // a child of the client area, made at first use
};

// Raised one-pixel frame, its own colour, no caption.
class TPanel : public TWinControl {
 public:
  explicit TPanel(TWinControl* parent);

 protected:
  void ApplyColor() override;
};

class TButton : public TControl {
 public:
  explicit TButton(TWinControl* parent);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  TNotifyEvent OnClick;
  // As a click by the user: runs OnClick through the dispatcher when enabled.
  void Click();
};

// One line of text, no length limit; read on demand.
class TEdit : public TControl {
 public:
  explicit TEdit(TWinControl* parent);
  std::string Text() const;
  void SetText(const std::string& text);

 protected:
  void ApplyFont() override;
  void Settle() override;
  bool fontPending_ = false;
};

// Sizes itself to its text. Transparent unless given a colour of its own.
class TLabel : public TControl {
 public:
  explicit TLabel(TWinControl* parent);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // Paint its own background in Color instead of the parent's.
  void SetOpaqueColor(TColor color);
  // The control the label stands for: a screen reader reports the edit as
  // labelled by it.
  void SetFocusControl(TControl* control);
  int Width() const override;
  int Height() const override;

 protected:
  void ApplyFont() override;
  void ApplyColor() override;
  void BoundsChanged() override;
  void Settle() override;
  void AutoSize();
  void Measure();
  bool opaque_ = false;
  bool sizePending_ = false;
};

// Fixed lines, fixed item height, scrolls vertically.
class TListBox : public TControl {
 public:
  explicit TListBox(TWinControl* parent);
  void SetItems(const std::vector<std::string>& items);
  std::vector<std::string> Items() const;
  void SetItemHeight(int height);
  int ItemHeight() const;
  // Whether the lines are more than fit, so that the vertical scroll bar shows.
  bool CanScroll() const;

 protected:
  void ApplyFont() override;
  void Settle() override;
  void ApplyItemSizes();
  int itemHeight_ = 13;
  bool sizesPending_ = false;
};

// A picture shown stretched over the control's rectangle.
class TImage : public TControl {
 public:
  explicit TImage(TWinControl* parent);
  // An image file's bytes (BMP, PNG), or an image file (a Qt resource as
  // ":/name" too); false if they cannot be read, an Exception
  // (NoMemoryForPicture) where the picture's memory cannot be had.
  bool LoadFromMemory(const unsigned char* data, std::size_t size);
  // The file's pixels are read at the first paint (its header and the
  // picture's memory at the load): a window that never shows never reads
  // them.
  bool LoadFromFile(const std::string& file);
  int PictureWidth() const;
  int PictureHeight() const;

 private:
  void Show(QImage picture);
};
