// The main window's list of tonight's targets: "Targets…" and "Export…" buttons, a filter on
// the name and the sortable table, in the window's upper right area. A targets file comes from
// the button's file dialog, from a file dropped on the window or from the command line.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QWidget>

class QSettings;

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "targets/batch.h"
#include "text/messages.h"
#include "targets/target_table.h"
#include "evening/time_format.h"
#include "platform/target_table_model.h"

class QMenu;
class QSettings;

namespace ui {

class TargetPanel : public QWidget {
public:
    // The most targets the window lists; a longer file is refused and left to orvel_night.
    static constexpr std::size_t MaxTargets = 250000;

    // A child of `window`; it places itself in the window's upper right area whenever the
    // window is resized, and takes the files dropped on the window. Errors go to `messages`;
    // the columns' order and visibility, the time format and the folders of the last list and
    // the last export are remembered in `settings`.
    TargetPanel(QWidget* window, planning::MessageBoxes& messages, QSettings& settings);

    // Settings keys of the remembered folders.
    static constexpr const char* TargetsFolderKey = "targetsFolder";
    static constexpr const char* ExportFolderKey = "exportFolder";

    QPushButton* TargetsBtn;
    QPushButton* ExportBtn;
    // The session: the evening, limits, telescope, targets and plan, to and from a JSON file.
    QPushButton* OpenBtn;
    QPushButton* SaveBtn;
    QLineEdit* FilterEdit;
    // The second row: the plan and the telescope parameters it uses.
    QPushButton* PlanBtn;
    QCheckBox* FromNowChk;  // the plan starts now rather than at nightfall (tonight only)
    QPushButton* TelescopeBtn;
    // "Nights: N": the plan covers N consecutive evenings from the evening shown (1 to 31; 1 is
    // tonight's plan alone); remembered in the settings.
    QLabel* NightsLbl;
    QSpinBox* NightsSpin;
    static constexpr const char* NightsKey = "planNights";
    // Replans the rest of tonight from the current time and the run's further evenings from the
    // night log; the blocks marked stay where they are (enabled by the window).
    QPushButton* ReplanBtn;
    // Writes the plan shown as orvel_night's plan CSV; enabled while a plan is shown and up to
    // date (set by the window).
    QPushButton* ExportPlanBtn;
    // The night sheet of the plan shown (its times, chart and table) as PDF, or on a printer;
    // enabled with "Export plan…".
    QPushButton* SaveSheetBtn;
    QPushButton* PrintBtn;
    QLabel* PlanStatusLbl;  // the telescope parameters, or that the plan is out of date
    // How times are written in the table, the group "Reachable tonight", the chart's readout
    // and the export.
    QComboBox* TimeFormatBox;
    QTableView* TableView;
    // Below the table while a new night's rows are computed for a long list.
    QLabel* ProgressLbl;
    TargetTableModel* Model;
    TargetSortModel* Proxy;

    // Lines given by name alone ("M 83,,") take their coordinates from this look-up (the
    // window's name catalogue); without it they are refused as typed.
    planning::NameResolver ResolveName;

    // The file dialogs: a path, or empty when cancelled. Tests replace them.
    std::function<std::string()> ChooseTargetsFile;
    std::function<std::string()> ChooseExportFile;
    std::function<std::string()> ChooseOpenSessionFile;
    std::function<std::string()> ChooseSaveSessionFile;
    std::function<std::string()> ChooseExportPlanFile;
    std::function<std::string()> ChooseSheetFile;
    // The file chosen for "Export plan…" (set by the window that holds the plan).
    std::function<void(const std::string& fileName)> OnExportPlan;
    // The chosen file for "Save sheet…", and "Print…" (set by the window that holds the plan).
    std::function<void(const std::string& fileName)> OnSaveSheet;
    std::function<void()> OnPrintSheet;
    // The evening shown, "2026-12-15", for the sheet's suggested file name.
    std::function<std::string()> EveningText;
    // The chosen session file to open or save (set by the window that owns the session).
    std::function<void(const std::string& fileName)> OnOpenSession, OnSaveSession;
    // The user's documents folder, where the dialogs start when nothing else is known.
    std::function<std::filesystem::path()> DocumentsFolder;
    // The installed example lists (share/orvel/examples), where a first Targets… starts.
    std::filesystem::path ExamplesFolder;

    // Where the dialogs open: the export at the last export's folder, else the loaded list's,
    // else the documents folder; the targets dialog at the last list's folder, else the
    // installed examples, else the documents folder. Folders that are gone are passed over.
    std::filesystem::path ExportStartFolder() const;
    std::filesystem::path TargetsStartFolder() const;

    // The time format was changed (it is already remembered and applied to the table).
    std::function<void()> OnTimeStyleChanged;
    // The time format chosen, with the site's zone for local times.
    const planning::TimeStyle& Times() const { return Model->Times(); }

    // A row was chosen (selected by click or keys): its RA and Dec texts.
    std::function<void(const std::string& ra, const std::string& dec)> OnTargetChosen;

