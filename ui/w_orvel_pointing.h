// The planner's main window: the evening date, tonight's Julian date, UT and sidereal time,
// the nautical night, the target's coordinates and the times it is reachable.
#pragma once

class QComboBox;
class QMenu;
class QPrinter;

#include <QFutureWatcher>
#include <QGroupBox>
#include <QWidget>

#include <memory>
#include <optional>

#include "ui/controls.h"
#include "ui/date_popup.h"
#include "drawing/night_sheet.h"
#include "mount/crossings.h"
#include "mount/limits.h"
#include "text/messages.h"
#include "mount/night_chart.h"
#include "mount/restrictions.h"
#include "season/season.h"
#include "evening/startup.h"
#include "targets/target_entry.h"
#include "platform/list_plan.h"
#include "platform/session.h"

class QCompleter;
class QPushButton;
class QTabWidget;
class QSettings;
class QStandardItemModel;
class QToolButton;
class Tw_pointingsplot;
namespace catalogue {
class CatalogueSource;
}
namespace ui {
class LimitsRow;
struct ListPlanRequest;
class TargetPanel;
class NightChartWidget;
class SeasonChartWidget;
class EventsTab;
class TelescopeDialog;
}

class Tw_orvel_pointing : public QWidget {
public:
    // The clock, zone, message boxes and settings are the program's own in production and
    // fakes in tests (settings: an ini file in a scratch folder), so no test reads or writes
    // what the user's planner remembers.
    Tw_orvel_pointing(const planning::Clock& clock, const planning::TimeZoneSource& zone,
                      planning::MessageBoxes& messages, QSettings& settings);

    // What the planner remembers between runs.
    QSettings& Settings() const { return settings_; }

    // The plot window, reached directly as its single instance; set before the window is shown.
    Tw_pointingsplot* w_pointingsplot = nullptr;

    // Controls, under their design names.
    ui::Label* ObservatoryLbl;
    ui::Label* ObsLongLbl;
    ui::Label* ObsLatLbl;
    ui::Label* Label1;
    ui::SpinEdit* ObsYearSpnEdit;
    ui::SpinEdit* ObsMonthSpnEdit;
    ui::SpinEdit* ObsDaySpnEdit;
    ui::Label* Label2;
    ui::Label* Label3;
    ui::Label* TonightJDlbl;
    ui::Label* TonightUTClabel;
    ui::Label* SidTimeLbl;
    ui::Label* NightintervalLbl;
    ui::Label* Label4;
    ui::Label* Label5;
    // Beyond the design: the target by name, right of "Object/Target" above RA. Return or a
    // chosen completion fills RA and Dec from the name catalogue; NameInfoLbl, right of the RA
    // edit, says what the name resolved to. The completions' rows show the catalogue's label
    // ("M 42 — Orion Nebula (NGC 1976)") and give the edit their text ("M 42", Qt::UserRole).
    ui::Label* NameLbl;
    ui::Edit* NameEdit;
    ui::Label* NameInfoLbl;
    QCompleter* NameCompleter;
    QStandardItemModel* NameCompletions;
    ui::Label* RAlbl;
    ui::Edit* TargetRAedit;
    ui::Label* DecLbl;
    ui::Edit* TargetDecedit;
    ui::Label* Label6;
    ui::CheckBox* PltObjChkbox;
    ui::Label* ObjRevInHourlbl;
    ui::Label* ObjMainInHourlbl;
    ui::Label* ObjRevOutHourlbl;
    ui::Label* ObjMainOutHourlbl;
    // The lower right quarter: the tabs "Night" (the night chart) and "Season" (the season
    // chart: the target's hours night by night over the semester holding the evening).
    QTabWidget* ChartTabs;
    // In the tabs' corner: which of the list's rows the night chart draws over its target
    // ("none", "every row", "planned rows").
    QComboBox* ChartListBox = nullptr;
    ui::NightChartWidget* NightChart;
    ui::SeasonChartWidget* SeasonChart;
    // "Events": the list's periodic events over the semester holding the evening.
    ui::EventsTab* EventsTab;
    // "Reachable tonight": when, and for how long, each position reaches the target, the hours
    // inside either and the highest point; shown while the target is valid.
    // With observing limits set, each position's line is followed by its usable time; the
    // flip windows (of the usable time with limits, else of the reachable) close the group.
    QGroupBox* ReachGroup;
    ui::Label* ReachMainLbl;
    ui::Label* ReachUsableMainLbl;
    ui::Label* ReachReverseLbl;
    ui::Label* ReachUsableReverseLbl;
    ui::Label* ReachEitherLbl;
    ui::Label* ReachHighestLbl;
    ui::Label* ReachFlipLbl;  // one line per flip window
    // Beyond the design: the observing limits, above "Reachable tonight"; remembered in
    // Settings().
    ui::LimitsRow* LimitsRow;
    // Beyond the design: why an entry was refused, below the edits; the date buttons below the
    // session column and the calendar they open.
    ui::Label* EntryReasonLbl;
    QToolButton* CalendarBtn;
    QPushButton* TonightBtn;
    // Shows and hides the plot window (which stays on top of the others); checked while shown.
    QPushButton* PlotWindowBtn;
    ui::DatePopup* DatePicker;
    // Tonight's targets, in the upper right area.
    ui::TargetPanel* TargetTablePanel;
    // The telescope's parameters for the plan (remembered in Settings()) and their editor.
    ui::TelescopeParameters Telescope;
    ui::TelescopeDialog* TelescopeEditor;
    ui::Timer Timer1{200};
    ui::Timer Timer2{1000};

