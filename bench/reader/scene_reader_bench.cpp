// Loading speed of the scene reader on generated files of 1e5 and 1e6 triangles (integers in
// -500..500, one vertex a line, CR LF), measured in the same run against two references: a naive
// reader that extracts every token with >> into a std::string and converts it with atol, and a
// byte scan that touches every byte of the file in the reader's block size.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "scene/scene_model.h"
#include "scene/scene_reader.h"

namespace {

// The order matters: main takes kTriangleCounts[1] as the largest file for its peak-memory
// measurement. Each count gets its own file, three benchmarks and one row of the closing table,
// tied together by the count in their names.
constexpr int kTriangleCounts[] = {100000, 1000000};

std::string FileFor(const std::filesystem::path& folder, int triangles) {
    return (folder / ("triangles-" + std::to_string(triangles) + ".txt")).string();
}

// The generator is seeded with the triangle count, so a given count yields the same numbers on
// every run. Text collects in `chunk` and goes out once it passes 65536 bytes, which keeps memory
// small; the remainder is written after the loop. Binary mode keeps each CR LF exactly as spelled
// here.
void WriteSceneFile(const std::string& path, int triangles) {
    std::mt19937 random(static_cast<std::uint32_t>(triangles));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string chunk = "[at_first]\r\n100 100 100\r\n[triangles]\r\n";
    for (int v = 0; v < 3 * triangles; ++v) {
        for (int axis = 0; axis < 3; ++axis) {
            // The remainder is 0..1000, and taking 500 off gives -500..500. The cast to int has to
            // come before the subtraction: in unsigned arithmetic 3 - 500 would wrap to a huge
            // number instead of -497.
            chunk += std::to_string(static_cast<int>(random() % 1001u) - 500);
            chunk += axis < 2 ? " " : "\r\n";
        }
        if (chunk.size() > (1u << 16)) {
            out << chunk;
            chunk.clear();
        }
    }
    out << chunk;
}

// The reference the reader is measured against: stream extraction of every token.
bool NaiveLoadScene(const char* path, Scene& target) {
    std::ifstream file(path);
    if (!file.is_open()) {
        return false;
    }
    enum class Section { None, AtFirst, Plane, Camera, Focus, Triangles } section = Section::None;
    std::string token;
    // Takes one more token as a number, or gives 0.0 when the file has ended. A file that stops
    // after "7 8" in the triangles section therefore still appends a vertex, 7 8 0.
    const auto next = [&]() {
        return file >> token ? static_cast<double>(std::atol(token.c_str())) : 0.0;
    };
    while (file >> token) {
        if (token == "//") {
            continue;
        }
        if (token == "[at_first]") {
            section = Section::AtFirst;
            continue;
        }
        if (token == "[plane]") {
            section = Section::Plane;
            continue;
        }
        if (token == "[camera]") {
            section = Section::Camera;
            continue;
        }
        if (token == "[focus]") {
            section = Section::Focus;
            continue;
        }
        if (token == "[triangles]") {
            section = Section::Triangles;
            continue;
        }
        // The loop has already extracted the first number of a group, so each case below calls
        // next() only for the rest: twice for a vertex, once for a plane, not at all for a focus.
        const double first = static_cast<double>(std::atol(token.c_str()));
        switch (section) {
        case Section::None: break;
        case Section::Triangles: {
            const double y = next();
            target.Append(Vertex{first, y, next()});
            break;
        }
        case Section::AtFirst: {
            const double b = next();
            target.SetAtFirst(Vertex{first, b, next()});
            break;
        }
        case Section::Plane: next(); break;
        case Section::Focus: break;
        // Three numbers are consumed and dropped, then the section is closed, so further numbers
        // are ignored until another header appears.
        case Section::Camera:
            next();
            next();
            section = Section::None;
            break;
        }
    }
    return true;
}

// Adding up the bytes makes the scan really touch each one. The last block is usually short:
// read() then sets the stream's fail state, but gcount() still tells how many bytes arrived. The
// following read() extracts nothing, gcount() is 0 and the loop ends. A file of one and a half
// blocks gives a full block, half a block, then 0.
std::uint64_t ByteScan(const char* path) {
    std::ifstream file(path, std::ios::binary);
    const std::unique_ptr<char[]> block(new char[kSceneReadBlockSize]);
    std::uint64_t sum = 0;
    for (;;) {
        file.read(block.get(), static_cast<std::streamsize>(kSceneReadBlockSize));
        const auto got = static_cast<std::size_t>(file.gcount());
        if (got == 0) {
            return sum;
        }
        for (std::size_t i = 0; i < got; ++i) {
            sum += static_cast<unsigned char>(block[i]);
        }
    }
}

using Loader = bool (*)(const char*, Scene&);

// Every iteration loads into a newly built Scene, so vertices never pile up from one iteration to
// the next. Building it is timed along with the load; destroying it happens while the clock is
// paused.
void RunLoad(benchmark::State& state, const std::string& path, Loader load) {
    std::optional<Scene> target;
    for (auto _ : state) {
        target.emplace();
        if (!load(path.c_str(), *target)) {
            state.SkipWithError("cannot open the generated file");
            return;
        }
        benchmark::DoNotOptimize(target->Count());
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    // Iterations times file size is the total read, from which the library derives bytes per
    // second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void RunByteScan(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ByteScan(path.c_str()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

// Keeps each run's wall time per iteration so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Aggregate rows such as means and medians are passed over, as are failed runs; the
            // iteration check also keeps the division below from dividing by zero.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                std::string name = run.benchmark_name();
                // UseRealTime appends "/real_time" to the name. Cutting it turns
                // "LoadScene/triangles:100000/real_time" into "LoadScene/triangles:100000", the
                // key main looks up.
                const std::string::size_type timing = name.find("/real_time");
                if (timing != std::string::npos) {
                    name.erase(timing);
                }
                // The accumulated time covers all iterations: 2 s over 10 of them is stored as
                // 0.2. If a benchmark is repeated, the last repetition stays.
                seconds[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }
    std::map<std::string, double> seconds;
};

bool SameScene(const Scene& a, const Scene& b) {
    // The counts are compared first, so the loop below can index both scenes with the same range.
    if (a.Count() != b.Count() || a.AtFirst().x != b.AtFirst().x) {
        return false;
    }
    for (int i = 0; i < a.Count(); ++i) {
        if (a.At(i).x != b.At(i).x || a.At(i).y != b.At(i).y || a.At(i).z != b.At(i).z) {
            return false;
        }
    }
    return true;
}

// Linux reports ru_maxrss in kilobytes, hence the 1024. It is a high-water mark that does not fall
// when memory is freed, so a difference of two readings shows only growth beyond the earlier peak.
double PeakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    // The process id in the name keeps simultaneous runs out of each other's files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("veltrano-reader-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (int triangles : kTriangleCounts) {
        WriteSceneFile(FileFor(folder, triangles), triangles);
    }

