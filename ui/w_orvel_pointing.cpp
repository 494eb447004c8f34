/*
 * Turns an evening date, a target's coordinates and a set of limits into the labels, table, plan
 * and chart tabs of the main window. Two chains carry the data: a date change runs ComputeTonight,
 * which stores the night and refreshes what depends on it, and a coordinate change waits on Timer2
 * until Timer2Timer parses it into TargetRa, TargetDec and TargetValid. The handlers write back
 * into the controls they listen to, so DateEventsEnabled and TargetEventsEnabled are cleared
 * around such writes. Site position and restriction tables are read from w_pointingsplot, which
 * has to be in place before Timer1Timer runs.
 */
#include "ui/w_orvel_pointing.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QToolButton>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

#include "astro/moon.h"
#include "catalogue/catalogue_source.h"
#include "text/messages.h"
#include "evening/night.h"
#include "targets/night_target.h"
#include "mount/observability.h"
#include "targets/target_entry.h"
#include "evening/tonight.h"
#include "ui/limits_row.h"
#include "ui/night_chart_widget.h"
#include "ui/season_chart_widget.h"
#include "ui/events_tab.h"
#include "platform/list_plan.h"
#include "platform/qt_canvas.h"
#include "ui/target_panel.h"
#include "platform/site_zone.h"
#include "ui/w_pointingsplot.h"

using ui::CheckBox;
using ui::Edit;
using ui::Label;
using ui::SpinEdit;

namespace {

// The settings key of the chart's choice of the list's rows.
constexpr const char* ChartListKey = "chart/list";

// In the target column: the "Limits" controls right of the four time labels, in three short
// lines that end above the group "Reachable tonight".
constexpr int TargetColumnLeft = 544;
// 544 + 316 = 860, the right edge that the limits and the reason line also end at.
constexpr int TargetColumnWidth = 316;
// The width follows from that right edge, 860 - 686 = 174, so moving LimitsLeft keeps the edge in
// place.
constexpr int LimitsLeft = 686, LimitsTop = 126, LimitsWidth = 860 - LimitsLeft;
// Three rows of 22 with two gaps of 4 make 74 pixels; from a top of 126 they end at 200, 12 above
// ReachGroupTop.
constexpr int LimitsHeight = 3 * 22 + 2 * 4;
constexpr int ReachGroupTop = 212;

// The refusal reason's line: from right of "(J2000)" to the right edge of the target column.
constexpr int ReasonLeft = 616;
// Also the limit for cutting texts: the reason line gets 860 - 616 = 244 pixels, the resolved name
// 860 - 640 = 220.
constexpr int ReasonRight = 860;

// The name edit and what it resolved to: right of "Object/Target" and of the RA edit.
constexpr int NameLeft = 640;

// The years the calendar routines accept (astro::JulianDateRangeMessage): the date picker offers
// no other.
constexpr int FirstCalendarYear = 1801;
// These bounds hold for the picker alone. The year spin edit runs from 0 to 3000, so
// ComputeTonight still has to cope with a refused year.
constexpr int LastCalendarYear = 2099;

// A label at its design place; it sizes itself to its caption, so the design's width and height
// are those of the design caption.
Label* MakeLabel(QWidget* parent, const char* caption, int left, int top, int width, int height,
                 int fontHeight = 11)
{
    auto* label = new Label(parent, QString::fromLatin1(caption));
    label->setGeometry(left, top, width, height);
    label->setFont(ui::DesignFont(fontHeight));
    // Has to follow setFont, because the size is measured in the font then in force.
    label->adjustSize();
    return label;
}

}  // namespace

