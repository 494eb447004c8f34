/*
 * Turns a session into compact JSON and back, and checks a saved plan against the night it is
 * meant for. Reading goes from file to bytes to JSON to ReadContent, whose field readers throw
 * Damage with a path at the first fault; ReadSession turns that into an error text, so no
 * half-read session gets out. Plans refer to targets by list index, so targets are read before the
 * plan. SessionPlanProblem is a separate step, as it needs the prepared targets and the night's
 * ends.
 */
#include "platform/session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "evening/night.h"
#include "evening/tonight.h"
#include "mount/value_ranges.h"
#include "text/text_file.h"
#include "platform/atomic_file.h"

namespace ui {

namespace {

// The file's own mark, so that another program's JSON is not taken for a session.
const QString FormatName = QStringLiteral("orvel-session");

using planning::Value;

// The instants a plan may name, JD: 1800-01-01 to 2100-01-01. Every other number's range is
// the one the targets file, the command line and the window take (planning/value_ranges.h).
constexpr double FirstJd = 2378496.5, LastJd = 2488069.5;

// A plan's block may reach this far past the night's ends (its ends are found to a second).
constexpr double NightSlackDays = 2.0 / 86400.0;

// The names the file gives the mount positions and the nights' choices.
const char* PositionText(planning::MountPosition position)
{
    // PositionField compares with these two words, so a change here must be made there as well.
    return position == planning::MountPosition::Main ? "main" : "reverse";
}

const char* NightText(planning::NightChoice night)
{
    switch (night) {
    case planning::NightChoice::Nautical: return "nautical";
    case planning::NightChoice::Astronomical: return "astronomical";
    case planning::NightChoice::Civil: return "civil";
    }
    // Reached just for a value outside the enumeration, and still gives a word that NightFromText
    // can read.
    return "nautical";
}

std::optional<planning::NightChoice> NightFromText(const std::string& text)
{
    // Comparing with NightText's own words keeps reading and writing in step. A new choice must be
    // added to this list, or files that hold it are refused.
    for (const planning::NightChoice night :
         {planning::NightChoice::Nautical, planning::NightChoice::Astronomical,
          planning::NightChoice::Civil})
        if (text == NightText(night)) return night;
    return std::nullopt;
}

// A field that is missing, of the wrong type or out of range: reading stops with its path.
struct Damage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Does not return, and callers rely on that: they use a value straight after its check, and
// PositionField ends with this call in place of a return.
[[noreturn]] void Fail(const std::string& path, const std::string& what)
{
    throw Damage("\"" + path + "\" " + what);
}

// An absent key fails here, while a null is handed on for the caller's type check to refuse. The
// path is empty at the root and otherwise ends in a dot, so "plan." with "blocks" is reported as
// plan.blocks.
QJsonValue Field(const QJsonObject& object, const std::string& path, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined()) Fail(path + key, "is missing");
    return value;
}

QJsonObject ObjectField(const QJsonObject& object, const std::string& path, const char* key)
{
    const QJsonValue value = Field(object, path, key);
    if (!value.isObject()) Fail(path + key, "must be an object");
    return value.toObject();
}

QJsonArray ArrayField(const QJsonObject& object, const std::string& path, const char* key)
{
    const QJsonValue value = Field(object, path, key);
    if (!value.isArray()) Fail(path + key, "must be a list");
    return value.toArray();
}

double NumberField(const QJsonObject& object, const std::string& path, const char* key,
                   Value range)
{
    const QJsonValue value = Field(object, path, key);
    if (!value.isDouble() || !planning::InRange(range, value.toDouble()))
        Fail(path + key, "must be " + planning::RangeRule(range));
    return value.toDouble();
}

double JdField(const QJsonObject& object, const std::string& path, const char* key)
{
    const QJsonValue value = Field(object, path, key);
    // A wrong type becomes NaN, for which both comparisons below are false, so one test written
    // with "not" refuses it together with dates out of range.
    const double jd = value.isDouble() ? value.toDouble() : std::nan("");
    if (!(jd >= FirstJd && jd <= LastJd))
        Fail(path + key, "must be a Julian date of the years 1800 to 2099");
    return jd;
}

// A number that may be null (or absent): an optional limit or column.
std::optional<double> OptionalNumber(const QJsonObject& object, const std::string& path,
                                     const char* key, Value range)
{
    // Looked up directly because Field would refuse an absent key. A value that is present but
    // wrong still fails in NumberField and is not taken as empty.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    return NumberField(object, path, key, range);
}

int IntegerField(const QJsonObject& object, const std::string& path, const char* key, int low,
                 int high)
{
    const QJsonValue value = Field(object, path, key);
    const double x = value.isDouble() ? value.toDouble() : std::nan("");
    // The range is tested before the cast, since casting a double that int cannot hold is
    // undefined. With the range 1 to 12, 3.0 passes, while 3.5, 13 and a text fail.
    if (!(x >= low && x <= high) || std::floor(x) != x)
        Fail(path + key,
             "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
    return static_cast<int>(x);
}

std::string TextField(const QJsonObject& object, const std::string& path, const char* key)
{
    const QJsonValue value = Field(object, path, key);
    if (!value.isString()) Fail(path + key, "must be a text");
    std::string text = value.toString().toStdString();
    // The limit counts characters, not the bytes of the UTF-8 text.
    if (planning::CharacterCount(text) > planning::MaxFieldLength)
        Fail(path + key,
             "is longer than " + std::to_string(planning::MaxFieldLength) + " characters");
    if (text.find('\0') != std::string::npos) Fail(path + key, "holds a NUL character");
    return text;
}

// The night log's marks: each its evening, the target's name, the minutes observed and the
// status, under the rules of the log's CSV (orvel_night --log).
scheduling::NightLog LogField(const QJsonObject& root)
{
    scheduling::NightLog log;
    const QJsonArray marks = ArrayField(root, "", "log");
    // The count is checked before any mark is read, so an oversized log is refused at once.
    if (static_cast<std::size_t>(marks.size()) > scheduling::MaxNightLogMarks)
        Fail("log", "holds more than " + std::to_string(scheduling::MaxNightLogMarks) + " marks");
    for (qsizetype i = 0; i < marks.size(); ++i) {
        // The index counts from 0 and the final dot takes the field's name: log[0].minutes is the
        // first mark's. The dot is cut off where the mark itself is named.
        const std::string path = "log[" + std::to_string(i) + "].";
        if (!marks[i].isObject()) Fail(path.substr(0, path.size() - 1), "must be an object");
        const QJsonObject mark = marks[i].toObject();
        scheduling::LogMark m;
        const QJsonObject evening = ObjectField(mark, path, "evening");
        const std::string eveningPath = path + "evening.";
        m.Year = IntegerField(evening, eveningPath, "year", 1801, 2099);
        m.Month = IntegerField(evening, eveningPath, "month", 1, 12);
        m.Day = IntegerField(evening, eveningPath, "day", 1, 31);
        // The three ranges alone would let 31 April through; QDate knows the length of each month
        // and the leap years.
        if (!QDate(m.Year, m.Month, m.Day).isValid())
            Fail(path + "evening", "is no date: " + scheduling::EveningText(m.Year, m.Month, m.Day));
        m.Name = TextField(mark, path, "name");
        const std::string status = TextField(mark, path, "status");
        bool known = false;
        // Compared with the words SessionJson writes through LogStatusText. An unknown word leaves
        // the flag false and is refused below.
        for (const scheduling::LogStatus s : {scheduling::LogStatus::Done,
                                              scheduling::LogStatus::Partial,
                                              scheduling::LogStatus::Failed})
            if (status == scheduling::LogStatusText(s)) {
                m.Status = s;
                known = true;
            }
        if (!known) Fail(path + "status", "must be \"done\", \"partial\" or \"failed\"");
        const QJsonValue minutes = Field(mark, path, "minutes");
        const double x = minutes.isDouble() ? minutes.toDouble() : std::nan("");
        // The status has to be read before the minutes, because it sets their lower bound: a
        // failed mark may have 0 minutes, a done or partial one may not.
        const bool counted = m.Status != scheduling::LogStatus::Failed;
        // With 0 minutes "failed" passes and "done" is refused; 1440 passes for each status. A
        // wrong type has become NaN and fails the first test.
        if (!(x >= 0 && x <= 1440) || (counted && !(x > 0)))
            Fail(path + "minutes", counted ? "must be a number above 0 and up to 1440"
                                           : "must be a number from 0 to 1440");
        m.Minutes = x;
        log.Marks.push_back(std::move(m));
    }
    return log;
}

// Indexes count from 0: with 3 targets 0 to 2 pass, and with an empty list none does. The check is
// made on the double, before the cast, so negative and huge numbers never reach size_t.
std::size_t TargetIndex(const QJsonObject& object, const std::string& path, std::size_t targets)
{
    const QJsonValue value = Field(object, path, "target");
    // The fallback -1 makes a wrong type fail the range test below.
    const double x = value.isDouble() ? value.toDouble() : -1;
    if (!(x >= 0 && x < static_cast<double>(targets)) || std::floor(x) != x)
        Fail(path + "target", "must be the index of a listed target");
    return static_cast<std::size_t>(x);
}

// The optional columns of a target beyond the limits, duration and priority, under the targets
// file's names: numbers, and the fixed window's instants as their text.
struct ColumnField {
    // Both the name in the file and the one shown in error messages.
    const char* Key;
    // Also chooses the form in the file: UtInstant is stored as text, the others as numbers.
    Value Range;
    std::optional<double> planning::TargetColumns::*Member;
};
// ReadColumnFields and WriteColumnFields both walk this table, so one row here makes a column both
// read and saved. Changing a key makes the reader pass over that column in files already written.
constexpr ColumnField ColumnFields[] = {
    {"total_minutes", Value::TotalMinutes, &planning::TargetColumns::TotalMinutes},
    {"min_block_minutes", Value::MinBlockMinutes, &planning::TargetColumns::MinBlockMinutes},
    {"max_per_night_minutes", Value::MaxPerNightMinutes,
     &planning::TargetColumns::MaxPerNightMinutes},
    {"epoch", Value::Epoch, &planning::TargetColumns::Epoch},
    {"period", Value::Period, &planning::TargetColumns::Period},
    {"event_minutes", Value::EventMinutes, &planning::TargetColumns::EventMinutes},
    {"baseline_minutes", Value::BaselineMinutes, &planning::TargetColumns::BaselineMinutes},
    {"epoch_sigma_minutes", Value::EpochSigmaMinutes,
     &planning::TargetColumns::EpochSigmaMinutes},
    {"period_sigma_minutes", Value::PeriodSigmaMinutes,
     &planning::TargetColumns::PeriodSigmaMinutes},
    {"not_before", Value::UtInstant, &planning::TargetColumns::NotBeforeJd},
    {"not_after", Value::UtInstant, &planning::TargetColumns::NotAfterJd},
};

void ReadColumnFields(const QJsonObject& target, const std::string& path,
                      planning::TargetColumns& columns)
{
    for (const ColumnField& field : ColumnFields) {
        const QJsonValue value = target.value(QLatin1String(field.Key));
        // Absent and null both leave the column empty.
        if (value.isUndefined() || value.isNull()) continue;
        if (field.Range != Value::UtInstant) {
            columns.*field.Member = NumberField(target, path, field.Key, field.Range);
            continue;
        }
        // The instant is text in the file and a Julian date in memory. A value that is not text
        // gives no date and so gets the same message as text that cannot be read.
        const std::optional<double> jd =
            value.isString() ? planning::ReadValue(field.Range, value.toString().toStdString())
                             : std::nullopt;
        if (!jd) Fail(path + field.Key, "must be " + planning::RangeRule(field.Range));
        columns.*field.Member = jd;
    }
    // Runs after the loop because it judges columns against one another. The caller fills the
    // limits, duration and priority beforehand, so the whole set is complete here. An empty text
    // means no conflict.
    if (const std::string conflict = planning::ColumnsConflict(columns); !conflict.empty())
        Fail(path.substr(0, path.size() - 1), conflict);
}

void WriteColumnFields(const planning::TargetColumns& columns, QJsonObject& target)
{
    for (const ColumnField& field : ColumnFields) {
        const std::optional<double>& value = columns.*field.Member;
        // An empty column gets no key, which ReadColumnFields reads back as empty.
        if (!value) continue;
        if (field.Range == Value::UtInstant)
            target.insert(QLatin1String(field.Key),
                          QString::fromStdString(planning::UtInstantText(*value)));
        else
            target.insert(QLatin1String(field.Key), *value);
    }
}

QJsonValue OptionalJson(const std::optional<double>& value)
{
    // OptionalNumber reads the null back as no value.
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// The words are those of PositionText, matched exactly and with their case.
planning::MountPosition PositionField(const QJsonObject& object, const std::string& path)
{
    const std::string name = TextField(object, path, "position");
    if (name == "main") return planning::MountPosition::Main;
    if (name == "reverse") return planning::MountPosition::Reverse;
    Fail(path + "position", "must be \"main\" or \"reverse\"");
}

// Reads the parts in an order that matters at one point: the plan's indexes are checked against
// the number of targets, so the list has to be complete first. The first fault throws and the
// partly filled session is dropped. Keys that are not asked for are passed over without an error.
Session ReadContent(const QJsonObject& root)
{
    Session session;

    const QJsonObject evening = ObjectField(root, "", "evening");
    session.Evening.Year = IntegerField(evening, "evening.", "year", 1801, 2099);
    session.Evening.Month = IntegerField(evening, "evening.", "month", 1, 12);
    session.Evening.Day = IntegerField(evening, "evening.", "day", 1, 31);
    // Each number is within its range by now, but the day may still be missing from the month,
    // such as 30 February.
    if (!QDate(session.Evening.Year, session.Evening.Month, session.Evening.Day).isValid())
        Fail("evening", "is no date: " + std::to_string(session.Evening.Year) + "-" +
                            std::to_string(session.Evening.Month) + "-" +
                            std::to_string(session.Evening.Day));

    const QJsonObject limits = ObjectField(root, "", "limits");
    // The three limits may be null or absent, meaning that no such limit is set; the night below
    // is required.
    session.Limits.MinAltitude =
        OptionalNumber(limits, "limits.", "min_altitude", Value::MinAltitude);
    session.Limits.MaxAirmass = OptionalNumber(limits, "limits.", "max_airmass", Value::MaxAirmass);
    session.Limits.MinMoonDistance =
        OptionalNumber(limits, "limits.", "min_moon_distance", Value::MoonDistance);
    const std::optional<planning::NightChoice> night =
        NightFromText(TextField(limits, "limits.", "night"));
    if (!night) Fail("limits.night", "must be \"nautical\", \"astronomical\" or \"civil\"");
    session.Limits.Night = *night;

    const QJsonObject telescope = ObjectField(root, "", "telescope");
    TelescopeParameters& parameters = session.Telescope;
    parameters.FlipMinutes = NumberField(telescope, "telescope.", "flip_minutes", Value::FlipMinutes);
    parameters.SlewDegPerS = NumberField(telescope, "telescope.", "slew_deg_per_s", Value::SlewRate);
    parameters.OverheadMinutes =
        NumberField(telescope, "telescope.", "overhead_minutes", Value::OverheadMinutes);
    parameters.DurationMinutes =
        NumberField(telescope, "telescope.", "duration_minutes", Value::Duration);
    // Sessions written before the placement was a setting have none: the default, best.
    if (const QJsonValue placement = telescope.value(QLatin1String("placement"));
        !placement.isUndefined()) {
        // An absent placement keeps the default, but one that is present has to be a known word: a
        // null fails in TextField as not being a text.
        const std::optional<scheduling::PlanPlacement> read =
            PlacementFromText(TextField(telescope, "telescope.", "placement"));
        if (!read) Fail("telescope.placement", "must be \"best\" or \"earliest\"");
        parameters.Placement = *read;
    }

    const QJsonArray targets = ArrayField(root, "", "targets");
    session.Targets.reserve(static_cast<std::size_t>(targets.size()));
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const std::string path = "targets[" + std::to_string(i) + "].";
        if (!targets[i].isObject()) Fail(path.substr(0, path.size() - 1), "must be an object");
        const QJsonObject target = targets[i].toObject();
        planning::TargetLine line;
        line.Name = TextField(target, path, "name");
        line.Ra = TextField(target, path, "ra");
        line.Dec = TextField(target, path, "dec");
        // The list has no file lines of its own, so the place in it counted from 1 stands in for
        // the line number.
        line.LineNumber = static_cast<std::size_t>(i) + 1;
        planning::TargetColumns& columns = line.Columns;
        // A target's keys differ from those of the global limits: min_alt here against
        // min_altitude there, and moon_distance against min_moon_distance.
        columns.MinAltitude = OptionalNumber(target, path, "min_alt", Value::MinAltitude);
        columns.MaxAirmass = OptionalNumber(target, path, "max_airmass", Value::MaxAirmass);
        columns.MoonDistance = OptionalNumber(target, path, "moon_distance", Value::MoonDistance);
        columns.DurationMinutes = OptionalNumber(target, path, "duration", Value::Duration);
        if (const QJsonValue priority = target.value(QLatin1String("priority"));
            !priority.isUndefined() && !priority.isNull())
            columns.Priority = static_cast<int>(NumberField(target, path, "priority", Value::Priority));
        // Comes after the columns above because its final check for conflicts looks at the whole
        // set.
        ReadColumnFields(target, path, columns);
        session.Targets.push_back(std::move(line));
    }

    // Sessions written before the night log have none.
    if (const QJsonValue logValue = root.value(QLatin1String("log")); !logValue.isUndefined())
        session.Log = LogField(root);

    // A session without a plan may have null, as SessionJson writes it, or no key at all; both end
    // the reading here with Plan empty.
    const QJsonValue planValue = root.value(QLatin1String("plan"));
    if (planValue.isUndefined() || planValue.isNull()) return session;
    if (!planValue.isObject()) Fail("plan", "must be an object or null");
    const QJsonObject plan = planValue.toObject();
    // The plan is made inside the session and filled through this reference.
    SessionPlan& saved = session.Plan.emplace();
    saved.PlanStartJd = JdField(plan, "plan.", "plan_start");
    const QJsonArray blocks = ArrayField(plan, "plan.", "blocks");
    for (qsizetype i = 0; i < blocks.size(); ++i) {
        const std::string path = "plan.blocks[" + std::to_string(i) + "].";
        if (!blocks[i].isObject()) Fail(path.substr(0, path.size() - 1), "must be an object");
        const QJsonObject block = blocks[i].toObject();
        SessionBlock b;
        // The index alone ties a block to its target. The name that SessionJson writes beside it
        // is not read.
        b.Target = TargetIndex(block, path, session.Targets.size());
        b.Position = PositionField(block, path);
        b.StartJd = JdField(block, path, "start");
        b.EndJd = JdField(block, path, "end");
        // A block of no length passes. Overlaps and the night's ends are not looked at here;
        // SessionPlanProblem checks them.
        if (b.EndJd < b.StartJd) Fail(path + "end", "must not be before its start");
        saved.Blocks.push_back(b);
    }
    const QJsonArray unscheduled = ArrayField(plan, "plan.", "unscheduled");
    for (qsizetype i = 0; i < unscheduled.size(); ++i) {
        const std::string path = "plan.unscheduled[" + std::to_string(i) + "].";
        if (!unscheduled[i].isObject())
            Fail(path.substr(0, path.size() - 1), "must be an object");
        const QJsonObject entry = unscheduled[i].toObject();
        // The reason is kept as free text and is not compared with a list of known ones.
        saved.Unscheduled.push_back({TargetIndex(entry, path, session.Targets.size()),
                                     TextField(entry, path, "reason")});
    }
    return session;
}

}  // namespace

const char* PlacementText(scheduling::PlanPlacement placement)
{
    // Any value other than Earliest is written as "best".
    return placement == scheduling::PlanPlacement::Earliest ? "earliest" : "best";
}

std::optional<scheduling::PlanPlacement> PlacementFromText(const std::string& text)
{
    // Tries the words PlacementText gives, so the two functions stay in step; the match is exact.
    for (const scheduling::PlanPlacement placement :
         {scheduling::PlanPlacement::Best, scheduling::PlanPlacement::Earliest})
        if (text == PlacementText(placement)) return placement;
    return std::nullopt;
}

std::string TelescopeParametersProblem(const TelescopeParameters& parameters)
{
    // The names are the file's keys and the ranges those ReadContent applies, so parameters that
    // pass here can also be read back from a session.
    const std::pair<const char*, std::pair<double, Value>> fields[] = {
        {"flip_minutes", {parameters.FlipMinutes, Value::FlipMinutes}},
        {"slew_deg_per_s", {parameters.SlewDegPerS, Value::SlewRate}},
        {"overhead_minutes", {parameters.OverheadMinutes, Value::OverheadMinutes}},
        {"duration_minutes", {parameters.DurationMinutes, Value::Duration}},
    };
    // Reports the first field out of range in the order above and leaves the rest unnamed; an
    // empty text means that all four are within their ranges.
    for (const auto& [name, field] : fields)
        if (!planning::InRange(field.second, field.first))
            return std::string(name) + " must be " + planning::RangeRule(field.second);
    return {};
}

// Writes what ReadContent reads, so a key changed on one side must change on the other. Each index
// in the plan must be valid for the session's targets: at() throws std::out_of_range for one that
// is not.
QByteArray SessionJson(const Session& session)
{
    QJsonObject root;
    // ReadSession checks the format and then the version before it looks at anything else.
    root.insert(QStringLiteral("format"), FormatName);
    root.insert(QStringLiteral("version"), SessionVersion);
    root.insert(QStringLiteral("evening"), QJsonObject{{"year", session.Evening.Year},
                                                       {"month", session.Evening.Month},
                                                       {"day", session.Evening.Day}});
    root.insert(QStringLiteral("limits"),
                QJsonObject{{"min_altitude", OptionalJson(session.Limits.MinAltitude)},
                            {"max_airmass", OptionalJson(session.Limits.MaxAirmass)},
                            {"min_moon_distance", OptionalJson(session.Limits.MinMoonDistance)},
                            {"night", NightText(session.Limits.Night)}});
    const TelescopeParameters& parameters = session.Telescope;
    root.insert(QStringLiteral("telescope"),
                QJsonObject{{"flip_minutes", parameters.FlipMinutes},
                            {"slew_deg_per_s", parameters.SlewDegPerS},
                            {"overhead_minutes", parameters.OverheadMinutes},
                            {"duration_minutes", parameters.DurationMinutes},
                            {"placement", PlacementText(parameters.Placement)}});

    QJsonArray targets;
    for (const planning::TargetLine& line : session.Targets) {
        QJsonObject target{{"name", QString::fromStdString(line.Name)},
                           {"ra", QString::fromStdString(line.Ra)},
                           {"dec", QString::fromStdString(line.Dec)}};
        // A column the row leaves empty is left out: the global setting holds for it.
        const planning::TargetColumns& columns = line.Columns;
        if (columns.MinAltitude) target.insert(QStringLiteral("min_alt"), *columns.MinAltitude);
        if (columns.MaxAirmass) target.insert(QStringLiteral("max_airmass"), *columns.MaxAirmass);
        if (columns.MoonDistance)
            target.insert(QStringLiteral("moon_distance"), *columns.MoonDistance);
        if (columns.DurationMinutes)
            target.insert(QStringLiteral("duration"), *columns.DurationMinutes);
        // The priority is the one whole number among these columns; the reader casts it back to
        // int.
        if (columns.Priority) target.insert(QStringLiteral("priority"), *columns.Priority);
        WriteColumnFields(columns, target);
        targets.append(target);
    }
    root.insert(QStringLiteral("targets"), targets);

    // Left out when empty, so that a session without marks reads as it always did.
    if (!session.Log.Marks.empty()) {
        QJsonArray marks;
        for (const scheduling::LogMark& mark : session.Log.Marks)
            marks.append(QJsonObject{
                {"evening", QJsonObject{{"year", mark.Year}, {"month", mark.Month},
                                        {"day", mark.Day}}},
                {"name", QString::fromStdString(mark.Name)},
                {"minutes", mark.Minutes},
                {"status", scheduling::LogStatusText(mark.Status)}});
        root.insert(QStringLiteral("log"), marks);
    }

    if (session.Plan) {
        QJsonArray blocks;
        for (const SessionBlock& block : session.Plan->Blocks) {
            // The index is cast because QJsonValue has no constructor for size_t and the
            // conversion would be ambiguous.
            blocks.append(QJsonObject{
                {"target", static_cast<qint64>(block.Target)},
                {"name", QString::fromStdString(session.Targets.at(block.Target).Name)},
                {"position", PositionText(block.Position)},
                {"start", block.StartJd},
                {"end", block.EndJd}});
        }
        QJsonArray unscheduled;
        for (const SessionUnscheduled& entry : session.Plan->Unscheduled) {
            unscheduled.append(QJsonObject{
                {"target", static_cast<qint64>(entry.Target)},
                {"name", QString::fromStdString(session.Targets.at(entry.Target).Name)},
                {"reason", QString::fromStdString(entry.Reason)}});
        }
        root.insert(QStringLiteral("plan"),
                    QJsonObject{{"plan_start", session.Plan->PlanStartJd},
                                {"blocks", blocks},
                                {"unscheduled", unscheduled}});
    } else {
        // The key is written even without a plan, as a null that the reader takes for none.
        root.insert(QStringLiteral("plan"), QJsonValue::Null);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Checks from the outside in: whether the bytes are JSON, whether they are a session, whether the
// version can be read, and then the contents. Each failure returns with Content empty and an Error
// that begins with the file's name.
SessionReading ReadSession(const QByteArray& bytes, const std::string& fileName)
{
    SessionReading reading;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        reading.Error = fileName + ": damaged session file: " +
                        parseError.errorString().toStdString() + " at byte " +
                        std::to_string(parseError.offset);
        return reading;
    }
    // For a document that is a list, object() gives an empty object, so taking it before the test
    // below does no harm.
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("format")).toString() != FormatName) {
        reading.Error = fileName + ": not a planner session file";
        return reading;
    }
    const QJsonValue version = root.value(QStringLiteral("version"));
    const double number = version.isDouble() ? version.toDouble() : std::nan("");
    // Written with "not" so that the NaN of a missing or wrongly typed version fails too; 0 and
    // 2.5 are refused as well.
    if (!(number >= 1) || std::floor(number) != number) {
        reading.Error = fileName + ": damaged session file: \"version\" must be a whole number "
                                   "from 1";
        return reading;
    }
    // Compared as a double, with no cast to int, so a huge number is handled too. It comes before
    // the contents because a newer layout could otherwise be reported as damage.
    if (number > SessionVersion) {
        // A version past any this planner could meet is named in short ("1e+300").
        reading.Error = fileName + ": written by a newer planner (session version " +
                        QString::number(number, 'g', 9).toStdString() + "); this one reads " +
                        "version " + std::to_string(SessionVersion);
        return reading;
    }
    try {
        // One reader serves each version from 1 up, which is why later additions such as the
        // placement and the log may be absent. If it throws, Content is never assigned.
        reading.Content = ReadContent(root);
    } catch (const Damage& damage) {
        reading.Error = fileName + ": damaged session file: " + damage.what();
    }
    return reading;
}

