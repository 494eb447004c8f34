// orvel_night's manual page and bash completion, made from the same tables as its --help: the
// build writes them with the program's hidden --manual-page and --bash-completion.
#pragma once

#include <string>

namespace night {

// The manual page orvel_night(1), in roff (man's own format).
std::string ManualPage();

// A bash completion script for orvel_night: the subcommands, each one's options, files for the
// options that name a file and the nights' names for --night.
std::string BashCompletion();

}  // namespace night
