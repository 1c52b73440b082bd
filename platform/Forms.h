#pragma once
// Top-level windows.
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Controls.h"

class TMainMenu;

class TForm : public TWinControl {
 public:
  TForm();
  ~TForm() override;

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  // Outer bounds, frame and title bar included.
  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  void SetLeft(int left) override;
  void SetTop(int top) override;
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  void SetBounds(int left, int top, int width, int height) override;
  // The drawable area, below the menu bar.
  int ClientWidth() const;
  int ClientHeight() const;

  // Window colour: fills the client area and is the canvas's brush colour.
  void SetColor(TColor color) override;
  // Window font: the canvas's font.
  void SetFont(const TFont& font) override;

  TCanvas* Canvas() { return &canvas_; }

  bool Visible() const override;
  // Make visible (comes up in front and active) or invisible; setting the
  // visibility it already has changes nothing.
  void SetVisible(bool visible) override;
  // Visible if hidden, then raised to the front and made active.
  void Show();
  void Hide() { SetVisible(false); }
  // As the user's close: the main form ends the program, others hide.
  void Close();
  // Whether this window is in front of all other windows of the program.
  bool InFront() const;
  // A window whose pixels on the screen nobody reads (an export's windows):
  // shown, raised and made active as any other, its handlers paint its
  // canvas as ever, but Qt never draws the window itself.
  void KeepOffScreen();

  // The main menu, created on first use (platform/Menus.h).
  TMainMenu* Menu();

  TNotifyEvent OnCreate;
  TNotifyEvent OnPaint;
  TNotifyEvent OnResize;

  // As the window system invalidating part of the client area (an uncover,
  // expose or restore): the part takes the window colour and the paint
  // handler draws it, once the running handler has returned.
  void Invalidate(const TRect& rect);
  void Invalidate();

  // Runs OnCreate through the dispatcher; the application calls it once,
  // after the instance is stored.
  void DoCreate();

  QWidget* ClientWidget() const override;
  QWidget* Window() const;

  struct Impl;

 private:
  // The layer's own functions of forms (Forms.cpp) reach the state; nothing
  // else does.
  friend Impl* ImplOf(const TForm* form);
  std::unique_ptr<Impl> impl_;
  TCanvas canvas_;
};
