// "Save picture…" in a widget's context menu: the picture the widget paints on screen, painted
// again through the same paint function into a PNG or an SVG file, at the widget's size or at a
// size chosen in a small dialog, and written through the atomic writer.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "text/messages.h"

class QAction;
class QPainter;
class QWidget;

namespace ui {

// The bounds of a chosen width and height, in pixels.
inline constexpr int MinPictureSide = 100;
inline constexpr int MaxPictureSide = 10000;

// What a widget's picture is.
struct PictureSource {
    // The picture's size on screen.
    std::function<QSize()> ScreenSize;
    // The size the picture takes when asked for `wanted` (already within the bounds): a picture
    // whose height follows its width gives its own height. Empty: any size as asked.
    std::function<QSize(QSize wanted)> Fit;
    // Paints the picture of that size; the painter's device is exactly that size.
    std::function<void(QPainter& painter, QSize size)> Paint;
    // The SVG file's title.
    std::function<std::string()> Title;
    // The file name the save dialog suggests, without its extension ("night-chart").
    std::string FileStem;
};

enum class PictureFormat { Png, Svg };

// The file to write and its format: a name ending in .png or .svg (any case) decides by itself;
// any other name takes the chosen filter's format (SVG when the filter names *.svg, else PNG)
// and its extension.
struct PictureFile {
    std::string Path;
    PictureFormat Format = PictureFormat::Png;
};
PictureFile PictureFileFor(const std::string& chosen, const QString& filter);

// The file dialog's filters, PNG first.
extern const char* const PictureFilters;

// Adds "Save picture…" to the widget's context menu (right click). The dialogs are members so
// that tests can answer them; the real ones open above the plot window.
class PictureSave : public QObject {
public:
    // `messages` may be set later (Messages); until then an error goes nowhere.
    PictureSave(QWidget* widget, PictureSource source,
                planning::MessageBoxes* messages = nullptr);

    // The file chosen (empty: cancelled) and the filter chosen with it, for the suggested file.
    struct ChosenFile {
        std::string Path;
        QString Filter;
    };
    std::function<ChosenFile(const std::filesystem::path& suggested)> ChooseFile;
    // The size to paint: the picture's screen size is offered; none: cancelled.
    std::function<std::optional<QSize>(QSize screen)> ChooseSize;
    // The folder the file dialog opens in.
    std::function<std::filesystem::path()> StartFolder;
    planning::MessageBoxes* Messages;

    // The context menu's entry.
    QAction* Action;

    // The menu entry's work: the file, the size, then the picture written. False when
    // cancelled or not written (the error shown).
    bool Save();
    // Writes the picture at that size (bounded and fitted) into the file; the error naming the
    // file, or none.
    std::optional<std::string> SaveTo(const PictureFile& file, QSize size) const;

    // The size a chosen size becomes: within the bounds, then fitted to the picture.
    QSize Fitted(QSize wanted) const;

private:
    QWidget* widget_;
    PictureSource source_;
};

// The real size dialog: width and height spin boxes within the bounds, starting at `screen`;
// with `fit`, the height follows the width as the picture's does. None when cancelled.
std::optional<QSize> ChoosePictureSize(QSize screen, const std::function<QSize(QSize)>& fit);

}  // namespace ui
