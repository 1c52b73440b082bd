// What Qt's accessibility reports for the program's forms, the tree a screen
// reader gets over AT-SPI (tests/a11y/check_a11y.sh reads it there): the
// windows are windows with their captions as names, panels are panels, and
// every control a user operates has a name.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "model/NumericText.h"
#include "platform/Forms.h"
#include "plot/CetUnit.h"
#include "plot/GrUnit.h"
#include "tests/support/GuiTest.h"
#include "ui/MainUnit.h"
#include "ui/helpUnit.h"

namespace {

using TAccessibilityTest = TStartUpTest;

QAccessibleInterface* Of(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

std::string NameOf(QAccessibleInterface* node) { return node->text(QAccessible::Name).trimmed().toStdString(); }

// Roles a user operates, each of which must say what it is for.
bool Operated(QAccessible::Role role) {
  switch (role) {
    case QAccessible::EditableText:
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Link:
      return true;
    default:
      return false;
  }
}

// Every node below a window, with the path of roles that leads to it.
void Walk(QAccessibleInterface* node, const std::string& path, std::vector<std::string>& problems,
          int& panels) {
  for (int i = 0; i < node->childCount(); ++i) {
    QAccessibleInterface* child = node->child(i);
    if (child == nullptr) continue;
    const QAccessible::Role role = child->role();
    const std::string here = path + " / " + std::to_string(role) + " '" + NameOf(child) + "'";
    if (role == QAccessible::Window || role == QAccessible::Border || role == QAccessible::Dialog)
      problems.push_back("a window's role inside a window at" + here);
    if (Operated(role) && NameOf(child).empty()) problems.push_back("no name at" + here);
    if (role == QAccessible::Pane) ++panels;
    Walk(child, here, problems, panels);
  }
}

// The plot windows tell what they show: the function with its coefficients,
// the interval and the step, вариант2's labels, and the key points.
TEST_F(TAccessibilityTest, ThePlotWindowsDescribeWhatTheyShow) {
  SetDecimalSeparator(U',');
  Form1->Show();
  Form1->N2Click(Form1);
  ASSERT_TRUE(TakeUserSteps({.Plot = TUserSteps::Grid}));
  ASSERT_TRUE(TakeUserSteps({.Enter = false, .Plot = TUserSteps::Auto}));
  const std::string common =
      ": y = a4·x⁴ + a3·x³ + a·x² + b·x + c; a4 = 0, a3 = 0, a = 1, b = 1, c = 1; x от -4 до 4, шаг 0,001";
  struct Row {
    TForm* form;
    std::vector<std::string> parts;
  };
  const Row rows[] = {
      {Form2, {"ГРАФИК(вариант1)" + common + "; масштаб 16", "Минимум: x = -0,5; y = 0,75"}},
      {Form3, {"ГРАФИК(вариант2)" + common, "наибольшее значение 21, наименьшее 0,75", "Минимум: x = -0,5; y = 0,75"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.form->Caption());
    QAccessibleInterface* window = Of(row.form->Window());
    ASSERT_NE(window, nullptr);
    const std::string description = window->text(QAccessible::Description).toStdString();
    for (const std::string& part : row.parts) EXPECT_NE(description.find(part), std::string::npos) << description;
  }
}

}  // namespace

TEST_F(TAccessibilityTest, WindowsAreWindowsNamedByTheirCaptions) {
  struct TRow {
    TForm* form;
    const char* caption;
  };
  const TRow rows[] = {{Form1, "панель управления"},
                       {Form2, "ГРАФИК(вариант1)"},
                       {Form3, "ГРАФИК(вариант2)"},
                       {Form4, "Form4"}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.caption);
    QAccessibleInterface* window = Of(row.form->Window());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(NameOf(window), row.caption);
  }
}

TEST_F(TAccessibilityTest, EveryEditBoxHasItsLabelsOrItsGroupsName) {
  struct TRow {
    TEdit* edit;
    const char* name;
  };
  const TRow rows[] = {
      {Form1->Edit1, "а="},           {Form1->Edit2, "в="},
      {Form1->Edit3, "с="},           {Form1->Edit8, "а3="},
      {Form1->Edit9, "а4="},          {Form1->Edit7, "масштаб"},
      {Form1->Edit4, "шаг аргумента"}, {Form1->Edit5, "левая граница аргумента"},
      {Form1->Edit6, "правая граница аргумента"},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    QAccessibleInterface* edit = Of(row.edit->Widget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->role(), QAccessible::EditableText);
    EXPECT_EQ(NameOf(edit), row.name);
  }
}

// The labels are tied to their boxes: a screen reader that reads a box's
// "labelled by" finds the label beside it.
TEST_F(TAccessibilityTest, TheLabelsNameTheirBoxes) {
  struct TRow {
    TLabel* label;
    TEdit* edit;
  };
  const TRow rows[] = {{Form1->Label1, Form1->Edit1}, {Form1->Label2, Form1->Edit2}, {Form1->Label3, Form1->Edit3},
                       {Form1->Label4, Form1->Edit8}, {Form1->Label5, Form1->Edit9}};
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.label->Caption());
    const auto relations = Of(row.edit->Widget())->relations(QAccessible::Label);
    ASSERT_EQ(relations.size(), 1);
    EXPECT_EQ(relations.front().first, Of(row.label->Widget()));
  }
}

// After "запустить" every panel is shown; nothing in any window lacks a
// name, and the five panels are panels, not windows.
TEST_F(TAccessibilityTest, NoControlWithoutANameInAnyWindow) {
  Form1->Show();
  Form1->N2Click(Form1);
  ProcessEvents();
  int panels = 0;
  std::vector<std::string> problems;
  for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2), static_cast<TForm*>(Form3),
                      static_cast<TForm*>(Form4)}) {
    QAccessibleInterface* window = Of(form->Window());
    ASSERT_NE(window, nullptr);
    Walk(window, "'" + NameOf(window) + "'", problems, panels);
  }
  for (const std::string& p : problems) ADD_FAILURE() << p;
  EXPECT_EQ(panels, 5);
}