// Builds the controls first, then fills them from the settings, then connects most of the
// handlers, so that restoring a value does not start a computation. No night is computed here;
// that waits for Timer1Timer. The settings object is kept by reference, since a QSettings cannot
// be copied, and must outlive the window.
Tw_orvel_pointing::Tw_orvel_pointing(const planning::Clock& clock,
                                     const planning::TimeZoneSource& zone,
                                     planning::MessageBoxes& messages, QSettings& settings)
    : clock_(clock), zone_(zone), messages_(messages), settings_(settings)
{
    setWindowTitle(QStringLiteral("ORVEL Observations Planner"));
    setFont(ui::DesignFont(11));
    setGeometry(192, 108, 1142, 656);
    setAutoFillBackground(true);

    ObservatoryLbl = MakeLabel(this, "Observatory La Silla, ORVEL", 16, 16, 166, 16, 13);
    ObsLongLbl = MakeLabel(this, "Longitude [deg] = W", 24, 40, 97, 13);
    ObsLatLbl = MakeLabel(this, "Latitude [deg] =", 24, 60, 74, 13);
    Label1 = MakeLabel(this, "Observing session", 284, 16, 112, 16, 13);

    ObsYearSpnEdit = new SpinEdit(this, 0, 3000, 2010);
    ObsYearSpnEdit->setGeometry(284, 40, 49, 22);
    // The range goes one past each end, so that a step up from 12 arrives as 13 and
    // ObsMonthSpnEditChange can carry it into the next year.
    ObsMonthSpnEdit = new SpinEdit(this, 0, 13, 5);
    ObsMonthSpnEdit->setGeometry(340, 40, 41, 22);
    // 0 and 32 let a step leave the month; ComputeTonight then writes back the evening that the
    // calendar routine settled on.
    ObsDaySpnEdit = new SpinEdit(this, 0, 32, 15);
    ObsDaySpnEdit->setGeometry(388, 40, 41, 22);

    Label2 = MakeLabel(this, "(evening date)", 432, 44, 68, 13);
    Label3 = MakeLabel(this, "Local Midnight:", 284, 72, 72, 13);
    TonightJDlbl = MakeLabel(this, "Tonight JD", 292, 92, 52, 13);
    TonightUTClabel = MakeLabel(this, "Tonight UTC", 292, 112, 61, 13);
    SidTimeLbl = MakeLabel(this, "Sidereal Time", 292, 132, 64, 13);
    NightintervalLbl = MakeLabel(this, "Night interval", 284, 152, 62, 13);
    Label4 = MakeLabel(this, "(Sun h < -12 deg)", 300, 172, 82, 13);
    Label4->setVisible(false);
    Label5 = MakeLabel(this, "Object/Target", 544, 16, 85, 16, 13);
    Label5->SetFontColor(Qt::blue);

    // The name, in the free space right of "Object/Target"; what it resolved to right of RA.
    NameLbl = MakeLabel(this, "Name:", NameLeft, 18, 31, 13);
    NameEdit = new Edit(this, QString());
    NameEdit->setGeometry(NameLeft + 36, 14, ReasonRight - NameLeft - 36, 21);
    NameEdit->setPlaceholderText(QStringLiteral("M 42, NGC 3372, eta Car, Sirius"));
    NameEdit->setToolTip(QStringLiteral(
        "A catalogue name: Messier, NGC, IC, HR, HD, Bayer (eta Car, alpha1 Cen), Flamsteed "
        "(61 Cyg) or a proper name; Return fills RA and Dec"));
    NameInfoLbl = MakeLabel(this, "", NameLeft, 44, ReasonRight - NameLeft, 13);
    // Each row shows the offer's label and keeps under Qt::UserRole the text that goes into the
    // edit.
    NameCompletions = new QStandardItemModel(this);
    NameCompleter = new QCompleter(NameCompletions, this);
    // The catalogue has already matched the typed text. Filtering by prefix here would drop rows
    // whose text does not begin with what was typed.
    NameCompleter->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    NameCompleter->setCompletionRole(Qt::UserRole);  // what a chosen row puts in the edit
    NameCompleter->setMaxVisibleItems(static_cast<int>(catalogue::MaxCompletions));
    // Attached with setWidget and not with QLineEdit::setCompleter, so the edit does not drive the
    // popup itself: NameEditEdited opens it, and the activated handler below writes the chosen
    // text.
    NameCompleter->setWidget(NameEdit);

    RAlbl = MakeLabel(this, "RA:", 544, 44, 18, 13);
    // The change handler is not connected yet, so this text starts no timer. It is first parsed by
    // the Timer2 tick that ComputeTonight asks for at start-up.
    TargetRAedit = new Edit(this, QStringLiteral("12 0 0"));
    TargetRAedit->setGeometry(570, 40, 57, 21);
    DecLbl = MakeLabel(this, "Dec:", 544, 68, 23, 13);
    TargetDecedit = new Edit(this, QStringLiteral("-0 0 0"));
    TargetDecedit->setGeometry(570, 64, 57, 21);
    Label6 = MakeLabel(this, "(J2000)", 576, 88, 35, 13);

    PltObjChkbox = new CheckBox(this, QStringLiteral("Plot Object"));
    PltObjChkbox->setGeometry(560, 104, 81, 17);
    // Stays disabled until Timer2Timer has accepted both coordinates.
    PltObjChkbox->setEnabled(false);
    PltObjChkbox->setChecked(false);

    ObjRevInHourlbl = MakeLabel(this, "Reverse-In UT [h]", 544, 128, 85, 13);
    ObjMainInHourlbl = MakeLabel(this, "Main-In UT [h]:", 544, 148, 71, 13);
    ObjRevOutHourlbl = MakeLabel(this, "Reverse-Out UT [h]:", 544, 168, 96, 13);
    ObjMainOutHourlbl = MakeLabel(this, "Main-Out UT [h]:", 544, 188, 79, 13);

    // Below the four time labels, in the target column: what the limits leave.
    LimitsRow = new ui::LimitsRow(this);
    LimitsRow->setGeometry(LimitsLeft, LimitsTop, LimitsWidth, LimitsHeight);
    // Set before OnChange is assigned further down, so that restoring the limits neither writes
    // them back nor refreshes a night that does not exist yet.
    LimitsRow->SetLimits(ui::ReadLimitsSettings(settings_));
    ReachGroup = new QGroupBox(QStringLiteral("Reachable tonight"), this);
    ReachGroup->setGeometry(TargetColumnLeft, ReachGroupTop, TargetColumnWidth, 90);
    // A layout puts the lines inside the frame wherever the style draws the title.
    auto* reachLayout = new QVBoxLayout(ReachGroup);
    reachLayout->setContentsMargins(8, 2, 8, 4);
    reachLayout->setSpacing(2);
    // The loop walks the addresses of the members, so it creates each label and stores it in one
    // go. The order in the list is the order from top to bottom.
    for (ui::Label** line : {&ReachMainLbl, &ReachUsableMainLbl, &ReachReverseLbl,
                             &ReachUsableReverseLbl, &ReachEitherLbl, &ReachHighestLbl,
                             &ReachFlipLbl}) {
        *line = new Label(ReachGroup, QString());
        (*line)->setFont(ui::DesignFont(11));
        reachLayout->addWidget(*line);
    }
    // Shown by ShowReach once there is a reach to describe.
    ReachGroup->setVisible(false);
    EntryReasonLbl = MakeLabel(this, "", ReasonLeft, 88, ReasonRight - ReasonLeft, 13);
    EntryReasonLbl->SetFontColor(Qt::red);
    CalendarBtn = new QToolButton(this);
    CalendarBtn->setText(QStringLiteral("Calendar\u2026"));
    CalendarBtn->setToolTip(QStringLiteral("Pick the evening date from a calendar"));
    CalendarBtn->setGeometry(284, 190, 72, 22);
    TonightBtn = new QPushButton(QStringLiteral("Tonight"), this);
    TonightBtn->setToolTip(QStringLiteral("The evening of the current night, from the clock"));
    TonightBtn->setGeometry(362, 190, 64, 22);
    PlotWindowBtn = new QPushButton(QStringLiteral("Plot window"), this);
    PlotWindowBtn->setToolTip(QStringLiteral("Show or hide the plot window"));
    PlotWindowBtn->setCheckable(true);
    PlotWindowBtn->setGeometry(432, 190, 84, 22);
    DatePicker = new ui::DatePopup(this, FirstCalendarYear, LastCalendarYear);
    ChartTabs = new QTabWidget(this);
    ChartTabs->setFont(ui::DesignFont(11));
    NightChart = new ui::NightChartWidget(ChartTabs);
    NightChart->SetUtcOffsets(ui::SiteUtcOffsets());
    NightChart->NowTimer.OnTimer = [this] {
        NightChart->SetNow(planning::ClockJd(clock_, zone_));
        UpdateFromNowChk();  // tonight may have become another evening
    };
    SeasonChart = new ui::SeasonChartWidget(ChartTabs);
    SeasonChart->OnEveningClick = [this](const planning::SpinDate& evening) {
        SeasonChartClick(evening);
    };
    EventsTab = new ui::EventsTab(ChartTabs);
    EventsTab->OnEveningClick = [this](const planning::SpinDate& evening) {
        SeasonChartClick(evening);
    };
    NightChart->SavePicture->Messages = &messages_;
    SeasonChart->SavePicture->Messages = &messages_;
    ChartTabs->addTab(NightChart, QStringLiteral("Night"));
    ChartTabs->addTab(SeasonChart, QStringLiteral("Season"));
    ChartTabs->addTab(EventsTab, QStringLiteral("Events"));
    {
        auto* corner = new QWidget(ChartTabs);
        auto* row = new QHBoxLayout(corner);
        row->setContentsMargins(0, 0, 4, 0);
        auto* caption = new QLabel(QStringLiteral("List on the night chart:"), corner);
        ChartListBox = new QComboBox(corner);
        // The number kept as item data is what goes into the settings. The rows may be reordered,
        // but changing the numeric values of ui::ChartList would change the meaning of a stored
        // choice.
        ChartListBox->addItem(QStringLiteral("none"), int(ui::ChartList::None));
        ChartListBox->addItem(QStringLiteral("every row"), int(ui::ChartList::EveryRow));
        ChartListBox->addItem(QStringLiteral("planned rows"), int(ui::ChartList::PlannedRows));
        ChartListBox->setToolTip(QStringLiteral(
            "Draw the list's targets over the night chart, thin, with the plan's blocks bold "
            "and numbered (every row: the first 500 of the list)"));
        // findData gives -1 for a stored number that matches no row; the max below turns that into
        // row 0, "none". A missing key reads as 0.
        const int remembered = ChartListBox->findData(settings_.value(ChartListKey, 0).toInt());
        ChartListBox->setCurrentIndex(std::max(remembered, 0));
        row->addWidget(caption);
        row->addWidget(ChartListBox);
        ChartTabs->setCornerWidget(corner, Qt::TopRightCorner);
        // Connected after the remembered row is set, so the restore neither writes the setting
        // again nor draws an overlay on a chart without a night.
        QObject::connect(ChartListBox, &QComboBox::currentIndexChanged, this, [this] {
            settings_.setValue(ChartListKey, ChartListBox->currentData().toInt());
            UpdateChartOverlay();
        });
    }
    // The season and events tabs are computed only while they are in front, so coming to one has
    // to catch up on what changed meanwhile. UpdateSeasonChart leaves seasonStale_ set if another
    // tab is the one shown.
    QObject::connect(ChartTabs, &QTabWidget::currentChanged, this, [this] {
        if (seasonStale_) UpdateSeasonChart();
        UpdateEventsTab();
    });
    PlaceNightChart();

    for (QWidget* w : std::initializer_list<QWidget*>{
             NameLbl, NameInfoLbl, ObservatoryLbl, ObsLongLbl, ObsLatLbl, Label1, Label2, Label3, TonightJDlbl,
             TonightUTClabel, SidTimeLbl, NightintervalLbl, Label4, Label5, RAlbl, DecLbl, Label6,
             ObjRevInHourlbl, ObjMainInHourlbl, ObjRevOutHourlbl, ObjMainOutHourlbl, ReachGroup,
             ReachMainLbl, ReachUsableMainLbl, ReachReverseLbl, ReachUsableReverseLbl,
             ReachEitherLbl, ReachHighestLbl, ReachFlipLbl, EntryReasonLbl, LimitsRow->Caption})
        w->setFocusPolicy(Qt::NoFocus);
    // Each call puts its second widget right behind its first, so the chain is built from front to
    // back. A new control has to be linked to both of its neighbours.
    setTabOrder(ObsYearSpnEdit, ObsMonthSpnEdit);
    setTabOrder(ObsMonthSpnEdit, ObsDaySpnEdit);
    setTabOrder(ObsDaySpnEdit, NameEdit);
    setTabOrder(NameEdit, TargetRAedit);
    setTabOrder(TargetRAedit, TargetDecedit);
    setTabOrder(TargetDecedit, PltObjChkbox);
    setTabOrder(PltObjChkbox, CalendarBtn);
    setTabOrder(CalendarBtn, TonightBtn);
    setTabOrder(TonightBtn, PlotWindowBtn);
    setTabOrder(PlotWindowBtn, LimitsRow->MinAltitudeSpin);
    setTabOrder(LimitsRow->MinAltitudeSpin, LimitsRow->MaxAirmassSpin);
    setTabOrder(LimitsRow->MaxAirmassSpin, LimitsRow->MoonDistanceSpin);
    setTabOrder(LimitsRow->MoonDistanceSpin, LimitsRow->NightCombo);

    ObsYearSpnEdit->OnChange = [this] { ObsYearSpnEditChange(); };
    ObsMonthSpnEdit->OnChange = [this] { ObsMonthSpnEditChange(); };
    ObsDaySpnEdit->OnChange = [this] { ObsDaySpnEditChange(); };
    TargetRAedit->OnChange = [this] { TargetRAeditChange(); };
    TargetDecedit->OnChange = [this] { TargetDeceditChange(); };
    TargetRAedit->OnClick = [this] { TargetRAeditClick(); };
    TargetDecedit->OnClick = [this] { TargetDeceditClick(); };
    PltObjChkbox->OnClick = [this] { PltObjChkboxClick(); };
    // textEdited comes from the user's typing and not from setText or clear, so filling or
    // clearing the name in code does not open the completion list.
    QObject::connect(NameEdit, &QLineEdit::textEdited, this, [this] { NameEditEdited(); });
    NameEdit->OnReturn = [this] {
        // Return on a highlighted completion is the completer's: it applies that one.
        const QAbstractItemView* popup = NameCompleter->popup();
        if (popup->isVisible() && popup->currentIndex().isValid()) return;
        NameEditApply();
    };
    // The string overload delivers the chosen row's text in the completion role, the catalogue's
    // name and not the longer label on display.
    QObject::connect(NameCompleter, qOverload<const QString&>(&QCompleter::activated), this,
                     [this](const QString& text) {
                         NameEdit->setText(text);
                         NameEditApply();
                     });
    TargetRAedit->OnReturn = [this] { TargetEditReturn(); };
    TargetDecedit->OnReturn = [this] { TargetEditReturn(); };
    QObject::connect(CalendarBtn, &QToolButton::clicked, this, [this] { CalendarBtnClick(); });
    QObject::connect(TonightBtn, &QPushButton::clicked, this, [this] { TonightBtnClick(); });
    QObject::connect(PlotWindowBtn, &QPushButton::clicked, this, [this] { PlotWindowBtnClick(); });
    DatePicker->OnChosen = [this](int y, int m, int d) { DatePickerChosen(y, m, d); };
    LimitsRow->OnChange = [this] { LimitsRowChange(); };
    TargetTablePanel = new ui::TargetPanel(this, messages_, settings_);
    TargetTablePanel->OnTargetChosen = [this](const std::string& ra, const std::string& dec) {
        TargetTableChoose(ra, dec);
    };
    SetUpSessionControls();
    SetUpPlanControls();
    // Needs the panel created above, as the format comes from it; later changes arrive through
    // TimeStyleChanged.
    NightChart->SetTimeFormat(TargetTablePanel->Times().Format);
    TargetTablePanel->OnTimeStyleChanged = [this] { TimeStyleChanged(); };
    Timer1.OnTimer = [this] { Timer1Timer(); };
    Timer2.OnTimer = [this] { Timer2Timer(); };

    FormCreate();
}

