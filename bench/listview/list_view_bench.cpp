// Filling the list view as the viewer does, a million rows of nine cells (insert the row,
// then set its eight other cells), with the control inside a shown widget. The texts lie as
// the viewer hands them over: each in a 16-byte slot of a block of 8192 formatted rows, read
// in order, two blocks taking turns. Two ways in: HandleMessage on a control made here, and
// SendMessageA on the list view of the control dialog, made from its template as the viewer
// makes it. Reported: cells per second and its ratio to copying the same texts (strlen and
// memcpy) into one preallocated buffer in this run; the control's bytes per row; the
// process's resident growth with the view holding the rows; the time the view then takes to
// take in the rows and paint the last page.
#include <benchmark/benchmark.h>

#include <windows.h>
#include <commctrl.h>

#include <QApplication>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <unistd.h>
#include <vector>

#include "app/coordinate_text.h"
#include "platform/listview/list_view_control.h"
#include "platform/qt/application_lifetime.h"
#include "platform/qt/qt_backend.h"

namespace {

constexpr int kRows = 1000000;
constexpr int kColumns = 9;
// As the viewer formats them: blocks of rows, a slot of 16 bytes per cell.
constexpr int kBlockRows = 8192;
constexpr std::size_t kCellSlot = 16;
constexpr std::size_t kRowText = kColumns * kCellSlot;
constexpr int kBlocks = 2;
// The list view of the control dialog's template.
constexpr int kVertexTable = 1004;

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

// The formatted blocks: kBlocks blocks of kBlockRows rows, each cell's text in its slot.
using TextBlocks = std::vector<char>;

// Texts of the kind the vertex table holds: whole-number coordinates in the two-digit format.
TextBlocks CoordinateTexts() {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> coordinate(-1000, 1000);
    TextBlocks blocks(kBlocks * kBlockRows * kRowText);
    for (std::size_t at = 0; at < blocks.size(); at += kCellSlot) {
        FormatCoordinate(static_cast<double>(coordinate(random)), blocks.data() + at, kCellSlot);
    }
    return blocks;
}

// The longest texts the table gets: nine characters each.
TextBlocks NineCharacterTexts() {
    TextBlocks blocks(kBlocks * kBlockRows * kRowText);
    std::size_t i = 0;
    for (std::size_t at = 0; at < blocks.size(); at += kCellSlot, ++i) {
        const std::size_t pick = (i * 7919) % 65536;
        std::snprintf(blocks.data() + at, kCellSlot, "-%d.%de+%03d", 1 + static_cast<int>(pick % 9),
                      static_cast<int>(pick / 9 % 10), static_cast<int>(pick % 1000));
    }
    return blocks;
}

char* RowTexts(TextBlocks& blocks, int row) {
    const auto block = static_cast<std::size_t>(row / kBlockRows % kBlocks);
    const auto inBlock = static_cast<std::size_t>(row % kBlockRows);
    return blocks.data() + (block * kBlockRows + inBlock) * kRowText;
}

// A list-view message to the control under test.
using Send = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

void SetupColumns(const Send& send) {
    send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    char header[] = "x:=";
    LVCOLUMNA lvc{};
    lvc.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    lvc.fmt = LVCFMT_LEFT;
    lvc.cx = 30;
    lvc.pszText = header;
    for (int column = 0; column < kColumns; ++column) {
        send(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&lvc));
    }
}

// The viewer's loop over the cells, with the call that takes each message as a parameter so
// that it is a direct call, not one through std::function.
template <typename Deliver>
void Fill(TextBlocks& blocks, Deliver deliver) {
    LVITEMA lvi{};
    lvi.mask = LVIF_TEXT;
    for (int r = 0; r < kRows; ++r) {
        char* texts = RowTexts(blocks, r);
        lvi.iItem = r;
        lvi.iSubItem = 0;
        lvi.pszText = texts;
        lvi.iItem = static_cast<int>(deliver(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&lvi)));
        for (int subItem = 1; subItem < kColumns; ++subItem) {
            lvi.iSubItem = subItem;
            lvi.pszText = texts + static_cast<std::size_t>(subItem) * kCellSlot;
            deliver(LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&lvi));
        }
    }
}

// The same texts, in the same order, copied into one buffer sized in advance.
double ReferenceSeconds(TextBlocks& blocks) {
    std::vector<char> bytes(static_cast<std::size_t>(kRows) * kColumns * kCellSlot);
    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        const Clock::time_point start = Clock::now();
        char* out = bytes.data();
        for (int r = 0; r < kRows; ++r) {
            const char* texts = RowTexts(blocks, r);
            for (int column = 0; column < kColumns; ++column) {
                const char* text = texts + static_cast<std::size_t>(column) * kCellSlot;
                const std::size_t length = std::strlen(text);
                std::memcpy(out, text, length + 1);
                out += length + 1;
            }
        }
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
        best = std::min(best, SecondsSince(start));
    }
    return best;
}

