// orvel_night: the planner without windows. Prints what the main window shows for an evening
// and a target, renders the plot window's picture to a file, or plans a list of targets over
// several evenings. See `orvel_night --help`.
#include <iostream>
#include <string>
#include <vector>

#include "app/night/run.h"

int main(int argc, char* argv[])
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int status = night::RunNight(args, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : night::ExitFailure;
}
