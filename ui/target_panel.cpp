/*
 * Builds and runs the panel with the target table: its buttons, filter, time format and columns,
 * and the reading and writing of its files. Small target files are read at once, large ones on a
 * worker thread; both ways end in TakeList, which fills the model, and the view shows the model
 * through a sorting and filtering proxy. The run number loadRun_ and the flag loading_ decide
 * whether a finished reading still counts. Chosen rows, plan exports and sessions leave the panel
 * through callbacks, while column layout and other choices are kept in the settings.
 */
#include "ui/target_panel.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>
#include <optional>
#include <sstream>
#include <utility>

#include "text/format.h"
#include "scheduling/run_plan.h"
#include "platform/atomic_file.h"
#include "platform/data_folders.h"
#include "ui/file_dialogs.h"
#include "platform/qt_canvas.h"
#include "platform/site_zone.h"

namespace ui {

namespace {

constexpr int AreaLeft = 872;  // right of the target column and its "Reachable tonight" group
constexpr int Margin = 8;
constexpr int ButtonWidth = 80;
constexpr int RowHeight = 24;
constexpr int TimeBoxWidth = 104;
constexpr int MinimumFilterWidth = 140;  // "Filter by name" and a few letters typed

// What the panel remembers.
const QString ColumnOrderKey = QStringLiteral("targetTable/columnOrder");
const QString HiddenColumnsKey = QStringLiteral("targetTable/hiddenColumns");
const QString TimeFormatKey = QStringLiteral("targetTable/timeFormat");

// The order here is the order of the entries in the time format box. The settings keep a format's
// key and not its position, so a remembered choice does not depend on this order.
constexpr planning::TimeFormat TimeFormats[] = {planning::TimeFormat::UtHours,
                                                planning::TimeFormat::UtClock,
                                                planning::TimeFormat::LocalClock};

// The number is a column's logical index and must lie within TargetColumns, as there is no range
// check. The key, not the number, goes into the settings, so a remembered layout still fits when
// columns shift.
QString Key(int column)
{
    return QString::fromLatin1(planning::TargetColumns()[static_cast<std::size_t>(column)].Key);
}

// 1234567 -> "1,234,567"
std::string WithCommas(std::size_t n)
{
    std::string digits = std::to_string(n);
    // Commas go in from the right, so an insertion does not move the places still to come. 1000
    // starts at 1 and gives "1,000"; 999 starts at 0 and gets none.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

std::string ErrorCaption()
{
    return QCoreApplication::applicationName().toStdString();
}

// The first local file among the dragged URLs; empty when there is none.
QString DraggedFile(const QMimeData* mime)
{
    if (mime == nullptr || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

}  // namespace

// Makes the controls first, then the model, proxy and view, and calls PlaceIn last, because it
// touches nearly all of them. The remembered number of nights and time format are set before their
// change signals are connected, so restoring them neither writes the settings nor runs the
// handlers. The settings are held by reference and must outlive the panel.
TargetPanel::TargetPanel(QWidget* window, planning::MessageBoxes& messages, QSettings& settings)
    : QWidget(window), window_(window), messages_(messages), settings_(settings)
{
    setFont(DesignFont(11));

    TargetsBtn = new QPushButton(QStringLiteral("Targets…"), this);
    TargetsBtn->setToolTip(QStringLiteral("Load a CSV list of name,ra,dec (or drop it here)"));
    TargetsBtn->setGeometry(0, 0, ButtonWidth, RowHeight);
    ExportBtn = new QPushButton(QStringLiteral("Export…"), this);
    ExportBtn->setToolTip(
        QStringLiteral("Write the rows shown as the batch's CSV for the night shown"));
    ExportBtn->setGeometry(ButtonWidth + 6, 0, ButtonWidth, RowHeight);
    OpenBtn = new QPushButton(QStringLiteral("Open\u2026"), this);
    OpenBtn->setToolTip(QStringLiteral(
        "Open a session: the evening, limits, telescope parameters, targets and plan"));
    OpenBtn->setGeometry(2 * (ButtonWidth + 6), 0, ButtonWidth, RowHeight);
    SaveBtn = new QPushButton(QStringLiteral("Save\u2026"), this);
    SaveBtn->setToolTip(QStringLiteral(
        "Save the session: the evening, limits, telescope parameters, targets and plan"));
    SaveBtn->setGeometry(3 * (ButtonWidth + 6), 0, ButtonWidth, RowHeight);
    PlanBtn = new QPushButton(QStringLiteral("Plan night"), this);
    PlanBtn->setToolTip(QStringLiteral(
        "Order the listed targets into a plan for the night shown, mount flips included"));
    PlanBtn->setGeometry(0, RowHeight + 6, ButtonWidth, RowHeight);
    FromNowChk = new QCheckBox(QStringLiteral("from now"), this);
    FromNowChk->setToolTip(
        QStringLiteral("Start the plan at the current time (when the evening shown is tonight)"));
    FromNowChk->setGeometry(ButtonWidth + 6, RowHeight + 6, ButtonWidth, RowHeight);
    TelescopeBtn = new QPushButton(QStringLiteral("Telescope\u2026"), this);
    TelescopeBtn->setToolTip(QStringLiteral(
        "Flip time, slew rate, overhead per target and the default duration of a target"));
    TelescopeBtn->setGeometry(2 * (ButtonWidth + 6), RowHeight + 6, ButtonWidth, RowHeight);
    NightsLbl = new QLabel(QStringLiteral("Nights:"), this);
    NightsSpin = new QSpinBox(this);
    NightsSpin->setRange(1, scheduling::MaxRunNights);
    NightsSpin->setToolTip(QStringLiteral(
        "Plan an observing run of this many evenings from the evening shown: time wanted over "
        "the run (total_minutes) is carried over from night to night"));
    NightsLbl->setToolTip(NightsSpin->toolTip());
    NightsLbl->setBuddy(NightsSpin);
    // A stored number outside the range is pulled into 1 to MaxRunNights. A missing one gives 1,
    // and text that is no number reads as 0 and becomes 1 too.
    NightsSpin->setValue(std::clamp(settings_.value(NightsKey, 1).toInt(), 1,
                                    scheduling::MaxRunNights));
    connect(NightsSpin, &QSpinBox::valueChanged, this,
            [this](int nights) { settings_.setValue(NightsKey, nights); });
    ReplanBtn = new QPushButton(QStringLiteral("Replan from now"), this);
    ReplanBtn->setToolTip(QStringLiteral(
        "Replan the rest of tonight from the current time and the run's further evenings from "
        "the night log; the marked blocks stay where they are (right-click a planned row to "
        "mark it)"));
    ReplanBtn->setEnabled(false);
    ExportPlanBtn = new QPushButton(QStringLiteral("Export plan\u2026"), this);
    ExportPlanBtn->setToolTip(QStringLiteral(
        "Write the plan shown as CSV, as orvel_night --plan-csv writes it (Plan night first)"));
    ExportPlanBtn->setGeometry(3 * (ButtonWidth + 6), RowHeight + 6, ButtonWidth, RowHeight);
    ExportPlanBtn->setEnabled(false);
    SaveSheetBtn = new QPushButton(QStringLiteral("Save sheet\u2026"), this);
    SaveSheetBtn->setToolTip(QStringLiteral(
        "Write the night sheet of the plan shown as PDF: the night's times, the chart of the "
        "planned targets and the plan's table (Plan night first)"));
    SaveSheetBtn->setEnabled(false);
    PrintBtn = new QPushButton(QStringLiteral("Print\u2026"), this);
    PrintBtn->setToolTip(QStringLiteral("Print the night sheet of the plan shown"));
    PrintBtn->setEnabled(false);
    PlanStatusLbl = new QLabel(this);
    FilterEdit = new QLineEdit(this);
    FilterEdit->setPlaceholderText(QStringLiteral("Filter by name"));
    FilterEdit->setClearButtonEnabled(true);
    TimeFormatBox = new QComboBox(this);
    TimeFormatBox->setToolTip(
        QStringLiteral("How times are written in this table, in \"Reachable tonight\", in the "
                       "chart's readout and in the export (local: America/Santiago)"));
    for (planning::TimeFormat format : TimeFormats)
        TimeFormatBox->addItem(QString::fromLatin1(planning::TimeFormatLabel(format)),
                               QString::fromLatin1(planning::TimeFormatKey(format)));
    ProgressLbl = new QLabel(this);
    ProgressLbl->hide();

    Model = new TargetTableModel(this);
    Proxy = new TargetSortModel(this);
    Proxy->setSourceModel(Model);
    TableView = new QTableView(this);
    TableView->setModel(Proxy);
    TableView->setSortingEnabled(true);
    TableView->sortByColumn(-1, Qt::AscendingOrder);  // file order until a header is clicked
    TableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableView->setSelectionMode(QAbstractItemView::SingleSelection);
    TableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableView->setAlternatingRowColors(true);
    TableView->setWordWrap(false);
    TableView->verticalHeader()->setDefaultSectionSize(18);
    TableView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TableView->verticalHeader()->hide();
    QHeaderView* header = TableView->horizontalHeader();
    header->setHighlightSections(false);
    header->setSectionsMovable(true);
    header->setMinimumSectionSize(22);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // logicalIndexAt gives -1 beyond the last column, and ColumnMenu then disables its move
    // entries. exec returns once the menu is closed, so the unique_ptr can delete the menu at the
    // end of the handler.
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& at) {
        QHeaderView* header = TableView->horizontalHeader();
        std::unique_ptr<QMenu> menu(ColumnMenu(header->logicalIndexAt(at)));
        menu->exec(header->viewport()->mapToGlobal(at));
    });
    // A move by dragging or from the menu is stored through this signal. RestoreColumns and
    // DefaultColumns block it while they move many sections.
    connect(header, &QHeaderView::sectionMoved, this, [this] { SaveColumns(); });

    // The time format remembered, with the site's zone for local times.
    const std::optional<planning::TimeFormat> remembered =
        planning::TimeFormatFromKey(settings_.value(TimeFormatKey).toString().toStdString());
    const planning::TimeFormat format = remembered.value_or(planning::TimeFormat::UtHours);
    TimeFormatBox->setCurrentIndex(TimeFormatBox->findData(
        QString::fromLatin1(planning::TimeFormatKey(format))));
    // Set before FitColumnWidths, which measures the header texts as the model then gives them.
    Model->SetTimeStyle({format, SiteUtcOffsets()});
    FitColumnWidths();
    RestoreColumns();
    Model->OnProgress = [this](std::size_t done, std::size_t total) { ShowProgress(done, total); };
    // The counts matter only while rows are being computed; for sorting and filtering the call
    // serves to show or hide the progress line.
    Proxy->OnArrangingChanged = [this] {
        ShowProgress(Model->Table().Size(), Model->Table().Size());
    };
    loadWatcher_ = new QFutureWatcher<ListReading>(this);
    // Runs on the panel's thread. The result may be gone because WaitForList took it, or unwanted
    // because a newer list or a reset of the model ended the loading; nothing happens here then.
    connect(loadWatcher_, &QFutureWatcherBase::finished, this, [this] {
        QFuture<ListReading> future = loadWatcher_->future();
        if (!loading_ || future.resultCount() == 0) return;
        ListReading list = future.takeResult();
        // The newer reading is still under way here, so loading_ and the grey rows stay.
        if (list.Run != loadRun_) return;  // overtaken by a newer list
        const std::string file = loadingFile_;
        // Cleared before TakeList, so that the model's reset inside it is not taken for a
        // competing list and a message it shows finds the table no longer grey.
        loading_ = false;
        Proxy->SetGreyed(false);
        TakeList(file, std::move(list));
        ShowProgress(Model->Table().Size(), Model->Table().Size());
    });
    // A list set by other means (a session) overtakes a list being read.
    connect(Model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (takingList_ || !loading_) return;
        // The higher number makes the running reading stale. Its thread is not stopped; the list
        // is dropped when it ends.
        ++loadRun_;
        loading_ = false;
        Proxy->SetGreyed(false);
        ShowProgress(0, 0);
    });

