/*
 * Asks for a session file in one file dialog, for opening or for saving, and keeps the folder of
 * the chosen file in the settings, so that the next call of either kind starts there.
 */
#include "ui/session_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "ui/controls.h"
#include "ui/file_dialogs.h"

namespace ui {

std::string ChooseSessionFile(QSettings& settings, SessionDialog kind,
                              const std::string& suggested)
{
    const QString folderKey = QStringLiteral("session/folder");
    QString folder = settings.value(folderKey).toString();
    // A stored folder that has since been removed fails isDir and gives way to the documents
    // folder, as a missing entry does.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const bool save = kind == SessionDialog::Save;
    // Like every dialog of the planner: Qt's own, above the plot window, listing by name alone.
    QFileDialog dialog(DialogParent(),
                       save ? QStringLiteral("Save session") : QStringLiteral("Open session"),
                       folder, QStringLiteral("Sessions (*.json);;All files (*)"));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) {
        dialog.setDefaultSuffix(QStringLiteral("json"));
        dialog.selectFile(QString::fromStdString(suggested));
    }
    PrepareFileDialog(dialog);
    // Returning before setValue leaves the remembered folder as it was when the user cancels.
    if (ExecAbove(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString file = dialog.selectedFiles().constFirst();
    settings.setValue(folderKey, QFileInfo(file).absolutePath());
    return file.toStdString();
}

}  // namespace ui