    // Reads a targets file into the list. A file that cannot be taken keeps the previous list and
    // says why in an error box; skipped lines are told in one message. False when not taken.
    bool LoadFile(const std::string& fileName);
    // The same for the window's own ways in (the button, a drop, the command line): a file
    // larger than ThreadedFileBytes is read and processed on another thread while the list
    // shown stays, greyed, under a progress line; a newer list overtakes it.
    // (128 KiB: some 4,000 lines, 40 ms at once; tests lower it).
    std::uintmax_t ThreadedFileBytes = 128 * 1024;
    void OpenTargetsFile(const std::string& fileName);
    // Whether a list is being read on another thread, and waiting for it to be shown.
    bool Loading() const { return loading_; }
    void WaitForList();
    // Selects the row of the list's target `index` and scrolls it into view (clearing a filter
    // that hides it); the row then becomes the target as a click makes it.
    void SelectTarget(std::size_t index);
    // Writes the rows shown, in their order, as the batch's CSV for the night shown. The file
    // the list was loaded from and the open session are refused, saying why: the export is no
    // targets file or session, and would lose them.
    bool ExportFile(const std::string& fileName);
    // Why an export may not go to the file, empty when it may: it is the file the list was
    // loaded from or the open session (through links and ".."), which it would replace.
    //   night.json: not written, it is the open session, which the export would replace.
    std::string ExportTargetProblem(const std::string& fileName) const;
    // Writes an export whole or not at all and remembers its folder; false after an error box
    // saying why.
    bool WriteExport(const std::string& fileName, std::string_view text);
    // The targets file the list was loaded from (empty when it came from elsewhere), and the
    // session file last opened or saved (set by the window).
    std::string LoadedTargetsFile, SessionFile;
    void SetNight(const planning::RestrictionTableSet& tables, planning::TableNight night);
    // Whether work for the list is under way on another thread: a list read, a night's rows,
    // a sort or a filter.
    bool Busy() const { return loading_ || Model->Computing() || Proxy->Arranging(); }

    // Handlers.
    void TargetsBtnClick();
    void ExportBtnClick();
    void ExportPlanBtnClick();
    void SaveSheetBtnClick();
    void FilterEditChange();
    void OpenBtnClick();
    void SaveBtnClick();
    void TimeFormatBoxChange();

    // Whether a plan is shown: the plan's columns show only then (unless hidden by choice), so
    // that the list looks as before until "Plan night".
    void SetPlanShown(bool shown);
    bool PlanShown() const { return planShown_; }
    // Whether the observing run's columns (the log's mark, the run's planned and the done
    // minutes) are shown: with a plan of a run of several evenings or with a night log.
    void SetRunShown(bool shown);

    // The header's context menu for the column at logical index `column` (-1: none under the
    // mouse): a checkable entry per column to show or hide it, "Move left" and "Move right" for
    // that column, and "Default columns". The caller owns it; every choice is remembered.
    QMenu* ColumnMenu(int column);
    // The columns' keys in the order shown, and those hidden.
    QStringList ColumnOrder() const;
    QStringList HiddenColumns() const;

    // The area from x = 872 to W - 8 and from y = 8 to H / 2 - 8 of a W x H window: two rows of
    // buttons, then the table.
    void PlaceIn(int windowWidth, int windowHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A targets file read and processed, ready to be shown (made on any thread).
    struct ListReading {
        std::uint64_t Run = 0;
        planning::TargetFileReading Reading;
        std::vector<planning::PreparedTarget> Targets;
        std::shared_ptr<const TargetTableModel::NameList> Names;
    };
    static ListReading ReadList(const std::string& fileName, const planning::NameResolver& resolve);
    bool TakeList(const std::string& fileName, ListReading list);
    void ChooseRow(const QModelIndex& proxyIndex);
    // The progress line: what is under way for the list, hidden when nothing is.
    void ShowProgress(std::size_t done, std::size_t total);
    void SaveColumns();
    void RestoreColumns();
    void DefaultColumns();
    void FitColumnWidths(bool growOnly = false);

    std::filesystem::path RememberedFolder(const char* key) const;
    void RememberFolderOf(const char* key, const std::string& fileName);

    static bool IsPlanColumn(int column);
    static bool IsRunColumn(int column);
    // "Nights:", its spin box and "Replan from now" from `left` on the row at `top`; returns
    // where the next control may start.
    int PlaceRunControls(int left, int top);
    // A plan or run column while there is nothing for it to show: hidden, but not by choice.
    bool Waiting(int column) const;
    // Whether the user hid the column (as remembered), for a plan column while no plan shows.
    bool HiddenByChoice(int column) const;

    QWidget* window_;
    bool planShown_ = false;
    bool runShown_ = false;
    planning::MessageBoxes& messages_;
    QSettings& settings_;
    std::filesystem::path loadedFolder_;  // the folder of the list shown; empty before one
    // Each list read has a number; only the last one's list is taken.
    std::uint64_t loadRun_ = 0;
    bool loading_ = false;
    bool takingList_ = false;
    std::string loadingFile_;
    QFutureWatcher<ListReading>* loadWatcher_;
};

}  // namespace ui
