// The telescope's parameters for planning: remembered between runs in the planner's settings,
// and changed in a small dialog opened from the target list's panel.
#pragma once

#include <QDialog>

#include <functional>

#include "platform/session.h"

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QSettings;

namespace ui {

// The parameters remembered in `settings`; a missing or unusable value (not a number, out of
// range) gives that parameter's default.
TelescopeParameters LoadTelescopeParameters(QSettings& settings);
void SaveTelescopeParameters(QSettings& settings, const TelescopeParameters& parameters);

class TelescopeDialog : public QDialog {
public:
    explicit TelescopeDialog(QWidget* parent);

    QDoubleSpinBox* FlipSpin;
    QDoubleSpinBox* SlewSpin;
    QDoubleSpinBox* OverheadSpin;
    QDoubleSpinBox* DurationSpin;
    // Where the plan places each block: at its best airmass (the default) or as early as
    // possible, as orvel_night's --plan-place best|earliest; the item's data is that word.
    QComboBox* PlacementBox;
    QDialogButtonBox* Buttons;

    void SetParameters(const TelescopeParameters& parameters);
    TelescopeParameters Parameters() const;

    // "OK" clicked: the parameters shown.
    std::function<void(const TelescopeParameters&)> OnAccepted;
};

// One line for the panel: "flip 5 min · slew 1°/s · overhead 3 min · 30 min a target", and
// " · as early as possible" when the blocks are not placed at their best airmass.
QString TelescopeSummary(const TelescopeParameters& parameters);

}  // namespace ui
