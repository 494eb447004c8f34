// The main window's plan of the list: "Plan night" and "from now" in the list panel, the plan's
// columns of the table, the night chart's lane and the status line beside the buttons.
#include "ui/w_orvel_pointing.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QMenu>
#include <QCoreApplication>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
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
    // The insertions run from the right, so the positions still to come do not shift: "123456"
    // takes a comma at 3, then stops at 0, which keeps one off the front. The length is cast to
    // int because the position goes below zero for short numbers, where an unsigned one would
    // wrap.
    std::string digits = std::to_string(n);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    return digits;
}

// Packs a date into one int that sorts by calendar: a month stays below 16 and a day below 64, so
// no field runs into the next. 2026-12-15 gives 2075407 and 2027-01-01 gives 2075713. Keys are for
// comparing; their difference is not a number of days. A day 32 does not equal the first of the
// next month, so both dates must be real calendar dates.
int DayKey(const planning::SpinDate& d) { return (d.Year * 16 + d.Month) * 64 + d.Day; }

bool SameDay(const planning::SpinDate& a, const planning::SpinDate& b)
{
    return DayKey(a) == DayKey(b);
}

bool SameLimits(const planning::ObservingLimits& a, const planning::ObservingLimits& b)
{
    // Compared exactly, without tolerance: the smallest change of a limit counts as another set of
    // limits.
    return a.MinAltitude == b.MinAltitude && a.MaxAirmass == b.MaxAirmass &&
           a.MinMoonDistance == b.MinMoonDistance && a.Night == b.Night;
}

// A mark's minutes as the log's cell writes them: "done", "partial 20 min", "failed".
std::string MarkText(const scheduling::LogMark& mark)
{
    // A partial mark is the one kind whose minutes are written out; %g drops trailing zeros, so
    // 20.0 reads "20" and 12.5 stays "12.5".
    if (mark.Status == scheduling::LogStatus::Partial)
        return planning::Format("partial %g min", mark.Minutes);
    return scheduling::LogStatusText(mark.Status);
}

}  // namespace

