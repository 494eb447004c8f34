/*
 * Shows the sky plot in a window of its own, keeps its cursor readout and legend in place, and
 * feeds results back to the main window's labels. The constructor builds the widgets and loads the
 * restriction tables; the first show then sets margins and captions and computes the layout, in
 * that order. From there on a resize recomputes the shared Layout, which painting, mouse readout
 * and picture saving read. Painting has a side effect: the captions it yields are written to the
 * main window, so a repaint of the plot also renews those labels.
 */
#include "ui/w_pointingsplot.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QShowEvent>

#include <algorithm>
#include <utility>

#include "astro/horizon.h"
#include "drawing/readout.h"
#include "ui/w_orvel_pointing.h"
#include "platform/qt_canvas.h"

namespace {

// The additions to the readout stand in a third column, at the design's column pitch.
constexpr int ReadoutColumnPitch = 100;
// Legend: square colour swatches, the gap to their names, the inset from the paint box's right.
constexpr int SwatchSize = 10;
constexpr int SwatchGap = 4;
constexpr int LegendRightInset = 2;
// Pixels kept free under the readout's second row.
constexpr int ReadoutBottomGap = 4;

QFrame* MakeSwatch(QWidget* parent, drawing::Color color)
{
    auto* swatch = new QFrame(parent);
    swatch->setFixedSize(SwatchSize, SwatchSize);
    // A child widget paints no background of its own by default; without this the palette colour
    // set below would not show.
    swatch->setAutoFillBackground(true);
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, QColor(color.Red, color.Green, color.Blue));
    swatch->setPalette(palette);
    return swatch;
}

}  // namespace

PaintBox::PaintBox(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the readout would
    // not follow a free cursor.
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so OnPaint has to cover the whole box
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent*)
{
    // Calling an empty std::function throws, so each of the three handlers is tested before use.
    if (!OnPaint)
        return;
    QPainter painter(this);
    OnPaint(painter);
}

void PaintBox::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (OnMouseLeave)
        OnMouseLeave();
}

void PaintBox::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove) {
        const QPoint p = event->position().toPoint();
        OnMouseMove(p.x(), p.y());
    }
}