    // The qualified name picks the free function, which the member of the same name would
    // otherwise hide.
    DocumentsFolder = [] { return ui::DocumentsFolder(); };
    ChooseTargetsFile = [this] {
        return ChooseOpenFile(QStringLiteral("Targets"), TargetsStartFolder(),
                              QStringLiteral("CSV files (*.csv);;All files (*)"));
    };
    ChooseExportFile = [this] {
        return ChooseSaveFile(QStringLiteral("Export targets"),
                              ExportStartFolder() / "targets_tonight.csv",
                              QStringLiteral("CSV files (*.csv)"));
    };
    ChooseExportPlanFile = [this] {
        return ChooseSaveFile(QStringLiteral("Export plan"),
                              ExportStartFolder() / "plan_tonight.csv",
                              QStringLiteral("CSV files (*.csv)"));
    };

    connect(TargetsBtn, &QPushButton::clicked, this, [this] { TargetsBtnClick(); });
    connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    connect(ExportPlanBtn, &QPushButton::clicked, this, [this] { ExportPlanBtnClick(); });
    // EveningText is asked at each click, so it may be set after construction. Without it, or with
    // an empty text, the suggested name is "night-sheet.pdf".
    ChooseSheetFile = [this] {
        const std::string evening = EveningText ? EveningText() : std::string();
        return ChooseSaveFile(QStringLiteral("Save sheet"),
                              ExportStartFolder() /
                                  ((evening.empty() ? std::string("night") : evening) +
                                   "-sheet.pdf"),
                              QStringLiteral("PDF files (*.pdf)"));
    };
    connect(SaveSheetBtn, &QPushButton::clicked, this, [this] { SaveSheetBtnClick(); });
    connect(PrintBtn, &QPushButton::clicked, this, [this] {
        if (OnPrintSheet) OnPrintSheet();
    });
    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { FilterEditChange(); });
    connect(OpenBtn, &QPushButton::clicked, this, [this] { OpenBtnClick(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(TimeFormatBox, &QComboBox::currentIndexChanged, this,
            [this] { TimeFormatBoxChange(); });
    // A row becomes the target when it becomes current (click, up and down keys), and again
    // when it is clicked after the edits were changed by hand.
    connect(TableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ChooseRow(current); });
    // A click on a new row reports it twice, first through currentRowChanged and then here, so
    // OnTargetChosen must bear being called again with the same target.
    connect(TableView, &QTableView::clicked, this,
            [this](const QModelIndex& index) { ChooseRow(index); });

    // The whole window takes drops, not the panel alone; its resize, drag and drop events come to
    // eventFilter.
    window_->setAcceptDrops(true);
    window_->installEventFilter(this);
    PlaceIn(window_->width(), window_->height());
}

// Lays the panel out by hand in the upper half of the window, right of AreaLeft. Widths and
// heights are held at 0 or more, so a tiny window gives empty controls and not negative sizes. A
// window of 1920 by 1080 gives a panel of 1920 - 8 - 872 = 1040 by 540 - 16 = 524 pixels.
void TargetPanel::PlaceIn(int windowWidth, int windowHeight)
{
    const int width = std::max(windowWidth - Margin - AreaLeft, 0);
    const int height = std::max(windowHeight / 2 - Margin - Margin, 0);
    setGeometry(AreaLeft, Margin, width, height);
    // The sheet's two buttons make a fifth column where the filter keeps its room beside them.
    const int column = ButtonWidth + 6;
    // On a narrow screen (1366 pixels) the filter would shrink to a stub and the plan's status
    // line would be cut: the time format box then moves down beside the plan's buttons, the
    // sheet's buttons and the run's controls get a third row and the status line a row of its
    // own.
    const bool narrow = width - TimeBoxWidth - 6 - 5 * column < MinimumFilterWidth;
    // A column is 86 pixels, so the layout turns narrow below a panel width of 140 + 110 + 430 =
    // 680, which is a window under 1560. At 1366 the panel has 486 pixels: the filter starts at 4
    // * 86 = 344 and keeps 142. At 1920 the filter starts at 430 and the time format box at 936,
    // which leaves the filter 500.
    const int filterLeft = (narrow ? 4 : 5) * column;
    // Held at or right of the filter's column: on a panel too narrow for the full box, the box
    // loses width and does not cover the buttons.
    const int timeLeft = std::max(width - TimeBoxWidth, filterLeft);
    const int statusLeft = filterLeft;
    int rows = 2;
    if (narrow) {
        FilterEdit->setGeometry(filterLeft, 0, std::max(width - filterLeft, 0), RowHeight);
        TimeFormatBox->setGeometry(timeLeft, RowHeight + 6, std::max(width - timeLeft, 0),
                                   RowHeight);
        const int third = 2 * (RowHeight + 6);
        SaveSheetBtn->setGeometry(0, third, ButtonWidth, RowHeight);
        PrintBtn->setGeometry(column, third, ButtonWidth, RowHeight);
        // The returned end is not needed here, as the status line has a row of its own.
        PlaceRunControls(2 * column, third);
        const int fourth = 3 * (RowHeight + 6);
        PlanStatusLbl->setGeometry(0, fourth, width, RowHeight);
        rows = 4;
    } else {
        SaveSheetBtn->setGeometry(4 * column, 0, ButtonWidth, RowHeight);
        PrintBtn->setGeometry(4 * column, RowHeight + 6, ButtonWidth, RowHeight);
        FilterEdit->setGeometry(filterLeft, 0, std::max(timeLeft - 6 - filterLeft, 0), RowHeight);
        TimeFormatBox->setGeometry(timeLeft, 0, std::max(width - timeLeft, 0), RowHeight);
        // The status line gets what the run's controls leave of the second row, so its start
        // follows their size hints.
        const int runEnd = PlaceRunControls(statusLeft, RowHeight + 6);
        PlanStatusLbl->setGeometry(runEnd, RowHeight + 6, std::max(width - runEnd, 0),
                                   RowHeight);
    }
    // A hidden progress line takes no height and the table fills the space, which is why
    // ShowProgress calls PlaceIn again whenever it shows or hides the line.
    const int progressHeight = ProgressLbl->isVisible() ? ProgressLbl->sizeHint().height() : 0;
    // Two rows of buttons put the table at 60, four at 120.
    const int tableTop = rows * (RowHeight + 6);
    const int tableHeight = std::max(height - tableTop - progressHeight, 0);
    TableView->setGeometry(0, tableTop, width, tableHeight);
    ProgressLbl->setGeometry(0, tableTop + tableHeight, width, progressHeight);
}

// Puts the label, the spin box and the replan button side by side from `left`, each as wide as its
// size hint asks, the button at least ButtonWidth. Returns the x where the next control can start,
// 8 pixels after the button, so a longer text or larger font pushes the status line and does not
// overlap it.
int TargetPanel::PlaceRunControls(int left, int top)
{
    const int labelWidth = NightsLbl->sizeHint().width();
    NightsLbl->setGeometry(left, top, labelWidth, RowHeight);
    const int spinLeft = left + labelWidth + 4;
    const int spinWidth = NightsSpin->sizeHint().width();
    NightsSpin->setGeometry(spinLeft, top, spinWidth, RowHeight);
    const int replanLeft = spinLeft + spinWidth + 6;
    const int replanWidth = std::max(ReplanBtn->sizeHint().width(), ButtonWidth);
    ReplanBtn->setGeometry(replanLeft, top, replanWidth, RowHeight);
    return replanLeft + replanWidth + 8;
}

// Writes the progress line for the first state that holds, in the order reading, computing,
// sorting, and shows the line only while the panel is busy. The layout is redone only when the
// visibility changes, because progress calls may come often. `done` and `total` count only for the
// computing text.
void TargetPanel::ShowProgress(std::size_t done, std::size_t total)
{
    const bool busy = Busy();
    if (loading_) {
        ProgressLbl->setText(QString::fromStdString(
            "Reading " + loadingFile_ + "\u2026 (the grey rows are the previous list's)"));
    } else if (Model->Computing()) {
        const planning::SpinDate& evening = Model->Table().Night().Evening;
        // An empty list counts as finished, which also avoids a division by zero. The division
        // rounds down, so 1999 of 2000 shows 99%.
        const std::size_t percent = total == 0 ? 100 : done * 100 / total;
        // WithCommas returns a temporary string that lives until the whole statement ends, so the
        // pointer from c_str holds while Format reads it.
        ProgressLbl->setText(QString::fromStdString(planning::Format(
            "Computing %s rows for the evening %d-%d-%d: %zu%% (the grey values are the previous "
            "night's)",
            WithCommas(total).c_str(), evening.Year, evening.Month, evening.Day, percent)));
    } else if (Proxy->Arranging()) {
        ProgressLbl->setText(QString::fromStdString(
            "Sorting and filtering " + WithCommas(Model->Table().Size()) +
            " rows\u2026 (the grey rows are in their previous order)"));
    }
    if (ProgressLbl->isVisible() != busy) {
        ProgressLbl->setVisible(busy);
        PlaceIn(window_->width(), window_->height());
    }
}

void TargetPanel::FitColumnWidths(bool growOnly)
{
    // Each column as wide as its design width, or its header text when that asks more; when
    // only growing, a width the user chose stays unless the header no longer fits.
    const QFontMetrics metrics(TableView->horizontalHeader()->font());
    for (int column = 0; column < Model->columnCount(); ++column) {
        const planning::TargetColumn& described =
            planning::TargetColumns()[static_cast<std::size_t>(column)];
        const int design = described.Width;
        // A mark's column stays narrow: its header is one sign.
        const int text =
            described.Look == planning::CellLook::Mark
                ? design
                : metrics.horizontalAdvance(Model->headerData(column, Qt::Horizontal).toString()) +
                      14;
        const int now = TableView->columnWidth(column);
        // For a design width of 60 and a title that needs 74, the first fit gives 74. When only
        // growing, the current width takes the place of the design width: a column dragged to 120
        // stays, one dragged to 50 grows to 74.
        TableView->setColumnWidth(column, growOnly ? std::max(now, text)
                                                   : std::max(design, text));
    }
}

// Hidden columns are listed too, so they come back at their old place when shown again.
QStringList TargetPanel::ColumnOrder() const
{
    const QHeaderView* header = TableView->horizontalHeader();
    QStringList order;
    for (int visual = 0; visual < header->count(); ++visual)
        order << Key(header->logicalIndex(visual));
    return order;
}

// Also true for the three run columns, whose keys carry the same prefix.
bool TargetPanel::IsPlanColumn(int column)
{
    return Key(column).startsWith(QStringLiteral("plan_"));
}

bool TargetPanel::IsRunColumn(int column)
{
    const QString key = Key(column);
    return key == QLatin1String("plan_log") || key == QLatin1String("plan_run") ||
           key == QLatin1String("plan_done");
}

// A waiting column is hidden in the view whatever the user chose. A run column is caught by both
// tests, so it needs the plan and the run: with a plan but no run, plan_log still waits, while a
// plan column outside the run's three does not.
bool TargetPanel::Waiting(int column) const
{
    return (IsPlanColumn(column) && !planShown_) || (IsRunColumn(column) && !runShown_);
}

// Asks the settings and not the view, because a waiting column is hidden in the view either way.
// The stored list has to be current for this, so the menu's entries call SaveColumns at each
// change.
bool TargetPanel::HiddenByChoice(int column) const
{
    return settings_.value(HiddenColumnsKey).toStringList().contains(Key(column));
}

QStringList TargetPanel::HiddenColumns() const
{
    // The plan's columns count as the user left them, not as hidden for want of a plan.
    QStringList hidden;
    for (int column = 0; column < Model->columnCount(); ++column) {
        // Before a plan is shown, plan_run is hidden in the view but listed here only if the
        // settings list it. Taking the view's word would store the waiting as the user's choice,
        // and the column would stay hidden once a run is shown.
        const bool byChoice = Waiting(column)
                                  ? HiddenByChoice(column)
                                  : TableView->isColumnHidden(column);
        if (byChoice) hidden << Key(column);
    }
    return hidden;
}

// Shows or hides the plan's columns without touching the stored choice. planShown_ has to change
// before the loop, since Waiting reads it. The run columns take part because they wait for the
// plan as well.
void TargetPanel::SetPlanShown(bool shown)
{
    if (shown == planShown_) return;
    planShown_ = shown;
    for (int column = 0; column < Model->columnCount(); ++column)
        if (IsPlanColumn(column) || IsRunColumn(column))
            TableView->setColumnHidden(column, Waiting(column) || HiddenByChoice(column));
}

// Works like SetPlanShown for the three run columns alone. Without a plan they stay hidden even
// when `shown` is true.
void TargetPanel::SetRunShown(bool shown)
{
    if (shown == runShown_) return;
    runShown_ = shown;
    for (int column = 0; column < Model->columnCount(); ++column)
        if (IsRunColumn(column))
            TableView->setColumnHidden(column, Waiting(column) || HiddenByChoice(column));
}

void TargetPanel::SaveColumns()
{
    settings_.setValue(ColumnOrderKey, ColumnOrder());
    // HiddenColumns reads the old stored list for the waiting columns, so it must be evaluated
    // before the new list is written; as an argument of setValue it is.
    settings_.setValue(HiddenColumnsKey, HiddenColumns());
}

void TargetPanel::RestoreColumns()
{
    // By key, so that a remembered choice survives columns added later: the columns it names go
    // in its order ahead of the others, which keep their default order and stay shown.
    QHeaderView* header = TableView->horizontalHeader();
    // moveSection emits sectionMoved, whose handler would save the half restored order. It would
    // also store as shown the columns whose hiding is applied only further down.
    const QSignalBlocker quiet(header);
    int visual = 0;
    for (const QString& key : settings_.value(ColumnOrderKey).toStringList()) {
        const int column = TargetTableModel::Column(key.toStdString());
        // `visual` is the next place to fill. A key that no column has is skipped, and so is a
        // repeated one, whose column already stands left of that place. With columns 0 1 2 3 and
        // the keys of 2 and 0 remembered, 2 moves to place 0 and 0 to place 1, which gives 2 0 1
        // 3.
        if (column < 0 || header->visualIndex(column) < visual) continue;
        header->moveSection(header->visualIndex(column), visual++);
    }
    const QStringList hidden = settings_.value(HiddenColumnsKey).toStringList();
    int shown = 0;
    for (int column = 0; column < Model->columnCount(); ++column) {
        const bool hide = hidden.contains(Key(column));
        TableView->setColumnHidden(column, hide || Waiting(column));
        shown += hide ? 0 : 1;
    }
    if (shown == 0) TableView->setColumnHidden(0, false);  // never an empty table
}

void TargetPanel::DefaultColumns()
{
    // Written first, because SaveColumns below asks the settings about the waiting columns; with
    // the old list still there, their former hiding would be stored again.
    settings_.setValue(HiddenColumnsKey, QStringList{});  // no column hidden by choice
    QHeaderView* header = TableView->horizontalHeader();
    {
        const QSignalBlocker quiet(header);
        for (int column = 0; column < Model->columnCount(); ++column) {
            // Going upwards, the columns before this one already stand in place and the move
            // leaves them there, so the order ends as 0, 1, 2 and so on.
            header->moveSection(header->visualIndex(column), column);
            TableView->setColumnHidden(column, Waiting(column));
        }
    }
    FitColumnWidths();
    // The moves above were made with signals blocked and stored nothing, so the result is saved
    // here once.
    SaveColumns();
}

// Builds the header's menu: a check entry for each column in visual order, two moves for the
// column clicked, and the return to the defaults. `column` is a logical index, or -1 for none. The
// panel is the menu's parent, but a caller should delete the menu after use, or menus pile up
// until the panel goes. Visual positions are fixed while building, so the menu must be used before
// the column order changes.
QMenu* TargetPanel::ColumnMenu(int column)
{
    auto* menu = new QMenu(this);
    QHeaderView* header = TableView->horizontalHeader();
    const int shown = header->count() - header->hiddenSectionCount();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const auto& described = planning::TargetColumns()[static_cast<std::size_t>(logical)];
        QAction* action = menu->addAction(QString::fromUtf8(described.Title));
        action->setCheckable(true);
        // The plan's columns wait for a plan: their entries say whether they will show then.
        const bool waiting = Waiting(logical);
        action->setChecked(waiting ? !HiddenByChoice(logical)
                                   : !TableView->isColumnHidden(logical));
        // The last column shown stays: a table without columns could not bring this menu back.
        action->setEnabled(!waiting && (TableView->isColumnHidden(logical) || shown > 1));
        // Connected after setChecked, so that building the menu changes no column and saves
        // nothing.
        connect(action, &QAction::toggled, this, [this, logical](bool on) {
            TableView->setColumnHidden(logical, !on);
            SaveColumns();
        });
    }
    menu->addSeparator();
    const int visual = column >= 0 ? header->visualIndex(column) : -1;
    const QString title =
        column >= 0 ? QString::fromUtf8(
                          planning::TargetColumns()[static_cast<std::size_t>(column)].Title)
                    : QString();
    // The next shown column to either side of `from` in visual order, or -1.
    const auto neighbour = [header](int from, int step) {
        // Hidden columns are stepped over, since a move past one of them alone would change
        // nothing on the screen. With A, a hidden B and C in that order, moving C left finds place
        // 0 and gives C A B.
        for (int v = from + step; v >= 0 && v < header->count(); v += step)
            if (!header->isSectionHidden(header->logicalIndex(v))) return v;
        return -1;
    };
    for (const auto& [caption, step] : {std::pair{"Move \"%1\" left", -1},
                                        std::pair{"Move \"%1\" right", 1}}) {
        QAction* move = menu->addAction(QString::fromUtf8(caption).arg(title));
        // At the edge of the table, or with no column clicked, this is -1 and the entry is
        // disabled.
        const int to = visual >= 0 ? neighbour(visual, step) : -1;
        move->setEnabled(to >= 0);
        connect(move, &QAction::triggered, this, [this, header, visual, to] {
            header->moveSection(visual, to);  // remembered through sectionMoved
        });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Default columns")), &QAction::triggered, this,
            [this] { DefaultColumns(); });
    return menu;
}

// Sees the window's events before the window does. A resize goes on to the window after the panel
// is placed; a drag entering and a drop end here, with or without a local file, so the window's
// own handlers do not get them.
bool TargetPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Resize: PlaceIn(window_->width(), window_->height()); break;
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            // Qt delivers no drop for a drag that was not accepted on entering, so one without a
            // local file is turned away here already.
            if (!DraggedFile(drag->mimeData()).isEmpty()) drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = DraggedFile(drop->mimeData());
            if (file.isEmpty()) return true;
            drop->acceptProposedAction();
            OpenTargetsFile(file.toStdString());
            return true;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Reads and prepares a list without touching the panel's state, so it can run on the worker thread
// as well as directly; calls to `resolve` made here happen on that same thread. Nothing is
// reported from here: a failed or too long reading is handed back, and TakeList turns it into a
// message.
TargetPanel::ListReading TargetPanel::ReadList(const std::string& fileName,
                                              const planning::NameResolver& resolve)
{
    ListReading list;
    list.Reading = planning::ReadTargetFile(fileName);
    // Targets and Names stay empty for a list that TakeList will refuse, which spares preparing
    // it.
    if (!list.Reading.List || list.Reading.List->Targets.size() > MaxTargets) return list;
    list.Targets = planning::PrepareTargets(list.Reading.List->Targets, resolve);
    list.Names = TargetTableModel::NamesOf(list.Targets);
    return list;
}

// Reads the file on the calling thread and returns whether the list was taken. The new run number
// and the cleared loading_ make a background reading drop out: its finished handler returns
// without touching the table.
bool TargetPanel::LoadFile(const std::string& fileName)
{
    ++loadRun_;  // a list still being read is overtaken
    if (loading_) {
        loading_ = false;
        Proxy->SetGreyed(false);
        ShowProgress(0, 0);
    }
    return TakeList(fileName, ReadList(fileName, ResolveName));
}

// Serves both the file dialog and drops. Files up to ThreadedFileBytes are read before it returns;
// for a larger one it returns while the old list stays on show in grey, and the outcome comes
// later through the watcher's finished handler.
void TargetPanel::OpenTargetsFile(const std::string& fileName)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(fileName, error);
    if (error || size <= ThreadedFileBytes) {
        LoadFile(fileName);  // small, or an error to tell at once
        return;
    }
    // Set before the reading starts, because the finished handler ignores a result while loading_
    // is false, and before ShowProgress, which picks its text by it.
    loading_ = true;
    loadingFile_ = fileName;
    Proxy->SetGreyed(true);
    ShowProgress(0, 0);
    // The run number is raised on the panel's thread, as the lambda is made, and the name and the
    // resolver are captured by copy, so the worker uses none of the panel's members. The watcher
    // follows only this reading from now on; an earlier one runs to its end unobserved.
    loadWatcher_->setFuture(QtConcurrent::run(
        [run = ++loadRun_, fileName, resolve = ResolveName] {
            ListReading list = ReadList(fileName, resolve);
            list.Run = run;
            return list;
        }));
}

