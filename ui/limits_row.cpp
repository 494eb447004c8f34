/*
 * Turns three spin boxes and a combo box into a planning::ObservingLimits and back, and keeps such
 * limits in QSettings. An absent optional, a spin box at its lowest value and a missing settings
 * key all mean off, and the conversions here map one onto another. Limits() and SetLimits() work
 * on the controls, while ReadLimitsSettings() and WriteLimitsSettings() touch only the settings,
 * so the caller carries the limits between the two. SetLimits() holds quiet_ while it works, so
 * setting the controls from code does not run OnChange.
 */
#include "ui/limits_row.h"

#include <QBoxLayout>
#include <QSettings>

#include <cmath>
#include <optional>

#include "mount/value_ranges.h"
#include "platform/qt_canvas.h"

namespace ui {

namespace {

// The controls' ranges; each one's lowest value stands for off.
constexpr int AltitudeOff = -1, MaxAltitude = 89;      // degrees
// One 0.1 step below 1.0, so a single step down from 1.0 lands on off.
constexpr double AirmassOff = 0.9;  // the lowest limit shown is 1.0
// Taken straight from the shared range, which is why the asserts below cover only the two
// whole-degree controls.
constexpr double MaxAirmass = planning::RangeOf(planning::Value::MaxAirmass).High;
constexpr int MoonOff = -1, MaxMoonDistance = 180;     // degrees
// Each control offers part of the range every reader takes (planning/value_ranges.h).
static_assert(MaxAltitude <= planning::RangeOf(planning::Value::MinAltitude).High);
static_assert(MaxMoonDistance <= planning::RangeOf(planning::Value::MoonDistance).High);

const char* const MinAltitudeKey = "limits/minAltitude";
const char* const MaxAirmassKey = "limits/maxAirmass";
const char* const MoonDistanceKey = "limits/moonDistance";
const char* const NightKey = "limits/night";

// The order is the combo box's item order: Limits() uses the current index to look up this array,
// and SetLimits() does the reverse. The first entry also serves when no item is selected.
constexpr planning::NightChoice NightChoices[] = {
    planning::NightChoice::Nautical, planning::NightChoice::Astronomical,
    planning::NightChoice::Civil};

// A number from the settings within [low, high]; none when missing or unreadable.
std::optional<double> SettingIn(const QSettings& settings, const char* key, double low,
                                double high)
{
    if (!settings.contains(QLatin1String(key))) return std::nullopt;
    bool ok = false;
    // Going through a string accepts both a stored number and the text an INI file gives back.
    const double value = settings.value(QLatin1String(key)).toString().toDouble(&ok);
    // The finite test is needed for NaN, which compares false with both bounds and would otherwise
    // pass as in range.
    if (!ok || !std::isfinite(value) || value < low || value > high) return std::nullopt;
    return value;
}

// Removing the key is what makes off last: SettingIn() then finds nothing and returns none. If an
// absent value were merely skipped, the previous number would come back at the next read.
void WriteSetting(QSettings& settings, const char* key, const std::optional<double>& value)
{
    if (value)
        settings.setValue(QLatin1String(key), *value);
    else
        settings.remove(QLatin1String(key));
}

}  // namespace

LimitsRow::LimitsRow(QWidget* parent) : QWidget(parent)
{
    setFont(DesignFont(11));
    Caption = new QLabel(QStringLiteral("Limits:"), this);

    MinAltitudeSpin = new QSpinBox(this);
    // At its minimum, -1, the spin box shows the special text instead of prefix, number and
    // suffix. 0 stays a real limit, shown as such.
    MinAltitudeSpin->setRange(AltitudeOff, MaxAltitude);
    MinAltitudeSpin->setPrefix(QStringLiteral("h\u2265"));
    MinAltitudeSpin->setSuffix(QStringLiteral("\u00b0"));
    MinAltitudeSpin->setSpecialValueText(QStringLiteral("h off"));
    MinAltitudeSpin->setToolTip(
        QStringLiteral("Minimum altitude of the target, degrees (geometric); lowest: off"));

    MaxAirmassSpin = new QDoubleSpinBox(this);
    MaxAirmassSpin->setDecimals(1);
    MaxAirmassSpin->setSingleStep(0.1);
    MaxAirmassSpin->setRange(AirmassOff, MaxAirmass);
    MaxAirmassSpin->setPrefix(QStringLiteral("X\u2264"));
    MaxAirmassSpin->setSpecialValueText(QStringLiteral("X off"));
    MaxAirmassSpin->setToolTip(
        QStringLiteral("Maximum airmass of the target (Kasten & Young); lowest: off"));

    MoonDistanceSpin = new QSpinBox(this);
    MoonDistanceSpin->setRange(MoonOff, MaxMoonDistance);
    MoonDistanceSpin->setPrefix(QStringLiteral("Moon\u2265"));
    MoonDistanceSpin->setSuffix(QStringLiteral("\u00b0"));
    MoonDistanceSpin->setSpecialValueText(QStringLiteral("Moon off"));
    MoonDistanceSpin->setToolTip(QStringLiteral(
        "Minimum distance from the Moon, degrees, while the Moon is up; lowest: off"));

    NightCombo = new QComboBox(this);
    // Items are added in array order, so an item's index is also its index in NightChoices.
    for (const planning::NightChoice choice : NightChoices)
        NightCombo->addItem(QString::fromLatin1(planning::NightChoiceName(choice)) +
                            QStringLiteral(" night"));
    NightCombo->setToolTip(QStringLiteral(
        "The part of the night whose time counts as usable: Sun below -12 (nautical), -18 "
        "(astronomical) or -6 degrees (civil)"));

    for (QAbstractSpinBox* spin :
         std::initializer_list<QAbstractSpinBox*>{MinAltitudeSpin, MaxAirmassSpin,
                                                  MoonDistanceSpin}) {
        spin->setAccelerated(true);
        spin->setKeyboardTracking(false);  // a typed number counts when it is complete
    }
    // A new QSpinBox holds 0, which lies inside the ranges starting at -1, so without this call
    // altitude and Moon would begin with a real limit of 0 degrees instead of off.
    SetLimits({});

    // Three short lines: the altitude limits after the caption, the Moon, the night.
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    auto* first = new QHBoxLayout;
    first->setSpacing(4);
    first->addWidget(Caption);
    // Equal stretch lets the two spin boxes share the width that the caption leaves.
    first->addWidget(MinAltitudeSpin, 1);
    first->addWidget(MaxAirmassSpin, 1);
    lines->addLayout(first);
    lines->addWidget(MoonDistanceSpin);
    lines->addWidget(NightCombo);

    // Both quiet_ and OnChange are read when a signal arrives, so OnChange may be assigned after
    // construction.
    const auto changed = [this] {
        if (!quiet_ && OnChange) OnChange();
    };
    connect(MinAltitudeSpin, &QSpinBox::valueChanged, this, changed);
    connect(MaxAirmassSpin, &QDoubleSpinBox::valueChanged, this, changed);
    connect(MoonDistanceSpin, &QSpinBox::valueChanged, this, changed);
    connect(NightCombo, &QComboBox::currentIndexChanged, this, changed);
}

planning::ObservingLimits LimitsRow::Limits() const
{
    planning::ObservingLimits limits;
    // Compared with the off value rather than tested for zero, because 0 degrees is a valid limit:
    // -1 gives no limit, 0 gives a limit of 0.
    if (MinAltitudeSpin->value() != AltitudeOff) limits.MinAltitude = MinAltitudeSpin->value();
    // The spin box rounds to its decimal, so the lowest value compares exactly.
    if (MaxAirmassSpin->value() > AirmassOff) limits.MaxAirmass = MaxAirmassSpin->value();
    if (MoonDistanceSpin->value() != MoonOff)
        limits.MinMoonDistance = MoonDistanceSpin->value();
    // currentIndex() is -1 when nothing is selected; the maximum turns that into 0, nautical,
    // instead of reading before the array.
    limits.Night = NightChoices[std::max(NightCombo->currentIndex(), 0)];
    return limits;
}

void LimitsRow::SetLimits(const planning::ObservingLimits& limits)
{
    // Up to four controls change below, each with its own signal. Without the flag OnChange would
    // run in between and read limits that are half old and half new.
    quiet_ = true;
    // The control holds whole degrees and clamps to its range, so Limits() may return something
    // other than what was set: 30.5 becomes 31, and 95 becomes 89.
    MinAltitudeSpin->setValue(limits.MinAltitude ? static_cast<int>(std::lround(*limits.MinAltitude))
                                                 : AltitudeOff);
    // Rounded to one decimal by the spin box, so 2.34 is held as 2.3.
    MaxAirmassSpin->setValue(limits.MaxAirmass.value_or(AirmassOff));
    MoonDistanceSpin->setValue(
        limits.MinMoonDistance ? static_cast<int>(std::lround(*limits.MinMoonDistance)) : MoonOff);
    for (int i = 0; i < static_cast<int>(std::size(NightChoices)); ++i)
        if (NightChoices[i] == limits.Night) NightCombo->setCurrentIndex(i);
    quiet_ = false;
}

planning::ObservingLimits ReadLimitsSettings(const QSettings& settings)
{
    planning::ObservingLimits limits;
    // The lower bounds are those of real limits, not the controls' off values: a stored altitude
    // of -1 or airmass of 0.9 is refused and so reads as off. Fractions within range are kept
    // here; they are rounded only when SetLimits() puts them into a control.
    limits.MinAltitude = SettingIn(settings, MinAltitudeKey, 0, MaxAltitude);
    limits.MaxAirmass = SettingIn(settings, MaxAirmassKey, 1, MaxAirmass);
    limits.MinMoonDistance = SettingIn(settings, MoonDistanceKey, 0, MaxMoonDistance);
    const QString night = settings.value(QLatin1String(NightKey)).toString();
    // The night has no off state, so a name that gives no choice falls back to nautical.
    limits.Night = planning::NightChoiceFromName(night.toStdString())
                       .value_or(planning::NightChoice::Nautical);
    return limits;
}

void WriteLimitsSettings(QSettings& settings, const planning::ObservingLimits& limits)
{
    WriteSetting(settings, MinAltitudeKey, limits.MinAltitude);
    WriteSetting(settings, MaxAirmassKey, limits.MaxAirmass);
    WriteSetting(settings, MoonDistanceKey, limits.MinMoonDistance);
    // Written on each call, unlike the three limits above, which may be removed.
    settings.setValue(QLatin1String(NightKey),
                      QString::fromLatin1(planning::NightChoiceName(limits.Night)));
}

}  // namespace ui
