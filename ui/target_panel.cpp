#include "ui/target_panel.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

#include "ui/qt_canvas.h"

namespace ui {

namespace {

constexpr int AreaLeft = 872;  // right of the target column and its "Reachable tonight" group
constexpr int Margin = 8;
constexpr int ButtonWidth = 80;
constexpr int RowHeight = 24;

std::string Caption()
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

TargetPanel::TargetPanel(QWidget* window, planning::MessageBoxes& messages)
    : QWidget(window), window_(window), messages_(messages)
{
    setFont(DesignFont(11));

    TargetsBtn = new QPushButton(QStringLiteral("Targets…"), this);
    TargetsBtn->setToolTip(QStringLiteral("Load a CSV list of name,ra,dec (or drop it here)"));
    TargetsBtn->setGeometry(0, 0, ButtonWidth, RowHeight);
    ExportBtn = new QPushButton(QStringLiteral("Export…"), this);
    ExportBtn->setToolTip(
        QStringLiteral("Write the rows shown as the batch's CSV for the night shown"));
    ExportBtn->setGeometry(ButtonWidth + 6, 0, ButtonWidth, RowHeight);
    FilterEdit = new QLineEdit(this);
    FilterEdit->setPlaceholderText(QStringLiteral("Filter by name"));
    FilterEdit->setClearButtonEnabled(true);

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
    TableView->horizontalHeader()->setHighlightSections(false);
    TableView->horizontalHeader()->setDefaultSectionSize(66);
    TableView->setColumnWidth(TargetTableModel::NameColumn, 120);
    TableView->setColumnWidth(TargetTableModel::ValidColumn, 90);
    TableView->setColumnWidth(TargetTableModel::MainIntervalsColumn, 110);
    TableView->setColumnWidth(TargetTableModel::ReverseIntervalsColumn, 110);

    ChooseTargetsFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Targets"), {},
                                            QStringLiteral("CSV files (*.csv);;All files (*)"))
            .toStdString();
    };
    ChooseExportFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export targets"),
                                            QStringLiteral("targets_tonight.csv"),
                                            QStringLiteral("CSV files (*.csv)"))
            .toStdString();
    };

    connect(TargetsBtn, &QPushButton::clicked, this, [this] { TargetsBtnClick(); });
    connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { FilterEditChange(); });
    // A row becomes the target when it becomes current (click, up and down keys), and again
    // when it is clicked after the edits were changed by hand.
    connect(TableView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { ChooseRow(current); });
    connect(TableView, &QTableView::clicked, this,
            [this](const QModelIndex& index) { ChooseRow(index); });

    window_->setAcceptDrops(true);
    window_->installEventFilter(this);
    PlaceIn(window_->width(), window_->height());
}

void TargetPanel::PlaceIn(int windowWidth, int windowHeight)
{
    const int width = std::max(windowWidth - Margin - AreaLeft, 0);
    const int height = std::max(windowHeight / 2 - Margin - Margin, 0);
    setGeometry(AreaLeft, Margin, width, height);
    const int filterLeft = 2 * (ButtonWidth + 6);
    FilterEdit->setGeometry(filterLeft, 0, std::max(width - filterLeft, 0), RowHeight);
    TableView->setGeometry(0, RowHeight + 6, width, std::max(height - RowHeight - 6, 0));
}

bool TargetPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Resize: PlaceIn(window_->width(), window_->height()); break;
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (!DraggedFile(drag->mimeData()).isEmpty()) drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString file = DraggedFile(drop->mimeData());
            if (file.isEmpty()) return true;
            drop->acceptProposedAction();
            LoadFile(file.toStdString());
            return true;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TargetPanel::LoadFile(const std::string& fileName)
{
    const planning::TargetFileReading reading = planning::ReadTargetFile(fileName);
    if (!reading.List) {
        messages_.ShowError(Caption(), reading.Error + ". The list shown stays.");
        return false;
    }
    Model->SetTargets(planning::PrepareTargets(reading.List->Targets));
    if (const std::string skipped = planning::SkippedLinesMessage(*reading.List); !skipped.empty())
        messages_.ShowMessage(skipped);
    return true;
}

bool TargetPanel::ExportFile(const std::string& fileName)
{
    if (!Model->Table().HasNight()) {
        messages_.ShowError(Caption(), fileName + ": not written, no night is shown yet.");
        return false;
    }
    std::vector<std::size_t> rows;
    rows.reserve(static_cast<std::size_t>(Proxy->rowCount()));
    for (int i = 0; i < Proxy->rowCount(); ++i)
        rows.push_back(static_cast<std::size_t>(Proxy->mapToSource(Proxy->index(i, 0)).row()));
    errno = 0;
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (out) {
        Model->Table().WriteCsv(out, rows);
        out.close();
    }
    if (!out) {
        const std::string reason = errno != 0 ? std::strerror(errno) : "write error";
        messages_.ShowError(Caption(), fileName + ": cannot be written: " + reason + ".");
        return false;
    }
    return true;
}

void TargetPanel::SetNight(const planning::RestrictionTableSet& tables,
                           planning::TableNight night)
{
    Model->SetNight(tables, std::move(night));
}

void TargetPanel::TargetsBtnClick()
{
    if (const std::string file = ChooseTargetsFile(); !file.empty())
        LoadFile(file);
}

void TargetPanel::ExportBtnClick()
{
    if (const std::string file = ChooseExportFile(); !file.empty())
        ExportFile(file);
}

void TargetPanel::FilterEditChange()
{
    Proxy->setFilterFixedString(FilterEdit->text());
}

void TargetPanel::ChooseRow(const QModelIndex& proxyIndex)
{
    if (!proxyIndex.isValid() || !OnTargetChosen) return;
    const QModelIndex source = Proxy->mapToSource(proxyIndex);
    const planning::PreparedTarget& target =
        Model->Table().Target(static_cast<std::size_t>(source.row()));
    OnTargetChosen(target.RaText, target.DecText);
}

}  // namespace ui