// Blocks until the list being read has been taken or refused, and returns at once when none is.
// For callers that need the new list in the table before they go on.
void TargetPanel::WaitForList()
{
    if (!loading_) return;
    loadWatcher_->waitForFinished();
    QCoreApplication::sendPostedEvents(loadWatcher_);  // the finished signal: the list is taken
    // The finished handler clears loading_ when it takes the list. If the flag is still set and a
    // result is there, the handler did not take it, and the same steps are done here, with the
    // same check of the run number.
    if (loading_ && loadWatcher_->future().resultCount() > 0) {
        ListReading list = loadWatcher_->future().takeResult();
        loading_ = false;
        Proxy->SetGreyed(false);
        if (list.Run == loadRun_) TakeList(loadingFile_, std::move(list));
        ShowProgress(0, 0);
    }
}

// LoadFile, the finished handler and WaitForList all end here. Each refusal comes before the model
// is touched, so the list shown, LoadedTargetsFile and the remembered folder stay as they were. A
// list with skipped lines is still taken, and the message about them follows.
bool TargetPanel::TakeList(const std::string& fileName, ListReading list)
{
    // The reference stays good to the end, since only Targets and Names are moved out of `list`.
    const planning::TargetFileReading& reading = list.Reading;
    if (!reading.List) {
        messages_.ShowError(ErrorCaption(), reading.Error + ". The list shown stays.");
        return false;
    }
    if (const std::size_t n = reading.List->Targets.size(); n > MaxTargets) {
        messages_.ShowError(
            ErrorCaption(),
            fileName + ": " + WithCommas(n) + " targets; the window lists at most " +
                WithCommas(MaxTargets) + ". Plan a longer list with orvel_night --targets " +
                fileName + ". The list shown stays.");
        return false;
    }
    // Marks a reset of the model during SetTargets as the panel's own, which the
    // modelAboutToBeReset handler leaves alone.
    takingList_ = true;
    Model->SetTargets(std::move(list.Targets), std::move(list.Names));
    takingList_ = false;
    LoadedTargetsFile = fileName;
    RememberFolderOf(TargetsFolderKey, fileName);
    // Kept apart from the stored entry for ExportStartFolder, which falls back on it while no
    // export folder is remembered.
    loadedFolder_ = RememberedFolder(TargetsFolderKey);
    if (const std::string skipped = planning::SkippedLinesMessage(*reading.List); !skipped.empty())
        messages_.ShowMessage(skipped);
    return true;
}