    // The start-up instant and the evening chosen from it.
    planning::LocalTimeReading UtNow;
    planning::TimeZoneReading TimeZone;
    int EveningYear = 0, EveningMonth = 0, EveningDay = 0;

    // Tonight (JD, hours) and the nautical night (JD; -999 when not found).
    double UtHours = 0;
    double TonightJd = 0;
    double MidnightSiderealTime = 0;
    double NightStartJd = 0;
    double NightEndJd = 0;

    // The target, in degrees (J2000, as typed), and whether both coordinates were accepted.
    double TargetRa = 0;
    double TargetDec = 0;
    bool TargetValid = false;
    // The target at its place of date for tonight, with the nautical night: what the track,
    // the crossings, the group and the chart take.
    planning::TargetNight TonightTarget(double longitudeWest) const;
    long double RaHours = 0, RaMinutes = 0, RaSeconds = 0;
    long double DecDegrees = 0, DecMinutes = 0, DecSeconds = 0;

    // The name catalogue, read on the first name typed; the target list's lines given by name
    // use it too.
    void SetNameCatalogue(std::shared_ptr<catalogue::CatalogueSource> names);
    void NameEditEdited();  // a keystroke in the name: the completions
    void NameEditApply();   // Return or a chosen completion: the name's coordinates
    void ClearName();       // the name no longer says what RA and Dec hold

    // Guards against the change events the program raises by its own sets.
    bool DateEventsEnabled = false;
    bool TargetEventsEnabled = false;

    // Handlers.
    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void Timer2Timer();
    void ObsYearSpnEditChange();
    void ObsMonthSpnEditChange();
    void ObsDaySpnEditChange();
    void TargetRAeditChange();
    void TargetDeceditChange();
    void TargetRAeditClick();
    void TargetDeceditClick();
    void PltObjChkboxClick();
    void TargetEditReturn();
    void CalendarBtnClick();
    void DatePickerChosen(int year, int month, int day);
    void TonightBtnClick();
    void PlotWindowBtnClick();
    void LimitsRowChange();

    // The observing limits the row holds.
    planning::ObservingLimits Limits() const;

    // While a typed entry waits for processing, the controls that show the previous target's
    // times are greyed (their texts kept). Every such control joins here.
    void SetTargetPending(bool pending);
    bool TargetPending() const { return targetPending_; }
    // A row of the target list chosen: its texts go into the edits and are processed at once
    // as a typed entry is when the target timer expires, and "Plot Object" is ticked.
    void TargetTableChoose(const std::string& ra, const std::string& dec);
    // Ticks "Plot Object" when the target shown is valid (a name resolved, a row chosen).
    void TickPlotObject();

