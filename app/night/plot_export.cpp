#include "app/night/plot_export.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "ui/qt_canvas.h"

namespace night {

namespace {


// The application's arguments must outlive it.
int applicationArgc = 1;
char applicationName[] = "orvel_night";
char* applicationArgv[] = {applicationName, nullptr};

constexpr int SvgDotsPerInch = 96;  // one SVG user unit is one CSS pixel

// Qt's own notes about the platform (a missing runtime folder and the like) would mix with the
// tool's messages on standard error; only fatal ones go through.
void KeepQuietExceptFatal(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Writes the bytes to the file, replacing it. Qt's image and SVG writers leave a failed write
// unreported (a full disk, /dev/full), so the image is made in memory and written here, where
// every write and the close are checked. Returns the system's reason on failure.
std::optional<std::string> WriteWholeFile(const std::string& file, const QByteArray& bytes)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) return std::strerror(errno);
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int code = written < 0 ? errno : EIO;
            ::close(fd);
            return std::strerror(code);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0) return std::strerror(errno);
    return std::nullopt;
}

std::optional<std::string> WriteImageFile(const char* kind, const std::string& file,
                                          const QByteArray& bytes)
{
    if (const auto reason = WriteWholeFile(file, bytes))
        return std::string("cannot write the ") + kind + " file \"" + file + "\": " + *reason;
    return std::nullopt;
}

}  // namespace

GuiApplicationScope::GuiApplicationScope()
{
    if (QCoreApplication::instance() != nullptr) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    previousHandler_ = qInstallMessageHandler(KeepQuietExceptFatal);
    application_ = std::make_unique<QGuiApplication>(applicationArgc, applicationArgv);
}

GuiApplicationScope::~GuiApplicationScope()
{
    if (!application_) return;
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
    if (!image.Image.save(&buffer, "PNG"))
        result.Error = "cannot write the PNG file \"" + file + "\": the image cannot be encoded";
    else
        result.Error = WriteImageFile("PNG", file, bytes);
    return result;
}

ExportResult SaveSvg(const drawing::PlotPicture& picture, const std::string& file,
                     const std::optional<std::string>& title)
{
    ExportResult result;
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    const int width = picture.Layout->PaintBoxWidth;
    const int height =
        picture.Layout->PaintBoxHeight + ui::TitleBandHeight(ui::DesignFont(), title);
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setResolution(SvgDotsPerInch);
    generator.setTitle(QStringLiteral("ORVEL Pointings"));
    {
        QPainter painter(&generator);
        result.Captions = ui::PaintTitledPlot(painter, ui::DesignFont(), picture, title);
    }
    device.close();
    result.Error = WriteImageFile("SVG", file, bytes);
    return result;
}

}  // namespace night