// Writes the rows shown, filtered and sorted as on the screen. It refuses when there is no night
// yet or when the file is one the panel has open. A false return comes with a message already
// shown.
bool TargetPanel::ExportFile(const std::string& fileName)
{
    if (!Model->Table().HasNight()) {
        messages_.ShowError(ErrorCaption(), fileName + ": not written, no night is shown yet.");
        return false;
    }
    if (const std::string problem = ExportTargetProblem(fileName); !problem.empty()) {
        messages_.ShowError(ErrorCaption(), problem);
        return false;
    }
    // Until both waits return, the table may still hold the previous night's values or the
    // previous order.
    Model->WaitForRows();  // the rows of the evening shown, in the order shown
    Proxy->WaitForArrangement();
    std::vector<std::size_t> rows;
    rows.reserve(static_cast<std::size_t>(Proxy->rowCount()));
    // Each proxy row is mapped back to its row in the model, so WriteCsv gets model rows in
    // display order. A proxy that shows rows 4 and 1 gives {4, 1}, and rows filtered out are
    // absent.
    for (int i = 0; i < Proxy->rowCount(); ++i)
        rows.push_back(static_cast<std::size_t>(Proxy->mapToSource(Proxy->index(i, 0)).row()));
    std::ostringstream csv;
    Model->Table().WriteCsv(csv, rows, Model->Times());
    return WriteExport(fileName, csv.view());
}

