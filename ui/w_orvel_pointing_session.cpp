// The main window's sessions and telescope parameters: the list panel's "Open…", "Save…" and
// "Telescope…" and what they read from and write to the window.
#include "ui/w_orvel_pointing.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QtConcurrent/QtConcurrentRun>

#include "targets/batch.h"
#include "text/format.h"
#include "ui/limits_row.h"
#include "ui/session_dialog.h"
#include "ui/target_panel.h"
#include "ui/telescope_dialog.h"

namespace {

std::string Caption()
{
    return QCoreApplication::applicationName().toStdString();
}

}  // namespace

void Tw_orvel_pointing::SetUpSessionControls()
{
    Telescope = ui::LoadTelescopeParameters(settings_);
    TelescopeEditor = new ui::TelescopeDialog(this);
    // Above the plot window, which stays on top of the others, as the file dialogs and boxes.
    TelescopeEditor->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    TelescopeEditor->OnAccepted = [this](const ui::TelescopeParameters& parameters) {
        SetTelescopeParameters(parameters);
    };
    ui::TargetPanel& panel = *TargetTablePanel;
    panel.PlanStatusLbl->setText(ui::TelescopeSummary(Telescope));
    panel.ChooseOpenSessionFile = [this] {
        return ui::ChooseSessionFile(settings_, ui::SessionDialog::Open);
    };
    panel.ChooseSaveSessionFile = [this] {
        return ui::ChooseSessionFile(settings_, ui::SessionDialog::Save, SuggestedSessionName());
    };
    panel.OnOpenSession = [this](const std::string& file) { OpenSession(file); };
    panel.OnSaveSession = [this](const std::string& file) { SaveSession(file); };
    QObject::connect(panel.TelescopeBtn, &QPushButton::clicked, this,
                     [this] { TelescopeBtnClick(); });
}

void Tw_orvel_pointing::SetTelescopeParameters(const ui::TelescopeParameters& parameters)
{
    Telescope = parameters;
    ui::SaveTelescopeParameters(settings_, parameters);
    ShowPlanStatus();
    PlanInputsChanged();
}

void Tw_orvel_pointing::TelescopeBtnClick()
{
    TelescopeEditor->SetParameters(Telescope);
    TelescopeEditor->open();
}

namespace {

// The list's lines as the session keeps them: names and coordinates as typed, own columns.
std::vector<planning::TargetLine> SessionTargets(const std::vector<planning::PreparedTarget>& list)
{
    std::vector<planning::TargetLine> lines;
    lines.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const planning::PreparedTarget& target = list[i];
        lines.push_back({target.Name, target.RaText, target.DecText, i + 1, target.Columns});
    }
    return lines;
}

}  // namespace

ui::Session Tw_orvel_pointing::CurrentSessionSettings() const
{
    ui::Session session;
    if (acceptedEvening_)
        session.Evening = {acceptedEvening_->Year, acceptedEvening_->Month, acceptedEvening_->Day};
    session.Limits = Limits();
    session.Telescope = Telescope;
    // A plan out of date is not the session's: it was made for other settings.
    if (plan_ && !planStale_) session.Plan = plan_;
    session.Log = log_;
    return session;
}

ui::Session Tw_orvel_pointing::CurrentSession() const
{
    ui::Session session = CurrentSessionSettings();
    session.Targets = SessionTargets(*TargetTablePanel->Model->Table().Targets());
    return session;
}

bool Tw_orvel_pointing::SaveSession(const std::string& fileName)
{
    if (sessionJobPending_) {
        messages_.ShowError(Caption(), fileName + ": not written, another session is still "
                                                  "being saved or opened.");
        return false;
    }
    if (!acceptedEvening_) {
        messages_.ShowError(Caption(), fileName + ": not written, no night is shown yet.");
        return false;
    }
    // The content is taken now; the window may change while it is written. The list is shared,
    // not copied: its lines are made on the writer's thread.
    StartSessionJob(
        [fileName, session = CurrentSessionSettings(),
         list = TargetTablePanel->Model->Table().Targets()]() mutable {
            session.Targets = SessionTargets(*list);
            ui::SessionJob job;
            job.FileName = fileName;
            job.Error = ui::WriteSessionFile(fileName, session);
            return job;
        },
        QStringLiteral("saving session\u2026"));
    return true;
}

bool Tw_orvel_pointing::OpenSession(const std::string& fileName)
{
    if (sessionJobPending_) {
        messages_.ShowError(Caption(), fileName + ": not opened, another session is still "
                                                  "being saved or opened.");
        return false;
    }
    // Read, checked and its targets prepared whole before anything shown changes.
    StartSessionJob(
        [fileName, resolve = TargetTablePanel->ResolveName] {
            ui::SessionJob job;
            job.Open = true;
            job.FileName = fileName;
            ui::SessionReading reading = ui::ReadSessionFile(fileName);
            if (!reading.Content) {
                job.Error = reading.Error;
            } else if (const std::size_t n = reading.Content->Targets.size();
                       n > ui::TargetPanel::MaxTargets) {
                job.Error = fileName + ": " + std::to_string(n) +
                            " targets; the window lists at most " +
                            std::to_string(ui::TargetPanel::MaxTargets);
            } else {
                job.Targets = planning::PrepareTargets(reading.Content->Targets, resolve);
                job.Names = ui::TargetTableModel::NamesOf(job.Targets);
                job.Content = std::move(reading.Content);
            }
            return job;
        },
        QStringLiteral("opening session\u2026"));
    return true;
}

