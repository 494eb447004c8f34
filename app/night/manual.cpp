/*
 * Builds the manual page and the bash completion script as text from the option and subcommand
 * tables, so a new table row turns up in both. For the manual, RowsOf picks a command's rows,
 * Entries groups them and joins their help text, and EntryRoff formats each group. The completion
 * sorts the same rows by the kind of value they take. Prose around the generated parts is fixed
 * text, already escaped for roff, and has to be kept in step by hand.
 */
#include "app/night/manual.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "app/night/options.h"

namespace night {

namespace {

// The usage's description column: an option's help text starts there on its first line (unless
// the names reach it) and on every further line.
constexpr std::size_t HelpColumn = 19;

// Text for roff: backslashes and minus signs escaped, a leading dot or quote made harmless.
std::string Roff(const std::string& text)
{
    // Escaping one character at a time keeps the added backslashes from being escaped again: a-b\c
    // becomes a\-b\ec.
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    // At the start of a line roff reads a dot or a quote as a request. Just the first character of
    // the text is guarded, so text with several lines has to be joined before it comes here, as
    // the synopsis and the descriptions are.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// One entry of the manual: the options described together (a row and the rows after it with
// no help of their own) and their description, the usage's lines joined.
struct Entry {
    // The first row is the one that carries the help; the others share it.
    std::vector<OptionHelp> Rows;
    // Kept as plain text; EntryRoff escapes it, so escaping it earlier would double the
    // backslashes.
    std::string Description;
};

// Grouping goes by position alone: a row without help joins the entry made just before it, so the
// order of the table matters.
std::vector<Entry> Entries(const std::vector<OptionHelp>& rows)
{
    std::vector<Entry> entries;
    for (const OptionHelp& row : rows) {
        // ManualPage writes the help option itself at the end of the page, together with its short
        // form.
        if (row.Name == "help") continue;
        if (row.Help.empty()) {
            // A row without help at the very start has no entry to join and is dropped.
            if (!entries.empty()) entries.back().Rows.push_back(row);
            continue;
        }
        Entry entry{{row}, ""};
        std::istringstream lines(row.Help);
        for (std::string line; std::getline(lines, line);) {
            // The names alone on their line reach into the text's column.
            if (line.size() <= HelpColumn || line[HelpColumn - 1] != ' ') continue;
            // The text starts at index 19, and the test above wants a blank at index 18. A line of
            // 19 blanks and "of the run" gives "of the run"; a line of names running across index
            // 18 adds nothing.
            std::string part = line.substr(HelpColumn);
            // Takes off any further indent. If the part is all blanks, find_first_not_of returns
            // npos and erase empties it.
            part.erase(0, part.find_first_not_of(' '));
            // The help's line breaks become single blanks: "the evening" and "as Y-M-D" give "the
            // evening as Y-M-D".
            entry.Description += (entry.Description.empty() ? "" : " ") + part;
        }
        entries.push_back(entry);
    }
    return entries;
}

// After .TP roff takes the next line as the tag and what follows as the indented text. All names
// therefore go on one line, bold with their values in italics, and the description starts a new
// one.
std::string EntryRoff(const Entry& entry)
{
    std::string text = ".TP\n";
    for (std::size_t i = 0; i < entry.Rows.size(); ++i) {
        if (i > 0) text += ", ";
        text += "\\fB" + Roff("--" + entry.Rows[i].Name) + "\\fR";
        if (!entry.Rows[i].ValueName.empty())
            text += " \\fI" + Roff(entry.Rows[i].ValueName) + "\\fR";
    }
    return text + "\n" + Roff(entry.Description) + "\n";
}

// The rows a subcommand takes, in the table's order.
std::vector<OptionHelp> RowsOf(const Subcommand& command)
{
    // Walking the table and not command.Takes keeps the order Entries relies on for grouping. A
    // name in Takes that the table lacks is passed over without a word.
    std::vector<OptionHelp> rows;
    for (const OptionHelp& row : OptionHelps())
        if (std::find(command.Takes.begin(), command.Takes.end(), row.Name) != command.Takes.end())
            rows.push_back(row);
    return rows;
}

// The synopsis on one line, its continuation indents dropped.
std::string OneLine(const std::string& text)
{
    std::string out;
    // Remembers that the last character written was a blank, so a line break and the indent after
    // it shrink to one: "plan" and "[--log FILE]" on two lines become "plan [--log FILE]".
    bool blank = false;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (space && blank) continue;
        out += space ? ' ' : c;
        blank = space;
    }
    return out;
}

// The value's name in the table decides this, compared exactly; a row with any other name for its
// value gets no file names in the completion.
bool NamesFile(const OptionHelp& row)
{
    return row.ValueName == "FILE";
}

// The result is used as a word list inside double quotes in the script, where blanks separate the
// words.
std::string Words(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
    return text;
}

}  // namespace

std::string ManualPage()
{
    // This text is written in roff already and must not go through Roff, which would turn its font
    // changes into visible backslashes. A minus sign added here needs its own backslash.
    std::string page =
        ".TH ORVEL_NIGHT 1 \"\" \"ORVEL planner\" \"User Commands\"\n"
        ".nh\n"  // no hyphenation, no justification: option names stay whole
        ".ad l\n"
        ".SH NAME\n"
        "orvel_night \\- the ORVEL observing-night planner without windows\n"
        ".SH SYNOPSIS\n";
    // Each .br ends the line, so every command's synopsis, and the form without a command after
    // them, starts on a new one.
    for (const Subcommand& command : Subcommands())
        page += ".B orvel_night\n" + Roff(OneLine(command.Synopsis)) + "\n.br\n";
    page +=
        ".B orvel_night\n"
        "[\\fIOPTION\\fR...]\n"
        ".SH DESCRIPTION\n"
        "\\fBorvel_night\\fR runs the planner's own computations without a display: it prints "
        "what the main window shows for an evening and a target, writes the plot window's "
        "picture, the night chart and the season chart to PNG or SVG files, plans a list of "
        "targets over several evenings, makes tonight's plan of a list, and looks names up in "
        "the offline catalogue.\n"
        ".PP\n"
        "A command comes first and takes only its own options; \\fBorvel_night "
        "\\fICOMMAND\\fB \\-\\-help\\fR lists them. Without a command every option is taken "
        "as the run needs it, as before the commands: a single report, or with "
        "\\fB\\-\\-targets\\fR the batch, with \\fB\\-\\-plan\\fR the plan.\n"
        ".PP\n"
        "The limits (\\fB\\-\\-min\\-altitude\\fR, \\fB\\-\\-max\\-airmass\\fR, "
        "\\fB\\-\\-moon\\-distance\\fR, \\fB\\-\\-night\\fR) are taken by every command that "
        "plans. Options take their value as the next argument or after \\fB=\\fR; each may be "
        "given once.\n"
        ".PP\n"
        "With \\fB\\-\\-nights\\fR \\fIN\\fR (1 to 31) \\fBplan\\fR plans the observing run: "
        "N consecutive evenings, each printed in the one evening's format, then every target's "
        "requested, planned and done minutes and whether it is complete, and the completed "
        "targets per priority. The targets file's \\fBtotal_minutes\\fR (default one block of "
        "\\fBduration\\fR), \\fBmin_block_minutes\\fR (default \\fBduration\\fR, no split) "
        "and \\fBmax_per_night_minutes\\fR (default no cap) say how much time a target wants "
        "over the run and how it may be split; a block's length is its end less its start. "
        "Runs are compared by the completed targets per priority, then the observed minutes "
        "per priority, then the flips, then the blocks' airmass sum; the run is never worse than "
        "planning each night alone with what it observed taken off, and a target usable on "
        "fewer nights is given room first.\n"
        ".PP\n"
        "\\fB\\-\\-log\\fR \\fIFILE\\fR reads the night log, CSV lines "
        "\\fIevening\\fB,\\fIname\\fB,\\fIminutes\\fB,\\fIstatus\\fR (a header line "
        "\\fBevening,name,minutes,status\\fR may come first): the evening as Y\\-M\\-D, a "
        "target's name as the list gives it, the minutes observed, and \\fBdone\\fR, "
        "\\fBpartial\\fR or \\fBfailed\\fR. Done and partial minutes count against the "
        "target's \\fBtotal_minutes\\fR; failed ones count nothing. Marks may name the first "
        "evening of the run or earlier ones, never a later one; a line that cannot be read "
        "stops the run, naming the file and the line. With \\fB\\-\\-plan\\-start\\fR "
        "\\fIHH:MM\\fR the first evening is replanned from that UT time and the evenings "
        "after it in full: what the log marks stays as logged and is listed under the first "
        "evening's plan.\n"
        ".SH COMMANDS\n";
    for (const Subcommand& command : Subcommands()) {
        // The full stop is added here, so a summary in the table should end without one.
        page += ".SS " + command.Name + "\n" + Roff(command.Summary) + ".\n";
        if (!command.Positional.empty())
            page += ".TP\n\\fI" + command.Positional + "\\fR\nthe name to look up.\n";
        // An option taken by several commands is described again under each, so a reader finds a
        // command's options in one place.
        for (const Entry& entry : Entries(RowsOf(command))) page += EntryRoff(entry);
    }
    page += ".SH OPTIONS\nEvery option, as the forms without a command take them.\n";
    // The whole table this time, without RowsOf, so options that no command takes are listed as
    // well.
    for (const Entry& entry : Entries(OptionHelps())) page += EntryRoff(entry);
    // Supplies the entry that Entries left out, once for the whole page.
    page +=
        ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nthe usage, of the command when one is given.\n"
        ".SH EXIT STATUS\n"
        ".TP\n0\nthe report, the rows or the plan were written.\n"
        ".TP\n1\na refused year or target, an unreadable or unwritable file, a skipped line of "
        "the targets file, an unknown name, or no restriction files found.\n"
        ".TP\n2\nthe command line cannot be read; the usage follows the message.\n"
        ".SH FILES\n"
        ".TP\n\\fIorvel_pointingrestrictions_main.dat\\fR, "
        "\\fIorvel_pointingrestrictions_reverse.dat\\fR\n"
        "the mount's restriction tables, looked for in \\fB\\-\\-dir\\fR, else in the current "
        "folder, \\fI~/.local/share/orvel\\fR and the installed \\fIshare/orvel\\fR.\n"
        ".TP\n\\fIorvel_catalogue.txt\\fR\n"
        "the offline name catalogue, in the same folders.\n"
        ".SH EXAMPLES\n"
        ".nf\n"
        "orvel_night report \\-\\-evening 2010\\-5\\-15 \\-\\-ra \"5 35 17\" "
        "\\-\\-dec \"\\-5 23 28\" \\-\\-plot\n"
        "orvel_night batch \\-\\-targets targets.csv \\-\\-evening 2010\\-5\\-15 "
        "\\-\\-nights 2\n"
        "orvel_night plan \\-\\-targets targets.csv \\-\\-evening 2026\\-12\\-15\n"
        "orvel_night plan \\-\\-targets targets.csv \\-\\-evening 2026\\-12\\-15 "
        "\\-\\-nights 3 \\-\\-log night_log.csv \\-\\-plan\\-start 06:00\n"
        "orvel_night resolve \"eta Carinae\"\n"
        ".fi\n"
        ".SH SEE ALSO\n"
        "\\fBorvel_obsplanner\\fR, the planner with its two windows.\n";
    return page;
}

std::string BashCompletion()
{
    std::vector<std::string> commands, all, files, values;
    for (const Subcommand& command : Subcommands()) commands.push_back(command.Name);
    // Sorts the options by what may follow them. One that names a file goes to `files`; one with
    // another value goes to `values`, where nothing can be suggested; dir and night have their own
    // branches in the script. A row without a value is in `all` alone.
    for (const OptionHelp& row : OptionHelps()) {
        all.push_back("--" + row.Name);
        if (NamesFile(row)) files.push_back("--" + row.Name);
        else if (!row.ValueName.empty() && row.Name != "dir" && row.Name != "night")
            values.push_back("--" + row.Name);
    }
    std::string cases;
    for (const Subcommand& command : Subcommands()) {
        // Each command offers --help first, followed by its own rows.
        std::vector<std::string> taken = {"--help"};
        for (const OptionHelp& row : RowsOf(command)) taken.push_back("--" + row.Name);
        // Makes one branch of the script's inner case, such as plan) options="--help --targets" ;;
        // for a command that takes just targets.
        cases += "        " + command.Name + ") options=\"" + Words(taken) + "\" ;;\n";
    }
    // Joins option names into a case pattern: --targets and --log give --targets|--log. Both lists
    // it is used on need at least one option, since bash does not accept an empty pattern.
    const auto alternatives = [](const std::vector<std::string>& words) {
        std::string text;
        for (const std::string& word : words) text += (text.empty() ? "" : "|") + word;
        return text;
    };
    // The script looks at the previous word first: after an option with a value, the word being
    // typed is that value, so it returns before offering option names. Otherwise the first
    // argument picks the list. While that argument itself is typed, `command` is still empty and
    // the last branch offers the commands and every option; a line that starts with an option also
    // ends there, with the options alone. The words for --night are fixed here and do not come
    // from the tables.
    return "# bash completion for orvel_night, made from its option tables.\n"
           "_orvel_night()\n"
           "{\n"
           "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
           "    local prev=${COMP_WORDS[COMP_CWORD-1]}\n"
           "    case $prev in\n"
           "        " + alternatives(files) + ")\n"
           "            COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n"
           "        --dir)\n"
           "            COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n"
           "        --night)\n"
           "            COMPREPLY=($(compgen -W \"nautical astronomical civil\" -- \"$cur\")); "
           "return ;;\n"
           "        " + alternatives(values) + ")\n"
           "            return ;;\n"
           "    esac\n"
           "    local options command=\n"
           "    [ \"$COMP_CWORD\" -gt 1 ] && command=${COMP_WORDS[1]}\n"
           "    case $command in\n" +
           cases +
           "        *) options=\"" + Words(all) + "\"\n"
           "           [ \"$COMP_CWORD\" -eq 1 ] && options=\"" + Words(commands) +
           " $options\" ;;\n"
           "    esac\n"
           "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "}\n"
           "complete -F _orvel_night orvel_night\n";
}

}  // namespace night
