#include "drawing/recording_canvas.h"

namespace drawing {

namespace {

CanvasOp Op(OpKind kind, Color rgb, PenPoint from = {}, PenPoint to = {})
{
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
    return charWidth_ * static_cast<int>(text.size());
}

int RecordingCanvas::TextHeight(const std::string&) { return textHeight_; }

void RecordingCanvas::DrawLine(PenPoint from, PenPoint to)
{
    CanvasOp op = Op(OpKind::Line, pen_, from, to);
    op.Width = penWidth_;
    Ops.push_back(op);
}

void RecordingCanvas::DrawText(int x, int y, const std::string& text)
{
    CanvasOp op = Op(OpKind::Text, brush_, {x, y});
    op.FontRgb = FontColor();
    op.Opaque = TextBoxOpaque();
    op.Text = text;
    Ops.push_back(op);
}

std::vector<CanvasOp> RecordingCanvas::Lines() const
{
    std::vector<CanvasOp> lines;
    for (const CanvasOp& op : Ops)
        if (op.Kind == OpKind::Line) lines.push_back(op);
    return lines;
}

std::vector<CanvasOp> RecordingCanvas::Texts() const
{
    std::vector<CanvasOp> texts;
    for (const CanvasOp& op : Ops)
        if (op.Kind == OpKind::Text) texts.push_back(op);
    return texts;
}

}  // namespace drawing
