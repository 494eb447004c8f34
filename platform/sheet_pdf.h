// The night sheet on paper: a PDF file or a printer, A4 or Letter by the locale, one sheet page
// per device page, drawn through the QPainter canvas at 96 units an inch.
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QPageSize>
#include <QPagedPaintDevice>

#include "drawing/night_sheet.h"

namespace ui {

// The units of the sheet's pages: 96 an inch, the screen's pixels, so that the chart and its
// texts keep the proportions they have in the window.
inline constexpr int SheetDotsPerInch = 96;

// Letter where the locale's country prints on it (the United States, Canada, Mexico, Chile,
// Colombia, Venezuela, the Philippines), else A4.
QPageSize SheetPageSize(const QLocale& locale);

// Paints every page of the sheet onto the device, which must be set to SheetDotsPerInch (a
// PDF writer or a printer set so by the caller); false when painting cannot begin on it.
bool PaintSheet(QPagedPaintDevice& device, const drawing::NightSheet& sheet);

// The sheet as a PDF document's bytes, titled with the sheet's title; empty when it cannot be
// made.
QByteArray SheetPdf(const drawing::NightSheet& sheet, const QPageSize& size);

}  // namespace ui