SessionReading ReadSessionFile(const std::string& fileName)
{
    // The size limit keeps an overlong file from being read whole into memory.
    const planning::TextFileRead file = planning::ReadTextFileBounded(fileName, MaxSessionFileSize);
    // The reader's own error is passed on unchanged, without the words about a damaged session.
    if (!file.Text) return {std::nullopt, file.Error};
    return ReadSession(QByteArray::fromStdString(*file.Text), fileName);
}

std::string WriteSessionFile(const std::string& fileName, const Session& session)
{
    const QByteArray json = SessionJson(session);
    // The JSON is complete in memory before the file is touched. An empty result means success,
    // otherwise the failure's message.
    const std::optional<WriteFailure> failure =
        WriteFileAtomically(fileName, std::string_view(json.constData(), json.size()));
    return failure ? failure->Message() : std::string();
}

// Returns the first reason why the plan does not fit the list and the night, or an empty text if
// it fits. Blocks are taken in plan order, which must be time order, and then the unscheduled
// entries. Accepted targets that appear in neither list are not reported.
std::string SessionPlanProblem(const SessionPlan& plan,
                               const std::vector<planning::PreparedTarget>& targets,
                               double nightStartJd, double nightEndJd,
                               const std::vector<std::string>& marked)
{
    // Takes an index already known to be valid, as it looks up the name. Rows are counted from 1
    // in the text, so index 0 is "target 1".
    const auto named = [&](std::size_t target) {
        return "target " + std::to_string(target + 1) + " (" +
               planning::QuotedAsTyped(targets[target].Name) + ")";
    };
    std::vector<char> seen(targets.size(), 0);  // 1: in a block, 2: unscheduled
    // Both conditions are needed: the start must be a set value and the end must come after it. A
    // plan without blocks passes even when there is no night.
    const bool nightFound = nightStartJd > planning::NotSetLimit && nightEndJd > nightStartJd;
    // Earlier than any date, so the first block passes the overlap test.
    double previousEnd = -1e300;
    for (std::size_t k = 0; k < plan.Blocks.size(); ++k) {
        const SessionBlock& block = plan.Blocks[k];
        const std::string which = "block " + std::to_string(k + 1);
        // Must come first, because each later check uses the index to reach the target.
        if (block.Target >= targets.size()) return which + " names no listed target";
        if (!targets[block.Target].Reason.empty())
            return which + " names " + named(block.Target) + ", which is refused";
        // A target may have several blocks when it asks for time over a run (a run's night
        // may give it more than one) or was marked (a failed block stays where it was beside
        // the target's block planned again).
        const planning::PreparedTarget& target = targets[block.Target];
        // Marks are matched by the target's name and not by its index.
        const bool mayRepeat =
            target.Columns.TotalMinutes.has_value() ||
            std::find(marked.begin(), marked.end(), target.Name) != marked.end();
        // While the blocks are being read an entry is 0 or 1, so anything but 0 means an earlier
        // block of the same target.
        if (seen[block.Target] != 0 && !mayRepeat)
            return named(block.Target) + " is planned twice";
        seen[block.Target] = 1;
        if (!nightFound) return which + " lies in no night: the evening has none";
        // Each end may pass the night's by two seconds: a start one second before the night is
        // accepted, one three seconds before it is not.
        if (block.StartJd < nightStartJd - NightSlackDays ||
            block.EndJd > nightEndJd + NightSlackDays || block.EndJd < block.StartJd)
            return which + " lies outside the evening's night";
        // The same two seconds are allowed between neighbours: after a block that ends at
        // 02:00:00, a start at 01:59:59 passes and one at 01:59:57 does not.
        if (block.StartJd < previousEnd - NightSlackDays)
            return which + " starts before the block before it ends";
        previousEnd = block.EndJd;
    }
    for (const SessionUnscheduled& entry : plan.Unscheduled) {
        if (entry.Target >= targets.size()) return "an unscheduled entry names no listed target";
        // Holds for targets that may have several blocks too: one block is enough to bar an
        // unscheduled entry.
        if (seen[entry.Target] == 1)
            return named(entry.Target) + " is both planned and unscheduled";
        if (seen[entry.Target] == 2) return named(entry.Target) + " is unscheduled twice";
        // The mark 2 lets the next entry for the same target be told apart from a planned one, so
        // each case gets its own message.
        seen[entry.Target] = 2;
    }
    return {};
}

}  // namespace ui