// Returns the message for a refused export, or an empty string when neither the targets file nor
// the session would be overwritten.
std::string TargetPanel::ExportTargetProblem(const std::string& fileName) const
{
    for (const auto& [read, what] : {std::pair{&LoadedTargetsFile, "the targets file the list "
                                                                   "was loaded from"},
                                     std::pair{&SessionFile, "the open session"}}) {
        std::error_code error;
        // equivalent compares the files and not the spelling of their paths, so a relative path or
        // a link to the same file is caught too. On an error, such as an export file that does not
        // exist yet, it gives false and the export goes on.
        if (!read->empty() && std::filesystem::equivalent(fileName, *read, error))
            return fileName + ": not written, it is " + what + ", which the export would replace.";
    }
    return {};
}

bool TargetPanel::WriteExport(const std::string& fileName, std::string_view text)
{
    // Written whole or not at all: a file that was there stays as it was when this fails.
    if (const std::optional<WriteFailure> failure = WriteFileAtomically(fileName, text)) {
        messages_.ShowError(ErrorCaption(), fileName + ": cannot be written: " + failure->Reason +
                                           ". A file already there is left as it was.");
        return false;
    }
    // Reached only after a successful write, so a folder that could not be written to is not
    // remembered.
    RememberFolderOf(ExportFolderKey, fileName);
    return true;
}

