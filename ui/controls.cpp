/*
 * Wraps Qt widgets, a timer and message boxes so that their events reach plain std::function
 * members, which may be left empty. The constructors connect Qt's signals to lambdas that look the
 * handler up at each event, so handlers can be set or replaced at any time. Message boxes take
 * their parent from DialogParent and run through ExecAbove, which puts them over a window that
 * stays on top.
 */
#include "ui/controls.h"

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>

#include "ui/file_dialogs.h"

namespace ui {

SpinEdit::SpinEdit(QWidget* parent, int minValue, int maxValue, int value) : QSpinBox(parent)
{
    // The range has to come before the value: QSpinBox starts with 0..99, which would turn a year
    // such as 2010 into 99. Both precede the connection, so construction raises no event.
    setRange(minValue, maxValue);
    setValue(value);
    lineEdit()->setReadOnly(true);
    setKeyboardTracking(false);
    connect(this, &QSpinBox::valueChanged, this, [this](int) {
        if (OnChange)
            OnChange();
    });
}

Edit::Edit(QWidget* parent, const QString& text) : QLineEdit(text, parent)
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString&) {
        if (OnChange)
            OnChange();
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (OnReturn)
            OnReturn();
    });
}

void Edit::SetText(const std::string& t)
{
    const QString next = QString::fromStdString(t);
    // setText would move the cursor and drop the selection even for an equal text.
    if (next == text())
        return;
    setText(next);
}

void Edit::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class finishes with the mouse first, so a handler that calls SelectAll has the last
    // word on the selection.
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
}

Label::Label(QWidget* parent, const QString& caption) : QLabel(caption, parent)
{
    SetFontColor(Qt::black);
    adjustSize();
}

void Label::SetCaption(const std::string& caption)
{
    setText(QString::fromStdString(caption));
    adjustSize();
}

void Label::SetFontColor(const QColor& color)
{
    // Kept apart from the palette so that FontColor returns exactly the colour set.
    fontColor_ = color;
    // The disabled group keeps the style's grey.
    QPalette p = palette();
    p.setColor(QPalette::Active, QPalette::WindowText, color);
    p.setColor(QPalette::Inactive, QPalette::WindowText, color);
    setPalette(p);
}

CheckBox::CheckBox(QWidget* parent, const QString& caption) : QCheckBox(caption, parent)
{
    // clicked, unlike toggled, is not emitted when the program calls setChecked, so only the
    // user's action arrives here.
    connect(this, &QCheckBox::clicked, this, [this](bool) {
        if (OnClick)
            OnClick();
    });
}

Timer::Timer(int interval) : interval_(interval)
{
    timer_.setSingleShot(false);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
}

void Timer::SetEnabled(bool enabled)
{
    // Enabling a timer that already runs does not restart its interval; to do that it must be
    // disabled first.
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    Restart();
}

void Timer::SetInterval(int interval)
{
    if (interval == interval_)
        return;
    interval_ = interval;
    Restart();
}

void Timer::Restart()
{
    timer_.stop();
    // An interval of 0 or less leaves the timer stopped although Enabled() still says true; QTimer
    // would take 0 as "fire whenever the event loop is idle".
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
}

void Timer::Fire()
{
    // Does nothing while disabled, also when called directly.
    if (enabled_ && OnTimer)
        OnTimer();
}

QWidget* QtMessageBoxes::BoxParent()
{
    return DialogParent();
}

void QtMessageBoxes::ShowBox(QMessageBox::Icon icon, const QString& caption,
                             const std::string& text)
{
    QMessageBox box(icon, caption, QString::fromStdString(text), QMessageBox::Ok, BoxParent());
    ExecAbove(box);
}

std::optional<std::string> QtMessageBoxes::ShowErrorAndChooseFolder(const std::string& caption,
                                                                    const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok, BoxParent());
    QPushButton* choose =
        box.addButton(QStringLiteral("Choose folder\u2026"), QMessageBox::ActionRole);
    // Return therefore opens the folder choice instead of closing the box.
    box.setDefaultButton(choose);
    ExecAbove(box);
    // Closing the box or pressing OK both end here without a folder.
    if (box.clickedButton() != choose) return std::nullopt;
    std::string folder = ChooseFolder(QStringLiteral("Folder of the restriction files"), {});
    // ChooseFolder reports a cancelled dialog as an empty string.
    if (folder.empty()) return std::nullopt;
    return folder;
}

void QtMessageBoxes::ShowMessage(const std::string& text)
{
    ShowBox(QMessageBox::Information, QApplication::applicationName(), text);
}

void QtMessageBoxes::ShowError(const std::string& caption, const std::string& text)
{
    ShowBox(QMessageBox::Critical, QString::fromStdString(caption), text);
}

}  // namespace ui
