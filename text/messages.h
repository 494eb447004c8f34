// The program's message boxes, injected so that tests and the command-line tool record them
// instead of blocking on a dialog.
#pragma once

#include <optional>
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
    // An error box that offers to choose a folder beside OK (the restriction files not found):
    // the folder chosen, or none when the box was closed or the choice cancelled.
    virtual std::optional<std::string> ShowErrorAndChooseFolder(const std::string& caption,
                                                                const std::string& text)
    {
        ShowError(caption, text);
        return std::nullopt;
    }
};

// Keeps every message in order; for tests and the headless tool.
class RecordingMessageBoxes : public MessageBoxes {
public:
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    void ShowError(const std::string& /*caption*/, const std::string& text) override
    {
        Messages.push_back(text);
    }
    // Folders given, in turn, when a box offers to choose one; none once they are used up.
    std::optional<std::string> ShowErrorAndChooseFolder(const std::string& caption,
                                                        const std::string& text) override
    {
        ShowError(caption, text);
        if (FolderAnswers.empty()) return std::nullopt;
        std::string folder = FolderAnswers.front();
        FolderAnswers.erase(FolderAnswers.begin());
        return folder;
    }
    std::vector<std::string> Messages;
    std::vector<std::string> FolderAnswers;
};

}  // namespace planning