void Tw_orvel_pointing::FormCreate()
{
    // Numbers are always shown with a point: every label text goes through planning::Format,
    // which formats in the C locale whatever the user's locale is.
    setWindowState(windowState() | Qt::WindowMaximized);
    // A change is acted on only while its flag is true, and Timer2Timer returns at once without
    // TargetEventsEnabled.
    DateEventsEnabled = true;
    TargetEventsEnabled = true;
}

// Starts the window up on its first show only. Spontaneous events come from the window system, as
// when a minimised window is restored, and shown_ stops a later show() from running the start-up
// again, which would set the date back to tonight.
void Tw_orvel_pointing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tw_orvel_pointing::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceNightChart();
}

// Gives the tabs the lower right quarter, and is run again at each resize. For a client area of
// 1142 by 656 they start at 571, 328 and measure 1142 - 8 - 571 = 563 by 656 - 8 - 328 = 320. In a
// very small window the difference can fall to zero or below, hence the minimum of 1.
void Tw_orvel_pointing::PlaceNightChart()
{
    constexpr int Margin = 8;  // pixels to the client area's right and bottom edges
    const int W = width();
    const int H = height();
    ChartTabs->setGeometry(W / 2, H / 2, std::max(1, W - Margin - W / 2),
                           std::max(1, H - Margin - H / 2));
}

