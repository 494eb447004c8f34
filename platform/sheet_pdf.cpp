/*
 * SheetPdf sets up a PDF writer over a memory buffer and hands it to PaintSheet, which takes the
 * page's size from the device, so resolution, paper and margins must be set before painting
 * begins.
 */
#include "platform/sheet_pdf.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include "platform/qt_canvas.h"

namespace ui {

namespace {

constexpr int SheetFontPixels = 12;  // 9 points on paper
constexpr int SheetMargin = 48;      // half an inch

}  // namespace

QPageSize SheetPageSize(const QLocale& locale)
{
    switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Venezuela:
    case QLocale::Philippines:
        return QPageSize(QPageSize::Letter);
    default:
        return QPageSize(QPageSize::A4);
    }
}

bool PaintSheet(QPagedPaintDevice& device, const drawing::NightSheet& sheet)
{
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const drawing::SheetPage page{device.width(), device.height(), SheetMargin};
    QtCanvas canvas(painter, DesignFont(SheetFontPixels), false);
    const int pages = drawing::SheetPageCount(canvas, sheet, page);
    for (int i = 0; i < pages; ++i) {
        // The device starts with its first page open; a call at i = 0 would leave a blank sheet in
        // front.
        if (i > 0) device.newPage();
        drawing::PaintSheetPage(canvas, sheet, page, i);
    }
    return painter.end();
}

QByteArray SheetPdf(const drawing::NightSheet& sheet, const QPageSize& size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    {
        // The inner scope destroys the writer before the buffer it writes into is closed.
        QPdfWriter writer(&buffer);
        writer.setResolution(SheetDotsPerInch);
        writer.setPageSize(size);
        // With no device margins, width and height span the whole paper (Letter: 816 by 1056
        // units) and SheetMargin alone sets the border.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(QString::fromStdString(sheet.Title));
        writer.setCreator(QStringLiteral("ORVEL planner"));
        if (!PaintSheet(writer, sheet)) return {};
    }
    buffer.close();
    return bytes;
}

}  // namespace ui