void Tw_orvel_pointing::StartSessionJob(std::function<ui::SessionJob()> job,
                                        const QString& progress)
{
    if (sessionWatcher_ == nullptr) {
        sessionWatcher_ = new QFutureWatcher<ui::SessionJob>(this);
        QObject::connect(sessionWatcher_, &QFutureWatcherBase::finished, this,
                         [this] { FinishSessionJob(); });
    }
    sessionJobPending_ = true;
    sessionJobAt_ = sessionChanges_;
    sessionProgress_ = progress;
    TargetTablePanel->OpenBtn->setEnabled(false);
    TargetTablePanel->SaveBtn->setEnabled(false);
    ShowPlanStatus();
    sessionWatcher_->setFuture(QtConcurrent::run(std::move(job)));
}

bool Tw_orvel_pointing::WaitForSession()
{
    if (!sessionJobPending_) return sessionJobSucceeded_;
    sessionWatcher_->waitForFinished();
    return FinishSessionJob();
}

bool Tw_orvel_pointing::FinishSessionJob()
{
    // Once per job: a wait and the watcher's signal may both come here.
    if (!sessionJobPending_) return sessionJobSucceeded_;
    sessionJobPending_ = false;
    sessionProgress_.clear();
    TargetTablePanel->OpenBtn->setEnabled(true);
    TargetTablePanel->SaveBtn->setEnabled(true);
    // Taken, not copied: an opened session may hold a quarter of a million targets.
    ui::SessionJob job = sessionWatcher_->future().takeResult();
    sessionJobSucceeded_ = job.Error.empty();
    if (!sessionJobSucceeded_)
        messages_.ShowError(Caption(),
                            job.Error + (job.Open ? ". The session shown stays." : "."));
    else if (job.Open)
        ShowOpenedSession(job);
    if (sessionJobSucceeded_) {
        TargetTablePanel->SessionFile = job.FileName;
        // Opened: the window holds the file now. Saved: the file holds what the window held when
        // the save began; a change made meanwhile is still unsaved.
        sessionSavedAt_ = job.Open ? sessionChanges_ : sessionJobAt_;
    }
    ShowSessionTitle();
    ShowPlanStatus();
    // What is left of a large session is freed on another thread, not the window's.
    if (job.Content) (void)QtConcurrent::run([content = std::move(job.Content)] {});

    return sessionJobSucceeded_;
}

void Tw_orvel_pointing::ShowOpenedSession(ui::SessionJob& job)
{
    const ui::Session& session = *job.Content;
    // The session's plan replaces the one shown: nothing is planned on the way to it.
    planAsked_ = false;
    ++planRun_;
    planRunPending_ = 0;
    log_ = session.Log;
    ShowPlan(std::nullopt);
    LimitsRow->SetLimits(session.Limits);
    SetTelescopeParameters(session.Telescope);
    TargetTablePanel->Model->SetTargets(std::move(job.Targets), std::move(job.Names));
    TargetTablePanel->LoadedTargetsFile.clear();
    if (startedUp_) {
        // The list's night, the group and the chart under the session's limits, then its evening.
        LimitsRowChange();
        ChooseEveningDate(session.Evening.Year, session.Evening.Month, session.Evening.Day);
        if (session.Plan) ShowSessionPlan(*session.Plan, job.FileName);
    } else {
        ui::WriteLimitsSettings(settings_, session.Limits);
        startUpEvening_ = session.Evening;
        startUpPlan_ = session.Plan;
        startUpPlanFile_ = job.FileName;
    }
}

std::string Tw_orvel_pointing::SuggestedSessionName() const
{
    if (!TargetTablePanel->SessionFile.empty())
        return QFileInfo(QString::fromStdString(TargetTablePanel->SessionFile))
            .fileName()
            .toStdString();
    if (!acceptedEvening_) return "orvel.json";
    return planning::Format("%04d-%02d-%02d-orvel.json", acceptedEvening_->Year,
                            acceptedEvening_->Month, acceptedEvening_->Day);
}

void Tw_orvel_pointing::SessionChanged()
{
    ++sessionChanges_;
    ShowSessionTitle();
}

void Tw_orvel_pointing::ShowSessionTitle()
{
    const QString title = QStringLiteral("ORVEL Observations Planner");
    const std::string& file = TargetTablePanel->SessionFile;
    if (file.empty()) {
        setWindowTitle(title);
        return;
    }
    setWindowTitle(title + QStringLiteral(" \u2014 ") +
                   QFileInfo(QString::fromStdString(file)).fileName() + QStringLiteral("[*]"));
    setWindowModified(SessionModified());
}

void Tw_orvel_pointing::ShowSessionPlan(const ui::SessionPlan& plan, const std::string& fileName)
{
    planAsked_ = true;
    const planning::TargetTable& table = TargetTablePanel->Model->Table();
    const planning::UsableNight& night = table.Night().Usable;
    // The targets marked on the evening may have a failed block beside a block planned again.
    std::vector<std::string> marked;
    for (const scheduling::LogMark& mark : log_.Marks)
        if (table.HasNight() && mark.Year == table.Night().Evening.Year &&
            mark.Month == table.Night().Evening.Month && mark.Day == table.Night().Evening.Day)
            marked.push_back(mark.Name);
    const std::string problem =
        table.HasNight() ? ui::SessionPlanProblem(plan, *table.Targets(), night.StartJd,
                                                  night.EndJd, marked)
                         : std::string("no night is shown");
    if (problem.empty()) {
        ShowPlan(plan);
        return;
    }
    // A plan that does not fit the session's list and night is made again; the list stays.
    messages_.ShowError(Caption(), fileName + ": the saved plan does not fit the session (" +
                                       problem + "); it is planned again.");
    MakePlan(true);
}