    // Peak memory of one large load, measured before anything else has grown the process.
    const std::string largest = FileFor(folder, kTriangleCounts[1]);
    const double residentBefore = PeakResidentMegabytes();
    {
        Scene target;
        LoadScene(largest.c_str(), target);
        // The peak is read here, before `naive` is filled, so the second model does not count
        // towards the growth.
        std::printf(
            "one load of %s: peak resident memory grew by %.1f MB; vertices %.1f MB, "
            "capacity %.1f MB\n",
            largest.c_str(), PeakResidentMegabytes() - residentBefore,
            static_cast<double>(target.Vertices().size() * sizeof(Vertex)) / 1048576.0,
            static_cast<double>(target.Vertices().capacity() * sizeof(Vertex)) / 1048576.0);
        Scene naive;
        NaiveLoadScene(largest.c_str(), naive);
        // Timing ratios mean something only if both readers build the same model, so a mismatch
        // ends the program before any benchmark runs.
        if (!SameScene(target, naive)) {
            std::fprintf(stderr, "the reader and the naive reader disagree on %s\n",
                         largest.c_str());
            return 1;
        }
    }

    for (int triangles : kTriangleCounts) {
        const std::string path = FileFor(folder, triangles);
        const std::string suffix = "/triangles:" + std::to_string(triangles);
        // The + turns the lambda into a plain function pointer, the form RunLoad takes as Loader.
        benchmark::RegisterBenchmark(
            ("LoadScene" + suffix).c_str(), RunLoad, path,
            +[](const char* file, Scene& target) { return LoadScene(file, target); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("NaiveReader" + suffix).c_str(), RunLoad, path,
                                     &NaiveLoadScene)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ByteScan" + suffix).c_str(), RunByteScan, path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }

    std::fflush(stdout);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n%-18s %12s %10s %14s %14s\n", "triangles", "load ms", "load MB/s", "naive/load",
                "load/bytescan");
    for (int triangles : kTriangleCounts) {
        const std::string suffix = "/triangles:" + std::to_string(triangles);
        // Gives 0.0 for a benchmark without a stored time, for instance one left out by
        // --benchmark_filter. Without a load time the row is skipped; without a scan time its
        // ratio prints as 0.0.
        const auto find = [&](const std::string& name) {
            const auto it = reporter.seconds.find(name + suffix);
            return it == reporter.seconds.end() ? 0.0 : it->second;
        };
        const double load = find("LoadScene");
        const double naive = find("NaiveReader");
        const double scan = find("ByteScan");
        if (load <= 0.0) {
            continue;
        }
        // Decimal megabytes here, unlike the 1048576-byte ones of the memory line. A 36 MB file
        // loaded in 0.1 s shows 100 ms and 360 MB/s; with a naive time of 0.5 s the ratio is 5.0x.
        const double megabytes =
            static_cast<double>(std::filesystem::file_size(FileFor(folder, triangles))) / 1e6;
        std::printf("%-18d %12.1f %10.0f %13.1fx %13.1fx\n", triangles, load * 1e3,
                    megabytes / load, naive / load, scan > 0.0 ? load / scan : 0.0);
    }
    std::printf("targets at 1e6 triangles: naive/load at least 5x, load under 200 ms\n");

    // With an error_code, remove_all reports failure there instead of throwing, so a failed
    // clean-up does not change the exit status.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