// Works in three layers, so that a small change costs little: the evenings are kept per semester,
// the usable nights per night choice and use of the Moon limit, and the target's nights are
// computed on each pass.
void Tw_orvel_pointing::UpdateSeasonChart()
{
    // Set before the early return, so that work skipped while the tab is hidden is remembered for
    // the currentChanged handler.
    seasonStale_ = true;
    if (ChartTabs->currentWidget() != SeasonChart || !acceptedEvening_ || !chartSky_) return;
    seasonStale_ = false;

    // The evenings again only when the range moves (the evening left the semester).
    const planning::SeasonRange range = planning::SemesterOf(
        {acceptedEvening_->Year, acceptedEvening_->Month, acceptedEvening_->Day});
    const auto same = [](const planning::SpinDate& a, const planning::SpinDate& b) {
        return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day;
    };
    if (!seasonRange_ || !same(seasonRange_->From, range.From) ||
        !same(seasonRange_->To, range.To)) {
        // A year the planner refuses inside the semester: no chart, and no box (the evening
        // shown was accepted; the chart says why it is empty).
        planning::RecordingMessageBoxes refused;
        const auto evenings = planning::ComputeSeasonEvenings(
            range.From, static_cast<int>(planning::EveningsInRange(range)), refused);
        // The usable nights were computed from the old evenings. Without this reset, unchanged
        // limits would match the key below and pair them with the new semester.
        seasonUsableFor_.reset();
        if (!evenings) {
            // Left empty so that the next call computes again and does not take the earlier
            // semester's evenings as current.
            seasonRange_.reset();
            seasonEvenings_.clear();
            SeasonChart->Clear("The season " + drawing::EveningText(range.From) + " to " +
                               drawing::EveningText(range.To) +
                               " reaches a year the planner does not compute.");
            return;
        }
        seasonRange_ = range;
        seasonEvenings_ = *evenings;
    }
    const planning::ObservingLimits limits = Limits();
    // Holds whether a Moon distance is set, not its value: going from 30 to 40 keeps the cached
    // nights, setting or removing the limit recomputes them. The full limits still go to
    // ComputeSeasonNights on each pass that has a valid target.
    const std::pair<planning::NightChoice, bool> usableFor{limits.Night,
                                                           limits.MinMoonDistance.has_value()};
    // An empty optional differs from every value, so the first pass and the one after a reset
    // compute.
    if (seasonUsableFor_ != usableFor) {
        seasonUsable_ = planning::ComputeSeasonUsableNights(seasonEvenings_, limits);
        seasonUsableFor_ = usableFor;
    }

    planning::TargetEntry entry;
    entry.TargetRa = TargetRa;
    entry.TargetDec = TargetDec;
    entry.TargetValid = TargetValid;
    // Stays empty for a refused target; the chart then still gets its evenings and the selected
    // one.
    std::vector<planning::SeasonNight> nights;
    if (TargetValid)
        nights = planning::ComputeSeasonNights(w_pointingsplot->RestrictionTables, seasonEvenings_,
                                               entry, limits, seasonUsable_);
    // The index of the accepted evening in the list, counted from 0, so the third evening gives 2.
    // Without a match it stays empty.
    std::optional<std::size_t> selected;
    for (std::size_t i = 0; i < seasonEvenings_.size(); ++i)
        if (same(seasonEvenings_[i].Evening,
                 {acceptedEvening_->Year, acceptedEvening_->Month, acceptedEvening_->Day}))
            selected = i;
    SeasonChart->SetData(seasonEvenings_, std::move(nights), planning::AnyLimitSet(limits),
                         selected);
}

// Searches the list's events on a worker thread and shows them when they arrive. The search covers
// the whole semester, so moving the evening within it only moves what the tab highlights and
// starts nothing new.
void Tw_orvel_pointing::UpdateEventsTab()
{
    if (ChartTabs->currentWidget() != EventsTab || !acceptedEvening_) return;
    const planning::TargetTable& table = TargetTablePanel->Model->Table();
    const planning::SeasonRange range = planning::SemesterOf(
        {acceptedEvening_->Year, acceptedEvening_->Month, acceptedEvening_->Day});
    const planning::ObservingLimits limits = Limits();
    // Takes in the list, the semester and the limits. An input added to the request below that can
    // change while the window is open has to be added here too, or the tab would keep showing the
    // old result.
    const EventsKey key{table.Targets(), range.From.Year, range.From.Month, range.From.Day,
                        limits.MinAltitude, limits.MaxAirmass, limits.MinMoonDistance,
                        static_cast<int>(limits.Night)};
    const planning::SpinDate shown{acceptedEvening_->Year, acceptedEvening_->Month,
                                   acceptedEvening_->Day};
    if (eventsKey_ == key) {
        EventsTab->ShowEvening(shown);
        return;
    }
    // Stored before the search has finished, so that a second call with the same inputs does not
    // start another search beside the running one.
    eventsKey_ = key;
    ui::EventRequest request{table.Targets(), w_pointingsplot->RestrictionTables, limits, range};
    // Numbers the searches so that a late result can be told from the current one. If search 1 is
    // still running when search 2 starts, eventsRun_ is 2 and the result of 1 is dropped on
    // arrival; the older task itself is not stopped.
    const int run = ++eventsRun_;
    EventsTab->SetBusy(QStringLiteral("finding the list's events\u2026"));
    auto* watcher = new QFutureWatcher<ui::EventResult>(this);
    // Connected before setFuture, as a task may finish very quickly and its signal would otherwise
    // be missed. The slot runs in the window's thread, so it may touch widgets.
    QObject::connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, run] {
        watcher->deleteLater();
        // A task that ended without storing a result must not be asked for one.
        if (run != eventsRun_ || watcher->future().resultCount() == 0) return;
        EventsTab->SetResult(watcher->future().result());
        // The evening is read again and not captured, because the user may have moved to another
        // one while the search ran.
        if (acceptedEvening_)
            EventsTab->ShowEvening({acceptedEvening_->Year, acceptedEvening_->Month,
                                    acceptedEvening_->Day});
    });
    // The task captures the request and not the window, so the worker has no path to the widgets.
    watcher->setFuture(QtConcurrent::run(
        [request = std::move(request)] { return ui::FindListEvents(request); }));
}

// Clicks in the season chart and in the events tab both end here. The date goes through the spin
// edits like a typed one, so it is checked and normalised in the same way.
void Tw_orvel_pointing::SeasonChartClick(const planning::SpinDate& evening)
{
    ChooseEveningDate(evening.Year, evening.Month, evening.Day);
}

