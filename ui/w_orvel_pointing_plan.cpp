// The main window's plan of the list: "Plan night" and "from now" in the list panel, the plan's
// columns of the table, the night chart's lane and the status line beside the buttons.
#include "ui/w_orvel_pointing.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

#include "text/format.h"
#include "mount/night_chart.h"
#include "evening/tonight.h"
#include "platform/list_plan.h"
#include "platform/sheet_pdf.h"
#include "platform/site_zone.h"
#include "ui/night_chart_widget.h"
#include "ui/target_panel.h"
#include "ui/telescope_dialog.h"
#include "ui/w_pointingsplot.h"

namespace {

// 1234567 -> "1,234,567"
std::string Grouped(std::size_t n)
{
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

}  // namespace

void Tw_orvel_pointing::SetUpPlanControls()
{
    PlanInBackgroundFrom = ui::SlowPlanTargets;
    planWatcher_ = new QFutureWatcher<ui::SessionPlan>(this);
    QObject::connect(planWatcher_, &QFutureWatcherBase::finished, this, [this] {
        // A run overtaken by a change or a newer run is dropped.
        if (planRunPending_ == 0 || !planWatcher_->future().isValid() ||
            planWatcher_->future().resultCount() == 0)
            return;
        if (planRunPending_ != planRun_) return;
        planRunPending_ = 0;
        ShowPlan(planWatcher_->future().result());
    });
    ui::TargetPanel& panel = *TargetTablePanel;
    QObject::connect(panel.PlanBtn, &QPushButton::clicked, this, [this] { PlanBtnClick(); });
    QObject::connect(panel.FromNowChk, &QCheckBox::clicked, this, [this] { FromNowChkClick(); });
    // A new list (loaded, dropped, opened with a session).
    QObject::connect(panel.Model, &QAbstractItemModel::modelReset, this, [this] {
        // A plan of the list before names other rows: it goes, also where the new list's plan
        // waits for "Plan night".
        if (plan_) {
            plan_.reset();
            TargetTablePanel->SetPlanShown(false);
            NightChart->SetLane({});
        }
        PlanInputsChanged();
        UpdateChartOverlay();
        UpdateEventsTab();
    });
    panel.OnExportPlan = [this](const std::string& file) { ExportPlan(file); };
    panel.OnSaveSheet = [this](const std::string& file) { SaveSheet(file); };
    panel.OnPrintSheet = [this] { PrintSheet(); };
    panel.EveningText = [this] {
        const planning::TableNight& shown = TargetTablePanel->Model->Table().Night();
        return planning::Format("%04d-%02d-%02d", shown.Evening.Year, shown.Evening.Month,
                                shown.Evening.Day);
    };
    ChoosePrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Print the night sheet"));
        return dialog.exec() == QDialog::Accepted;
    };
    NightChart->OnLaneBlockClick = [this](std::size_t block) { LaneBlockClick(block); };
    UpdateFromNowChk();
}

void Tw_orvel_pointing::PlanBtnClick()
{
    planAsked_ = true;
    MakePlan(true);
}

void Tw_orvel_pointing::FromNowChkClick()
{
    PlanInputsChanged();
}

void Tw_orvel_pointing::PlanInputsChanged()
{
    SessionChanged();
    UpdateFromNowChk();
    if (!planAsked_) return;
    MakePlan(false);
}

void Tw_orvel_pointing::UpdateFromNowChk()
{
    QCheckBox* box = TargetTablePanel->FromNowChk;
    bool tonight = false;
    if (acceptedEvening_) {
        const planning::LocalTimeReading local = clock_.LocalNow();
        const planning::EveningChoice evening = planning::ChooseEvening(local, zone_.Read(local));
        planning::RecordingMessageBoxes unshown;
        const std::optional<planning::TonightDates> now = planning::ComputeTonightDates(
            evening.EveningYear, evening.EveningMonth, evening.EveningDay,
            w_pointingsplot ? w_pointingsplot->SiteLongitudeWest : 0, unshown);
        tonight = now && now->EveningYear == acceptedEvening_->Year &&
                  now->EveningMonth == acceptedEvening_->Month &&
                  now->EveningDay == acceptedEvening_->Day;
    }
    box->setEnabled(tonight);
    box->setToolTip(tonight ? QStringLiteral("Start the plan at the current time rather than "
                                             "at nightfall")
                            : QStringLiteral("Only for tonight: the evening shown is not the "
                                             "current night's, so its plan starts at "
                                             "nightfall"));
}

