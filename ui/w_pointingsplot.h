// The plot window: the sky in hour angle and declination with the altitude circles, the
// restriction outlines, the target's track and the cursor readout.
#pragma once

#include <QFrame>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "ui/controls.h"
#include "ui/picture_save.h"
#include "text/messages.h"
#include "drawing/canvas.h"
#include "drawing/layout.h"
#include "drawing/paint.h"
#include "mount/restriction_folders.h"
#include "mount/restrictions.h"

class Tw_orvel_pointing;

// The paint box: an opaque widget whose painting and mouse moves the window handles.
class PaintBox : public QWidget {
public:
    explicit PaintBox(QWidget* parent);
    std::function<void(QPainter&)> OnPaint;
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void()> OnMouseLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

class Tw_pointingsplot : public QWidget {
public:
    // Created hidden, as the second window; the two restriction files are looked for in
    // `places` (--dir, else the folder chosen before, the working, user and installed folders).
    // Reading errors go to `messages`, captioned with `applicationTitle`; when no folder holds
    // the files, the box offers to choose one, which is remembered in the main window's
    // settings.
    Tw_pointingsplot(Tw_orvel_pointing* mainWindow, planning::MessageBoxes& messages,
                     planning::RestrictionPlaces places, std::string applicationTitle);

    // The settings key of the folder chosen for the restriction files.
    static constexpr const char* RestrictionFolderKey = "restrictionFolder";

    // The main window, reached directly as its single instance.
    Tw_orvel_pointing* w_orvel_pointing;

    // The site, in degrees (longitude positive west).
    double SiteLongitudeWest = 0;
    double SiteLatitude = 0;

    // MainRestrictions is RestrictionTables[0], ReverseRestrictions RestrictionTables[1].
    planning::RestrictionTableSet RestrictionTables;
    // The folder the tables were read from; empty when none held them.
    std::filesystem::path RestrictionFolder;
    planning::RestrictionTable& MainRestrictions()
    {
        return RestrictionTables[planning::MainTable];
    }
    planning::RestrictionTable& ReverseRestrictions()
    {
        return RestrictionTables[planning::ReverseTable];
    }

    // Margins, scales and placement; captions; the altitude circles; the cursor pixel.
    drawing::PlotLayout Layout;
    std::string HaAxisCaption, DecAxisCaption, DecUnitCaption;
    std::vector<drawing::AltitudeCircle> AltitudeCircles;
    int CursorX = -999, CursorY = -999;

    QFrame* Bevel1;
    PaintBox* pointingscanvas;
    // The paint box's context menu entry "Save picture…": the picture at the paint box's size,
    // or at another width, its height then following as the layout makes it.
    ui::PictureSave* SavePicture;
    ui::Label* kursorHAlbl;
    ui::Label* kursorDecLbl;
    ui::Label* kursorAlbl;
    ui::Label* kursorhLbl;
    // Beside the four: the hour angle in hours and minutes, and the regions holding the point.
    ui::Label* CursorHoursLbl;
    ui::Label* CursorRegionLbl;
    // The legend of the two outlines' colours, right-aligned under the paint box.
    QFrame* MainLegendSwatch;
    ui::Label* MainLegendLbl;
    QFrame* ReverseLegendSwatch;
    ui::Label* ReverseLegendLbl;

    // Handlers.
    void FormCreate();
    // Finds the restriction files' folder and reads the two tables (the creation's part).
    void LoadRestrictions();
    void FormShow();
    void FormResize();
    void ComputeLayout();
    void pointingscanvasMouseMove(int x, int y);
    // The mouse left the paint box: the readout shows its bare captions.
    void pointingscanvasMouseLeave();
    // Paints the picture on any canvas and writes the four accessibility labels of the main
    // window and its group "Reachable tonight".
    void pointingscanvasPaint(drawing::Canvas& canvas);

    // The site's transforms (degrees).
    void EquatorialToHorizontal(double ha, double dec, double& azimuth, double& altitude) const;
    void HorizontalToEquatorial(double azimuth, double altitude, double& ha, double& dec) const;

    // What the paint draws, from this window's fields and the main window's night and target.
    drawing::PlotPicture Picture() const;
    // The layout of a paint box `paintBoxWidth` pixels wide, with this window's margins.
    drawing::PlotLayout LayoutForWidth(int paintBoxWidth) const;
    // The outer width less the paint box's.
    static int PaintBoxFrameWidth();

    // Requests a repaint of the paint box.
    void InvalidateCanvas();

    // Places the window by its outer (frame) rectangle, as the classic window's Left, Top,
    // Width and Height did.
    void PlaceOuter(int left, int top, int width, int height);
    // The outer width the layout works from: the client width and the two 4-pixel borders of
    // the classic sizeable window.
    int OuterWidth() const { return width() + 2 * BorderWidth; }
    static constexpr int BorderWidth = 4;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Where the window system's frame is narrower than the classic window's two 4-pixel borders
    // (the frame is known once the window is mapped), the client's minimum grows so that the
    // outer width the window system reports is still at least MinimumOuterWidth. Without a
    // frame (offscreen) the classic borders are the model.
    void KeepOuterMinimum();
    // The window height that shows the readout's two rows under the paint box of a layout.
    int ReadoutHeightFor(const drawing::PlotLayout& layout) const;

    planning::MessageBoxes& messages_;
    planning::RestrictionPlaces places_;
    std::string applicationTitle_;
    bool shown_ = false;
};
