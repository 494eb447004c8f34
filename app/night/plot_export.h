// The plot window's picture written to image files, painted exactly as the window paints it.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "drawing/paint.h"

class QGuiApplication;
class QPainter;

namespace night {

// Text needs a GUI application. Creates one on Qt's offscreen platform (unless the platform is
// chosen through QT_QPA_PLATFORM) when the process has none, and ends it when destroyed; Qt's
// non-fatal notes are kept off standard error meanwhile.
class GuiApplicationScope {
public:
    GuiApplicationScope();
    ~GuiApplicationScope();
    GuiApplicationScope(const GuiApplicationScope&) = delete;
    GuiApplicationScope& operator=(const GuiApplicationScope&) = delete;

private:
    std::unique_ptr<QGuiApplication> application_;
    QtMessageHandler previousHandler_ = nullptr;
};


// Writes an image's bytes into a file through the atomic writer: a failed write leaves the
// previous file as it was. On failure: cannot write the PNG file "x.png": Permission denied.
std::optional<std::string> WriteImageFile(const char* kind, const std::string& file,
                                          const QByteArray& bytes);

// A picture of width x height pixels painted by `paint` into a PNG (`what` names it when the
// image cannot be made) or an SVG file with that title, through WriteImageFile.
using PaintPicture = std::function<void(QPainter&)>;
std::optional<std::string> SavePaintedPng(int width, int height, const PaintPicture& paint,
                                          const std::string& file, const std::string& what);
std::optional<std::string> SavePaintedSvg(int width, int height, const PaintPicture& paint,
                                          const std::string& file, const std::string& title);

// Paints the picture into a PNG or SVG file of the paint box's size, or with a title line above
// it, taller by the title's band. Returns the captions the paint wrote, and on failure a message
// naming the file and the system's reason
// (cannot write the PNG file "/dev/full": No space left on device).
struct ExportResult {
    planning::AccessibilityCaptions Captions;
    std::optional<std::string> Error;
};
ExportResult SavePng(const drawing::PlotPicture& picture, const std::string& file,
                     const std::optional<std::string>& title = std::nullopt);
ExportResult SaveSvg(const drawing::PlotPicture& picture, const std::string& file,
                     const std::optional<std::string>& title = std::nullopt);

}  // namespace night
