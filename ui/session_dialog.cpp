#include "ui/session_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "ui/controls.h"

namespace ui {

std::string ChooseSessionFile(QSettings& settings, SessionDialog kind)
{
    const QString folderKey = QStringLiteral("session/folder");
    QString folder = settings.value(folderKey).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const bool save = kind == SessionDialog::Save;
    // Parented like the message boxes, so that it opens above the plot window.
    QFileDialog dialog(QtMessageBoxes::BoxParent(),
                       save ? QStringLiteral("Save session") : QStringLiteral("Open session"),
                       folder, QStringLiteral("Sessions (*.json);;All files (*)"));
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (save) {
        dialog.setDefaultSuffix(QStringLiteral("json"));
        dialog.selectFile(QStringLiteral("session.json"));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString file = dialog.selectedFiles().constFirst();
    settings.setValue(folderKey, QFileInfo(file).absolutePath());
    return file.toStdString();
}

}  // namespace ui
