/*
 * Lays out a summary line over a table of events and keeps the two in step. A result passes
 * through SetResult into the model, which the table displays; a click travels back from the
 * table's row through the model to OnEveningClick.
 */
#include "ui/events_tab.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace ui {

EventsTab::EventsTab(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    Summary = new QLabel(this);
    Summary->setWordWrap(true);
    Model = new EventTableModel(this);
    Table = new QTableView(this);
    Table->setModel(Model);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->verticalHeader()->setVisible(false);
    Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
    Table->setWordWrap(false);
    layout->addWidget(Summary);
    // The stretch of 1 gives the table all spare height.
    layout->addWidget(Table, 1);
    QObject::connect(Table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.isValid() && OnEveningClick) OnEveningClick(Model->Event(index.row()).Evening);
    });
}

void EventsTab::SetResult(EventResult result)
{
    // The summary must be made first, since the result is moved into the model on the next line.
    Summary->setText(QString::fromStdString(EventsSummary(result)));
    Model->SetResult(std::move(result));
    Table->resizeColumnsToContents();
}

void EventsTab::ShowEvening(const planning::SpinDate& evening)
{
    const int row = Model->FirstRowFrom(evening);
    // A negative row means there is nothing to scroll to, and the table stays where it is.
    if (row >= 0) Table->scrollTo(Model->index(row, 0), QAbstractItemView::PositionAtTop);
}

void EventsTab::SetBusy(const QString& text)
{
    // Only the line changes; the earlier rows stay until SetResult replaces them.
    Summary->setText(text);
}

}  // namespace ui
