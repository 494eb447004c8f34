/*
 * Adds a menu entry that paints a widget's picture again into a PNG or SVG file. Save() asks for
 * the file, then for the size, and hands both to SaveTo(), which settles the final size and calls
 * the source's Paint on the file's painter. The questions go through replaceable function members,
 * which the constructor fills with the real dialogs. Cancelling either one ends the work before
 * anything is written.
 */
#include "ui/picture_save.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPainter>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>
#include <utility>

#include "platform/data_folders.h"
#include "platform/picture_files.h"
#include "ui/file_dialogs.h"

namespace ui {

// The header's extern declaration gives this constant external linkage; a namespace-level const
// would otherwise be private to this source. Qt separates filters with two semicolons.
const char* const PictureFilters = "PNG images (*.png);;SVG images (*.svg)";

namespace {

bool EndsWithNoCase(const QString& text, const char* suffix)
{
    return text.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

}  // namespace

// The typed extension outranks the filter: "night.SVG" under the PNG filter is written as SVG with
// its name unchanged. An ending that is neither is kept as part of the name, so "chart.v2" under
// the SVG filter becomes "chart.v2.svg".
PictureFile PictureFileFor(const std::string& chosen, const QString& filter)
{
    const QString name = QString::fromStdString(chosen);
    if (EndsWithNoCase(name, ".png")) return {chosen, PictureFormat::Png};
    if (EndsWithNoCase(name, ".svg")) return {chosen, PictureFormat::Svg};
    if (filter.contains(QLatin1String("*.svg"), Qt::CaseInsensitive))
        return {chosen + ".svg", PictureFormat::Svg};
    return {chosen + ".png", PictureFormat::Png};
}

// The widget is the QObject parent, so this object is deleted together with it and needs no owner
// elsewhere.
PictureSave::PictureSave(QWidget* widget, PictureSource source,
                         planning::MessageBoxes* messages)
    : QObject(widget), Messages(messages), widget_(widget), source_(std::move(source))
{
    ChooseFile = [](const std::filesystem::path& suggested) {
        ChosenFile chosen;
        chosen.Path = ChooseSaveFile(QStringLiteral("Save picture"), suggested,
                                     QString::fromLatin1(PictureFilters), &chosen.Filter);
        return chosen;
    };
    ChooseSize = [this](QSize screen) { return ChoosePictureSize(screen, source_.Fit); };
    StartFolder = [] { return DocumentsFolder(); };

    Action = new QAction(QStringLiteral("Save picture\u2026"), widget);
    widget->addAction(Action);
    // This policy makes Qt build the context menu from the widget's actions; both the action added
    // above and the policy are needed for the entry to appear.
    widget->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(Action, &QAction::triggered, this, [this] { Save(); });
}

QSize PictureSave::Fitted(QSize wanted) const
{
    // Each side is bounded by itself, so 50 by 20000 becomes 100 by 10000. Fit sees the bounded
    // size, and its answer is used without a further clamp.
    const QSize bounded(std::clamp(wanted.width(), MinPictureSide, MaxPictureSide),
                        std::clamp(wanted.height(), MinPictureSide, MaxPictureSide));
    return source_.Fit ? source_.Fit(bounded) : bounded;
}

bool PictureSave::Save()
{
    const ChosenFile chosen = ChooseFile(StartFolder() / (source_.FileStem + ".png"));
    if (chosen.Path.empty()) return false;
    const std::optional<QSize> size = ChooseSize(source_.ScreenSize());
    if (!size) return false;
    const std::optional<std::string> error =
        SaveTo(PictureFileFor(chosen.Path, chosen.Filter), *size);
    if (error && Messages) Messages->ShowError("Save picture", *error);
    // An error gives false even when there is no message box to show it.
    return !error;
}

std::optional<std::string> PictureSave::SaveTo(const PictureFile& file, QSize size) const
{
    // The screen's own size is painted as it is, even below the bounds of a chosen size.
    const QSize painted = size == source_.ScreenSize() ? size : Fitted(size);
    // Refers to local variables, so it must not be called after SaveTo() has returned.
    const PaintPicture paint = [&](QPainter& painter) { source_.Paint(painter, painted); };
    if (file.Format == PictureFormat::Svg)
        return SavePaintedSvg(painted.width(), painted.height(), paint, file.Path,
                              source_.Title ? source_.Title() : std::string());
    return SavePaintedPng(painted.width(), painted.height(), paint, file.Path, "a picture");
}

std::optional<QSize> ChoosePictureSize(QSize screen, const std::function<QSize(QSize)>& fit)
{
    QDialog dialog(DialogParent());
    dialog.setWindowTitle(QStringLiteral("Picture size"));
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    for (QSpinBox* spin : {width, height}) {
        // Must precede setValue(): a new QSpinBox ends at 99 and would cut a screen size of 800
        // down to that.
        spin->setRange(MinPictureSide, MaxPictureSide);
        spin->setSuffix(QStringLiteral(" px"));
    }
    width->setValue(screen.width());
    height->setValue(screen.height());
    if (fit) {
        // The picture's height follows its width: shown, not chosen.
        height->setEnabled(false);
        // Connected after the starting values are set, so the dialog opens with the screen's own
        // height. Returning to the screen's width restores that height too, and SaveTo() then
        // recognises the size as the screen's and paints it unfitted. Other widths take the height
        // from fit, within the spin box's range.
        QObject::connect(width, &QSpinBox::valueChanged, &dialog, [&, width, height](int w) {
            height->setValue(w == screen.width() ? screen.height()
                                                 : fit(QSize(w, height->value())).height());
        });
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Width:"), width);
    form->addRow(QStringLiteral("Height:"), height);
    form->addRow(buttons);
    if (ExecAbove(dialog) != QDialog::Accepted) return std::nullopt;
    // The height is read even when its box is disabled, as it has followed the width.
    return QSize(width->value(), height->value());
}

}  // namespace ui