void Tw_orvel_pointing::SetUpPlanControls()
{
    // A default that can be changed after construction, since MakePlan and MakeRun read the member
    // and not the constant.
    PlanInBackgroundFrom = ui::SlowPlanTargets;
    planWatcher_ = new QFutureWatcher<ui::SessionPlan>(this);
    QObject::connect(planWatcher_, &QFutureWatcherBase::finished, this, [this] {
        // A run overtaken by a change or a newer run is dropped.
        if (planRunPending_ == 0 || !planWatcher_->future().isValid() ||
            planWatcher_->future().resultCount() == 0)
            return;
        if (planRunPending_ != planRun_) return;
        // Cleared before the plan is shown, because the status line and the buttons ask Planning()
        // and would otherwise still report a plan in the making. WaitForPlan clears it too, so a
        // finish signal that arrives after it finds 0 and returns.
        planRunPending_ = 0;
        ShowPlan(planWatcher_->future().result());
    });
    runWatcher_ = new QFutureWatcher<ui::ListRun>(this);
    QObject::connect(runWatcher_, &QFutureWatcherBase::finished, this, [this] {
        // pendingIsRun_ tells which of the two watchers is awaited, so a finished run is not taken
        // for a pending plan of one evening.
        if (planRunPending_ == 0 || !pendingIsRun_ || !runWatcher_->future().isValid() ||
            runWatcher_->future().resultCount() == 0)
            return;
        if (planRunPending_ != planRun_) return;
        planRunPending_ = 0;
        // The marked blocks are read from the plan still on show, before ShowRun replaces it.
        ShowRun(runWatcher_->future().result(), MarkedBlocks());
    });
    ui::TargetPanel& panel = *TargetTablePanel;
    QObject::connect(panel.PlanBtn, &QPushButton::clicked, this, [this] { PlanBtnClick(); });
    QObject::connect(panel.ReplanBtn, &QPushButton::clicked, this, [this] { ReplanBtnClick(); });
    // A run of another length is planned again, as a change of what it is made from.
    QObject::connect(panel.NightsSpin, &QSpinBox::valueChanged, this, [this] {
        // Before a plan was asked for, the box merely sets the length that "Plan night" will use.
        if (planAsked_) MakePlan(false);
    });
    // Offers half the block's minutes, so 10 for a block of 20. The upper bound is a day's 1440
    // minutes and not the block's length, so more than was planned can be entered; MarkRow applies
    // the same bound to the answer.
    AskPartMinutes = [this](const std::string& name, double blockMinutes) {
        bool ok = false;
        const double minutes = QInputDialog::getDouble(
            this, QStringLiteral("Mark partly done"),
            QString::fromStdString("Minutes of " + name + " observed:"), blockMinutes / 2, 0.1,
            1440, 1, &ok);
        return ok ? std::optional<double>(minutes) : std::nullopt;
    };
    // Qt emits customContextMenuRequested under this policy alone; without it the handler below
    // would not run.
    panel.TableView->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(panel.TableView, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint& at) {
                         ui::TargetPanel& p = *TargetTablePanel;
                         // For a scrolling view the signal's position is in the viewport's
                         // coordinates, which is what indexAt takes and why the viewport, not the
                         // view, maps it to the screen below.
                         const QModelIndex index = p.TableView->indexAt(at);
                         if (!index.isValid()) return;
                         // The view numbers rows as the proxy orders them, while plan and marks
                         // count rows of the list; without this mapping a sorted table would mark
                         // another target.
                         const QModelIndex source = p.Proxy->mapToSource(index);
                         if (!source.isValid()) return;
                         QMenu* menu = MarkMenu(static_cast<std::size_t>(source.row()));
                         // popup() returns at once, so the menu has to outlive this handler.
                         // Deleting itself on closing keeps menus from piling up under the window,
                         // their parent.
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         menu->popup(p.TableView->viewport()->mapToGlobal(at));
                     });
    // clicked comes from the user's action and not from setChecked, so a tick set by the program
    // does not start a plan.
    QObject::connect(panel.FromNowChk, &QCheckBox::clicked, this, [this] { FromNowChkClick(); });
    // A new list (loaded, dropped, opened with a session).
    QObject::connect(panel.Model, &QAbstractItemModel::modelReset, this, [this] {
        // A plan of the list before names other rows: it goes, also where the new list's plan
        // waits for "Plan night".
        if (plan_) {
            // Cleared before PlanInputsChanged below: with no plan, MarkedBlocks returns nothing,
            // so blocks that number the old list's rows cannot be carried into the new list's
            // plan. The run goes too, as its targets are held by row.
            plan_.reset();
            run_.reset();
            TargetTablePanel->SetPlanShown(false);
            TargetTablePanel->SetRunShown(false);
            NightChart->SetLane({});
        }
        PlanInputsChanged();
        UpdateChartOverlay();
        UpdateEventsTab();
    });
    // The results are dropped here because the three functions report their own refusals in
    // message boxes.
    panel.OnExportPlan = [this](const std::string& file) { ExportPlan(file); };
    panel.OnSaveSheet = [this](const std::string& file) { SaveSheet(file); };
    panel.OnPrintSheet = [this] { PrintSheet(); };
    // Taken from the table's night, the one the plan is made for, and not from the date edits,
    // which may already hold another entry.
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
    // With no evening accepted yet this leaves "from now", and with it "Replan from now",
    // disabled.
    UpdateFromNowChk();
}

void Tw_orvel_pointing::PlanBtnClick()
{
    planAsked_ = true;
    // Passing true lets a long list be planned on another thread, where a mere change would just
    // grey the plan shown.
    MakePlan(true);
}

void Tw_orvel_pointing::FromNowChkClick()
{
    PlanInputsChanged();
}