// The Qt::Window flag keeps this a top-level window although it has a parent; the parent still
// deletes it. The message boxes are held by reference and must outlive the window.
Tw_pointingsplot::Tw_pointingsplot(Tw_orvel_pointing* mainWindow, planning::MessageBoxes& messages,
                                   planning::RestrictionPlaces places,
                                   std::string applicationTitle)
    : QWidget(mainWindow, Qt::Window | Qt::WindowStaysOnTopHint),
      w_orvel_pointing(mainWindow),
      messages_(messages),
      places_(std::move(places)),
      applicationTitle_(std::move(applicationTitle))
{
    setWindowTitle(QStringLiteral("ORVEL Pointings"));
    setFont(ui::DesignFont(11));
    // Narrower windows would crowd the axis labels into each other (and, narrower still, leave
    // no plot rectangle, its 16-bit width wrapping).
    setMinimumWidth(drawing::MinimumOuterWidth - 2 * BorderWidth);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->move(Layout.BevelLeft, Layout.BevelTop);

    // Created after Bevel1, so it stacks above that frame, which surrounds it, and receives the
    // mouse moves.
    pointingscanvas = new PaintBox(this);
    pointingscanvas->setFont(ui::DesignFont(11));
    pointingscanvas->OnPaint = [this](QPainter& painter) {
        ui::QtCanvas canvas(painter, pointingscanvas->font());
        pointingscanvasPaint(canvas);
    };
    pointingscanvas->OnMouseMove = [this](int x, int y) { pointingscanvasMouseMove(x, y); };
    pointingscanvas->OnMouseLeave = [this] { pointingscanvasMouseLeave(); };
    ui::PictureSource source;
    source.ScreenSize = [this] { return pointingscanvas->size(); };
    source.Fit = [this](QSize wanted) {
        // The width decides the layout and the layout the height; no narrower than the window
        // can be, where the axis labels would run into each other.
        const drawing::PlotLayout layout = LayoutForWidth(
            std::max(wanted.width(), drawing::MinimumOuterWidth - PaintBoxFrameWidth()));
        return QSize(layout.PaintBoxWidth, layout.PaintBoxHeight);
    };
    // Goes straight to PaintPlot and drops the captions it returns, so saving a picture leaves the
    // main window's labels alone. At the paint box's current size the live Layout is reused; any
    // other size gets a layout computed from its width.
    source.Paint = [this](QPainter& painter, QSize size) {
        drawing::PlotPicture picture = Picture();
        const drawing::PlotLayout layout = size == pointingscanvas->size()
                                               ? Layout
                                               : LayoutForWidth(size.width());
        // Replaces the pointer to the window's Layout with one to a local, which is valid only
        // until this call ends.
        picture.Layout = &layout;
        ui::QtCanvas canvas(painter, pointingscanvas->font());
        drawing::PaintPlot(canvas, picture);
    };
    source.Title = [] { return std::string("ORVEL Pointings"); };
    source.FileStem = "pointings";
    SavePicture = new ui::PictureSave(pointingscanvas, std::move(source), &messages_);

    // The labels must exist before the minimum height is set below, since ReadoutHeightFor reads
    // the height of kursorDecLbl.
    kursorHAlbl = new ui::Label(this, QStringLiteral("HA [deg] ="));
    kursorDecLbl = new ui::Label(this, QStringLiteral("Dec [deg] ="));
    kursorAlbl = new ui::Label(this, QStringLiteral("A [deg] ="));
    kursorhLbl = new ui::Label(this, QStringLiteral("h [deg] ="));
    CursorHoursLbl = new ui::Label(this, QString::fromUtf8(drawing::HaHoursCaption));
    CursorRegionLbl = new ui::Label(this, QString::fromUtf8(drawing::RegionCaption));
    MainLegendSwatch = MakeSwatch(this, drawing::clPurple);
    MainLegendLbl = new ui::Label(this, QStringLiteral("main region"));
    ReverseLegendSwatch = MakeSwatch(this, drawing::clTeal);
    ReverseLegendLbl = new ui::Label(this, QStringLiteral("reverse region"));
    // Tall enough for the readout under the paint box at the minimum width, before the first
    // layout; each layout raises it to what its width needs.
    drawing::PlotLayout narrowest;
    narrowest.SetMargins();
    drawing::ComputeLayout(narrowest, drawing::MinimumOuterWidth);
    setMinimumHeight(ReadoutHeightFor(narrowest));

    // Comes last because it may open message boxes. It also reads the main window's settings, so
    // those must be ready before this window is constructed.
    FormCreate();
}

// With the second row at 500, a label 14 high and the gap of 4, the window needs 500 + 14 + 4 =
// 518 pixels.
int Tw_pointingsplot::ReadoutHeightFor(const drawing::PlotLayout& layout) const
{
    return layout.DecLabelTop + kursorDecLbl->height() + ReadoutBottomGap;
}

void Tw_pointingsplot::FormCreate()
{
    SiteLongitudeWest = astro::SiteLongitudeWest;
    SiteLatitude = astro::SiteLatitude;
    LoadRestrictions();
}

