// A folder of a test's own, made fresh under the system's temporary folder with a name no
// other run shares, and removed with everything in it when the object goes. Plain C++ and
// getpid, so that the Windows build's tests use it too.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testing_support {

class TempFolder {
public:
    // Named after the prefix, the process and a count: a folder left by an earlier process
    // with the same number is passed over, never reused.
    explicit TempFolder(const std::string& prefix) {
        static std::atomic<unsigned> serial{0};
        const std::filesystem::path parent = std::filesystem::temp_directory_path();
        const std::string stem = prefix + "-" + std::to_string(getpid()) + "-";
        for (int attempt = 0; attempt < 1000; ++attempt) {
            std::error_code error;
            path_ = parent / (stem + std::to_string(serial++));
            if (std::filesystem::create_directory(path_, error)) return;
        }
        std::abort();
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace testing_support
