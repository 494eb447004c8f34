// The main window's sessions and telescope parameters: the list panel's "Open…", "Save…" and
// "Telescope…" and what they read from and write to the window.
#include "ui/w_orvel_pointing.h"

#include <QCoreApplication>
#include <QPushButton>

#include "targets/batch.h"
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
    TelescopeEditor->OnAccepted = [this](const ui::TelescopeParameters& parameters) {
        SetTelescopeParameters(parameters);
    };
    ui::TargetPanel& panel = *TargetTablePanel;
    panel.PlanStatusLbl->setText(ui::TelescopeSummary(Telescope));
    panel.ChooseOpenSessionFile = [this] {
        return ui::ChooseSessionFile(settings_, ui::SessionDialog::Open);
    };
    panel.ChooseSaveSessionFile = [this] {
        return ui::ChooseSessionFile(settings_, ui::SessionDialog::Save);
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

ui::Session Tw_orvel_pointing::CurrentSession() const
{
    ui::Session session;
    if (acceptedEvening_)
        session.Evening = {acceptedEvening_->Year, acceptedEvening_->Month, acceptedEvening_->Day};
    session.Limits = Limits();
    session.Telescope = Telescope;
    const planning::TargetTable& table = TargetTablePanel->Model->Table();
    session.Targets.reserve(table.Size());
    for (std::size_t i = 0; i < table.Size(); ++i) {
        const planning::PreparedTarget& target = table.Target(i);
        session.Targets.push_back({target.Name, target.RaText, target.DecText, i + 1,
                                   target.Columns});
    }
    // A plan out of date is not the session's: it was made for other settings.
    if (plan_ && !planStale_) session.Plan = plan_;
    return session;
}

bool Tw_orvel_pointing::SaveSession(const std::string& fileName)
{
    if (!acceptedEvening_) {
        messages_.ShowError(Caption(), fileName + ": not written, no night is shown yet.");
        return false;
    }
    if (const std::string error = ui::WriteSessionFile(fileName, CurrentSession());
        !error.empty()) {
        messages_.ShowError(Caption(), error + ".");
        return false;
    }
    return true;
}

bool Tw_orvel_pointing::OpenSession(const std::string& fileName)
{
    // Read and checked whole before anything shown changes.
    const ui::SessionReading reading = ui::ReadSessionFile(fileName);
    if (!reading.Content) {
        messages_.ShowError(Caption(), reading.Error + ". The session shown stays.");
        return false;
    }
    const ui::Session& session = *reading.Content;
    if (session.Targets.size() > ui::TargetPanel::MaxTargets) {
        messages_.ShowError(Caption(), fileName + ": " + std::to_string(session.Targets.size()) +
                                           " targets; the window lists at most " +
                                           std::to_string(ui::TargetPanel::MaxTargets) +
                                           ". The session shown stays.");
        return false;
    }
    // The session's plan replaces the one shown: nothing is planned on the way to it.
    planAsked_ = false;
    ++planRun_;
    planRunPending_ = 0;
    ShowPlan(std::nullopt);
    LimitsRow->SetLimits(session.Limits);
    SetTelescopeParameters(session.Telescope);
    TargetTablePanel->Model->SetTargets(
        planning::PrepareTargets(session.Targets, TargetTablePanel->ResolveName));
    if (startedUp_) {
        // The list's night, the group and the chart under the session's limits, then its evening.
        LimitsRowChange();
        ChooseEveningDate(session.Evening.Year, session.Evening.Month, session.Evening.Day);
        if (session.Plan) {
            planAsked_ = true;
            ShowPlan(session.Plan);
        }
    } else {
        ui::WriteLimitsSettings(settings_, session.Limits);
        startUpEvening_ = session.Evening;
        startUpPlan_ = session.Plan;
    }
    return true;
}
