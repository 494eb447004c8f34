/*
 * Loads and saves the telescope's planning parameters through QSettings, edits them in a dialog
 * and words them as one line of text. Loading checks each stored number on its own, so the struct
 * it returns can mix stored values with defaults. In the dialog the widgets hold the state:
 * SetParameters fills them, Parameters reads them back, and OK hands that reading to OnAccepted.
 * The placement travels as the word from PlacementText, both in the settings and as the combo
 * box's item data, and PlacementFromText turns it back. Nothing here saves on OK; that is left to
 * whoever sets OnAccepted.
 */
#include "ui/telescope_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSettings>
#include <QVBoxLayout>

#include <cmath>

#include "mount/value_ranges.h"
#include "platform/qt_canvas.h"

namespace ui {

namespace {

// The settings' keys, the parameters' own names.
const char* const FlipKey = "telescope/flip_minutes";
const char* const SlewKey = "telescope/slew_deg_per_s";
const char* const OverheadKey = "telescope/overhead_minutes";
const char* const DurationKey = "telescope/duration_minutes";
const char* const PlacementKey = "telescope/placement";

// The spin box is created without a parent; the form it is added to gives it one. `suffix` must be
// UTF-8, since the degree sign goes through fromUtf8.
QDoubleSpinBox* MakeSpin(planning::Value value, int decimals, double step, const char* suffix)
{
    const planning::ValueRange& range = planning::RangeOf(value);
    auto* spin = new QDoubleSpinBox;
    // A spin box's range includes its ends, so an open low end moves up by the smallest step
    // shown: with 2 decimals, an open 0 becomes 0.01.
    spin->setRange(range.Low + (range.LowOpen ? std::pow(10.0, -decimals) : 0), range.High);
    spin->setDecimals(decimals);
    spin->setSingleStep(step);
    spin->setSuffix(QString::fromUtf8(suffix));
    // valueChanged then waits for Return or loss of focus instead of firing on half-typed numbers.
    spin->setKeyboardTracking(false);
    return spin;
}

QString Number(double value)
{
    // Six significant digits without trailing zeros: 5.0 gives "5", 0.25 gives "0.25".
    return QString::number(value, 'g', 6);
}

}  // namespace

TelescopeParameters LoadTelescopeParameters(QSettings& settings)
{
    const TelescopeParameters defaults;
    TelescopeParameters parameters;
    // Pairs each key with the member it fills, so one loop treats all the numbers alike.
    const std::pair<const char*, double TelescopeParameters::*> fields[] = {
        {FlipKey, &TelescopeParameters::FlipMinutes},
        {SlewKey, &TelescopeParameters::SlewDegPerS},
        {OverheadKey, &TelescopeParameters::OverheadMinutes},
        {DurationKey, &TelescopeParameters::DurationMinutes},
    };
    for (const auto& [key, member] : fields) {
        bool ok = false;
        const double value = settings.value(QLatin1String(key)).toDouble(&ok);
        // The candidate is tested among defaults, so a problem found can only come from this one
        // value.
        TelescopeParameters one = defaults;
        one.*member = value;
        // Each value on its own: a bad one falls back without taking the others with it.
        parameters.*member =
            ok && TelescopeParametersProblem(one).empty() ? value : defaults.*member;
    }
    // A word that PlacementFromText does not know gives the default placement.
    parameters.Placement =
        PlacementFromText(settings.value(QLatin1String(PlacementKey)).toString().toStdString())
            .value_or(defaults.Placement);
    return parameters;
}

void SaveTelescopeParameters(QSettings& settings, const TelescopeParameters& parameters)
{
    settings.setValue(QLatin1String(FlipKey), parameters.FlipMinutes);
    settings.setValue(QLatin1String(SlewKey), parameters.SlewDegPerS);
    settings.setValue(QLatin1String(OverheadKey), parameters.OverheadMinutes);
    settings.setValue(QLatin1String(DurationKey), parameters.DurationMinutes);
    settings.setValue(QLatin1String(PlacementKey),
                      QLatin1String(PlacementText(parameters.Placement)));
}

TelescopeDialog::TelescopeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Telescope parameters"));
    setFont(DesignFont(11));
    // The ranges every reader takes (planning/value_ranges.h); an open low end starts one
    // step of the last decimal above it.
    FlipSpin = MakeSpin(planning::Value::FlipMinutes, 1, 1, " min");
    FlipSpin->setToolTip(QStringLiteral("Time to change the mount position (flip)"));
    SlewSpin = MakeSpin(planning::Value::SlewRate, 2, 0.1, "\u00b0/s");
    SlewSpin->setToolTip(QStringLiteral("Slew rate"));
    OverheadSpin = MakeSpin(planning::Value::OverheadMinutes, 1, 1, " min");
    OverheadSpin->setToolTip(QStringLiteral("Acquisition before each target"));
    DurationSpin = MakeSpin(planning::Value::Duration, 0, 5, " min");
    DurationSpin->setToolTip(
        QStringLiteral("Time to observe a target whose row gives no duration"));
    PlacementBox = new QComboBox;
    PlacementBox->addItem(QStringLiteral("best airmass"),
                          QLatin1String(PlacementText(scheduling::PlanPlacement::Best)));
    PlacementBox->addItem(QStringLiteral("as early as possible"),
                          QLatin1String(PlacementText(scheduling::PlanPlacement::Earliest)));
    PlacementBox->setToolTip(
        QStringLiteral("Where each block stands in the time its neighbours leave it: where the "
                       "sum of the blocks' airmass is smallest, or as early as possible (to "
                       "keep time free at the end of the night)"));
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Flip:"), FlipSpin);
    form->addRow(QStringLiteral("Slew rate:"), SlewSpin);
    form->addRow(QStringLiteral("Overhead per target:"), OverheadSpin);
    form->addRow(QStringLiteral("Default duration:"), DurationSpin);
    form->addRow(QStringLiteral("Place blocks at:"), PlacementBox);
    // Installing the layout on the dialog makes the dialog the parent of the widgets, which are
    // then deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Buttons);

