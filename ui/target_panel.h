// The main window's list of tonight's targets: "Targets…" and "Export…" buttons, a filter on
// the name and the sortable table, in the window's upper right area. A targets file comes from
// the button's file dialog, from a file dropped on the window or from the command line.
#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <string>

#include "planning/messages.h"
#include "planning/target_table.h"
#include "ui/target_table_model.h"

namespace ui {

class TargetPanel : public QWidget {
public:
    // A child of `window`; it places itself in the window's upper right area whenever the
    // window is resized, and takes the files dropped on the window. Errors go to `messages`.
    TargetPanel(QWidget* window, planning::MessageBoxes& messages);

    QPushButton* TargetsBtn;
    QPushButton* ExportBtn;
    QLineEdit* FilterEdit;
    QTableView* TableView;
    TargetTableModel* Model;
    TargetSortModel* Proxy;

    // The file dialogs: a path, or empty when cancelled. Tests replace them.
    std::function<std::string()> ChooseTargetsFile;
    std::function<std::string()> ChooseExportFile;

    // A row was chosen (selected by click or keys): its RA and Dec texts.
    std::function<void(const std::string& ra, const std::string& dec)> OnTargetChosen;

    // Reads a targets file into the list. A file that cannot be taken keeps the previous list and
    // says why in an error box; skipped lines are told in one message. False when not taken.
    bool LoadFile(const std::string& fileName);
    // Writes the rows shown, in their order, as the batch's CSV for the night shown.
    bool ExportFile(const std::string& fileName);
    void SetNight(const planning::RestrictionTableSet& tables, planning::TableNight night);

    // Handlers.
    void TargetsBtnClick();
    void ExportBtnClick();
    void FilterEditChange();

    // The area from x = 872 to W - 8 and from y = 8 to H / 2 - 8 of a W x H window.
    void PlaceIn(int windowWidth, int windowHeight);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseRow(const QModelIndex& proxyIndex);

    QWidget* window_;
    planning::MessageBoxes& messages_;
};

}  // namespace ui