// Adds the target and the limits to the sky that ComputeTonight worked out for the evening. It can
// therefore run at each tick of the box or change of a limit without computing the sky again, and
// does nothing before the first evening.
void Tw_orvel_pointing::UpdateNightChart()
{
    if (!chartSky_)
        return;
    const double longitudeWest = w_pointingsplot->SiteLongitudeWest;
    const double latitude = w_pointingsplot->SiteLatitude;
    planning::NightChartData data;
    data.Sky = *chartSky_;
    if (TargetValid) {
        // On J2000 axes: the angle between the two directions is the same on the axes of date.
        data.MoonSeparationAtMidnight =
            astro::MoonSeparation(TonightJd, TargetRa, TargetDec, longitudeWest, latitude);
    }
    // Being ticked is not enough: Timer2Timer disables the box for a refused target but leaves the
    // tick, so that plotting resumes with the next accepted entry.
    if (PltObjChkbox->isEnabled() && PltObjChkbox->isChecked() && TargetValid) {
        const planning::TargetNight night = TonightTarget(longitudeWest);
        const std::optional<planning::Observability> reach = planning::ObservabilityFor(
            w_pointingsplot->RestrictionTables, night, latitude, TargetValid);
        const planning::ObservingLimits limits = Limits();
        // Empty means that no limit is set or that there is no reach; a present but empty list
        // means that the limits leave no time at all. The two must not be merged.
        std::optional<std::vector<planning::JdSpan>> usable;
        if (reach && planning::AnyLimitSet(limits)) {
            const planning::Usability usability = UsabilityOf(*reach, night, limits);
            // The chart takes a single list, so the spans of main and reverse are joined,
            // whichever of the two makes the time usable.
            usable = planning::SpanUnion(planning::ReachSpans(usability.Main),
                                         planning::ReachSpans(usability.Reverse));
        }
        // Without a reach the target still goes to the chart, with an empty Observability in its
        // place.
        data.Target = planning::MakeChartTarget(
            *chartSky_, night, reach.value_or(planning::Observability{}), std::move(usable));
    }
    const planning::ObservingLimits limits = Limits();
    if (limits.MinAltitude) data.LimitAltitudes.push_back(*limits.MinAltitude);
    // An airmass limit becomes an altitude so that both limits can be drawn on the same scale:
    // airmass 2 lies near 30 degrees. With both limits set the chart gets two altitudes.
    if (limits.MaxAirmass)
        data.LimitAltitudes.push_back(planning::AltitudeOfAirmass(*limits.MaxAirmass));
    NightChart->SetData(std::move(data));
    NightChart->SetNow(planning::ClockJd(clock_, zone_));
    UpdateChartOverlay();
}

// Leaves the start-up to Timer1Timer, which runs from the event loop once the show event has
// returned, when the outer frame of the window can be measured.
void Tw_orvel_pointing::FormShow()
{
    Timer1.SetEnabled(true);
}

// Runs once, as it switches its own timer off. The order matters: the plot window is placed,
// tonight's evening is taken from the clock and computed, and only then is a session applied that
// was opened before the window was ready.
void Tw_orvel_pointing::Timer1Timer()
{
    Timer1.SetEnabled(false);

    // The plot window over the lower left quarter of the main window.
    const QRect outer = frameGeometry();
    const int W = outer.width();
    const int H = outer.height();
    const int top = H / 2;
    w_pointingsplot->PlaceOuter(0, top, W / 2, H - top - 7);
    w_pointingsplot->show();

    const planning::LocalTimeReading local = clock_.LocalNow();
    TimeZone = zone_.Read(local);
    const planning::EveningChoice evening = planning::ChooseEvening(local, TimeZone);
    UtNow = evening.Ut;
    EveningYear = evening.EveningYear;
    EveningMonth = evening.EveningMonth;
    EveningDay = evening.EveningDay;

    // Muted so that setting three values leads to one computed night, by the explicit call below.
    DateEventsEnabled = false;
    ObsYearSpnEdit->SetValue(EveningYear);
    ObsMonthSpnEdit->SetValue(EveningMonth);
    ObsDaySpnEdit->SetValue(EveningDay);
    DateEventsEnabled = true;
    ComputeTonight(EveningYear, EveningMonth, EveningDay);
    startedUp_ = true;
    // Applied on top of tonight and not in place of it: if the year of the stored evening is
    // refused, ComputeTonight has an accepted evening to return to.
    if (startUpEvening_)
        ChooseEveningDate(startUpEvening_->Year, startUpEvening_->Month, startUpEvening_->Day);
    // The exchange empties startUpPlan_ before the plan is shown, so it is handed over once. The
    // temporary that holds the plan lives until the call returns.
    if (startUpPlan_)
        ShowSessionPlan(*std::exchange(startUpPlan_, std::nullopt), startUpPlanFile_);
    // A session opened before the start-up is what the window now shows.
    if (startUpEvening_) {
        // Taken after the calls above, so that changes counted while the session was being applied
        // do not make it look unsaved.
        sessionSavedAt_ = sessionChanges_;
        ShowSessionTitle();
    }
}

void Tw_orvel_pointing::ObsYearSpnEditChange()
{
    if (DateEventsEnabled)
        ComputeTonight(ObsYearSpnEdit->Value(), ObsMonthSpnEdit->Value(), ObsDaySpnEdit->Value());
}

void Tw_orvel_pointing::ObsDaySpnEditChange()
{
    if (DateEventsEnabled)
        ComputeTonight(ObsYearSpnEdit->Value(), ObsMonthSpnEdit->Value(), ObsDaySpnEdit->Value());
}

// Carries a month outside 1 to 12 into the year before the night is computed: a step up from
// December 2010 arrives as 13 and becomes January 2011. Both values are written back quietly, then
// the night is computed once.
void Tw_orvel_pointing::ObsMonthSpnEditChange()
{
    // Restored at the end and not simply set to true. This handler also runs when
    // ChooseEveningDate or ComputeTonight sets the month with events off, and switching them on
    // there would compute a night from a half-written date.
    const bool remembered = DateEventsEnabled;
    DateEventsEnabled = false;
    int year = ObsYearSpnEdit->Value();
    int month = ObsMonthSpnEdit->Value();
    planning::RollOverMonth(year, month);
    ObsMonthSpnEdit->SetValue(month);
    ObsYearSpnEdit->SetValue(year);
    DateEventsEnabled = remembered;
    if (DateEventsEnabled)
        ComputeTonight(ObsYearSpnEdit->Value(), ObsMonthSpnEdit->Value(), ObsDaySpnEdit->Value());
}