std::optional<ui::ListPlanRequest> Tw_orvel_pointing::PlanRequest() const
{
    const planning::TargetTable& table = TargetTablePanel->Model->Table();
    const planning::TableNight& shown = table.Night();
    if (!table.HasNight() || !(shown.Night.NightStartJd > planning::NotSetLimit &&
                               shown.Night.NightEndJd > shown.Night.NightStartJd))
        return std::nullopt;
    ui::ListPlanRequest request;
    request.Targets = table.Targets();
    request.TonightJd = shown.TonightJd;
    request.Night = shown.Night;
    request.Tables = w_pointingsplot->RestrictionTables;
    request.Limits = Limits();
    request.Parameters = ui::PlanParametersOf(Telescope);
    if (TargetTablePanel->FromNowChk->isEnabled() && TargetTablePanel->FromNowChk->isChecked())
        request.StartJd = planning::ClockJd(clock_, zone_);
    return request;
}

void Tw_orvel_pointing::MakePlan(bool asked)
{
    ++planRun_;
    planRunPending_ = 0;
    std::optional<ui::ListPlanRequest> made = PlanRequest();
    if (!made) {
        planProblem_ = "no nautical night to plan";
        ShowPlan(std::nullopt);
        return;
    }
    planProblem_.clear();
    ui::ListPlanRequest& request = *made;

    if (ui::AcceptedCount(*request.Targets) <= PlanInBackgroundFrom) {
        ShowPlan(ui::PlanList(request));
        return;
    }
    if (!asked) {
        MarkPlanStale();
        return;
    }
    // A long list: made on another thread; the plan shown stays, greyed, until it comes.
    planRunPending_ = planRun_;
    MarkPlanStale();
    planWatcher_->setFuture(
        QtConcurrent::run([request = std::move(request)] { return ui::PlanList(request); }));
}

bool Tw_orvel_pointing::Planning() const
{
    return planRunPending_ != 0;
}

void Tw_orvel_pointing::WaitForPlan()
{
    if (!Planning()) return;
    planWatcher_->waitForFinished();
    if (planRunPending_ == planRun_ && planWatcher_->future().resultCount() > 0) {
        planRunPending_ = 0;
        ShowPlan(planWatcher_->future().result());
    }
}

void Tw_orvel_pointing::ShowPlan(std::optional<ui::SessionPlan> plan)
{
    ui::TargetPanel& panel = *TargetTablePanel;
    const planning::TargetTable& table = panel.Model->Table();
    plan_ = std::move(plan);
    planStale_ = false;
    SessionChanged();
    panel.SetPlanShown(plan_.has_value());
    if (plan_) {
        panel.Model->SetPlan(
            ui::PlanEntries(*plan_, *table.Targets(), ui::PlanParametersOf(Telescope)));
        NightChart->SetLane(ui::PlanLane(*plan_, *table.Targets()));
    } else {
        panel.Model->SetPlan({});
        NightChart->SetLane({});
    }
    UpdateChartOverlay();
    ShowPlanStatus();
}

void Tw_orvel_pointing::MarkPlanStale()
{
    planStale_ = true;
    TargetTablePanel->Model->SetPlanStale(planStale_);
    if (plan_)
        NightChart->SetLane(ui::PlanLane(*plan_, *TargetTablePanel->Model->Table().Targets()),
                            true);
    ShowPlanStatus();
}

void Tw_orvel_pointing::ShowPlanStatus()
{
    const bool current = plan_ && !planStale_ && !Planning();
    for (QPushButton* button : {TargetTablePanel->ExportPlanBtn, TargetTablePanel->SaveSheetBtn,
                                TargetTablePanel->PrintBtn})
        button->setEnabled(current);
    QLabel* status = TargetTablePanel->PlanStatusLbl;
    const QString telescope = ui::TelescopeSummary(Telescope);
    status->setToolTip(telescope);
    QString text = telescope;
    if (!sessionProgress_.isEmpty()) {
        text = sessionProgress_;
    } else if (Planning()) {
        text = QString::fromStdString(
            "planning " +
            Grouped(ui::AcceptedCount(*TargetTablePanel->Model->Table().Targets())) +
            " targets\u2026");
    } else if (planStale_) {
        text = QStringLiteral("plan out of date \u2013 Plan night to refresh");
    } else if (planAsked_ && !planProblem_.empty()) {
        text = QString::fromStdString(planProblem_);
    } else if (plan_) {
        int flips = 0;
        for (std::size_t k = 1; k < plan_->Blocks.size(); ++k)
            flips += plan_->Blocks[k].Position != plan_->Blocks[k - 1].Position ? 1 : 0;
        const std::size_t planned = plan_->Blocks.size();
        text = QString::fromStdString(planning::Format(
            "%zu of %zu planned, %d flip%s", planned, planned + plan_->Unscheduled.size(),
            flips, flips == 1 ? "" : "s"));
        status->setToolTip(text + QStringLiteral(": ") + telescope);
    }
    status->setText(text);
}