// Empty when nothing is stored or the folder is gone, which tells the start folder functions to
// try their next choice.
std::filesystem::path TargetPanel::RememberedFolder(const char* key) const
{
    const QString folder = settings_.value(QString::fromLatin1(key)).toString();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    return folder.toStdString();
}

void TargetPanel::RememberFolderOf(const char* key, const std::string& fileName)
{
    settings_.setValue(QString::fromLatin1(key),
                       QFileInfo(QString::fromStdString(fileName)).absolutePath());
}

// Tries the folder of the last export, then that of the targets file loaded, then the documents
// folder.
std::filesystem::path TargetPanel::ExportStartFolder() const
{
    if (std::filesystem::path last = RememberedFolder(ExportFolderKey); !last.empty())
        return last;
    // Checked again, because the folder may have been removed since the list was loaded.
    if (!loadedFolder_.empty() && QFileInfo(QString::fromStdString(loadedFolder_)).isDir())
        return loadedFolder_;
    return DocumentsFolder();
}

// The examples folder is offered only while no targets folder is remembered, or when the
// remembered one is gone.
std::filesystem::path TargetPanel::TargetsStartFolder() const
{
    if (std::filesystem::path last = RememberedFolder(TargetsFolderKey); !last.empty())
        return last;
    if (!ExamplesFolder.empty() && QFileInfo(QString::fromStdString(ExamplesFolder)).isDir())
        return ExamplesFolder;
    return DocumentsFolder();
}