// The one place where the evening changes. It checks the date, stores the night in the members and
// then refreshes the table, plan, charts and events, which read those members. A refused year
// leaves the previous evening standing.
void Tw_orvel_pointing::ComputeTonight(int year, int month, int day)
{
    // A refusal box runs its own event loop, in which a waiting tick would process the target in
    // the middle of this work. Both ways out start the timer again while target events are on.
    Timer2.SetEnabled(false);
    DateEventsEnabled = false;

    // At most one box refusing the year at a time: the box is modal, and the spin's steps that
    // arrive while it is open are refused without one more.
    planning::RecordingMessageBoxes unshown;
    const bool outermost = !computingTonight_;
    computingTonight_ = true;
    const std::optional<planning::TonightDates> tonight = planning::ComputeTonightDates(
        year, month, day, w_pointingsplot->SiteLongitudeWest,
        outermost ? messages_ : static_cast<planning::MessageBoxes&>(unshown));
    // Only the outermost call clears the flag; if a nested one did, the next call could open a
    // second box over the first.
    if (outermost) computingTonight_ = false;
    if (!tonight) {
        // The year was refused (and said so). Go back to the last evening that was accepted:
        // its labels, night and plot still stand.
        if (acceptedEvening_) {
            // Before a first accepted evening there is nothing to return to, and the spin edits
            // keep what they hold.
            ObsYearSpnEdit->SetValue(acceptedEvening_->Year);
            ObsMonthSpnEdit->SetValue(acceptedEvening_->Month);
            ObsDaySpnEdit->SetValue(acceptedEvening_->Day);
        }
        DateEventsEnabled = true;
        if (TargetEventsEnabled)
            RestartTimer2(1);
        return;
    }

    TonightJd = tonight->TonightJd;
    TonightJDlbl->SetCaption(tonight->TonightJDlbl);
    // The evening returned may differ from the one asked for, as an impossible day is normalised:
    // 32 May comes back as 1 June.
    ObsYearSpnEdit->SetValue(tonight->EveningYear);
    ObsMonthSpnEdit->SetValue(tonight->EveningMonth);
    ObsDaySpnEdit->SetValue(tonight->EveningDay);
    // Holds the date to return to after a refusal, and the season chart and events tab take their
    // semester from it, so it has to be set before they are refreshed below.
    acceptedEvening_ =
        EveningDate{tonight->EveningYear, tonight->EveningMonth, tonight->EveningDay};
    UtHours = tonight->UtHours;
    TonightUTClabel->SetCaption(tonight->TonightUTClabel);
    DateEventsEnabled = true;
    MidnightSiderealTime = tonight->MidnightSiderealTime;
    SidTimeLbl->SetCaption(tonight->SidTimeLbl);

    const planning::NightInterval night = planning::FindNauticalNight(
        TonightJd, w_pointingsplot->SiteLongitudeWest, w_pointingsplot->SiteLatitude);
    // Stored before the refreshes, because TonightTarget and UsableNightFor build their night from
    // these two members.
    NightStartJd = night.NightStartJd;
    NightEndJd = night.NightEndJd;
    NightintervalLbl->SetCaption(planning::NightIntervalCaption(night));
    TargetTablePanel->SetNight(
        w_pointingsplot->RestrictionTables,
        planning::MakeTableNight({tonight->EveningYear, tonight->EveningMonth, tonight->EveningDay},
                                 TonightJd, night, w_pointingsplot->SiteLongitudeWest,
                                 w_pointingsplot->SiteLatitude, Limits()));
    chartSky_ = planning::ComputeNightSky(TonightJd, night, w_pointingsplot->SiteLongitudeWest,
                                          w_pointingsplot->SiteLatitude);
    // The cached night belongs to the previous evening, and UsableNightFor compares only the night
    // choice, so without this reset it would be reused. It has to come before UpdateNightChart,
    // which may fill the cache again.
    usableNight_.reset();
    UpdateNightChart();
    PlanInputsChanged();
    UpdateSeasonChart();
    UpdateEventsTab();

    // Has the target processed for the new night almost at once, after 1 ms and not the 1000 ms
    // that follow a keystroke. This also picks up an entry that was still waiting when the timer
    // was stopped above.
    if (TargetEventsEnabled)
        RestartTimer2(1);
}

// Fills the "Reachable tonight" group in two steps, first the lines for the mount's reach, then
// those that the limits leave of it. The target and the night come from the members; without a
// reach the group is hidden and its captions are left alone.
void Tw_orvel_pointing::ShowReach(const planning::RestrictionTableSet& tables,
                                  double longitudeWest, double latitude)
{
    const planning::TargetNight night = TonightTarget(longitudeWest);
    const std::optional<planning::Observability> reach =
        planning::ObservabilityFor(tables, night, latitude, TargetValid);
    ReachGroup->setVisible(reach.has_value());
    if (!reach)
        return;
    const planning::ReachLines lines =
        planning::ReachLinesFor(*reach, TargetTablePanel->Times());
    ReachMainLbl->SetCaption(lines.Main);
    ReachReverseLbl->SetCaption(lines.Reverse);
    ReachEitherLbl->SetCaption(lines.Either);
    ReachHighestLbl->SetCaption(lines.Highest);

    const planning::ObservingLimits limits = Limits();
    const planning::Usability usability = planning::AnyLimitSet(limits)
                                              ? UsabilityOf(*reach, night, limits)
                                              : planning::Usability{};
    const planning::UsableLines usable =
        planning::UsableLinesFor(*reach, usability, limits, TargetTablePanel->Times());
    // Joins the lines with line breaks into one caption: "a" and "b" give two lines, an empty list
    // gives an empty text, which hides the label below.
    const std::string flips = [&] {
        std::string text;
        for (const std::string& line : usable.Flips) text += (text.empty() ? "" : "\n") + line;
        return text;
    }();
    // Labels without text are hidden so that the layout gives them no room. This has to be done
    // before the group is resized, since its size hint counts the visible lines.
    for (const auto& [label, caption] : {std::pair{ReachUsableMainLbl, &usable.Main},
                                         std::pair{ReachUsableReverseLbl, &usable.Reverse},
                                         std::pair{ReachFlipLbl, &flips}}) {
        label->SetCaption(*caption);
        label->setVisible(!caption->empty());
    }
    // The group as tall as its lines.
    ReachGroup->resize(TargetColumnWidth, ReachGroup->sizeHint().height());
}

// Read from the controls at each call, so there is no second copy of the limits to keep in step.
planning::ObservingLimits Tw_orvel_pointing::Limits() const
{
    return LimitsRow->Limits();
}

// Keeps the usable night of the current evening and computes it again when the night choice
// differs. The evening is not part of the comparison, so whoever changes TonightJd must reset
// usableNight_. The reference returned is good until the next reset or recomputation.
const planning::UsableNight& Tw_orvel_pointing::UsableNightFor(
    const planning::ObservingLimits& limits)
{
    if (!usableNight_ || usableNight_->Choice != limits.Night) {
        usableNight_ = planning::ComputeUsableNight(
            TonightJd, planning::NightInterval{NightStartJd, NightEndJd}, limits.Night,
            w_pointingsplot->SiteLongitudeWest, w_pointingsplot->SiteLatitude);
    }
    return *usableNight_;
}

// The night passed in must be tonight's, as from TonightTarget: the usable night it is combined
// with is built from the members and not from this argument.
planning::Usability Tw_orvel_pointing::UsabilityOf(const planning::Observability& reach,
                                                   const planning::TargetNight& night,
                                                   const planning::ObservingLimits& limits)
{
    return planning::ComputeUsability(w_pointingsplot->RestrictionTables, reach, night, limits,
                                      UsableNightFor(limits), w_pointingsplot->SiteLatitude);
}

// Saves the new limits, then refreshes what depends on them for the same evening. The cached
// usable night needs no reset here, because UsableNightFor notices a changed night choice itself.
void Tw_orvel_pointing::LimitsRowChange()
{
    const planning::ObservingLimits limits = Limits();
    ui::WriteLimitsSettings(settings_, limits);
    // The list's rows again for the night shown, under the new limits.
    if (const planning::TargetTable& table = TargetTablePanel->Model->Table(); table.HasNight()) {
        // The evening and its night are taken over unchanged and only the limits are new. The new
        // TableNight is complete before SetNight is entered, so replacing the table's night cannot
        // disturb the values read here.
        const planning::TableNight& shown = table.Night();
        TargetTablePanel->SetNight(
            w_pointingsplot->RestrictionTables,
            planning::MakeTableNight(shown.Evening, shown.TonightJd, shown.Night,
                                     shown.SiteLongitudeWest, shown.SiteLatitude, limits));
    }
    // The plot's paint writes the group; the chart follows at once.
    w_pointingsplot->InvalidateCanvas();
    UpdateNightChart();
    PlanInputsChanged();
    UpdateSeasonChart();
    UpdateEventsTab();
}

