#pragma once
// The main menu of a form: a menu bar of drop-downs and their items.
#include <memory>
#include <string>
#include <vector>

#include "platform/Forms.h"

class QMenu;
class QAction;

class TMenuItem : public TObject {
 public:
  ~TMenuItem() override;
  std::string Caption() const { return caption_; }
  // A sub-item under this one (a menu-bar item holds a drop-down).
  TMenuItem* Add(const std::string& caption);
  TNotifyEvent OnClick;
  // As a choice by the user: runs OnClick through the dispatcher.
  void Click();
  // Keys that choose the item while its window is active, as Qt writes
  // them ("Ctrl+Shift+Z"); shown beside the caption, and working with the
  // menu closed too.
  void SetShortCut(const std::string& keys);
  std::string ShortCut() const;
  bool Enabled() const;
  void SetEnabled(bool enabled);
  const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }

 private:
  friend class TMainMenu;
  TMenuItem(TForm* form, std::string caption, QMenu* menu, QAction* action);
  TForm* form_;
  std::string caption_;
  QMenu* menu_;
  QAction* action_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
};

// The menu bar of a form, made and owned by the form (TForm::Menu); its
// items own their sub-items.
class TMainMenu : public TObject {
 public:
  ~TMainMenu() override;
  TMenuItem* Add(const std::string& caption);
  const std::vector<std::unique_ptr<TMenuItem>>& Items() const { return items_; }

 private:
  friend class TForm;
  explicit TMainMenu(TForm* form);
  TForm* form_;
  std::vector<std::unique_ptr<TMenuItem>> items_;
};

