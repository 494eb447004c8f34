/*
 * Paints a caller's picture into a PNG or SVG held in memory, then hands the finished bytes to the
 * atomic writer. Both savers end in WriteImageFile, so the file is not touched until the picture
 * has been encoded. An empty result means success; otherwise the text says what failed.
 */
#include "platform/picture_files.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <string_view>

#include "platform/atomic_file.h"

namespace ui {

namespace {

constexpr int SvgDotsPerInch = 96;  // one SVG user unit is one CSS pixel

}  // namespace

std::optional<std::string> WriteImageFile(const char* kind, const std::string& file,
                                          const QByteArray& bytes)
{
    if (const auto failure = WriteFileAtomically(
            file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        return std::string("cannot write the ") + kind + " file \"" + file + "\": " +
               failure->Reason;
    return std::nullopt;
}

std::optional<std::string> SavePaintedPng(int width, int height, const PaintPicture& paint,
                                          const std::string& file, const std::string& what)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A width or height of zero or less, or a size too large to allocate, gives a null image,
    // which cannot be painted on.
    if (image.isNull()) return "cannot make " + what + " image of that size";
    {
        // The inner scope ends the painter before the image is encoded.
        QPainter painter(&image);
        paint(painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return "cannot write the PNG file \"" + file + "\": the image cannot be encoded";
    return WriteImageFile("PNG", file, bytes);
}

std::optional<std::string> SavePaintedSvg(int width, int height, const PaintPicture& paint,
                                          const std::string& file, const std::string& title)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&device);
    generator.setSize(QSize(width, height));
    generator.setViewBox(QRect(0, 0, width, height));
    generator.setResolution(SvgDotsPerInch);
    generator.setTitle(QString::fromStdString(title));
    {
        // The generator completes the SVG text when painting ends, so the painter must be gone
        // before the bytes are used.
        QPainter painter(&generator);
        paint(painter);
    }
    device.close();
    return WriteImageFile("SVG", file, bytes);
}

}  // namespace ui