// Does not look at TargetValid: UpdateNightChart tests it before calling, and ShowReach passes it
// on to ObservabilityFor.
planning::TargetNight Tw_orvel_pointing::TonightTarget(double longitudeWest) const
{
    return planning::TargetNightFor(TargetRa, TargetDec, TonightJd,
                                    planning::NightInterval{NightStartJd, NightEndJd},
                                    longitudeWest);
}

void Tw_orvel_pointing::TimeStyleChanged()
{
    NightChart->SetTimeFormat(TargetTablePanel->Times().Format);
    // isHidden tells whether the group itself was hidden; isVisible would also be false when
    // merely the window around it is not shown, and the captions would keep the old style.
    if (!ReachGroup->isHidden())
        ShowReach(w_pointingsplot->RestrictionTables, w_pointingsplot->SiteLongitudeWest,
                  w_pointingsplot->SiteLatitude);
}

// Switching off and on starts the countdown afresh, so keystrokes put the processing off. With
// 1000 ms, keys at 0 and 600 ms lead to one tick at 1600 ms.
void Tw_orvel_pointing::RestartTimer2(int interval)
{
    Timer2.SetEnabled(false);
    Timer2.SetInterval(interval);
    Timer2.SetEnabled(true);
}

// Gives the name edit and the table's resolver the same source. The resolver is built from names_,
// as the parameter is empty after the move.
void Tw_orvel_pointing::SetNameCatalogue(std::shared_ptr<catalogue::CatalogueSource> names)
{
    names_ = std::move(names);
    TargetTablePanel->ResolveName = catalogue::TargetNameResolver(names_);
}

void Tw_orvel_pointing::NameEditEdited()
{
    // The verdict on the name comes with Return; while typing, only the completions.
    NameLbl->SetFontColor(Qt::black);
    // Null both without a source and when the source has no catalogue to give; in either case
    // there are simply no completions.
    const catalogue::Catalogue* names = names_ ? names_->Get() : nullptr;
    NameCompletions->clear();
    if (names)
        for (const catalogue::Completion& offer : names->Complete(NameEdit->Text())) {
            auto* row = new QStandardItem(QString::fromStdString(offer.Label));
            row->setData(QString::fromStdString(offer.Text), Qt::UserRole);
            row->setEditable(false);
            NameCompletions->appendRow(row);
        }
    if (NameCompletions->rowCount() == 0)
        NameCompleter->popup()->hide();
    else {
        // As wide as the longest label ("M 42 — Orion Nebula (NGC 1976)"), at least the edit's
        // width: the list is a popup of its own and may reach past the window.
        QAbstractItemView* popup = NameCompleter->popup();
        const int width = std::max(NameEdit->width(),
                                   popup->sizeHintForColumn(0) + 2 * popup->frameWidth() +
                                       popup->verticalScrollBar()->sizeHint().width());
        // complete() takes the popup's width from this rectangle and places the list against it,
        // so the width has to be worked out first.
        NameCompleter->complete(QRect(0, 0, width, NameEdit->height()));
        // Nothing highlighted until the user moves into the list: Return applies the name as
        // typed, Down then Return a completion.
        NameCompleter->popup()->setCurrentIndex(QModelIndex());
    }
}

// Ends in one of three ways: a blank text clears the name, an unknown one is marked and leaves the
// coordinates alone, a known one fills RA and Dec and is processed at once.
void Tw_orvel_pointing::NameEditApply()
{
    NameCompleter->popup()->hide();
    const std::string text = NameEdit->Text();
    if (text.find_first_not_of(" \t") == std::string::npos) {
        ClearName();
        return;
    }
    const std::optional<catalogue::Resolution> found =
        names_ ? names_->Resolve(text) : std::nullopt;
    if (!found) {
        // The name's caption turns red and the reason line says why; RA and Dec stay.
        const std::string missing = names_ && !names_->Get() ? names_->Error() : std::string();
        NameLbl->SetFontColor(Qt::red);
        NameInfoLbl->SetCaption("");
        EntryReasonLbl->SetCaption(planning::UnknownNameReason);
        const QString why = QString::fromStdString(
            missing.empty() ? std::string(planning::UnknownNameReason)
                            : std::string(planning::UnknownNameReason) + ": " + missing);
        EntryReasonLbl->setToolTip(why);
        NameEdit->setToolTip(why);
        NameEdit->selectAll();
        return;
    }
    NameLbl->SetFontColor(Qt::black);
    NameEdit->setToolTip(QString());
    const QString aliases = QString::fromStdString(found->Aliases);
    // Cut with the label's own font to the room left in the column; the tooltip below keeps the
    // full list.
    NameInfoLbl->SetCaption(
        NameInfoLbl->fontMetrics()
            .elidedText(QStringLiteral("= ") + aliases, Qt::ElideRight, ReasonRight - NameLeft)
            .toStdString());
    NameInfoLbl->setToolTip(aliases);
    // As if typed, then processed at once as Return in the edits does.
    fillingFromName_ = true;
    TargetRAedit->SetText(found->Ra);
    TargetDecedit->SetText(found->Dec);
    fillingFromName_ = false;
    // Has to come before the box is ticked, since it is what enables the box. It also replaces the
    // reason line, so a message about an earlier unknown name goes away.
    Timer2Timer();
    // A target asked for by name is one to see: its track, curve and times are drawn.
    TickPlotObject();
}

// Removes a name that no longer stands for the coordinates, together with what it resolved to.
// clear() does not emit textEdited, so the completion list is not rebuilt.
void Tw_orvel_pointing::ClearName()
{
    NameEdit->clear();
    NameEdit->setToolTip(QString());
    NameLbl->SetFontColor(Qt::black);
    NameInfoLbl->SetCaption("");
    NameInfoLbl->setToolTip(QString());
}

// Coordinates typed by hand no longer belong to the name, so it is dropped. When ShowCoordinate
// rewrites an accepted entry TargetEventsEnabled is off, and the name stays. The processing waits
// for a second without typing.
void Tw_orvel_pointing::TargetRAeditChange()
{
    if (TargetEventsEnabled && !fillingFromName_) ClearName();
    if (TargetEventsEnabled) {
        RestartTimer2(1000);
        SetTargetPending(true);
    }
}

// Follows the same rules as the RA edit: either coordinate on its own makes the name outdated and
// starts the wait again.
void Tw_orvel_pointing::TargetDeceditChange()
{
    if (TargetEventsEnabled && !fillingFromName_) ClearName();
    if (TargetEventsEnabled) {
        RestartTimer2(1000);
        SetTargetPending(true);
    }
}

void Tw_orvel_pointing::TargetEditReturn()
{
    // Return applies the entry at once: the processing the timer would run a second later.
    Timer2Timer();
}

