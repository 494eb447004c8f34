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
