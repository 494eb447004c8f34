// The planner's file and folder dialogs. Every one is Qt's own dialog, opened above the plot
// window (which stays on top of the others) with the focus given back afterwards, and listing
// folders with an icon provider that decides by name and kind alone: it never opens a listed
// file, so a FIFO, a device or a file under /proc cannot block the window.
#pragma once

#include <QFileIconProvider>
#include <QString>

#include <filesystem>
#include <string>

class QDialog;
class QFileDialog;

namespace ui {

// Icons and type names from the file's name and kind (folder, regular file, other) only; the
// MIME type comes from the name's extension, never from the content.
class NameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// The one provider every dialog uses.
const NameOnlyIconProvider& FileDialogIconProvider();

// Loads what the first dialog would otherwise load on the window's thread (the MIME database
// that names the files' types) on another thread, so that the first dialog opens as fast as
// the next ones. Called once at start.
void PrepareFileDialogs();

// The window a dialog belongs to: a visible window that stays on top (the plot window), else
// the active window.
QWidget* DialogParent();

// Runs the dialog modal, on top, then gives the focus back to the window that had it.
int ExecAbove(QDialog& dialog);

// Makes a file dialog Qt's own, with the name-only icon provider, on top of the plot window.
void PrepareFileDialog(QFileDialog& dialog);

// The dialogs: the path chosen, or empty when cancelled. `start` is the folder (or the file,
// for a save) the dialog opens at.
std::string ChooseOpenFile(const QString& caption, const std::filesystem::path& start,
                           const QString& filter);
// A save dialog with several filters gives the one chosen in `selectedFilter` when asked.
std::string ChooseSaveFile(const QString& caption, const std::filesystem::path& start,
                           const QString& filter, QString* selectedFilter = nullptr);
std::string ChooseFolder(const QString& caption, const std::filesystem::path& start);

}  // namespace ui
