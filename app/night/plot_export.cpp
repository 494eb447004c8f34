#include "app/night/plot_export.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include "plot/qt_canvas.h"

namespace night {

namespace {

constexpr int DesignFontPixels = 11;

// The application's arguments must outlive it.
int applicationArgc = 1;
char applicationName[] = "orvel_night";
char* applicationArgv[] = {applicationName, nullptr};

}  // namespace

GuiApplicationScope::GuiApplicationScope()
{
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<QGuiApplication>(applicationArgc, applicationArgv);
}

GuiApplicationScope::~GuiApplicationScope() = default;

QFont PlotFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(DesignFontPixels);
    return font;
}

ExportResult SavePng(const plot::PlotPicture& picture, const std::string& file)
{
    const plot::PlotImage image = plot::RenderPlotImage(picture, PlotFont());
    ExportResult result{image.Captions, std::nullopt};
    if (!image.Image.save(QString::fromStdString(file), "PNG"))
        result.Error = "cannot write the PNG file \"" + file + "\"";
    return result;
}

ExportResult SaveSvg(const plot::PlotPicture& picture, const std::string& file)
{
    ExportResult result;
    QFile device(QString::fromStdString(file));
    if (!device.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.Error = "cannot write the SVG file \"" + file + "\"";
        return result;
    }
    const int width = picture.Layout->PaintBoxWidth;
    const int height = picture.Layout->PaintBoxHeight;
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setTitle(QStringLiteral("ORVEL Pointings"));
    {
        QPainter painter(&generator);
        plot::QtCanvas canvas(painter, PlotFont());
        result.Captions = plot::PaintPlot(canvas, picture);
    }
    device.close();
    if (device.error() != QFileDevice::NoError)
        result.Error = "cannot write the SVG file \"" + file + "\"";
    return result;
}

}  // namespace night
