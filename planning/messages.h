// The program's message boxes, injected so that tests and the command-line tool record them
// instead of blocking on a dialog.
#pragma once

#include <string>
#include <vector>

#include "astro/caltime.h"

namespace planning {

class MessageBoxes : public astro::MessageSink {
public:
    // A modal information box with an OK button (the refusal of a year).
    void ShowMessage(const std::string& text) override = 0;
    // A modal error box with the error icon (a restriction file that cannot be read).
    virtual void ShowError(const std::string& caption, const std::string& text) = 0;
};

// Keeps every message in order; for tests and the headless tool.
class RecordingMessageBoxes : public MessageBoxes {
public:
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    void ShowError(const std::string& /*caption*/, const std::string& text) override
    {
        Messages.push_back(text);
    }
    std::vector<std::string> Messages;
};

}  // namespace planning
