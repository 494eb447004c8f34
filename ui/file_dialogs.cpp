/*
 * Runs the program's file and folder dialogs so that they open above a window that stays on top
 * and describe files by name, without reading their contents. The Choose functions build a Qt
 * dialog, then Run prepares it with the shared icon provider, executes it and returns the path, or
 * an empty string if it was cancelled. DialogParent and ExecAbove also serve other dialogs, such
 * as message boxes.
 */
#include "ui/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace ui {

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    // QFileInfo's kind comes from stat(), which does not open the file.
    if (info.isDir()) return QFileIconProvider::icon(Folder);
    if (info.isFile()) {
        const QMimeType mime =
            QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        // Tries the theme's icon for the exact type, then its generic one; if the theme has
        // neither, the plain file icon below is used.
        const QIcon themed = QIcon::fromTheme(mime.iconName(),
                                              QIcon::fromTheme(mime.genericIconName()));
        if (!themed.isNull()) return themed;
    }
    return QFileIconProvider::icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    if (info.isDir()) return QStringLiteral("Folder");
    if (!info.isFile()) return QStringLiteral("Special file");
    const QMimeType mime =
        QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    if (!mime.isDefault()) return mime.comment();
    // With an unknown type, "night.xyz" is shown as "xyz File", and a name without a suffix as
    // just "File".
    return info.suffix().isEmpty() ? QStringLiteral("File") : info.suffix() + " File";
}

const NameOnlyIconProvider& FileDialogIconProvider()
{
    // One instance for the whole process: a dialog does not take ownership of its provider, so the
    // provider has to outlive each of them.
    static const NameOnlyIconProvider provider;
    return provider;
}

void PrepareFileDialogs()
{
    // QMimeDatabase may be used from any thread; its data is loaded once per process.
    (void)QtConcurrent::run([] {
        // The answer is thrown away; the lookup only makes the type database load on a worker
        // thread, before a dialog needs it. Dropping the future does not wait for the work.
        QMimeDatabase().mimeTypeForFile(QStringLiteral("targets.csv"),
                                        QMimeDatabase::MatchExtension);
    });
}

QWidget* DialogParent()
{
    // The plot window stays on top of the others; a dialog must come out above it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isModal() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            return w;
    return QApplication::activeWindow();
}

int ExecAbove(QDialog& dialog)
{
    // The dialog runs an event loop of its own in which this window may be deleted; QPointer then
    // turns null and the activation below is skipped.
    const QPointer<QWidget> focused = QApplication::activeWindow();
    // Set before exec, because changing the flags of a visible window hides it.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const int result = dialog.exec();
    if (focused) focused->activateWindow();
    return result;
}

void PrepareFileDialog(QFileDialog& dialog)
{
    // The platform's native dialog would list the folder its own way and could open below the
    // plot window; Qt's own takes the icon provider and the parent.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    // The setter wants a non-const pointer, while the shared provider is handed out as const.
    dialog.setIconProvider(const_cast<NameOnlyIconProvider*>(&FileDialogIconProvider()));
}

namespace {

std::string Run(QFileDialog& dialog)
{
    PrepareFileDialog(dialog);
    // An accepted dialog with no selection is treated like a cancelled one, which keeps constFirst
    // off an empty list.
    if (ExecAbove(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst().toStdString();
}

QString Text(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

}  // namespace

std::string ChooseOpenFile(const QString& caption, const std::filesystem::path& start,
                           const QString& filter)
{
    QFileDialog dialog(DialogParent(), caption, Text(start), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
}

std::string ChooseSaveFile(const QString& caption, const std::filesystem::path& start,
                           const QString& filter, QString* selectedFilter)
{
    QFileDialog dialog(DialogParent(), caption, Text(start), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    std::string file = Run(dialog);
    // Written after a cancelled dialog too, so callers should go by the returned path.
    if (selectedFilter) *selectedFilter = dialog.selectedNameFilter();
    return file;
}

std::string ChooseFolder(const QString& caption, const std::filesystem::path& start)
{
    QFileDialog dialog(DialogParent(), caption, Text(start));
    // Directory mode makes a folder the thing selected, and ShowDirsOnly leaves files out of the
    // listing.
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return Run(dialog);
}

}  // namespace ui
