// orvel_night: the planner without windows. Prints what the main window shows for an evening
// and a target, renders the plot window's picture to a file, or plans a list of targets over
// several evenings. See `orvel_night --help`. The build asks it for its manual page and its
// bash completion (--manual-page, --bash-completion, given alone), both made from the option
// tables.
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "app/night/manual.h"
#include "app/night/run.h"

int main(int argc, char* argv[])
{
    // With standard output closed, the first file the tool opens would take its descriptor and
    // receive the report. A descriptor open for reading only holds the place instead, so that
    // writing the report fails and is said.
    if (::fcntl(STDOUT_FILENO, F_GETFD) == -1) {
        const int placeholder = ::open("/dev/null", O_RDONLY);
        if (placeholder >= 0 && placeholder != STDOUT_FILENO) ::close(placeholder);
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--manual-page" || args[0] == "--bash-completion")) {
        std::cout << (args[0] == "--manual-page" ? night::ManualPage() : night::BashCompletion());
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    night::StandardOutputBuffer buffer;
    std::ostream out(&buffer);
    const int status = night::RunNight(args, out, std::cerr);
    return night::FinishOutput(out, std::cerr, status, buffer.FailedWith());
}