// A control to fill, with its view shown: made directly, or by the dialog manager.
class Target {
public:
    virtual ~Target() = default;
    virtual LRESULT Deliver(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Fills the table the fastest way this target is reached; the seconds it took.
    virtual double Fill(TextBlocks& blocks) = 0;
    virtual platform::ListViewControl& Control() = 0;
};

class DirectTarget : public Target {
public:
    DirectTarget() : layout_(new QVBoxLayout(&host_)) {
        list_ = std::make_unique<platform::ListViewControl>(&host_);
        layout_->addWidget(list_->widget());
        host_.resize(400, 300);
        host_.show();
    }
    LRESULT Deliver(UINT message, WPARAM wParam, LPARAM lParam) override {
        return list_->HandleMessage(message, wParam, lParam);
    }
    double Fill(TextBlocks& blocks) override {
        platform::ListViewControl& list = *list_;
        const Clock::time_point start = Clock::now();
        ::Fill(blocks, [&list](UINT message, WPARAM wParam, LPARAM lParam) {
            return list.HandleMessage(message, wParam, lParam);
        });
        return SecondsSince(start);
    }
    platform::ListViewControl& Control() override { return *list_; }

private:
    QWidget host_;
    QVBoxLayout* layout_;
    std::unique_ptr<platform::ListViewControl> list_;
};

INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

class DialogTarget : public Target {
public:
    DialogTarget() {
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = DefWindowProcA;
            wc.lpszClassName = "ListViewBench";
            return RegisterClassA(&wc) != 0;
        }();
        if (!registered) return;
        InitCommonControls();
        main_ = CreateWindowExA(0, "ListViewBench", "Veltrano", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                                nullptr, nullptr, nullptr, nullptr);
        ShowWindow(main_, SW_SHOW);
        dialog_ = CreateDialogParamA(nullptr, "Students", main_, QuietDialogProc, 0);
        list_ = GetDlgItem(dialog_, kVertexTable);
    }
    ~DialogTarget() override {
        if (dialog_) DestroyWindow(dialog_);
        if (main_) DestroyWindow(main_);
    }
    bool Ready() const { return platform::DefaultQtBackend() && Found(); }
    LRESULT Deliver(UINT message, WPARAM wParam, LPARAM lParam) override {
        return SendMessageA(list_, message, wParam, lParam);
    }
    double Fill(TextBlocks& blocks) override {
        const HWND list = list_;
        const Clock::time_point start = Clock::now();
        ::Fill(blocks, [list](UINT message, WPARAM wParam, LPARAM lParam) {
            return SendMessageA(list, message, wParam, lParam);
        });
        return SecondsSince(start);
    }
    platform::ListViewControl& Control() override {
        return *platform::DefaultQtBackend()->ListViewOf(list_);
    }

private:
    bool Found() const { return list_ && platform::DefaultQtBackend()->ListViewOf(list_); }

    HWND main_ = nullptr;
    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
};

void Run(benchmark::State& state, TextBlocks& blocks,
         const std::function<std::unique_ptr<Target>()>& make) {
    const double reference = ReferenceSeconds(blocks);
    double fillSeconds = 0.0;
    double takeInSeconds = 0.0;
    double residentGrowth = 0.0;
    double bytesPerRow = 0.0;
    for (auto _ : state) {
        std::unique_ptr<Target> target = make();
        if (!target) {
            state.SkipWithError("the control could not be made");
            break;
        }
        SetupColumns([&target](UINT message, WPARAM wParam, LPARAM lParam) {
            return target->Deliver(message, wParam, lParam);
        });
        QCoreApplication::processEvents();

        const double residentBefore = ResidentMegabytes();
        const double seconds = target->Fill(blocks);

        const Clock::time_point takeIn = Clock::now();
        QCoreApplication::processEvents();
        auto* view = static_cast<QTableView*>(target->Control().widget());
        view->scrollToBottom();
        view->viewport()->repaint();
        takeInSeconds += SecondsSince(takeIn);
        residentGrowth = std::max(residentGrowth, ResidentMegabytes() - residentBefore);

        if (target->Control().rowCount() != kRows || view->model()->rowCount() != kRows) {
            state.SkipWithError("the control lost rows");
            break;
        }
        bytesPerRow = static_cast<double>(target->Control().memoryBytes()) / kRows;
        state.SetIterationTime(seconds);
        fillSeconds += seconds;
    }
    const auto iterations = static_cast<double>(state.iterations());
    const double perFill = fillSeconds / iterations;
    const double cells = static_cast<double>(kRows) * kColumns;
    state.counters["ns_per_cell"] = perFill / cells * 1e9;
    state.counters["cells_per_second"] = cells / perFill;
    state.counters["reference_cells_per_second"] = cells / reference;
    state.counters["ratio_to_reference"] = perFill / reference;
    state.counters["bytes_per_row"] = bytesPerRow;
    state.counters["resident_growth_MB"] = residentGrowth;
    state.counters["view_take_in_ms"] = takeInSeconds / iterations * 1e3;
}

std::unique_ptr<Target> MakeDirect() { return std::make_unique<DirectTarget>(); }

std::unique_ptr<Target> MakeDialog() {
    auto target = std::make_unique<DialogTarget>();
    if (!target->Ready()) return nullptr;
    return target;
}

void BM_CoordinateTexts(benchmark::State& state) {
    static TextBlocks blocks = CoordinateTexts();
    Run(state, blocks, MakeDirect);
}

void BM_NineCharacterTexts(benchmark::State& state) {
    static TextBlocks blocks = NineCharacterTexts();
    Run(state, blocks, MakeDirect);
}

void BM_CoordinateTextsThroughSendMessage(benchmark::State& state) {
    static TextBlocks blocks = CoordinateTexts();
    Run(state, blocks, MakeDialog);
}

}  // namespace

BENCHMARK(BM_CoordinateTexts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NineCharacterTexts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoordinateTextsThroughSendMessage)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int status = 0;
    {
        QApplication app(argc, argv);
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
            status = 1;
        } else {
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
        // The window system goes before the application it runs on.
        platform::ShutdownPlatform();
    }
    return status;
}
