// How long the main window's thread stays away from its event loop, with 100,000 targets in the
// list (250,000 and their plan for the sessions): a 10 ms timer on the GUI thread notes the
// longest gap between its ticks while an action runs through the event loop to its end
// (background work included) and 100 ms beyond. The reported time of each benchmark is that
// longest stall (manual time); the goal is 100 ms. The session benchmarks also give the whole
// save or open, to the window idle again, as the counter `seconds` (goal 3 s).
//
// BM_FirstFileDialog must run first in its process: it gives the time from the click to the
// first file dialog shown (goal 200 ms), the way the program prepares its dialogs at start.
//
//   build/bench/orvel_window_bench --benchmark_repetitions=3
//
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "bench_support.h"
#include "catalogue/catalogue_source.h"
#include "evening/startup.h"
#include "text/messages.h"
#include "ui/file_dialogs.h"
#include "ui/target_panel.h"
#include "ui/w_orvel_pointing.h"
#include "ui/w_pointingsplot.h"

namespace {

constexpr int ListLength = 100000;
// The largest list the window takes, for the sessions.
constexpr int SessionListLength = 250000;

class FixedClock : public planning::Clock {
public:
    planning::LocalTimeReading LocalNow() const override { return {2010, 5, 15, 22, 0, 0, 0}; }
};

class UtcZone : public planning::TimeZoneSource {
public:
    planning::TimeZoneReading Read(const planning::LocalTimeReading&) const override
    {
        return {0, 0, planning::TimeZoneState::Standard};
    }
};

// A targets file of n lines "name,h m s,d m s" spread over the sky the site sees.
std::string WriteTargets(int n)
{
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("orvel_stall_bench_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".csv");
    bench::WriteSpreadTargets(path, n);
    return path.string();
}

// The program's two windows on a scratch settings file, shown, with the start-up done.
struct Window {
    explicit Window(int rows)
        : settings(settingsDir.filePath(QStringLiteral("orvel.ini")), QSettings::IniFormat),
          rows(rows),
          file(WriteTargets(rows))
    {
        main = std::make_unique<Tw_orvel_pointing>(clock, zone, messages, settings);
        planning::RestrictionPlaces places;
        places.Dir = bench::DataFolder();
        plot = new Tw_pointingsplot(main.get(), messages, places, "orvel_obsplanner");
        main->w_pointingsplot = plot;
        main->SetNameCatalogue(catalogue::CatalogueSource::FromFile(
            bench::DataFolder() / catalogue::CatalogueFileName));
        main->resize(1920, 1040);
        main->show();
        main->Timer1.Fire();
        panel().ChooseTargetsFile = [this] { return file; };
    }
    ~Window() { std::filesystem::remove(file); }
    ui::TargetPanel& panel() { return *main->TargetTablePanel; }

    FixedClock clock;
    UtcZone zone;
    planning::RecordingMessageBoxes messages;
    QTemporaryDir settingsDir;
    QSettings settings;
    int rows;
    std::string file;
    std::unique_ptr<Tw_orvel_pointing> main;
    Tw_pointingsplot* plot = nullptr;
};

Window& TheWindow()
{
    static Window window(ListLength);
    return window;
}

Window& SessionWindow()
{
    static Window window(SessionListLength);
    return window;
}

// Whether the window has work under way (rows, sorting or filtering, a plan).
bool Busy(Window& w)
{
    return w.panel().Busy() || w.main->Planning() || w.main->SessionBusy();
}

// The time in ms from the last action's start until the window was idle again (to 5 ms).
double LastActionTime = 0;

// Runs `action` from the event loop, then the loop until the window is idle and 100 ms more;
// returns the longest gap in ms between the ticks of a 10 ms timer on the GUI thread.
double LongestStall(Window& w, const std::function<void()>& action)
{
    QElapsedTimer clock;
    qint64 last = 0, longest = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    constexpr qint64 ActionAt = 20;
    QTimer::singleShot(ActionAt, [&] { action(); });
    QTimer settle;
    qint64 idleSince = -1;
    QObject::connect(&settle, &QTimer::timeout, [&] {
        if (clock.elapsed() < ActionAt + 5 || Busy(w)) {
            idleSince = -1;
            return;
        }
        if (idleSince < 0) idleSince = clock.elapsed();
        if (clock.elapsed() - idleSince >= 100) loop.quit();
    });
    clock.start();
    ticks.start(10);
    settle.start(5);
    loop.exec();
    LastActionTime = static_cast<double>(idleSince - ActionAt);
    // The gap of the first tick is the timer's own period.
    return static_cast<double>(std::max<qint64>(longest, 10));
}

void Report(benchmark::State& state, double ms)
{
    state.SetIterationTime(ms / 1000.0);
}

void EnsureLoaded(Window& w)
{
    if (w.panel().Model->rowCount() == w.rows) return;
    LongestStall(w, [&] { w.panel().TargetsBtn->click(); });
}

// "Targets…" with a file of 100,000 lines: read, processed, every row computed for the night.
void BM_StallLoad(benchmark::State& state)
{
    Window& w = TheWindow();
    for (auto _ : state) Report(state, LongestStall(w, [&] { w.panel().TargetsBtn->click(); }));
}

// A header click: the list sorted by a column of numbers, then by the names.
void BM_StallSort(benchmark::State& state)
{
    Window& w = TheWindow();
    EnsureLoaded(w);
    const int column = static_cast<int>(state.range(0));
    QHeaderView* header = w.panel().TableView->horizontalHeader();
    for (auto _ : state) {
        const Qt::SortOrder order = header->sortIndicatorSection() == column &&
                                            header->sortIndicatorOrder() == Qt::AscendingOrder
                                        ? Qt::DescendingOrder
                                        : Qt::AscendingOrder;
        Report(state, LongestStall(w, [&] { w.panel().TableView->sortByColumn(column, order); }));
    }
}

// Typing "12" into the filter, one key at a time, then clearing it (sorted by declination).
void BM_StallFilter(benchmark::State& state)
{
    Window& w = TheWindow();
    EnsureLoaded(w);
    QLineEdit* edit = w.panel().FilterEdit;
    LongestStall(w, [&] {
        w.panel().TableView->sortByColumn(ui::TargetTableModel::Column("dec"),
                                          Qt::AscendingOrder);
    });
    for (auto _ : state) {
        double longest = LongestStall(w, [&] { edit->insert(QStringLiteral("1")); });
        longest = std::max(longest, LongestStall(w, [&] { edit->insert(QStringLiteral("2")); }));
        longest = std::max(longest, LongestStall(w, [&] { edit->clear(); }));
        Report(state, longest);
    }
}

// "Plan night" on the list, then again with one evening later (the plan made anew).
void BM_StallPlan(benchmark::State& state)
{
    Window& w = TheWindow();
    EnsureLoaded(w);
    for (auto _ : state) Report(state, LongestStall(w, [&] { w.panel().PlanBtn->click(); }));
}

// A day's step of the evening: every row of the list computed again (and the plan, once asked).
void BM_StallDate(benchmark::State& state)
{
    Window& w = TheWindow();
    EnsureLoaded(w);
    bool up = true;
    for (auto _ : state) {
        Report(state, LongestStall(w, [&] {
                   if (up) w.main->ObsDaySpnEdit->stepUp();
                   else w.main->ObsDaySpnEdit->stepDown();
               }));
        up = !up;
    }
}

// "Save…" of the largest list with its plan, and "Open…" of that session: written and read on
// another thread while the window goes on.
void BM_StallSession(benchmark::State& state)
{
    const bool open = state.range(0) == 1;
    Window& w = SessionWindow();
    EnsureLoaded(w);
    if (!w.main->ShownPlan()) LongestStall(w, [&] { w.panel().PlanBtn->click(); });
    const QString session = w.settingsDir.filePath(QStringLiteral("large.orvel-session"));
    if (open && !QFile::exists(session)) {
        w.main->SaveSession(session.toStdString());
        w.main->WaitForSession();
    }
    for (auto _ : state) {
        Report(state, LongestStall(w, [&] {
                   if (open) w.main->OpenSession(session.toStdString());
                   else w.main->SaveSession(session.toStdString());
               }));
        state.counters["seconds"] = LastActionTime / 1000.0;
    }
    state.counters["rows"] = w.panel().Model->rowCount();
    state.counters["planned"] = w.main->ShownPlan() ? 1 : 0;
    state.counters["MB"] = static_cast<double>(QFile(session).size()) / 1e6;
}

// The first file dialog of the process, opened the way "Targets…" opens it, closed once shown.
void BM_FirstFileDialog(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 shown = -1;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog->isVisible()) {
                if (shown < 0) shown = clock.elapsed();
                dialog->close();
            }
        });
        poll.start(1);
        clock.start();
        ui::ChooseOpenFile(QStringLiteral("Targets"), bench::DataFolder(),
                           QStringLiteral("Targets (*.csv *.txt);;All files (*)"));
        state.SetIterationTime(static_cast<double>(shown) / 1000.0);
    }
}

}  // namespace

BENCHMARK(BM_FirstFileDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StallLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StallSort)
    ->Arg(2)  // Dec
    ->Arg(0)  // Name
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_StallFilter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StallDate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StallPlan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StallSession)
    ->Arg(0)  // save
    ->Arg(1)  // open
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvel_obsplanner"));
    ui::PrepareFileDialogs();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