    // Sessions: what the window holds now, written to a file; a file read and shown whole, or
    // refused with a message naming it while everything shown stays. A session opened before
    // the start-up timer has run gives the evening when it runs, in place of the clock's.
    // Both are written and read on another thread, the status line saying so meanwhile; the
    // functions return false when refused at once (no night shown yet, or another session
    // still being saved or opened) with a message. WaitForSession waits for the one under
    // way, shows its outcome, and says whether it was written or shown (true when none runs
    // and the last one was).
    ui::Session CurrentSession() const;
    // The same without its targets: the evening, limits, telescope and plan.
    ui::Session CurrentSessionSettings() const;
    bool SaveSession(const std::string& fileName);
    bool OpenSession(const std::string& fileName);
    bool WaitForSession();
    bool SessionBusy() const { return sessionJobPending_; }
    // The name "Save…" offers: the open session's, else the evening's, as 2026-12-15-orvel.json.
    std::string SuggestedSessionName() const;
    // Whether the window holds changes that its session file (when one is open) does not.
    bool SessionModified() const { return sessionChanges_ != sessionSavedAt_; }
    // New telescope parameters: shown, remembered, planned with.
    void SetTelescopeParameters(const ui::TelescopeParameters& parameters);
    void TelescopeBtnClick();

    // Tonight's plan of the list ("Plan night"): made again whenever the evening, the limits,
    // the telescope parameters, the list or "from now" change, once it was asked for. A list
    // of more than PlanInBackgroundFrom accepted targets takes more than about 100 ms: "Plan
    // night" makes its plan on another thread, and a change only marks the plan shown out of
    // date (its cells, the "#" header and the chart's lane greyed) until "Plan night" again.
    std::size_t PlanInBackgroundFrom;
    void PlanBtnClick();
    void FromNowChkClick();
    // A bar of the chart's lane was clicked: its target's row is selected and shown.
    void LaneBlockClick(std::size_t block);
    // The list's curves on the night chart, as ChartListBox chooses (remembered in the
    // settings).
    void UpdateChartOverlay();
    // Why the plan shown cannot be written to `what` now ("" when it can).
    std::string PlanOutputProblem(const std::string& what) const;
    std::optional<drawing::NightSheet> PlanSheet(planning::NightChartData& chart) const;
    // "Export plan…": the plan shown written as orvel_night --plan-csv writes it for the same
    // list, evening, limits and telescope parameters. Refused with a message naming the file
    // while no plan is shown or it is out of date, and onto the targets file or the open
    // session, as Export… refuses them; false then, or when the file cannot be written.
    bool ExportPlan(const std::string& fileName);
    // The night sheet of the plan shown, into a PDF file or onto the printer that ChoosePrinter
    // sets up; false (said in a message box) when there is no plan up to date or the file
    // cannot be written.
    bool SaveSheet(const std::string& fileName);
    bool PrintSheet();
    // The print dialog: sets up the printer and says whether to print. Tests replace it.
    std::function<bool(QPrinter& printer)> ChoosePrinter;
    // The plan shown (none before one was asked for), and whether it is out of date.
    const std::optional<ui::SessionPlan>& ShownPlan() const { return plan_; }
    bool PlanStale() const { return planStale_; }
    // Whether a plan is being made on another thread; waits for it and shows it.
    bool Planning() const;
    void WaitForPlan();

    // The observing run shown ("Nights:" above 1, or a night log counted): its evenings' plans,
    // plan_ being the one of the evening shown. Kept while the evening shown is one of its
    // evenings; dropped, as the plan is, when the list, limits or telescope change.
    const std::optional<ui::ListRun>& ShownRun() const { return run_; }
    // The night log: the marks given to planned blocks, saved with the session.
    const scheduling::NightLog& Log() const { return log_; }
    // Marks the block of the list's row `row` on the evening shown done, partly done (minutes
    // from AskPartMinutes) or failed; none clears its mark. Only for a row planned in the plan
    // shown, up to date, on an evening not after tonight's (a log holds what was observed);
    // false otherwise or when the minutes are not given.
    bool MarkRow(std::size_t row, std::optional<scheduling::LogStatus> status);
    // The minutes of a partly done block of the target, out of the block's; none when
    // cancelled. Tests replace it.
    std::function<std::optional<double>(const std::string& name, double blockMinutes)>
        AskPartMinutes;
    // The rows' context menu for the list's row `row`: "Mark done", "Mark partly done…",
    // "Mark failed", "Clear mark" (enabled as MarkRow takes them). The caller owns it.
    QMenu* MarkMenu(std::size_t row);
    // "Replan from now": the rest of tonight from the clock's instant and the run's further
    // evenings from the log; the marked blocks of tonight stay where they are.
    void ReplanBtnClick();