void Tw_orvel_pointing::PlanInputsChanged()
{
    // Counted before the test below, since the evening, limits and list belong to a session
    // whether or not a plan was asked for. "from now" is updated ahead of MakePlan because
    // PlanRequest reads whether the box is enabled.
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
        // Collects any message about the clock's date, so that this background check opens no box.
        planning::RecordingMessageBoxes unshown;
        const std::optional<planning::TonightDates> now = planning::ComputeTonightDates(
            evening.EveningYear, evening.EveningMonth, evening.EveningDay,
            w_pointingsplot ? w_pointingsplot->SiteLongitudeWest : 0, unshown);
        // When the clock's evening cannot be computed the evening shown does not count as tonight.
        tonight = now && now->EveningYear == acceptedEvening_->Year &&
                  now->EveningMonth == acceptedEvening_->Month &&
                  now->EveningDay == acceptedEvening_->Day;
    }
    // Disabling leaves the tick as it was, so it applies again on returning to tonight;
    // PlanRequest therefore tests for enabled as well as checked.
    box->setEnabled(tonight);
    // Must follow setEnabled, because the button takes "tonight" from the box's state.
    UpdateReplanBtn();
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
    // A night that was not found is refused here, as is one that does not end after it starts.
    // Because the comparisons stand inside the negation, a NaN is refused as well.
    if (!table.HasNight() || !(shown.Night.NightStartJd > planning::NotSetLimit &&
                               shown.Night.NightEndJd > shown.Night.NightStartJd))
        return std::nullopt;
    ui::ListPlanRequest request;
    // A shared pointer: a plan being made on another thread keeps its list alive even when a new
    // one is loaded meanwhile.
    request.Targets = table.Targets();
    request.TonightJd = shown.TonightJd;
    request.Night = shown.Night;
    request.Tables = w_pointingsplot->RestrictionTables;
    request.Limits = Limits();
    request.Parameters = ui::PlanParametersOf(Telescope);
    // Otherwise StartJd stays empty and the plan begins at nightfall.
    if (TargetTablePanel->FromNowChk->isEnabled() && TargetTablePanel->FromNowChk->isChecked())
        request.StartJd = planning::ClockJd(clock_, zone_);
    return request;
}

// Takes the first case that fits: an evening of the run shown is brought up without planning; no
// night clears the plan; several nights or counting marks go to MakeRun; a short list is planned
// at once; a long one is started on another thread if asked, else the plan shown is marked out of
// date.
void Tw_orvel_pointing::MakePlan(bool asked, std::optional<double> fromJd)
{
    // The evening moved within the run shown, nothing else changed: that evening's plan.
    const std::optional<planning::SpinDate> shown = ShownEvening();
    // Planning() is tested because MakeRun records the inputs of a new run before its result
    // comes: meanwhile runMadeFrom_ describes the new run and run_ is still the one before.
    if (!asked && !fromJd && run_ && shown && SameRunInputs() && !Planning()) {
        for (std::size_t k = 0; k < run_->Evenings.size(); ++k)
            if (SameDay(run_->Evenings[k], *shown)) {
                ++planRun_;
                planEvening_ = shown;
                // ShowPlanOf and not ShowPlan, which would drop the run. The plan is copied, so
                // the run stays whole for its other evenings. planEvening_ is set first, as the
                // status line looks up "night 2 of 5" by it.
                ShowPlanOf(run_->Plans[k]);
                return;
            }
    }
    // Any result still being computed is given up: its number is no longer the latest and nothing
    // is awaited until one is started below.
    ++planRun_;
    planRunPending_ = 0;
    std::optional<ui::ListPlanRequest> made = PlanRequest();
    if (!made) {
        // Set before ShowPlan, whose status line shows it.
        planProblem_ = "no nautical night to plan";
        ShowPlan(std::nullopt);
        return;
    }
    planProblem_.clear();
    ui::ListPlanRequest& request = *made;
    // The later of the two starts holds, should "from now" have set one already.
    if (fromJd) request.StartJd = std::max(request.StartJd.value_or(*fromJd), *fromJd);
    // Tonight's marked blocks stay: what follows them is planned after the last one.
    const std::vector<ui::SessionBlock> kept = MarkedBlocks();
    // With a start at JD 2461390.70 and a marked block ending at 2461390.75 the new plan starts at
    // .75. Time before the last marked end is not planned again, even where an unmarked block
    // stood in it.
    for (const ui::SessionBlock& block : kept)
        request.StartJd = std::max(request.StartJd.value_or(block.EndJd), block.EndJd);
    // Marks of the evening shown or earlier count. A mark of the 15th matters to a plan for the
    // 15th or the 16th but not to one for the 14th.
    bool logCounts = false;
    for (const scheduling::LogMark& mark : log_.Marks)
        logCounts = logCounts || (shown && DayKey({mark.Year, mark.Month, mark.Day}) <=
                                               DayKey(*shown));
    // Even a single night goes through MakeRun when marks count, since the run's request carries
    // the log and ShowRun puts the kept blocks back at the front.
    if (TargetTablePanel->NightsSpin->value() > 1 || logCounts || !kept.empty()) {
        MakeRun(std::move(request), asked);
        return;
    }

    // Here the plan is made on the window's own thread and shown before MakePlan returns.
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
    pendingIsRun_ = false;
    // Called once the pending number is set, so the status line reads "planning … targets" and not
    // "plan out of date".
    MarkPlanStale();
    // The lambda owns the request and does not capture the window, so the worker reads none of its
    // members while the user goes on changing them.
    planWatcher_->setFuture(
        QtConcurrent::run([request = std::move(request)] { return ui::PlanList(request); }));
}

