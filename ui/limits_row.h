// The main window's observing limits: minimum altitude, maximum airmass and minimum Moon
// distance, each of which can be off, and the part of the night that counts as usable. What it
// holds is remembered between runs in the planner's settings.
#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QWidget>

#include <functional>

#include "mount/limits.h"

class QSettings;

namespace ui {

class LimitsRow : public QWidget {
public:
    explicit LimitsRow(QWidget* parent);

    QLabel* Caption;
    QSpinBox* MinAltitudeSpin;       // degrees; its lowest value means off
    QDoubleSpinBox* MaxAirmassSpin;  // its lowest value means off
    QSpinBox* MoonDistanceSpin;      // degrees; its lowest value means off
    QComboBox* NightCombo;           // nautical, astronomical, civil

    // The limits the controls hold, and the controls set to limits (quietly: no OnChange).
    planning::ObservingLimits Limits() const;
    void SetLimits(const planning::ObservingLimits& limits);

    // Runs after the user changed any of the controls.
    std::function<void()> OnChange;

private:
    bool quiet_ = false;
};

// The limits remembered in the settings; a value missing, unreadable or out of range is off
// (a hand-edited file cannot set a limit the row could not show).
planning::ObservingLimits ReadLimitsSettings(const QSettings& settings);
// Remembers the limits; a limit that is off is removed.
void WriteLimitsSettings(QSettings& settings, const planning::ObservingLimits& limits);

}  // namespace ui