    // Fills the group "Reachable tonight" for the target and night, or hides it when the target
    // is not valid or the night was not found; the paint calls it as it writes the four labels.
    void ShowReach(const planning::RestrictionTableSet& tables, double longitudeWest,
                   double latitude);

    // The time format chosen above the list: the group and the chart's readout follow it.
    void TimeStyleChanged();

    // Local midnight, its sidereal time and the nautical night for an evening date (day 0 to 32).
    void ComputeTonight(int year, int month, int day);

    // The chart from the night's sky (computed with the night), the target when it is plotted
    // and the clock's instant; it follows the same events as the four time labels.
    void UpdateNightChart();
    // The season chart for the evening's semester, the processed target and the limits, while
    // its tab shows; otherwise marked to be computed when the tab is shown.
    void UpdateSeasonChart();
    // An evening clicked on the season chart becomes the evening shown, as the calendar's.
    void SeasonChartClick(const planning::SpinDate& evening);
    // The events tab for the list, the evening's semester and the limits, found on another
    // thread while the tab shows and any of them changed; otherwise when the tab is shown.
    void UpdateEventsTab();
    // The tabs: left W/2, top H/2, to 8 pixels short of the right and bottom edges of the
    // client area.
    void PlaceNightChart();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<catalogue::CatalogueSource> names_;
    bool fillingFromName_ = false;  // RA and Dec being set from the name

    // Connects the list panel's session, plan and telescope controls (constructor).
    void SetUpSessionControls();
    void SetUpPlanControls();
    // The evening, limits, telescope parameters, list or "from now" changed.
    void PlanInputsChanged();
    // What the plan of the list shown is made from now; none while there is no night to plan.
    std::optional<ui::ListPlanRequest> PlanRequest() const;
    // Makes the plan now, or on another thread for a long list when `asked` (else marks the
    // plan shown out of date); from `fromJd` on tonight when given ("Replan from now"). With
    // "Nights:" above 1 or marks that count, the plan of the evening shown is a run's: kept
    // while only the evening moves within the run.
    void MakePlan(bool asked, std::optional<double> fromJd = std::nullopt);
    // Shows a plan (none: clears it) in the table, the chart's lane and the status line.
    void ShowPlan(std::optional<ui::SessionPlan> plan);
    void MarkPlanStale();
    void ShowPlanStatus();
    // "from now" is offered while the evening shown is the clock's.
    void UpdateFromNowChk();
    void RestartTimer2(int interval);
    void ShowCoordinate(const planning::CoordinateReading& reading, ui::Label* label,
                        ui::Edit* edit);
    void ShowRefusalReasons(const planning::TargetEntry& entry);
    void ChooseEveningDate(int year, int month, int day);

    const planning::Clock& clock_;
    const planning::TimeZoneSource& zone_;
    planning::MessageBoxes& messages_;
    QSettings& settings_;
    bool shown_ = false;
    bool startedUp_ = false;                      // the start-up timer has run
    std::optional<planning::SpinDate> startUpEvening_;  // of a session opened before it ran
    bool targetPending_ = false;

    // The last evening date whose year was accepted, to go back to after a refusal.
    struct EveningDate {
        int Year, Month, Day;
    };
    std::optional<EveningDate> acceptedEvening_;
    // True while the night of an evening is computed, which includes the time the box refusing
    // its year stays open: a step that arrives meanwhile (a held spin button) shows no second box.
    bool computingTonight_ = false;

    // The usable time's part shared by every target: the night chosen by the limits and the
    // Moon over it, for the night computed last (kept until the night or the choice changes).
    const planning::UsableNight& UsableNightFor(const planning::ObservingLimits& limits);
    // The usability of the target over the night under the limits, with the observability it
    // was computed from.
    planning::Usability UsabilityOf(const planning::Observability& reach,
                                    const planning::TargetNight& night,
                                    const planning::ObservingLimits& limits);

    // The chart's part that depends on the night alone, from the last accepted evening.
    std::optional<planning::NightSky> chartSky_;
    std::optional<planning::UsableNight> usableNight_;

