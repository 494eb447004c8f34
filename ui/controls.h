// The window controls of the planner, with the behaviour its handlers were written for:
// change events raised by the program's own sets (and none when the value stays), spin edits
// that clamp to their range, periodic timers that their handlers stop, labels whose font colour
// is read back, and message boxes that can be replaced in tests.
#pragma once

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>

#include "text/messages.h"

class QWidget;

namespace ui {

// A spin edit that cannot be typed into: only its buttons, arrow keys and the program change it.
// Every value is clamped to MinValue..MaxValue; OnChange runs for every change of the value,
// also for one the program makes, and not when a set leaves the value as it was.
class SpinEdit : public QSpinBox {
public:
    SpinEdit(QWidget* parent, int minValue, int maxValue, int value);
    int Value() const { return value(); }
    void SetValue(int v) { setValue(v); }
    std::function<void()> OnChange;
};

// A one-line edit. OnChange runs for every change of the text, also for one the program makes,
// and not when a set leaves the text as it was. OnClick runs when it is clicked, OnReturn when
// Return or Enter is pressed in it.
class Edit : public QLineEdit {
public:
    Edit(QWidget* parent, const QString& text);
    std::string Text() const { return text().toStdString(); }
    void SetText(const std::string& t);
    void SelectAll() { selectAll(); }
    std::function<void()> OnChange;
    std::function<void()> OnClick;
    std::function<void()> OnReturn;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A label whose caption and font colour the program sets and reads back. It sizes itself to
// its caption, so a longer text is never cut off. Disabled, it shows greyed in any colour.
class Label : public QLabel {
public:
    Label(QWidget* parent, const QString& caption);
    std::string Caption() const { return text().toStdString(); }
    void SetCaption(const std::string& caption);
    QColor FontColor() const { return fontColor_; }
    void SetFontColor(const QColor& color);

private:
    QColor fontColor_{Qt::black};
};

// A check box; OnClick runs when the user toggles it.
class CheckBox : public QCheckBox {
public:
    CheckBox(QWidget* parent, const QString& caption);
    std::function<void()> OnClick;
};

// A periodic timer with an interval in milliseconds: it fires every interval while enabled, so
// a one-shot handler disables it first. Changing the interval of an enabled timer, or enabling
// it again, starts the interval anew. Fire() delivers one expiry at once, as the message loop
// would, so tests drive the timers without waiting.
class Timer {
public:
    explicit Timer(int interval);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int interval);
    void Fire();
    std::function<void()> OnTimer;

private:
    void Restart();
    QTimer timer_;
    bool enabled_ = false;
    int interval_;
};

// Modal message boxes with the application's title as the error box's caption. A box belongs
// to a visible window that stays on top (the plot window), else to the active window, and
// stays on top itself: it never opens hidden behind the plot.
class QtMessageBoxes : public planning::MessageBoxes {
public:
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& caption, const std::string& text) override;
    // The error box with "Choose folder…" beside OK, which opens a folder dialog.
    std::optional<std::string> ShowErrorAndChooseFolder(const std::string& caption,
                                                        const std::string& text) override;

    static QWidget* BoxParent();

private:
    static void ShowBox(QMessageBox::Icon icon, const QString& caption, const std::string& text);
};

}  // namespace ui