void Tw_orvel_pointing::MakeRun(ui::ListPlanRequest request, bool asked)
{
    ui::ListRunRequest run;
    const int nights = TargetTablePanel->NightsSpin->value();
    // Not empty here: MakePlan comes this far with a request, and PlanRequest gives one only when
    // the table has a night.
    run.Evening = *ShownEvening();
    run.Nights = nights;
    run.Log = log_;
    const std::size_t accepted = ui::AcceptedCount(*request.Targets);
    // Filled, like the count above, before the request is moved from. Holding the list also keeps
    // its address from being reused by a later list, which matters because SameRunInputs compares
    // the pointers.
    runMadeFrom_ = {request.Targets, request.Limits, Telescope, nights};
    run.First = std::move(request);
    // The work is measured as targets times nights: 40 accepted targets over 5 nights weigh as
    // much as 200 on one.
    if (accepted * static_cast<std::size_t>(nights) <= PlanInBackgroundFrom) {
        ShowRun(ui::PlanListRun(run), MarkedBlocks());
        return;
    }
    if (!asked) {
        MarkPlanStale();
        return;
    }
    planRunPending_ = planRun_;
    pendingIsRun_ = true;
    MarkPlanStale();
    runWatcher_->setFuture(
        QtConcurrent::run([run = std::move(run)] { return ui::PlanListRun(run); }));
}

void Tw_orvel_pointing::ShowRun(ui::ListRun run, std::vector<ui::SessionBlock> kept)
{
    // Tested first because front() below needs at least one plan. The run's error becomes the
    // status text.
    if (!run.Error.empty() || run.Plans.empty()) {
        planProblem_ = run.Error;
        ShowPlan(std::nullopt);
        return;
    }
    // The first evening's plan begins with tonight's marked blocks, as they were.
    ui::SessionPlan& first = run.Plans.front();
    // A target whose marked block is kept must not be listed as left out too, or the status line
    // would count it twice in its total.
    std::erase_if(first.Unscheduled, [&](const ui::SessionUnscheduled& out) {
        return std::any_of(kept.begin(), kept.end(),
                           [&](const ui::SessionBlock& b) { return b.Target == out.Target; });
    });
    // The kept blocks go in front because the rest was requested to start no earlier than their
    // last end. The order matters: the status line counts flips between neighbouring blocks.
    first.Blocks.insert(first.Blocks.begin(), kept.begin(), kept.end());
    // Evenings and Plans run in parallel: index k in one belongs to index k in the other, here and
    // in MakePlan.
    run_ = std::move(run);
    planEvening_ = run_->Evenings.front();
    ShowPlanOf(run_->Plans.front());
}

