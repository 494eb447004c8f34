/*
 * Stores each drawing call as a CanvasOp in Ops instead of painting it. The setters keep the
 * current pen and brush as well as recording themselves, and the drawing calls copy that state
 * into their own entry. A test can therefore check one line or text without replaying the setters
 * before it.
 */
#include "drawing/recording_canvas.h"

namespace drawing {

namespace {

CanvasOp Op(OpKind kind, Color rgb, PenPoint from = {}, PenPoint to = {})
{
    // Fields not passed in keep the defaults of CanvasOp; callers fill in those that their kind
    // needs.
    CanvasOp op;
    op.Kind = kind;
    op.Rgb = rgb;
    op.From = from;
    op.To = to;
    return op;
}

}  // namespace

void RecordingCanvas::SetPenWidth(int width)
{
    penWidth_ = width;
    CanvasOp op = Op(OpKind::PenWidth, pen_);
    op.Width = width;
    Ops.push_back(op);
}

void RecordingCanvas::SetPenColor(Color color)
{
    pen_ = color;
    Ops.push_back(Op(OpKind::PenColor, color));
}

void RecordingCanvas::SetPenStyle(PenStyle style)
{
    penStyle_ = style;
    CanvasOp op = Op(OpKind::PenStyle, pen_);
    op.Style = style;
    Ops.push_back(op);
}

void RecordingCanvas::SetBrushColor(Color color)
{
    brush_ = color;
    Ops.push_back(Op(OpKind::BrushColor, color));
}

void RecordingCanvas::FillRect(int left, int top, int right, int bottom)
{
    Ops.push_back(Op(OpKind::FillRect, brush_, {left, top}, {right, bottom}));
}

int RecordingCanvas::TextWidth(const std::string& text)
{
    // size() counts bytes, so a character that UTF-8 stores in three bytes, such as a long dash,
    // is three charWidth_ wide here.
    return charWidth_ * static_cast<int>(text.size());
}

int RecordingCanvas::TextHeight(const std::string&) { return textHeight_; }

void RecordingCanvas::DrawLine(PenPoint from, PenPoint to)
{
    CanvasOp op = Op(OpKind::Line, pen_, from, to);
    op.Width = penWidth_;
    op.Style = penStyle_;
    Ops.push_back(op);
}

void RecordingCanvas::DrawPolyline(const std::vector<PenPoint>& points)
{
    // Needs at least one point, as front() and back() are read unconditionally.
    CanvasOp op = Op(OpKind::Polyline, pen_, points.front(), points.back());
    op.Width = penWidth_;
    op.Style = penStyle_;
    op.Points = points;
    Ops.push_back(op);
}

void RecordingCanvas::DrawText(int x, int y, const std::string& text)
{
    CanvasOp op = Op(OpKind::Text, brush_, {x, y});
    // Font colour and box opacity have no setter recorded here; they are read from the base class
    // when the text is drawn.
    op.FontRgb = FontColor();
    op.Opaque = TextBoxOpaque();
    op.Text = text;
    Ops.push_back(op);
}

std::vector<CanvasOp> RecordingCanvas::OfKind(OpKind kind) const
{
    // Returns copies, so the result stays valid when more operations are recorded.
    std::vector<CanvasOp> ops;
    for (const CanvasOp& op : Ops)
        if (op.Kind == kind) ops.push_back(op);
    return ops;
}

std::vector<CanvasOp> RecordingCanvas::Lines() const { return OfKind(OpKind::Line); }

std::vector<CanvasOp> RecordingCanvas::Polylines() const { return OfKind(OpKind::Polyline); }

std::vector<CanvasOp> RecordingCanvas::FilledRects() const { return OfKind(OpKind::FillRect); }

std::vector<CanvasOp> RecordingCanvas::Texts() const { return OfKind(OpKind::Text); }

}  // namespace drawing