std::string Tw_orvel_pointing::PlanOutputProblem(const std::string& what) const
{
    if (!plan_ || !PlanRequest()) return what + "no plan is shown: Plan night first.";
    if (planStale_ || Planning())
        return what + "the plan shown is out of date: Plan night to refresh it first.";
    return {};
}

std::optional<drawing::NightSheet> Tw_orvel_pointing::PlanSheet(
    planning::NightChartData& chart) const
{
    const std::optional<ui::ListPlanRequest> request = PlanRequest();
    if (!plan_ || !request) return std::nullopt;
    // The chart's night and limits; the list's curves stand in for the window's one target.
    chart = NightChart->Data();
    chart.Target.reset();
    chart.MoonSeparationAtMidnight.reset();
    const std::string evening = TargetTablePanel->EveningText();
    return ui::SheetOf(*request, *plan_, chart, ui::SiteUtcOffsets(), evening);
}

bool Tw_orvel_pointing::SaveSheet(const std::string& fileName)
{
    const std::string caption = QCoreApplication::applicationName().toStdString();
    std::string problem = PlanOutputProblem(fileName + ": not written, ");
    if (problem.empty()) problem = TargetTablePanel->ExportTargetProblem(fileName);
    if (!problem.empty()) {
        messages_.ShowError(caption, problem);
        return false;
    }
    planning::NightChartData chart;
    const std::optional<drawing::NightSheet> sheet = PlanSheet(chart);
    const QByteArray pdf =
        sheet ? ui::SheetPdf(*sheet, ui::SheetPageSize(QLocale())) : QByteArray();
    if (pdf.isEmpty()) {
        messages_.ShowError(caption, fileName + ": not written, the sheet could not be made.");
        return false;
    }
    return TargetTablePanel->WriteExport(
        fileName, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
}

bool Tw_orvel_pointing::PrintSheet()
{
    const std::string caption = QCoreApplication::applicationName().toStdString();
    if (const std::string problem = PlanOutputProblem("Nothing printed: "); !problem.empty()) {
        messages_.ShowError(caption, problem);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(ui::SheetPageSize(QLocale()));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setDocName(QStringLiteral("ORVEL night sheet"));
    if (!ChoosePrinter || !ChoosePrinter(printer)) return false;
    // The sheet's units are the screen's pixels; the printer keeps its page size and paper.
    printer.setResolution(ui::SheetDotsPerInch);
    planning::NightChartData chart;
    const std::optional<drawing::NightSheet> sheet = PlanSheet(chart);
    if (!sheet || !ui::PaintSheet(printer, *sheet)) {
        messages_.ShowError(caption, "The night sheet could not be printed.");
        return false;
    }
    return true;
}

bool Tw_orvel_pointing::ExportPlan(const std::string& fileName)
{
    ui::TargetPanel& panel = *TargetTablePanel;
    const std::string caption = QCoreApplication::applicationName().toStdString();
    const std::optional<ui::ListPlanRequest> request = PlanRequest();
    std::string problem = PlanOutputProblem(fileName + ": not written, ");
    if (problem.empty()) problem = panel.ExportTargetProblem(fileName);
    if (!problem.empty()) {
        messages_.ShowError(caption, problem);
        return false;
    }
    return panel.WriteExport(fileName, ui::PlanCsvOf(*request, *plan_, ui::SiteUtcOffsets()));
}

void Tw_orvel_pointing::UpdateChartOverlay()
{
    if (!ChartListBox) return;  // the window is still being made
    const planning::TargetTable& table = TargetTablePanel->Model->Table();
    const auto shown = static_cast<ui::ChartList>(ChartListBox->currentData().toInt());
    if (shown == ui::ChartList::None || !chartSky_ || !table.HasNight() || !table.Targets()) {
        NightChart->SetOverlay({});
        return;
    }
    NightChart->SetOverlay(ui::ChartOverlayOf(
        *table.Targets(), plan_ ? &*plan_ : nullptr, shown, table.Night().TonightJd,
        table.Night().Night, chartSky_->Sun.SpanStartJd, chartSky_->Sun.SpanEndJd));
}

void Tw_orvel_pointing::LaneBlockClick(std::size_t block)
{
    if (!plan_ || block >= plan_->Blocks.size()) return;
    const std::size_t index = plan_->Blocks[block].Target;
    TargetTablePanel->SelectTarget(index);
    // A row that was already current is not chosen again by its selection, while the edits
    // may hold another target typed since: the bar's target is made the target here then.
    const planning::TargetTable& table = TargetTablePanel->Model->Table();
    if (index >= table.Size()) return;
    const planning::PreparedTarget& target = table.Target(index);
    if (TargetRAedit->Text() != target.RaText || TargetDecedit->Text() != target.DecText ||
        !TargetValid || !PltObjChkbox->isChecked())
        TargetTableChoose(target.RaText, target.DecText);
}