bool Tw_orvel_pointing::SameRunInputs() const
{
    const RunMadeFrom& made = runMadeFrom_;
    // The lists are compared by address and not by content, so the same file loaded again counts
    // as a new list.
    return made.Targets == TargetTablePanel->Model->Table().Targets() &&
           SameLimits(made.Limits, Limits()) && made.Telescope == Telescope &&
           made.Nights == TargetTablePanel->NightsSpin->value();
}

std::optional<planning::SpinDate> Tw_orvel_pointing::ShownEvening() const
{
    const planning::TargetTable& table = TargetTablePanel->Model->Table();
    if (!table.HasNight()) return std::nullopt;
    return table.Night().Evening;
}

std::optional<planning::SpinDate> Tw_orvel_pointing::ClockEvening() const
{
    const planning::LocalTimeReading local = clock_.LocalNow();
    const planning::EveningChoice evening = planning::ChooseEvening(local, zone_.Read(local));
    // As in UpdateFromNowChk, messages about the date are collected and dropped; a refused date
    // gives no evening, and MarkRow then refuses to mark.
    planning::RecordingMessageBoxes unshown;
    const std::optional<planning::TonightDates> now = planning::ComputeTonightDates(
        evening.EveningYear, evening.EveningMonth, evening.EveningDay,
        w_pointingsplot ? w_pointingsplot->SiteLongitudeWest : 0, unshown);
    if (!now) return std::nullopt;
    return planning::SpinDate{now->EveningYear, now->EveningMonth, now->EveningDay};
}

const scheduling::LogMark* Tw_orvel_pointing::MarkOf(const std::string& name,
                                                     const planning::SpinDate& evening) const
{
    // Marks are found by name and evening, not by row, so they survive a reordered list, and rows
    // of the same name share them. The pointer returned leads into log_.Marks and must not be kept
    // across MarkRow, which erases and appends there.
    for (const scheduling::LogMark& mark : log_.Marks)
        if (mark.Name == name && SameDay({mark.Year, mark.Month, mark.Day}, evening))
            return &mark;
    return nullptr;
}

std::vector<ui::SessionBlock> Tw_orvel_pointing::MarkedBlocks() const
{
    std::vector<ui::SessionBlock> kept;
    const std::optional<planning::SpinDate> shown = ShownEvening();
    // Once the evening has moved away from the plan's own there is nothing to keep; otherwise one
    // night's blocks would enter another's plan. A plan that is merely out of date still gives its
    // blocks.
    if (!plan_ || !shown || !planEvening_ || !SameDay(*planEvening_, *shown)) return kept;
    const planning::TargetTable& table = TargetTablePanel->Model->Table();
    // Where a target has two blocks, the first alone is kept as the marked one, matching MarkRow,
    // which also takes the first it finds.
    std::vector<bool> taken(table.Size(), false);
    for (const ui::SessionBlock& block : plan_->Blocks)
        if (block.Target < table.Size() && !taken[block.Target] &&
            MarkOf(table.Target(block.Target).Name, *shown)) {
            kept.push_back(block);
            taken[block.Target] = true;
        }
    return kept;
}