    // The plan: asked for ("Plan night" or a session that holds one), shown, out of date, made
    // on another thread (the run's number, to drop a run that was overtaken).
    bool planAsked_ = false;
    bool planStale_ = false;
    std::optional<ui::SessionPlan> plan_;
    std::optional<ui::SessionPlan> startUpPlan_;  // of a session opened before start-up
    QFutureWatcher<ui::SessionPlan>* planWatcher_ = nullptr;
    int planRun_ = 0;         // the number of the last run started
    int planRunPending_ = 0;  // the run on another thread still awaited; 0 for none
    std::string planProblem_;  // why no plan is shown (no night), else empty
    // The run shown, what it was made from, and the evening of the plan shown.
    std::optional<ui::ListRun> run_;
    struct RunMadeFrom {
        std::shared_ptr<const std::vector<planning::PreparedTarget>> Targets;
        planning::ObservingLimits Limits;
        ui::TelescopeParameters Telescope;
        int Nights = 1;
    };
    RunMadeFrom runMadeFrom_;
    bool SameRunInputs() const;
    std::optional<planning::SpinDate> planEvening_;
    QFutureWatcher<ui::ListRun>* runWatcher_ = nullptr;
    bool pendingIsRun_ = false;
    scheduling::NightLog log_;
    // The plan of a run of several evenings, or of a log that counts, from the request; made
    // at once or on another thread as a plan of one evening is.
    void MakeRun(ui::ListPlanRequest request, bool asked);
    void ShowRun(ui::ListRun run, std::vector<ui::SessionBlock> kept);
    // The plan shown and its cells, the lane and the status (ShowPlan drops a run first).
    void ShowPlanOf(std::optional<ui::SessionPlan> plan);
    // The table's plan cells with the run's and the log's columns.
    void ShowPlanEntries();
    // The clock's evening (tonight's), and the evening shown.
    std::optional<planning::SpinDate> ClockEvening() const;
    std::optional<planning::SpinDate> ShownEvening() const;
    // Tonight's marked blocks of the plan shown, which a new plan of tonight keeps.
    std::vector<ui::SessionBlock> MarkedBlocks() const;
    const scheduling::LogMark* MarkOf(const std::string& name,
                                      const planning::SpinDate& evening) const;
    void UpdateReplanBtn();
    // The session being saved or opened on another thread, and what the status line says of
    // it; the outcome of the last one.
    QFutureWatcher<ui::SessionJob>* sessionWatcher_ = nullptr;
    bool sessionJobPending_ = false;
    bool sessionJobSucceeded_ = true;
    // Changes to what a session holds (list, limits, evening, telescope, plan), counted so that
    // a save marks the window unchanged only up to the content it took.
    unsigned sessionChanges_ = 0, sessionSavedAt_ = 0, sessionJobAt_ = 0;
    void SessionChanged();
    // The title names the open session's file, with "*" while the window holds changes.
    void ShowSessionTitle();
    QString sessionProgress_;
    void StartSessionJob(std::function<ui::SessionJob()> job, const QString& progress);
    bool FinishSessionJob();
    void ShowOpenedSession(ui::SessionJob& job);
    // A saved plan shown when it fits the list and the evening's night, else made again with
    // a message naming the file and what does not fit.
    void ShowSessionPlan(const ui::SessionPlan& plan, const std::string& fileName);
    std::string startUpPlanFile_;
    // The season chart's part shared by every target: the evenings of its range, and their
    // usable nights for the limits' night and Moon they were computed with. seasonStale_: the
    // evening, the target or the limits changed while the tab was hidden.
    std::optional<planning::SeasonRange> seasonRange_;
    std::vector<planning::SeasonEvening> seasonEvenings_;
    std::vector<planning::UsableNight> seasonUsable_;
    std::optional<std::pair<planning::NightChoice, bool>> seasonUsableFor_;
    bool seasonStale_ = true;
    // What the events shown were found for (the list, the semester, the limits), and the run
    // whose result is awaited; a result of an older run is dropped.
    struct EventsKey {
        // Held, so that a new list cannot come at the address of a freed one.
        std::shared_ptr<const std::vector<planning::PreparedTarget>> Targets;
        int FromYear = 0, FromMonth = 0, FromDay = 0;
        std::optional<double> MinAltitude, MaxAirmass, MinMoonDistance;
        int Night = 0;
        bool operator==(const EventsKey&) const = default;
    };
    std::optional<EventsKey> eventsKey_;
    int eventsRun_ = 0;
};