void TargetPanel::SetNight(const planning::RestrictionTableSet& tables,
                           planning::TableNight night)
{
    Model->SetNight(tables, std::move(night));
}

void TargetPanel::TargetsBtnClick()
{
    if (const std::string file = ChooseTargetsFile(); !file.empty())
        OpenTargetsFile(file);
}

void TargetPanel::ExportBtnClick()
{
    if (const std::string file = ChooseExportFile(); !file.empty())
        ExportFile(file);
}

// Both callbacks are checked before the dialog opens, so that the user is not asked for a file
// that nothing would write. Saving the sheet and opening or saving a session follow the same
// pattern.
void TargetPanel::ExportPlanBtnClick()
{
    if (!ChooseExportPlanFile || !OnExportPlan) return;
    if (const std::string file = ChooseExportPlanFile(); !file.empty())
        OnExportPlan(file);
}

void TargetPanel::SaveSheetBtnClick()
{
    if (!ChooseSheetFile || !OnSaveSheet) return;
    if (const std::string file = ChooseSheetFile(); !file.empty())
        OnSaveSheet(file);
}

void TargetPanel::OpenBtnClick()
{
    if (!ChooseOpenSessionFile || !OnOpenSession) return;
    if (const std::string file = ChooseOpenSessionFile(); !file.empty())
        OnOpenSession(file);
}