bool Tw_orvel_pointing::MarkRow(std::size_t row, std::optional<scheduling::LogStatus> status)
{
    const planning::TargetTable& table = TargetTablePanel->Model->Table();
    const std::optional<planning::SpinDate> shown = ShownEvening();
    const std::optional<planning::SpinDate> tonight = ClockEvening();
    // Tested again although MarkMenu disables its entries by the same conditions: the plan may go
    // out of date while the menu is open, and MarkRow can be called directly.
    if (!plan_ || planStale_ || Planning() || !shown || !tonight || row >= table.Size() ||
        DayKey(*shown) > DayKey(*tonight))
        return false;
    const auto block = std::find_if(plan_->Blocks.begin(), plan_->Blocks.end(),
                                    [row](const ui::SessionBlock& b) { return b.Target == row; });
    if (block == plan_->Blocks.end()) return false;
    const std::string& name = table.Target(row).Name;
    // The block's minutes, to the second.
    const double blockMinutes = std::round((block->EndJd - block->StartJd) * 86400) / 60;
    // Minutes start at 0 and stay so for a failed block.
    scheduling::LogMark mark{shown->Year, shown->Month, shown->Day, name, 0,
                             scheduling::LogStatus::Done};
    if (status) {
        mark.Status = *status;
        if (*status == scheduling::LogStatus::Done) mark.Minutes = blockMinutes;
        if (*status == scheduling::LogStatus::Partial) {
            // Asked before the log is touched, so cancelling leaves an earlier mark in place.
            const std::optional<double> minutes =
                AskPartMinutes ? AskPartMinutes(name, blockMinutes) : std::nullopt;
            // The range is checked here too because AskPartMinutes can be replaced; the negated
            // form also refuses a NaN.
            if (!minutes || !(*minutes > 0 && *minutes <= 1440)) return false;
            mark.Minutes = *minutes;
        }
    }
    // Removing the old mark first keeps to one mark per name and evening. Clearing a mark is this
    // step alone.
    std::erase_if(log_.Marks, [&](const scheduling::LogMark& m) {
        return m.Name == name && SameDay({m.Year, m.Month, m.Day}, *shown);
    });
    if (status) log_.Marks.push_back(std::move(mark));
    SessionChanged();
    // Refreshes the cells without planning again: the plan shown stays, and the mark takes effect
    // when the next plan is made.
    ShowPlanEntries();
    return true;
}

QMenu* Tw_orvel_pointing::MarkMenu(std::size_t row)
{
    auto* menu = new QMenu(this);
    const planning::TargetTable& table = TargetTablePanel->Model->Table();
    const std::optional<planning::SpinDate> shown = ShownEvening();
    const std::optional<planning::SpinDate> tonight = ClockEvening();
    const bool planned =
        plan_ && !planStale_ && !Planning() && shown && tonight &&
        DayKey(*shown) <= DayKey(*tonight) && row < table.Size() &&
        std::any_of(plan_->Blocks.begin(), plan_->Blocks.end(),
                    [row](const ui::SessionBlock& b) { return b.Target == row; });
    // The test of `planned` comes first because it guarantees that the evening exists and the row
    // lies in the table.
    const bool marked = planned && MarkOf(table.Target(row).Name, *shown);
    const struct {
        const char* text;
        std::optional<scheduling::LogStatus> status;
        bool enabled;
    } entries[] = {
        {"Mark done", scheduling::LogStatus::Done, planned},
        {"Mark partly done\u2026", scheduling::LogStatus::Partial, planned},
        {"Mark failed", scheduling::LogStatus::Failed, planned},
        {"Clear mark", std::nullopt, marked},
    };
    for (const auto& entry : entries) {
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setEnabled(entry.enabled);
        // The status is copied into the handler, as the entries array is gone by the time an
        // action is chosen.
        QObject::connect(action, &QAction::triggered, this,
                         [this, row, status = entry.status] { MarkRow(row, status); });
    }
    if (!planned)
        menu->setToolTip(QStringLiteral("Only a row planned on the evening shown, tonight or "
                                        "before, can be marked"));
    return menu;
}

void Tw_orvel_pointing::ReplanBtnClick()
{
    // A disabled button sends no clicks, but a direct call reaches this method and is held to the
    // same condition.
    if (!TargetTablePanel->ReplanBtn->isEnabled()) return;
    planAsked_ = true;
    const std::optional<double> now = planning::ClockJd(clock_, zone_);
    if (!now) return;
    // The instant goes in as the earliest start, and MakePlan moves it past the marked blocks.
    MakePlan(true, *now);
}

void Tw_orvel_pointing::UpdateReplanBtn()
{
    // Tonight's only: the box "from now" is offered then.
    const bool tonight = TargetTablePanel->FromNowChk->isEnabled();
    TargetTablePanel->ReplanBtn->setEnabled(tonight && plan_.has_value() && !Planning());
}

bool Tw_orvel_pointing::Planning() const
{
    // Run numbers are raised before use and so start at 1, which leaves 0 free to mean that none
    // is awaited.
    return planRunPending_ != 0;
}

