#include "app/night/plan_run.h"

#include <cmath>

#include "app/night/run.h"
#include "app/night/session.h"
#include "astro/horizon.h"
#include "text/format.h"
#include "text/json_text.h"
#include "text/messages.h"
#include "targets/night_target.h"
#include "mount/observability.h"
#include "targets/target_list.h"
#include "evening/tonight.h"
#include "scheduling/plan_input.h"
#include "scheduling/plan_report.h"
#include "platform/atomic_file.h"
#include "platform/site_zone.h"

namespace night {

namespace {

void WritePlanMessages(std::ostream& err, const std::vector<std::string>& messages)
{
    for (const std::string& message : messages) err << message << '\n';
}

std::string EveningText(const planning::TonightDates& tonight)
{
    return std::to_string(tonight.EveningYear) + "-" + std::to_string(tonight.EveningMonth) + "-" +
           std::to_string(tonight.EveningDay);
}

}  // namespace

int RunPlan(const Options& options, const std::filesystem::path& restrictionFolder,
            std::ostream& out, std::ostream& err,
            const planning::Clock& clock, const planning::TimeZoneSource& zone,
            const planning::NameResolver& resolve, catalogue::CatalogueSource* names)
{
    planning::RecordingMessageBoxes messages;
    planning::RestrictionTableSet tables;
    int status = LoadTables(restrictionFolder, tables, messages) ? ExitOk : ExitFailure;
    WritePlanMessages(err, messages.Messages);
    messages.Messages.clear();

    const planning::TargetsFileText file = planning::ReadTargetsFile(*options.TargetsFile);
    if (!file.Text) {
        err << file.Error << '\n';
        return ExitFailure;
    }
    const planning::TargetList list = planning::ReadTargets(*file.Text, *options.TargetsFile);
    WritePlanMessages(err, list.Errors);
    if (!list.Errors.empty()) status = ExitFailure;
    const std::vector<planning::PreparedTarget> targets =
        planning::PrepareTargets(list.Targets, resolve);
    if (names) ReportMissingCatalogue(targets, *names, err);

    const SpinDate evening = FirstEvening(options, clock, zone);
    const auto tonight = planning::ComputeTonightDates(evening.Year, evening.Month, evening.Day,
                                                      astro::SiteLongitudeWest, messages);
    WritePlanMessages(err, messages.Messages);
    if (!tonight) return ExitFailure;
    const planning::NightInterval night = planning::FindNauticalNight(
        tonight->TonightJd, astro::SiteLongitudeWest, astro::SiteLatitude);
    if (!(night.NightStartJd > planning::NotSetLimit && night.NightEndJd > night.NightStartJd)) {
        err << "orvel_night: no nautical night on the evening " << EveningText(*tonight) << '\n';
        return ExitFailure;
    }

    std::vector<std::string> repeats;
    scheduling::PlanInput input =
        PlanInputFor(targets, tonight->TonightJd, night, tables, options.PlanParameters, nullptr,
                     options.Limits, &repeats);
    for (const std::string& repeat : repeats) err << "orvel_night: warning: " << repeat << '\n';
    if (options.PlanStartSeconds) {
        const double start = NightInstantAt(night, *options.PlanStartSeconds);
        if (start >= night.NightEndJd) {
            err << "orvel_night: --plan-start is after the night's end ("
                << planning::Format("%.2f", planning::UtHoursOfJd(night.NightEndJd)) << " UT)\n\n"
                << UsageText();
            return ExitUsage;
        }
        input.PlanStartJd = std::max(start, night.NightStartJd);
    }
    const scheduling::Plan plan = scheduling::PlanNight(input);
    const scheduling::UtcOffsets local = ui::SiteUtcOffsets();

    if (options.Json) {
        out << "{\n  \"evening\": " << planning::JsonString(EveningText(*tonight))
            << ",\n  \"refused\": [";
        bool first = true;
        for (const planning::PreparedTarget& target : targets) {
            if (target.Entry.TargetValid) continue;
            out << (first ? "\n    " : ",\n    ") << "{\"name\": "
                << planning::JsonString(target.Name)
                << ", \"reason\": " << planning::JsonString(target.Reason) << "}";
            first = false;
        }
        out << (first ? "],\n" : "\n  ],\n");
        out << "  \"plan\": " << scheduling::PlanJson(input, plan, 2, local) << "\n}\n";
    } else {
        out << "Evening " << EveningText(*tonight) << '\n' << scheduling::PlanText(input, plan, local);
        for (const planning::PreparedTarget& target : targets)
            if (!target.Entry.TargetValid)
                out << "Refused: " << target.Name << ": " << target.Reason << '\n';
    }

    if (!options.PlanCsv.empty()) {
        if (const auto failure =
                ui::WriteFileAtomically(options.PlanCsv, scheduling::PlanCsv(input, plan, local))) {
            err << "orvel_night: " << failure->Message() << '\n';
            status = ExitFailure;
        }
    }
    return status;
}

}  // namespace night
