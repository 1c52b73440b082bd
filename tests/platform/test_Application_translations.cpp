// Qt's own texts are Russian, as every text of the program is, whatever the
// locale: the context menu of a text box, and the error box's buttons but
// its OK.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "tests/platform/PlatformTest.h"

namespace {

TEST(QtTexts, TheContextMenuOfATextBoxIsRussian) {
  std::unique_ptr<TForm> form(new TForm());
  auto* edit = new TEdit(form.get());
  auto* line = qobject_cast<QLineEdit*>(edit->Widget());
  ASSERT_NE(line, nullptr);
  std::unique_ptr<QMenu> menu(line->createStandardContextMenu());
  std::vector<std::string> texts;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) texts.push_back(a->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')).toStdString());
  // Undo, Redo, Cut, Copy, Paste, Delete, Select All.
  const std::vector<std::string> want = {"Отменить действие", "Повторить действие", "Вырезать", "Копировать",
                                         "Вставить", "Удалить", "Выделить всё"};
  EXPECT_EQ(texts, want);
}

}  // namespace
