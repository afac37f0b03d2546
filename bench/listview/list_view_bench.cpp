// Filling the list view as the viewer does, a million rows of nine cells (insert the row,
// then set its eight other cells, all through HandleMessage), with the control inside a
// shown widget. Reported: cells per second and its ratio to copying the same texts into one
// preallocated buffer in this run; the control's bytes per row; the process's resident
// growth with the view holding the rows; the time the view then takes to take in the rows
// and paint the last page.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/coordinate_text.h"
#include "platform/listview/list_view_control.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 9;
constexpr std::size_t kPoolSize = 1 << 16;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double ResidentMegabytes() {
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Texts of the kind the vertex table holds: whole-number coordinates in the two-digit format.
std::vector<std::string> CoordinateTexts() {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(-1000, 1000);
    std::vector<std::string> texts;
    char szTEMP[100];
    for (std::size_t i = 0; i < kPoolSize; ++i) {
        FormatCoordinate(static_cast<double>(coordinate(random)), szTEMP);
        texts.emplace_back(szTEMP);
    }
    return texts;
}

// The longest texts the table gets: nine characters each.
std::vector<std::string> NineCharacterTexts() {
    std::vector<std::string> texts;
    char szTEMP[100];
    for (std::size_t i = 0; i < kPoolSize; ++i) {
        std::snprintf(szTEMP, sizeof szTEMP, "-%d.%de+%03d", 1 + static_cast<int>(i % 9),
                      static_cast<int>(i / 9 % 10), static_cast<int>(i % 1000));
        texts.emplace_back(szTEMP);
    }
    return texts;
}

const char* CellText(const std::vector<std::string>& pool, std::size_t cell) {
    return pool[(cell * 7919) % kPoolSize].c_str();
}

void SetupColumns(platform::ListViewControl& list) {
    list.HandleMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    char header[] = "x:=";
    LVCOLUMNA lvc{};
    lvc.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    lvc.fmt = LVCFMT_LEFT;
    lvc.cx = 30;
    lvc.pszText = header;
    for (int column = 0; column < kColumns; ++column) {
        list.HandleMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column),
                           reinterpret_cast<LPARAM>(&lvc));
    }
}

void Fill(platform::ListViewControl& list, const std::vector<std::string>& pool) {
    LVITEMA lvi{};
    lvi.mask = LVIF_TEXT;
    std::size_t cell = 0;
    for (int r = 0; r < kRows; ++r) {
        lvi.iItem = r;
        lvi.iSubItem = 0;
        lvi.pszText = const_cast<char*>(CellText(pool, cell++));
        lvi.iItem = static_cast<int>(
            list.HandleMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&lvi)));
        for (int subItem = 1; subItem < kColumns; ++subItem) {
            lvi.iSubItem = subItem;
            lvi.pszText = const_cast<char*>(CellText(pool, cell++));
            list.HandleMessage(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&lvi));
        }
    }
}

// The same texts, in the same order, copied into one buffer sized in advance.
double ReferenceSeconds(const std::vector<std::string>& pool) {
    std::vector<char> bytes(static_cast<std::size_t>(kRows) * kColumns * 10);
    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        const Clock::time_point start = Clock::now();
        char* out = bytes.data();
        for (std::size_t cell = 0; cell < static_cast<std::size_t>(kRows) * kColumns; ++cell) {
            const char* text = CellText(pool, cell);
            const std::size_t length = std::strlen(text);
            std::memcpy(out, text, length + 1);
            out += length + 1;
        }
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
        best = std::min(best, SecondsSince(start));
    }
    return best;
}

void Run(benchmark::State& state, const std::vector<std::string>& pool) {
    const double reference = ReferenceSeconds(pool);
    double fillSeconds = 0.0;
    double takeInSeconds = 0.0;
    double residentGrowth = 0.0;
    double bytesPerRow = 0.0;
    for (auto _ : state) {
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        auto list = std::make_unique<platform::ListViewControl>(&host);
        layout->addWidget(list->widget());
        host.resize(400, 300);
        host.show();
        SetupColumns(*list);
        QCoreApplication::processEvents();

        const double residentBefore = ResidentMegabytes();
        const Clock::time_point start = Clock::now();
        Fill(*list, pool);
        const double seconds = SecondsSince(start);

        const Clock::time_point takeIn = Clock::now();
        QCoreApplication::processEvents();
        auto* view = static_cast<QTableView*>(list->widget());
        view->scrollToBottom();
        view->viewport()->repaint();
        takeInSeconds += SecondsSince(takeIn);
        residentGrowth = std::max(residentGrowth, ResidentMegabytes() - residentBefore);

        if (list->rowCount() != kRows || view->model()->rowCount() != kRows) {
            state.SkipWithError("the control lost rows");
            break;
        }
        bytesPerRow = static_cast<double>(list->memoryBytes()) / kRows;
        state.SetIterationTime(seconds);
        fillSeconds += seconds;
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double perFill = fillSeconds / iterations;
    const double cells = static_cast<double>(kRows) * kColumns;
    state.counters["cells_per_second"] = cells / perFill;
    state.counters["reference_cells_per_second"] = cells / reference;
    state.counters["ratio_to_reference"] = perFill / reference;
    state.counters["bytes_per_row"] = bytesPerRow;
    state.counters["resident_growth_MB"] = residentGrowth;
    state.counters["view_take_in_ms"] = takeInSeconds / iterations * 1e3;
}

void BM_CoordinateTexts(benchmark::State& state) {
    static const std::vector<std::string> pool = CoordinateTexts();
    Run(state, pool);
}

void BM_NineCharacterTexts(benchmark::State& state) {
    static const std::vector<std::string> pool = NineCharacterTexts();
    Run(state, pool);
}

}  // namespace

BENCHMARK(BM_CoordinateTexts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NineCharacterTexts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
