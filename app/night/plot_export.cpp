/*
 * Paints a plot picture into a PNG or SVG file and hands back the captions that the paint wrote,
 * with an error text when something failed. The PNG is rendered and encoded in memory before the
 * file is written; the SVG is painted through a callback that the ui writer runs. Neither saver
 * creates an application, so a process without one keeps a GuiApplicationScope alive around the
 * calls.
 */
#include "app/night/plot_export.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

#include "platform/picture_files.h"
#include "platform/qt_canvas.h"

namespace night {

namespace {

// The application's arguments must outlive it.
int applicationArgc = 1;
char applicationName[] = "orvel_night";
char* applicationArgv[] = {applicationName, nullptr};

// Qt's own notes about the platform (a missing runtime folder and the like) would mix with the
// tool's messages on standard error; only fatal ones go through.
void KeepQuietExceptFatal(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

}  // namespace

GuiApplicationScope::GuiApplicationScope()
{
    // An application that already exists is left alone: application_ stays null, which tells the
    // destructor to restore nothing.
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application is built, so that notes from the platform's start are
    // already filtered.
    previousHandler_ = qInstallMessageHandler(KeepQuietExceptFatal);
    application_ = std::make_unique<QGuiApplication>(applicationArgc, applicationArgv);
}

GuiApplicationScope::~GuiApplicationScope()
{
    if (!application_) return;
    // The application goes first, while the quiet handler still catches what its shutdown says.
    application_.reset();
    qInstallMessageHandler(previousHandler_);
}


ExportResult SavePng(const drawing::PlotPicture& picture, const std::string& file,
                     const std::optional<std::string>& title)
{
    const ui::PlotImage image = ui::RenderPlotImage(picture, ui::DesignFont(), title);
    ExportResult result{image.Captions, std::nullopt};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An encoding failure is told apart from a write failure and never reaches WriteImageFile.
    if (!image.Image.save(&buffer, "PNG"))
        result.Error = "cannot write the PNG file \"" + file + "\": the image cannot be encoded";
    else
        result.Error = ui::WriteImageFile("PNG", file, bytes);
    return result;
}

ExportResult SaveSvg(const drawing::PlotPicture& picture, const std::string& file,
                     const std::optional<std::string>& title)
{
    ExportResult result;
    const int height =
        picture.Layout->PaintBoxHeight + ui::TitleBandHeight(ui::DesignFont(), title);
    result.Error = ui::SavePaintedSvg(
        picture.Layout->PaintBoxWidth, height,
        [&](QPainter& painter) {
            result.Captions = ui::PaintTitledPlot(painter, ui::DesignFont(), picture, title);
        },
        file, "ORVEL Pointings");
    return result;
}

}  // namespace night