// Greys the times and the reach while an entry waits, because they still belong to the previous
// target. Timer2Timer lifts this again, whether or not the entry is accepted.
void Tw_orvel_pointing::SetTargetPending(bool pending)
{
    targetPending_ = pending;
    for (QWidget* w : std::initializer_list<QWidget*>{ObjRevInHourlbl, ObjMainInHourlbl,
                                                      ObjRevOutHourlbl, ObjMainOutHourlbl,
                                                      ReachGroup})
        w->setEnabled(!pending);
}

void Tw_orvel_pointing::ChooseEveningDate(int year, int month, int day)
{
    // The three values are set quietly, as the start-up timer sets them: a change event for
    // each would compute the night for a mixed date and normalise it (31 May then February
    // would become 3 March). Then the day spin edit's change handler computes the night once.
    DateEventsEnabled = false;
    ObsYearSpnEdit->SetValue(year);
    ObsMonthSpnEdit->SetValue(month);
    ObsDaySpnEdit->SetValue(day);
    // Has to be on again before the handler is called, as it does nothing while date events are
    // off.
    DateEventsEnabled = true;
    ObsDaySpnEditChange();
}

void Tw_orvel_pointing::CalendarBtnClick()
{
    DatePicker->ShowBelow(CalendarBtn, ObsYearSpnEdit->Value(), ObsMonthSpnEdit->Value(),
                          ObsDaySpnEdit->Value());
}

void Tw_orvel_pointing::DatePickerChosen(int year, int month, int day)
{
    ChooseEveningDate(year, month, day);
}

void Tw_orvel_pointing::TonightBtnClick()
{
    // The evening as the start-up timer chooses it, from the clock and zone now.
    const planning::LocalTimeReading local = clock_.LocalNow();
    const planning::EveningChoice evening = planning::ChooseEvening(local, zone_.Read(local));
    ChooseEveningDate(evening.EveningYear, evening.EveningMonth, evening.EveningDay);
}

// Qt toggles a checkable button before it emits clicked, so isChecked() is already the state the
// user asked for.
void Tw_orvel_pointing::PlotWindowBtnClick()
{
    // The button follows the window through its show and hide events.
    w_pointingsplot->setVisible(PlotWindowBtn->isChecked());
}

void Tw_orvel_pointing::TargetRAeditClick()
{
    TargetRAedit->SelectAll();
}

void Tw_orvel_pointing::TargetDeceditClick()
{
    TargetDecedit->SelectAll();
}

void Tw_orvel_pointing::PltObjChkboxClick()
{
    w_pointingsplot->InvalidateCanvas();
    UpdateNightChart();
}

// Takes a row of the table as if its coordinates had been typed. fillingFromName_ stays off, so
// the change handlers clear a name left from an earlier target.
void Tw_orvel_pointing::TargetTableChoose(const std::string& ra, const std::string& dec)
{
    TargetRAedit->SetText(ra);
    TargetDecedit->SetText(dec);
    Timer2Timer();
    TickPlotObject();
}

// Ticks the box for a target that was asked for explicitly; a refused target leaves it disabled
// and nothing happens. If the box is already ticked, the refresh in Timer2Timer has drawn the
// target.
void Tw_orvel_pointing::TickPlotObject()
{
    if (PltObjChkbox->isEnabled() && !PltObjChkbox->isChecked()) {
        PltObjChkbox->setChecked(true);
        // setChecked does not emit Qt's clicked signal, so the redraws are asked for here.
        PltObjChkboxClick();
    }
}

void Tw_orvel_pointing::ShowCoordinate(const planning::CoordinateReading& reading,
                                       ui::Label* label, ui::Edit* edit)
{
    // The label's colour is the record of acceptance: black first, red at a failure. An accepted
    // entry is rewritten in its fixed layout without restarting the target timer.
    label->SetFontColor(Qt::black);
    if (!reading.Accepted)
        label->SetFontColor(Qt::red);
    // A refused text is left as typed, so that the user can correct it.
    if (label->FontColor() == Qt::black) {
        // Timer2Timer gets here only with the flag on, so setting it back to true afterwards
        // restores what it was. Left on during the rewrite, it would clear the name and start
        // another wait.
        TargetEventsEnabled = false;
        edit->SetText(reading.Rewritten);
        TargetEventsEnabled = true;
    }
    // Selected, so that the next keystroke replaces the text.
    edit->SelectAll();
    edit->setToolTip(QString::fromStdString(reading.Reason));
}

void Tw_orvel_pointing::ShowRefusalReasons(const planning::TargetEntry& entry)
{
    // The first refused coordinate's reason on the line below the edits, cut to fit; both in
    // its tooltip and each in its own edit's tooltip.
    const QString ra = QString::fromStdString(entry.Ra.Reason);
    const QString dec = QString::fromStdString(entry.Dec.Reason);
    // With both reasons empty the line becomes empty too, which removes the message of an earlier
    // refusal.
    const QString first = ra.isEmpty() ? dec : ra;
    const QString elided = EntryReasonLbl->fontMetrics().elidedText(first, Qt::ElideRight,
                                                                    ReasonRight - ReasonLeft);
    EntryReasonLbl->SetCaption(elided.toStdString());
    // With one reason the tooltip is that text uncut; with two it has RA on the first line and Dec
    // on the second.
    EntryReasonLbl->setToolTip(ra.isEmpty() || dec.isEmpty() ? first : ra + "\n" + dec);
}

// Parses both edits, shows the verdict on each and stores the result, then has the plot, night
// chart and season chart redrawn. Besides the timer, Return, a resolved name and a table row call
// it directly, so it stops the timer first to avoid processing the same entry twice.
void Tw_orvel_pointing::Timer2Timer()
{
    if (!TargetEventsEnabled)
        return;
    Timer2.SetEnabled(false);
    // Puts back the interval used for typing, which ComputeTonight may have shortened to 1 ms.
    Timer2.SetInterval(1000);

    const planning::TargetEntry entry =
        planning::ProcessTargetEntry(TargetRAedit->Text(), TargetDecedit->Text());

    ShowCoordinate(entry.Ra, RAlbl, TargetRAedit);
    RaHours = entry.Ra.X;
    RaMinutes = entry.Ra.Y;
    RaSeconds = entry.Ra.Z;
    // Stored for a refused entry as well, so code that uses the coordinates has to test
    // TargetValid first.
    TargetRa = entry.TargetRa;

    ShowCoordinate(entry.Dec, DecLbl, TargetDecedit);
    DecDegrees = entry.Dec.X;
    DecMinutes = entry.Dec.Y;
    DecSeconds = entry.Dec.Z;
    TargetDec = entry.TargetDec;

    ShowRefusalReasons(entry);

    // Reads the verdict back from the label colours, so it has to follow both ShowCoordinate
    // calls. Colouring RAlbl or DecLbl for another purpose would change which targets count as
    // valid.
    TargetValid = RAlbl->FontColor() == Qt::black && DecLbl->FontColor() == Qt::black;
    PltObjChkbox->setEnabled(TargetValid);
    // The plot's next paint works with the new target, so the members above have to be set by now.
    w_pointingsplot->InvalidateCanvas();
    SetTargetPending(false);
    UpdateNightChart();
    // The events tab is left out, as it is built from the table's list and the limits and not from
    // the target in the edits.
    UpdateSeasonChart();
}