// Works on a copy of places_, so clearing Dir after a choice does not change what the window was
// given. The loop searches again after each choice, and ends when a folder is found or the user
// declines.
void Tw_pointingsplot::LoadRestrictions()
{
    QSettings& settings = w_orvel_pointing->Settings();
    planning::RestrictionPlaces places = places_;
    // A key that was never stored reads as an empty string.
    places.Chosen = settings.value(RestrictionFolderKey).toString().toStdString();
    std::optional<std::filesystem::path> folder;
    bool chosenNow = false;
    for (;;) {
        const std::vector<planning::RestrictionFolder> folders =
            planning::RestrictionFolders(places);
        folder = planning::FindRestrictionFolder(folders);
        if (folder) break;
        // Until a folder is chosen the planner runs on without the regions.
        const std::optional<std::string> chosen = messages_.ShowErrorAndChooseFolder(
            applicationTitle_, planning::NoRestrictionFolderMessage(folders) +
                                   "\n\nChoose the folder that holds both files.");
        if (!chosen) break;
        places.Dir.clear();  // the choice replaces a --dir that held nothing
        places.Chosen = *chosen;
        chosenNow = true;
    }
    // Emptied before the early return, so a search without result leaves no rows or folder from an
    // earlier load.
    for (planning::RestrictionTable& table : RestrictionTables) table.clear();
    RestrictionFolder.clear();
    if (!folder) return;
    RestrictionFolder = *folder;
    // Stored only when the user chose in this call, and only once the search has succeeded. The
    // files are read afterwards, so a reading error does not undo the remembered folder.
    if (chosenNow)
        settings.setValue(RestrictionFolderKey, QString::fromStdString(folder->string()));
    std::vector<std::string> warnings;
    const auto error = planning::LoadRestrictionTables(planning::FolderToRead(*folder, places),
                                                       RestrictionTables, warnings);
    for (const std::string& warning : warnings) messages_.ShowError(applicationTitle_, warning);
    if (error) messages_.ShowError(applicationTitle_, *error);
}

// Spontaneous events come from the window system, for example on restoring a minimized window. The
// setup runs once, on the first show the program asks for.
void Tw_pointingsplot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    w_orvel_pointing->PlotWindowBtn->setChecked(true);
    if (!event->spontaneous() && !shown_) {
        // Set before the layout, because FormResize may raise the minimum height and so cause a
        // resize, which resizeEvent would otherwise ignore.
        shown_ = true;
        FormShow();
        // The window is laid out after FormShow and before its first paint.
        FormResize();
    }
}

// Minimizing arrives as a spontaneous hide, so the button stays checked then.
void Tw_pointingsplot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Closed by its title bar's button, or hidden with the main window's toggle.
    if (!event->spontaneous()) w_orvel_pointing->PlotWindowBtn->setChecked(false);
}

void Tw_pointingsplot::KeepOuterMinimum()
{
    const int frame = frameGeometry().width() - geometry().width();
    // Zero means no frame, or one not known yet. From 8 pixels upwards the minimum set in the
    // constructor already suffices.
    if (frame <= 0 || frame >= 2 * BorderWidth) return;
    // A frame of 2 gives a client minimum of MinimumOuterWidth - 2, against the constructor's
    // MinimumOuterWidth - 8.
    const int least = drawing::MinimumOuterWidth - frame;
    // The minimum is only ever raised. The resize this may cause comes back here, finds the
    // minimum reached and stops.
    if (minimumWidth() < least) setMinimumWidth(least);
}

void Tw_pointingsplot::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The frame can become known without a change of client size, so moves are checked as well as
    // resizes.
    KeepOuterMinimum();
}

void Tw_pointingsplot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    KeepOuterMinimum();
    // Before the first show the margins are not set yet, so earlier resizes are left to the layout
    // done in showEvent.
    if (shown_)
        FormResize();
}

// Has to run before the first FormResize, which lays out with the margins set here. The three
// captions stay empty until then.
void Tw_pointingsplot::FormShow()
{
    Layout.SetMargins();
    HaAxisCaption = drawing::HaAxisCaptionText;
    DecAxisCaption = drawing::DecAxisCaptionText;
    DecUnitCaption = drawing::DecUnitCaptionText;
    w_orvel_pointing->ObsLongLbl->SetCaption(drawing::SiteLongitudeCaption(SiteLongitudeWest));
    w_orvel_pointing->ObsLatLbl->SetCaption(drawing::SiteLatitudeCaption(SiteLatitude));
    InvalidateCanvas();
}

void Tw_pointingsplot::FormResize()
{
    ComputeLayout();
}

