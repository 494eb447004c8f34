#include "ui/w_pointingsplot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>

#include <utility>

#include "astro/horizon.h"
#include "ui/w_orvel_pointing.h"
#include "ui/qt_canvas.h"

PaintBox::PaintBox(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::paintEvent(QPaintEvent*)
{
    if (!OnPaint)
        return;
    QPainter painter(this);
    OnPaint(painter);
}

void PaintBox::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove) {
        const QPoint p = event->position().toPoint();
        OnMouseMove(p.x(), p.y());
    }
}

Tw_pointingsplot::Tw_pointingsplot(Tw_orvel_pointing* mainWindow, planning::MessageBoxes& messages,
                                   std::filesystem::path directory, std::string applicationTitle)
    : QWidget(mainWindow, Qt::Window | Qt::WindowStaysOnTopHint),
      w_orvel_pointing(mainWindow),
      messages_(messages),
      directory_(std::move(directory)),
      applicationTitle_(std::move(applicationTitle))
{
    setWindowTitle(QStringLiteral("ORVEL Pointings"));
    setFont(ui::DesignFont(11));
    // Narrower windows would leave no plot rectangle (its 16-bit width would wrap).
    setMinimumWidth(drawing::MinimumOuterWidth - 2 * BorderWidth);

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->move(Layout.BevelLeft, Layout.BevelTop);

    pointingscanvas = new PaintBox(this);
    pointingscanvas->setFont(ui::DesignFont(11));
    pointingscanvas->OnPaint = [this](QPainter& painter) {
        ui::QtCanvas canvas(painter, pointingscanvas->font());
        pointingscanvasPaint(canvas);
    };
    pointingscanvas->OnMouseMove = [this](int x, int y) { pointingscanvasMouseMove(x, y); };

    kursorHAlbl = new ui::Label(this, QStringLiteral("HA [deg] ="));
    kursorDecLbl = new ui::Label(this, QStringLiteral("Dec [deg] ="));
    kursorAlbl = new ui::Label(this, QStringLiteral("A [deg] ="));
    kursorhLbl = new ui::Label(this, QStringLiteral("h [deg] ="));

    FormCreate();
}

void Tw_pointingsplot::FormCreate()
{
    SiteLongitudeWest = astro::SiteLongitudeWest;
    SiteLatitude = astro::SiteLatitude;
    if (const auto error = planning::LoadRestrictionTables(directory_, RestrictionTables))
        messages_.ShowError(applicationTitle_, *error + ".");
}

void Tw_pointingsplot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous() && !shown_) {
        shown_ = true;
        FormShow();
        // The window is laid out after FormShow and before its first paint.
        FormResize();
    }
}

void Tw_pointingsplot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (shown_)
        FormResize();
}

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
    AltitudeCircles = drawing::ComputeAltitudeCircles(SiteLatitude);
    InvalidateCanvas();
}

void Tw_pointingsplot::pointingscanvasMouseMove(int x, int y)
{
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
}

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
    picture.TargetPlotted = main.PltObjChkbox->isEnabled() && main.PltObjChkbox->isChecked() &&
                            main.TargetValid;
    picture.Target.TargetRa = main.TargetRa;
    picture.Target.TargetDec = main.TargetDec;
    picture.Target.NightStartJd = main.NightStartJd;
    picture.Target.NightEndJd = main.NightEndJd;
    picture.Target.SiteLongitudeWest = SiteLongitudeWest;
    return picture;
}

void Tw_pointingsplot::pointingscanvasPaint(drawing::Canvas& canvas)
{
    const planning::AccessibilityCaptions captions = drawing::PaintPlot(canvas, Picture());
    Tw_orvel_pointing& main = *w_orvel_pointing;
    main.ObjRevInHourlbl->SetCaption(captions.ReverseIn);
    main.ObjRevOutHourlbl->SetCaption(captions.ReverseOut);
    main.ObjMainInHourlbl->SetCaption(captions.MainIn);
    main.ObjMainOutHourlbl->SetCaption(captions.MainOut);
    main.ShowReach(RestrictionTables, SiteLongitudeWest, SiteLatitude);
}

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
    pointingscanvas->update();
}

void Tw_pointingsplot::PlaceOuter(int left, int top, int width, int height)
{
    // The frame's extra size is known once the native window exists (on some window systems
    // only after it was first mapped; until then it counts as zero).
    if (!testAttribute(Qt::WA_WState_Created))
        create();
    const QSize frameExtra = frameGeometry().size() - geometry().size();
    move(left, top);
    resize(std::max(width - frameExtra.width(), minimumWidth()),
           std::max(height - frameExtra.height(), 1));
}
