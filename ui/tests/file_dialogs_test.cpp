// The file dialogs: listing a folder never opens a file (a FIFO or a device cannot freeze the
// window), and every dialog and box opens above the plot window that stays on top.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ui/controls.h"
#include "platform/data_folders.h"
#include "ui/file_dialogs.h"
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