// Brings everything that depends on the window's width up to date from one Layout, then asks for a
// repaint, so widgets, readout and picture agree on the same scales.
void Tw_pointingsplot::ComputeLayout()
{
    drawing::ComputeLayout(Layout, OuterWidth());
    pointingscanvas->setGeometry(Layout.PaintBoxLeft, Layout.PaintBoxTop, Layout.PaintBoxWidth,
                                 Layout.PaintBoxHeight);
    Bevel1->setGeometry(Layout.BevelLeft, Layout.BevelTop, Layout.BevelWidth, Layout.BevelHeight);
    kursorHAlbl->move(Layout.HaLabelLeft, Layout.HaLabelTop);
    kursorDecLbl->move(Layout.DecLabelLeft, Layout.DecLabelTop);
    kursorAlbl->move(Layout.AzLabelLeft, Layout.AzLabelTop);
    kursorhLbl->move(Layout.AltLabelLeft, Layout.AltLabelTop);
    CursorHoursLbl->move(Layout.AzLabelLeft + ReadoutColumnPitch, Layout.AzLabelTop);
    CursorRegionLbl->move(Layout.AltLabelLeft + ReadoutColumnPitch, Layout.AltLabelTop);
    // The names share a left edge; the longer one ends at the paint box's right edge.
    const int namesLeft = Layout.PaintBoxLeft + Layout.PaintBoxWidth - LegendRightInset -
                          std::max(MainLegendLbl->width(), ReverseLegendLbl->width());
    // With the paint box at 8, 600 wide, and a longest name of 80, the names start at 8 + 600 - 2
    // - 80 = 526 and the swatches at 526 - 4 - 10 = 512.
    const int swatchLeft = namesLeft - SwatchGap - SwatchSize;
    MainLegendLbl->move(namesLeft, Layout.HaLabelTop);
    ReverseLegendLbl->move(namesLeft, Layout.DecLabelTop);
    // Centres the swatch on its name: a label 16 high puts it (16 - 10) / 2 = 3 pixels below the
    // label's top.
    MainLegendSwatch->move(swatchLeft,
                           Layout.HaLabelTop + (MainLegendLbl->height() - SwatchSize) / 2);
    ReverseLegendSwatch->move(swatchLeft,
                              Layout.DecLabelTop + (ReverseLegendLbl->height() - SwatchSize) / 2);
    // The paint box grows taller with the width; the window keeps the readout's two rows in view.
    setMinimumHeight(ReadoutHeightFor(Layout));
    // Depends on the latitude alone, not on the width; it is filled here so that the circles are
    // there before the repaint.
    AltitudeCircles = drawing::ComputeAltitudeCircles(SiteLatitude);
    InvalidateCanvas();
}

void Tw_pointingsplot::pointingscanvasMouseMove(int x, int y)
{
    // Takes x and y in paint box pixels. The cross cursor is set on the window and the paint box
    // inherits it, having none of its own.
    const drawing::CursorReadout readout = drawing::ReadCursor(Layout, x, y, SiteLatitude);
    if (readout.Inside)
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
    CursorX = readout.CursorX;
    CursorY = readout.CursorY;
    kursorHAlbl->SetCaption(readout.HaText);
    kursorDecLbl->SetCaption(readout.DecText);
    kursorAlbl->SetCaption(readout.AzimuthText);
    kursorhLbl->SetCaption(readout.AltitudeText);
    const drawing::ReadoutAdditions additions =
        drawing::ReadCursorAdditions(Layout, readout, RestrictionTables);
    CursorHoursLbl->SetCaption(additions.HaHoursText);
    CursorRegionLbl->SetCaption(additions.RegionText);
}

// Without this the last position's values and the cross cursor would remain after the mouse has
// gone.
void Tw_pointingsplot::pointingscanvasMouseLeave()
{
    // As a move to a point off the plot rectangle.
    pointingscanvasMouseMove(-999, -999);
}

