// The file dialogs: listing a folder never opens a file (a FIFO or a device cannot freeze the
// window), and every dialog and box opens above the plot window that stays on top.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QSettings>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "ui/controls.h"
#include "platform/data_folders.h"
#include "ui/file_dialogs.h"
#include "ui/session_dialog.h"
#include "ui/tests/window_driver.h"

namespace {

using window_test::At;
using window_test::Planner;

// A folder holding a FIFO no one writes to, a link to a character device and a CSV file.
struct SpecialFolder {
    SpecialFolder()
    {
        EXPECT_TRUE(dir.isValid());
        fifo = dir.filePath(QStringLiteral("waiting.csv")).toStdString();
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/null", dir.filePath("device.csv").toStdString());
        std::filesystem::create_directory(dir.filePath("sub").toStdString());
        std::ofstream(dir.filePath("plain.csv").toStdString()) << "a,1,2\n";
    }
    // Opening the FIFO for writing releases a reader that a fault left blocked in open().
    void ReleaseReaders() const
    {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    QTemporaryDir dir;
    std::string fifo;
};

TEST(FileDialogs, TheIconProviderNeverOpensAListedFile)
{
    const SpecialFolder folder;
    std::atomic<bool> done = false;
    QStringList types;
    std::thread lister([&] {
        for (const QFileInfo& info :
             QDir(folder.dir.path()).entryInfoList(QDir::AllEntries | QDir::System |
                                                   QDir::NoDotAndDotDot, QDir::Name)) {
            ui::FileDialogIconProvider().icon(info);
            types << ui::FileDialogIconProvider().type(info);
        }
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool finished = done;
    while (!done) {
        folder.ReleaseReaders();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    lister.join();
    ASSERT_TRUE(finished) << "the icon provider blocked on a FIFO";
    // device.csv, plain.csv, sub, waiting.csv: the kind from stat(), the type from the name.
    ASSERT_EQ(types.size(), 4);
    EXPECT_EQ(types[0], "Special file");
    EXPECT_NE(types[1], "Special file");
    EXPECT_EQ(types[2], "Folder");
    EXPECT_EQ(types[3], "Special file");
}

TEST(FileDialogs, OpenAboveThePlotWindowAndListTheFolderAtOnce)
{
    const SpecialFolder folder;
    Planner planner(At(2010, 5, 15, 22));
    planner.Start();
    ASSERT_TRUE(planner.plot->isVisible());
    struct Seen {
        QWidget* parent = nullptr;
        bool onTop = false, native = true, provider = false;
        int rows = -1;
    } seen;
    QTimer::singleShot(0, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible())
                dialog = d;
        if (dialog == nullptr) return;
        seen.parent = dialog->parentWidget();
        seen.onTop = dialog->windowFlags() & Qt::WindowStaysOnTopHint;
        seen.native = !dialog->testOption(QFileDialog::DontUseNativeDialog);
        seen.provider = dialog->iconProvider() == &ui::FileDialogIconProvider();
        // The model lists the folder in the background; its icons are asked for here, in the
        // window's thread, as the view asks for them.
        auto* model = dialog->findChild<QFileSystemModel*>();
        const QModelIndex root = model->index(folder.dir.path());
        for (int i = 0; i < 200 && model->rowCount(root) < 2; ++i)
            QTest::qWait(10);
        seen.rows = model->rowCount(root);
        for (int r = 0; r < seen.rows; ++r)
            model->data(model->index(r, 0, root), Qt::DecorationRole);
        dialog->reject();
    });
    const std::string chosen = ui::ChooseOpenFile(QStringLiteral("Targets"),
                                                  folder.dir.path().toStdString(), "*");
    folder.ReleaseReaders();
    EXPECT_EQ(chosen, "");
    EXPECT_EQ(seen.parent, planner.plot);
    EXPECT_TRUE(seen.onTop);
    EXPECT_FALSE(seen.native);
    EXPECT_TRUE(seen.provider);
    // The folder and the file; the dialog leaves the FIFO and the device out of its list.
    EXPECT_EQ(seen.rows, 2);
}

// Every dialog of the planner, on a folder holding a FIFO no one writes to, a FIFO whose
// writer never writes (a read blocks, as /proc/kmsg's does) and a file whose type only its
// content could tell: the folder is listed, its path typed in the name field (which lists it
// on the window's thread) and every row's type and icon asked for, and no file in the folder
// is opened (inotify watches the folder for opens).
TEST(FileDialogs, NoDialogOpensAListedFile)
{
    const SpecialFolder folder;
    const std::string blocking = folder.dir.filePath(QStringLiteral("stream")).toStdString();
    ASSERT_EQ(::mkfifo(blocking.c_str(), 0600), 0);
    const int writer = ::open(blocking.c_str(), O_RDWR | O_NONBLOCK);  // held open, silent
    ASSERT_GE(writer, 0);
    std::ofstream(folder.dir.filePath("notes").toStdString()) << "{\"format\": \"x\"}\n";
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, folder.dir.path().toLocal8Bit().constData(),
                                  IN_OPEN | IN_ACCESS),
              0);
    // A dialog that blocked on a FIFO would stop this test: a watchdog releases the FIFOs.
    std::atomic<bool> finished = false;
    std::thread watchdog([&] {
        for (int i = 0; i < 3000 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!finished) {
            folder.ReleaseReaders();
            if (const int fd = ::open(blocking.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) {
                (void)!::write(fd, "x", 1);
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    const QTemporaryDir settingsDir;  // not the folder watched
    QSettings settings(QDir(settingsDir.path()).filePath("s.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("session/folder"), folder.dir.path());
    const std::filesystem::path start = folder.dir.path().toStdString();
    const std::pair<const char*, std::function<void()>> dialogs[] = {
        {"targets", [&] { ui::ChooseOpenFile("Targets", start, "*"); }},
        {"export", [&] { ui::ChooseSaveFile("Export", start / "list.csv", "*"); }},
        {"folder", [&] { ui::ChooseFolder("Folder", start); }},
        {"open session", [&] { ui::ChooseSessionFile(settings, ui::SessionDialog::Open); }},
        {"save session", [&] { ui::ChooseSessionFile(settings, ui::SessionDialog::Save); }},
    };
    for (const auto& [name, run] : dialogs) {
        SCOPED_TRACE(name);
        int rows = -1;
        const auto began = std::chrono::steady_clock::now();
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible())
                    dialog = d;
            if (dialog == nullptr) return;
            // Typed, as a user types a folder: the completer lists it on this thread.
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                QTest::keyClicks(edit, folder.dir.path() + "/");
            auto* model = dialog->findChild<QFileSystemModel*>();
            model->setFilter(QDir::AllEntries | QDir::System | QDir::Hidden |
                             QDir::NoDotAndDotDot);
            model->setNameFilters({});  // the session dialogs list *.json alone
            const QModelIndex root = model->index(folder.dir.path());
            for (int i = 0; i < 200 && model->rowCount(root) < 6; ++i) QTest::qWait(10);
            rows = model->rowCount(root);
            for (int r = 0; r < rows; ++r)
                for (int column = 0; column < model->columnCount(root); ++column) {
                    model->data(model->index(r, column, root), Qt::DisplayRole);
                    model->data(model->index(r, column, root), Qt::DecorationRole);
                }
            dialog->reject();
        });
        run();
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3));
        EXPECT_GE(rows, 6);  // the FIFOs, the device link, the files, the sub-folder
        // No file of the folder was opened: inotify reports every open of a listed file
        // (a listing opens the folder itself, IN_ISDIR).
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (!(event->mask & IN_ISDIR))
                    ADD_FAILURE() << "opened " << (event->len > 0 ? event->name : "?");
                p += sizeof(inotify_event) + event->len;
            }
    }
    finished = true;
    watchdog.join();
    ::close(watch);
    ::close(writer);
}

TEST(FileDialogs, TheMissingFilesBoxOffersAFolderDialog)
{
    const QTemporaryDir chosen;
    ui::QtMessageBoxes boxes;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr || !box->isVisible()) continue;
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("Choose folder\u2026")) button->click();
        }
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) {
                    EXPECT_EQ(d->fileMode(), QFileDialog::Directory);
                    d->setDirectory(chosen.path());
                    d->selectFile(chosen.path());
                    static_cast<QDialog*>(d)->accept();  // QFileDialog::accept is protected
                }
        });
    });
    const std::optional<std::string> folder =
        boxes.ShowErrorAndChooseFolder("orvel_obsplanner", "not found");
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(std::filesystem::path(*folder), std::filesystem::path(chosen.path().toStdString()));
}

TEST(DataFolders, TheUserFolderIsXdgDataHomeOrvel)
{
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/tmp/orvel-xdg-test");
    EXPECT_EQ(ui::UserDataFolder(), std::filesystem::path("/tmp/orvel-xdg-test/orvel"));
    const planning::RestrictionPlaces places =
        ui::SystemRestrictionPlaces("/opt/orvel/bin/orvel_obsplanner");
    EXPECT_EQ(places.UserData, std::filesystem::path("/tmp/orvel-xdg-test/orvel"));
    EXPECT_EQ(places.Installed, std::filesystem::path("/opt/orvel/share/orvel"));
    EXPECT_EQ(places.Working, std::filesystem::current_path());
    if (before.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", before);
}

}  // namespace