void Tw_orvel_pointing::WaitForPlan()
{
    if (!Planning()) return;
    if (pendingIsRun_) {
        runWatcher_->waitForFinished();
        // The result is taken here directly because the watcher's finished signal needs the event
        // loop, which does not run while this waits.
        if (planRunPending_ == planRun_ && runWatcher_->future().resultCount() > 0) {
            planRunPending_ = 0;
            ShowRun(runWatcher_->future().result(), MarkedBlocks());
        }
        return;
    }
    planWatcher_->waitForFinished();
    if (planRunPending_ == planRun_ && planWatcher_->future().resultCount() > 0) {
        planRunPending_ = 0;
        ShowPlan(planWatcher_->future().result());
    }
}

void Tw_orvel_pointing::ShowPlan(std::optional<ui::SessionPlan> plan)
{
    // A plan shown this way belongs to no run, so an old run must not lend it a "night k of n" or
    // its columns.
    run_.reset();
    planEvening_ = plan ? ShownEvening() : std::nullopt;
    ShowPlanOf(std::move(plan));
}

void Tw_orvel_pointing::ShowPlanOf(std::optional<ui::SessionPlan> plan)
{
    ui::TargetPanel& panel = *TargetTablePanel;
    const planning::TargetTable& table = panel.Model->Table();
    // The members are set before the calls below, since the cells, the overlay and the status line
    // read plan_ and planStale_ and not the argument.
    plan_ = std::move(plan);
    planStale_ = false;
    SessionChanged();
    panel.SetPlanShown(plan_.has_value());
    ShowPlanEntries();
    if (plan_)
        NightChart->SetLane(ui::PlanLane(*plan_, *table.Targets()));
    else
        NightChart->SetLane({});
    UpdateChartOverlay();
    ShowPlanStatus();
}

void Tw_orvel_pointing::ShowPlanEntries()
{
    ui::TargetPanel& panel = *TargetTablePanel;
    const planning::TargetTable& table = panel.Model->Table();
    // A single mark in the log is enough to show the run's columns, even when the plan on show is
    // for one evening.
    const bool runColumns = plan_ && (run_ || !log_.Marks.empty());
    panel.SetRunShown(runColumns);
    if (!plan_) {
        panel.Model->SetPlan({});
        return;
    }
    std::vector<std::optional<planning::TargetPlanEntry>> entries =
        ui::PlanEntries(*plan_, *table.Targets(), ui::PlanParametersOf(Telescope));
    if (runColumns) {
        const std::optional<planning::SpinDate> shown = ShownEvening();
        for (std::size_t row = 0; row < entries.size(); ++row) {
            const std::string& name = table.Target(row).Name;
            // Sums the target's marks over all evenings in the log, not just the evening shown.
            double done = 0;
            bool logged = false;
            for (const scheduling::LogMark& mark : log_.Marks)
                if (mark.Name == name) {
                    done += mark.CountedMinutes();
                    logged = true;
                }
            const bool inRun = run_ && row < run_->Targets.size() && run_->Targets[row];
            // A row with neither a block entry nor a place in the run stays blank, even when it
            // has marks.
            if (!entries[row] && !inRun) continue;
            // A target the run covers but tonight's plan has no entry for gets an empty one here,
            // to carry the run's figures.
            planning::TargetPlanEntry& entry = entries[row] ? *entries[row] : entries[row].emplace();
            if (inRun) entry.RunPlannedMinutes = run_->Targets[row]->PlannedMinutes;
            // A run's target without marks shows 0 minutes done; outside a run the cell stays
            // unset until something is logged.
            if (inRun || logged) entry.DoneMinutes = done;
            if (const scheduling::LogMark* mark = shown ? MarkOf(name, *shown) : nullptr)
                entry.Mark = MarkText(*mark);
        }
    }
    panel.Model->SetPlan(std::move(entries));
}