void TargetPanel::SaveBtnClick()
{
    if (!ChooseSaveSessionFile || !OnSaveSession) return;
    if (const std::string file = ChooseSaveSessionFile(); !file.empty())
        OnSaveSession(file);
}

// Runs at each change of the text, typed or not; SelectTarget relies on this when it clears the
// edit.
void TargetPanel::FilterEditChange()
{
    Proxy->SetNameFilter(FilterEdit->text());
}

void TargetPanel::TimeFormatBoxChange()
{
    const QString key = TimeFormatBox->currentData().toString();
    const std::optional<planning::TimeFormat> format =
        planning::TimeFormatFromKey(key.toStdString());
    if (!format) return;
    // The order counts from here: the model takes the new style first, then the widths grow to the
    // header texts it gives, and the listener is told last, when the table already shows the new
    // format.
    settings_.setValue(TimeFormatKey, key);
    Model->SetTimeStyle({*format, SiteUtcOffsets()});
    FitColumnWidths(true);
    if (OnTimeStyleChanged) OnTimeStyleChanged();
}

// `index` is the target's place in the model, not its row on the screen. Selecting a row that was
// not current makes it so, and currentRowChanged then leads to ChooseRow, as a click would. An
// index past the end of the list is ignored.
void TargetPanel::SelectTarget(std::size_t index)
{
    if (index >= Model->Table().Size()) return;
    const QModelIndex source = Model->index(static_cast<int>(index), 0);
    QModelIndex shown = Proxy->mapFromSource(source);
    if (!shown.isValid()) {
        // Hidden by the filter: the whole list again, so that the row can be shown.
        FilterEdit->clear();
        // Clearing the edit has set an empty name filter through FilterEditChange. The proxy may
        // still be arranging, and without the wait the row could be missing from it when it is
        // looked up again.
        Proxy->WaitForArrangement();
        shown = Proxy->mapFromSource(source);
    }
    if (!shown.isValid()) return;
    TableView->selectRow(shown.row());
    TableView->scrollTo(TableView->currentIndex().isValid() ? TableView->currentIndex() : shown);
}

// Passes the target's coordinates on as the texts the table holds. The index must belong to the
// proxy, because it is mapped back to the model before the lookup. An invalid one, as comes when
// no row is current any more, is ignored.
void TargetPanel::ChooseRow(const QModelIndex& proxyIndex)
{
    if (!proxyIndex.isValid() || !OnTargetChosen) return;
    const QModelIndex source = Proxy->mapToSource(proxyIndex);
    const planning::PreparedTarget& target =
        Model->Table().Target(static_cast<std::size_t>(source.row()));
    OnTargetChosen(target.RaText, target.DecText);
}

}  // namespace ui
