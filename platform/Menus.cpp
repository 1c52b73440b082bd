// The main menu of a form over Qt's menu bar: every choice runs through the
// dispatcher.
#include "platform/Menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "platform/Dispatch.h"
#include "platform/FormImpl.h"
#include "platform/QtBridge.h"

TMainMenu* TForm::Menu() {
  // The form owns its menu; the menu bar is its window's.
  if (impl_->menu == nullptr) impl_->menu.reset(new TMainMenu(this));
  return static_cast<TMainMenu*>(impl_->menu.get());
}

TMainMenu::TMainMenu(TForm* form) : form_(form) { FormMenuBar(form); }

TMainMenu::~TMainMenu() = default;

TMenuItem* TMainMenu::Add(const std::string& caption) {
  QMenu* menu = FormMenuBar(form_)->addMenu(PlainCaption(caption));
  auto* item = new TMenuItem(form_, caption, menu, menu->menuAction());
  items_.emplace_back(item);
  QObject::connect(menu, &QMenu::aboutToShow, menu, [item] {
    if (item->OnClick) Dispatch(THandlerKind::Menu, item->form_, item->OnClick, item);
  });
  FormMenuChanged(form_);
  return item;
}

TMenuItem::TMenuItem(TForm* form, std::string caption, QMenu* menu, QAction* action)
    : form_(form), caption_(std::move(caption)), menu_(menu), action_(action) {}

TMenuItem::~TMenuItem() = default;

TMenuItem* TMenuItem::Add(const std::string& caption) {
  if (menu_ == nullptr) {
    menu_ = new QMenu(action_->text(), form_->Window());
    action_->setMenu(menu_);
  }
  QAction* action = menu_->addAction(PlainCaption(caption));
  auto* item = new TMenuItem(form_, caption, nullptr, action);
  items_.emplace_back(item);
  QObject::connect(action, &QAction::triggered, action, [item] { item->Click(); });
  return item;
}

void TMenuItem::Click() {
  if (Enabled()) Dispatch(THandlerKind::Menu, form_, OnClick, this);
}

void TMenuItem::SetShortCut(const std::string& keys) {
  action_->setShortcut(QKeySequence(QString::fromStdString(keys), QKeySequence::PortableText));
  // In the window's menu bar, the keys work with the menu closed too.
  action_->setShortcutContext(Qt::WindowShortcut);
}

bool TMenuItem::Enabled() const { return action_->isEnabled(); }

void TMenuItem::SetEnabled(bool enabled) { action_->setEnabled(enabled); }

std::string TMenuItem::ShortCut() const {
  return action_->shortcut().toString(QKeySequence::PortableText).toStdString();
}