void Tw_orvel_pointing::MarkPlanStale()
{
    // Set even when no plan is shown, as after loading a long list, so that the status line still
    // asks for "Plan night".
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
    // The first case that applies wins: a session being saved or opened, then a plan in the
    // making, then one out of date, and so on down to the telescope's summary. Planning has to
    // come before out of date, because the old plan is marked so while the new one is made.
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
        // A flip is a change of position between neighbouring blocks: main, main, reverse, main
        // counts 2.
        int flips = 0;
        for (std::size_t k = 1; k < plan_->Blocks.size(); ++k)
            flips += plan_->Blocks[k].Position != plan_->Blocks[k - 1].Position ? 1 : 0;
        const std::size_t planned = plan_->Blocks.size();
        std::string night;
        if (run_ && planEvening_)
            for (std::size_t k = 0; k < run_->Evenings.size(); ++k)
                if (SameDay(run_->Evenings[k], *planEvening_))
                    night = planning::Format("night %zu of %zu: ", k + 1, run_->Evenings.size());
        // The total is the blocks plus the targets left out: 12 blocks with 3 unscheduled read "12
        // of 15 planned".
        text = QString::fromStdString(night + planning::Format(
            "%zu of %zu planned, %d flip%s", planned, planned + plan_->Unscheduled.size(),
            flips, flips == 1 ? "" : "s"));
        status->setToolTip(text + QStringLiteral(": ") + telescope);
    }
    status->setText(text);
    UpdateReplanBtn();
}

std::string Tw_orvel_pointing::PlanOutputProblem(const std::string& what) const
{
    // Testing PlanRequest as well is what lets ExportPlan use its request without a check of its
    // own once this returns "".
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
    // The file is checked only when the plan can be written, so a single reason is shown.
    if (problem.empty()) problem = TargetTablePanel->ExportTargetProblem(fileName);
    if (!problem.empty()) {
        messages_.ShowError(caption, problem);
        return false;
    }
    planning::NightChartData chart;
    const std::optional<drawing::NightSheet> sheet = PlanSheet(chart);
    // The whole PDF is made in memory before the file is opened for writing; if that fails, a file
    // already there stays as it was.
    const QByteArray pdf =
        sheet ? ui::SheetPdf(*sheet, ui::SheetPageSize(QLocale())) : QByteArray();
    if (pdf.isEmpty()) {
        messages_.ShowError(caption, fileName + ": not written, the sheet could not be made.");
        return false;
    }
    // The length is passed explicitly because PDF data can hold zero bytes, at which a plain C
    // string would end.
    return TargetTablePanel->WriteExport(
        fileName, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
}

bool Tw_orvel_pointing::PrintSheet()
{
    const std::string caption = QCoreApplication::applicationName().toStdString();
    // Checked before the dialog opens, so nobody sets up a printer for a plan that cannot be
    // printed.
    if (const std::string problem = PlanOutputProblem("Nothing printed: "); !problem.empty()) {
        messages_.ShowError(caption, problem);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(ui::SheetPageSize(QLocale()));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    printer.setDocName(QStringLiteral("ORVEL night sheet"));
    // Cancelling the dialog returns false without a message, since it is the user's choice and not
    // a failure.
    if (!ChoosePrinter || !ChoosePrinter(printer)) return false;
    // The sheet's units are the screen's pixels; the printer keeps its page size and paper.
    printer.setResolution(ui::SheetDotsPerInch);
    planning::NightChartData chart;
    // The dialog ran its own event loop, in which the plan may have been cleared; PlanSheet then
    // returns none and the message below is shown.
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
    // The curves need the night's Sun span as well as the list; without either, the overlay is
    // emptied so that no curves of an earlier night remain.
    if (shown == ui::ChartList::None || !chartSky_ || !table.HasNight() || !table.Targets()) {
        NightChart->SetOverlay({});
        return;
    }
    // The plan goes in as a pointer, null when there is none, which is why ShowPlanOf calls this
    // after replacing plan_.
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
    // After a fresh selection the edits already hold these texts and the box is ticked, so the
    // target is not processed a second time.
    if (TargetRAedit->Text() != target.RaText || TargetDecedit->Text() != target.DecText ||
        !TargetValid || !PltObjChkbox->isChecked())
        TargetTableChoose(target.RaText, target.DecText);
}
