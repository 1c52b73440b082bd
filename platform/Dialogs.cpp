/*
 * Gets a file name from an installed source or else from a modal Qt dialog, which opens in the
 * folder of the last accepted answer.
 */
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
TFileNameSource fileNameSource;
QString lastFolder;
}  // namespace

void SetFileNameSource(TFileNameSource source) { fileNameSource = std::move(source); }

bool AskFileName(TForm* form, const TFileQuestion& question, std::string& path) {
  // The source answers alone: form is not touched and lastFolder stays as it was.
  if (fileNameSource) return fileNameSource(question, path);
  if (lastFolder.isEmpty()) {
    lastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder can be named by the system yet not exist on disk.
    if (lastFolder.isEmpty() || !QDir(lastFolder).exists()) lastFolder = QDir::homePath();
  }
  QFileDialog dialog(form->Window(), QString::fromStdString(question.Caption), lastFolder,
                     QString::fromStdString(question.Filter));
  dialog.setAcceptMode(question.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(question.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!question.Suffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(question.Suffix));
  if (question.Save && !question.Proposed.empty()) dialog.selectFile(QString::fromStdString(question.Proposed));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const QString file = dialog.selectedFiles().front();
  // A cancelled dialog has returned before this, with path untouched; after /a/b.txt the next
  // dialog opens in /a.
  lastFolder = QFileInfo(file).absolutePath();
  path = file.toStdString();
  return true;
}