    // The dialog is closed before the callback runs; its widgets still exist, so Parameters can
    // read them.
    connect(Buttons, &QDialogButtonBox::accepted, this, [this] {
        accept();
        if (OnAccepted) OnAccepted(Parameters());
    });
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Must come after the widgets and the combo box's items exist; it shows the defaults until a
    // caller sets others.
    SetParameters({});
}

void TelescopeDialog::SetParameters(const TelescopeParameters& parameters)
{
    // setValue rounds to the box's decimals and clamps to its range, so a slew rate of 1.234 reads
    // back as 1.23.
    FlipSpin->setValue(parameters.FlipMinutes);
    SlewSpin->setValue(parameters.SlewDegPerS);
    OverheadSpin->setValue(parameters.OverheadMinutes);
    DurationSpin->setValue(parameters.DurationMinutes);
    PlacementBox->setCurrentIndex(
        PlacementBox->findData(QLatin1String(PlacementText(parameters.Placement))));
}

TelescopeParameters TelescopeDialog::Parameters() const
{
    // The values are listed in the order of the struct's members, so reordering those means
    // reordering these.
    return {FlipSpin->value(), SlewSpin->value(), OverheadSpin->value(), DurationSpin->value(),
            PlacementFromText(PlacementBox->currentData().toString().toStdString())
                .value_or(scheduling::PlanPlacement::Best)};
}

QString TelescopeSummary(const TelescopeParameters& parameters)
{
    // The multi-argument arg() fills all the places in one pass.
    return QStringLiteral("flip %1 min \u00b7 slew %2\u00b0/s \u00b7 overhead %3 min \u00b7 %4 min "
                          "a target")
               .arg(Number(parameters.FlipMinutes), Number(parameters.SlewDegPerS),
                    Number(parameters.OverheadMinutes), Number(parameters.DurationMinutes)) +
           (parameters.Placement == scheduling::PlanPlacement::Earliest
                ? QStringLiteral(" \u00b7 as early as possible")
                : QString());
}

}  // namespace ui