// The result points at this window's Layout, circles and tables instead of copying them, so use it
// at once, before a new layout or load changes them.
drawing::PlotPicture Tw_pointingsplot::Picture() const
{
    drawing::PlotPicture picture;
    picture.Layout = &Layout;
    picture.HaAxisCaption = HaAxisCaption;
    picture.DecAxisCaption = DecAxisCaption;
    picture.DecUnitCaption = DecUnitCaption;
    picture.Circles = &AltitudeCircles;
    picture.Tables = &RestrictionTables;
    const Tw_orvel_pointing& main = *w_orvel_pointing;
    // A disabled check box keeps its check mark, so being enabled is tested separately.
    picture.TargetPlotted = main.PltObjChkbox->isEnabled() && main.PltObjChkbox->isChecked() &&
                            main.TargetValid;
    picture.Target = main.TonightTarget(SiteLongitudeWest);
    picture.TrackTimes = true;
    return picture;
}

// Starts from a copy of Layout to take over its margins; the layout on screen is not touched. The
// paint box's width is first turned into an outer width, which is what the computation expects.
drawing::PlotLayout Tw_pointingsplot::LayoutForWidth(int paintBoxWidth) const
{
    drawing::PlotLayout layout = Layout;
    drawing::ComputeLayout(layout, paintBoxWidth + PaintBoxFrameWidth());
    return layout;
}

int Tw_pointingsplot::PaintBoxFrameWidth()
{
    // The same at every width: the window's borders and the bevel around the paint box.
    drawing::PlotLayout layout;
    // Measured on a throwaway layout: if an outer width of 500 left a paint box of 480, the result
    // would be 20.
    drawing::ComputeLayout(layout, drawing::MinimumOuterWidth);
    return drawing::MinimumOuterWidth - layout.PaintBoxWidth;
}

// Runs from the paint box's paint event. A hidden window gets no such events, so the main window's
// labels are not renewed from here meanwhile.
void Tw_pointingsplot::pointingscanvasPaint(drawing::Canvas& canvas)
{
    const planning::AccessibilityCaptions captions = drawing::PaintPlot(canvas, Picture());
    Tw_orvel_pointing& main = *w_orvel_pointing;
    main.ObjRevInHourlbl->SetCaption(captions.ReverseIn);
    main.ObjRevOutHourlbl->SetCaption(captions.ReverseOut);
    main.ObjMainInHourlbl->SetCaption(captions.MainIn);
    main.ObjMainOutHourlbl->SetCaption(captions.MainOut);
    // Given the same tables and site as the plot, so both describe the same situation.
    main.ShowReach(RestrictionTables, SiteLongitudeWest, SiteLatitude);
}

// Needs the latitude only: an hour angle is already local to the site, so the longitude plays no
// part.
void Tw_pointingsplot::EquatorialToHorizontal(double ha, double dec, double& azimuth,
                                              double& altitude) const
{
    astro::EquatorialToHorizontal(SiteLatitude, ha, dec, azimuth, altitude);
}

void Tw_pointingsplot::HorizontalToEquatorial(double azimuth, double altitude, double& ha,
                                              double& dec) const
{
    astro::HorizontalToEquatorial(SiteLatitude, azimuth, altitude, ha, dec);
}

void Tw_pointingsplot::InvalidateCanvas()
{
    // Only schedules the paint; several requests before control returns to the event loop merge
    // into one.
    pointingscanvas->update();
}

void Tw_pointingsplot::PlaceOuter(int left, int top, int width, int height)
{
    // The frame's extra size is known once the native window exists (on some window systems
    // only after it was first mapped; until then it counts as zero).
    if (!testAttribute(Qt::WA_WState_Created))
        create();
    // An outer size of 800 by 600 with a frame adding 8 by 30 leaves a client area of 792 by 570.
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    // For a top-level window move() places the frame's corner while resize() sets the client size,
    // so only the size is corrected for the frame.
    move(left, top);
    resize(std::max(width - frameExtra.width(), minimumWidth()),
           std::max(height - frameExtra.height(), 1));
}
