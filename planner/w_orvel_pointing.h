// The planner's main window: the evening date, tonight's Julian date, UT and sidereal time,
// the nautical night, the target's coordinates and the times it is reachable.
#pragma once

#include <QWidget>

#include <optional>

#include "planner/controls.h"
#include "planner/messages.h"
#include "planner/startup.h"
#include "planner/target_entry.h"

class Tw_pointingsplot;

class Tw_orvel_pointing : public QWidget {
public:
    // The clock, zone and message boxes are the program's own in production and fakes in tests.
    Tw_orvel_pointing(const planner::Clock& clock, const planner::TimeZoneSource& zone,
                      planner::MessageBoxes& messages);

    // The plot window, reached directly as its single instance; set before the window is shown.
    Tw_pointingsplot* w_pointingsplot = nullptr;

    // Controls, under their design names.
    planner::Label* ObservatoryLbl;
    planner::Label* ObsLongLbl;
    planner::Label* ObsLatLbl;
    planner::Label* Label1;
    planner::SpinEdit* ObsYearSpnEdit;
    planner::SpinEdit* ObsMonthSpnEdit;
    planner::SpinEdit* ObsDaySpnEdit;
    planner::Label* Label2;
    planner::Label* Label3;
    planner::Label* TonightJDlbl;
    planner::Label* TonightUTClabel;
    planner::Label* SidTimeLbl;
    planner::Label* NightintervalLbl;
    planner::Label* Label4;
    planner::Label* Label5;
    planner::Label* RAlbl;
    planner::Edit* TargetRAedit;
    planner::Label* DecLbl;
    planner::Edit* TargetDecedit;
    planner::Label* Label6;
    planner::CheckBox* PltObjChkbox;
    planner::Label* ObjRevInHourlbl;
    planner::Label* ObjMainInHourlbl;
    planner::Label* ObjRevOutHourlbl;
    planner::Label* ObjMainOutHourlbl;
    planner::Timer Timer1{200};
    planner::Timer Timer2{1000};

    // The start-up instant and the evening chosen from it.
    planner::LocalTimeReading UtNow;
    planner::TimeZoneReading TimeZone;
    int EveningYear = 0, EveningMonth = 0, EveningDay = 0;

    // Tonight (JD, hours) and the nautical night (JD; -999 when not found).
    double UtHours = 0;
    double TonightJd = 0;
    double MidnightSiderealTime = 0;
    double NightStartJd = 0;
    double NightEndJd = 0;

    // The target, in degrees, and whether both coordinates were accepted.
    double TargetRa = 0;
    double TargetDec = 0;
    bool TargetValid = false;
    long double RaHours = 0, RaMinutes = 0, RaSeconds = 0;
    long double DecDegrees = 0, DecMinutes = 0, DecSeconds = 0;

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

    // Local midnight, its sidereal time and the nautical night for an evening date (day 0 to 32).
    void ComputeTonight(int year, int month, int day);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RestartTimer2(int interval);
    void ShowCoordinate(const planner::CoordinateReading& reading, planner::Label* label,
                        planner::Edit* edit);

    const planner::Clock& clock_;
    const planner::TimeZoneSource& zone_;
    planner::MessageBoxes& messages_;
    bool shown_ = false;

    // The last evening date whose year was accepted, to go back to after a refusal.
    struct EveningDate {
        int Year, Month, Day;
    };
    std::optional<EveningDate> acceptedEvening_;
};
