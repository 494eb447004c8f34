// Pictures painted through a QPainter written to PNG and SVG files, through the atomic writer: a
// failed write leaves the previous file as it was. Shared by the command-line tool's images and
// the windows' "Save picture…".
#pragma once

#include <QByteArray>

#include <functional>
#include <optional>
#include <string>

class QPainter;

namespace ui {

// Writes an image's bytes into a file through the atomic writer. On failure:
// cannot write the PNG file "x.png": Permission denied.
std::optional<std::string> WriteImageFile(const char* kind, const std::string& file,
                                          const QByteArray& bytes);

// A picture of width x height pixels painted by `paint` into a PNG (`what` names it when the
// image cannot be made: "cannot make a chart image of that size") or an SVG file with that
// title, through WriteImageFile. The SVG's user unit is one pixel.
using PaintPicture = std::function<void(QPainter&)>;
std::optional<std::string> SavePaintedPng(int width, int height, const PaintPicture& paint,
                                          const std::string& file, const std::string& what);
std::optional<std::string> SavePaintedSvg(int width, int height, const PaintPicture& paint,
                                          const std::string& file, const std::string& title);

}  // namespace ui
