// The observing run as text: what orvel_night --plan --nights N prints, the CSV of --plan-csv
// and the "run" object of --json. Each night in the single-night formats of plan_report.h.
#pragma once

#include <string>
#include <vector>

#include "scheduling/night_log.h"
#include "scheduling/plan_report.h"
#include "scheduling/run_plan.h"

namespace scheduling {

// What the reports show beside the run: the evenings' dates ("2024-1-5", one per night) and
// the targets' names (the run's order). `logged` are the night log's marks counted: those of
// the first evening are listed with its plan, earlier ones before the summary.
struct RunLabels {
    std::vector<std::string> Evenings;
    std::vector<std::string> Names;
    std::vector<LogMark> Logged;
};

// Night by night "Evening Y-M-D" and its plan table, then the summary: per target its priority,
// the requested, planned and done minutes and whether it is complete, and the completed
// targets per priority ("1: 2/3" is two of three).
std::string RunText(const RunPlan& run, const RunLabels& labels, const UtcOffsets& local = {});

// The nights' plans as one CSV: the single night's columns after an `evening` column.
std::string RunCsv(const RunPlan& run, const RunLabels& labels, const UtcOffsets& local = {});

// The "run" object's value (from its opening brace):
//   {"nights": [{"evening": "Y-M-D", "plan": {...}}, ...],
//    "targets": [{"name", "total_minutes", "planned_minutes", "done_minutes", "complete"}],
//    "completed_by_priority": {"1": [completed, listed], ...}}
// completed_by_priority names every priority the list has.
std::string RunJson(const RunPlan& run, const RunLabels& labels, int indent = 2,
                    const UtcOffsets& local = {});

}  // namespace scheduling
