/*
 * Works out how much memory a Linux process may still take, using nothing but the text passed in.
 * FieldValue finds a keyed number, SystemRoom adds two such numbers, and GroupRoom sets one
 * group's usage against its limit. MemoryGroupFolders joins the process's group path to the mount
 * that shows it, giving the folders whose limits apply. The scaling and the sum stop at
 * kNoMemoryLimit instead of wrapping, so a huge value reads as no limit.
 */
#include "platform/memory/memory_limits.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace platform {

namespace {

std::string_view NextLine(std::string_view& text) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    // Steps over the newline too, but no further than the end, so a last line without one still
    // empties the text and ends the callers' loops.
    text.remove_prefix(std::min(end + 1, text.size()));
    return line;
}

// The line's fields split at spaces.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        line.remove_prefix(start);
        const std::size_t end = std::min(line.find(' '), line.size());
        fields.push_back(line.substr(0, end));
        line.remove_prefix(end);
    }
    return fields;
}

// Reads the leading digits and ignores what follows, so " 2048 kB" gives 2048. Without digits, or
// with a number past 64 bits, it returns false and leaves the value as it was.
bool Number(std::string_view text, std::uint64_t* value) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    text.remove_prefix(start);
    return std::from_chars(text.data(), text.data() + text.size(), *value).ec == std::errc();
}

std::uint64_t Times(std::uint64_t value, std::uint64_t unit) {
    return value > kNoMemoryLimit / unit ? kNoMemoryLimit : value * unit;
}

// Whether the comma-separated list holds the item.
bool HasItem(std::string_view list, std::string_view item) {
    // Compares whole items: "memory" is found in "rw,memory" but not in "rw,memory2".
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        if (list.substr(0, comma) == item) return true;
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    return false;
}

// The parent folder's path ("/a/b" gives "/a", "/a" gives "/").
std::string_view Parent(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string_view::npos ? "/" : path.substr(0, slash);
}

}  // namespace

bool FieldValue(std::string_view text, std::string_view key, std::uint64_t unit,
                std::uint64_t* value) {
    while (!text.empty()) {
        const std::string_view line = NextLine(text);
        // The blank after the key keeps a longer name that starts the same from matching. If no
        // number follows, the search goes on to the next line.
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            (line[key.size()] == ' ' || line[key.size()] == '\t') &&
            Number(line.substr(key.size()), value)) {
            *value = Times(*value, unit);
            return true;
        }
    }
    return false;
}

std::uint64_t SystemRoom(std::string_view meminfo) {
    std::uint64_t available = 0;
    std::uint64_t swapFree = 0;
    // Without the available memory nothing can be said, so the room is unlimited; a missing swap
    // line just adds nothing.
    if (!FieldValue(meminfo, "MemAvailable:", 1024, &available)) return kNoMemoryLimit;
    if (!FieldValue(meminfo, "SwapFree:", 1024, &swapFree)) swapFree = 0;
    return available > kNoMemoryLimit - swapFree ? kNoMemoryLimit : available + swapFree;
}

std::uint64_t GroupRoom(std::string_view limit, std::string_view usageText,
                        std::uint64_t dropCache) {
    std::uint64_t most = 0;
    std::uint64_t usage = 0;
    if (!Number(usageText, &usage)) usage = 0;
    // The older controller writes "no limit" as the largest page-aligned 63-bit number.
    if (limit.substr(0, 3) == "max" || !Number(limit, &most) || most >= (std::uint64_t{1} << 62)) {
        return kNoMemoryLimit;
    }
    // Droppable cache does not count as held, and the minimum keeps the subtraction from wrapping.
    // With a limit of 100, usage of 80 and cache of 30, 50 are held and 50 remain.
    const std::uint64_t held = usage - std::min(usage, dropCache);
    return most > held ? most - held : 0;
}

GroupFolders MemoryGroupFolders(std::string_view procCgroup, std::string_view mountinfo) {
    // The unified hierarchy's line is "0::/path"; the older memory controller's
    // "N:...memory...:/path".
    std::string_view unifiedPath, memoryPath;
    bool haveUnified = false, haveMemory = false;
    while (!procCgroup.empty()) {
        const std::string_view line = NextLine(procCgroup);
        const std::size_t first = line.find(':');
        const std::size_t second = line.find(':', first + 1);
        // Only the first two colons divide the line, so a path may contain more of them.
        if (first == std::string_view::npos || second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        if (line.substr(0, first) == "0" && controllers.empty()) {
            unifiedPath = path;
            haveUnified = true;
        }
        if (HasItem(controllers, "memory")) {
            memoryPath = path;
            haveMemory = true;
        }
    }
    // mountinfo: id parent major:minor root mountpoint options [optional...] - type source
    // superoptions. The older controller, where it is mounted, is the one that counts memory.
    GroupFolders found;
    // The older controller is tried first, and the unified hierarchy is used only if no mount of
    // the older one fits.
    for (const bool unified : {false, true}) {
        if (unified ? !haveUnified : !haveMemory) continue;
        const std::string_view path = unified ? unifiedPath : memoryPath;
        for (std::string_view rest = mountinfo; !rest.empty();) {
            const std::vector<std::string_view> f = Fields(NextLine(rest));
            const auto dash = std::find(f.begin(), f.end(), "-");
            // The number of optional fields varies, so type and superoptions are counted from the
            // dash, which needs three fields after it.
            if (f.size() < 5 || dash == f.end() || f.end() - dash < 4) continue;
            const std::string_view type = dash[1];
            const std::string_view options = dash[3];
            const bool matches =
                unified ? type == "cgroup2" : type == "cgroup" && HasItem(options, "memory");
            if (!matches) continue;
            // The mount shows the hierarchy from its root folder on.
            const std::string_view root = f[3];
            const std::string_view mountPoint = f[4];
            std::string_view inside = path;
            // With root "/a", the group "/a/b" lies at "/b" under the mount and "/a" at its top. A
            // mount whose root does not begin the path is passed over for a later one.
            if (root != "/") {
                if (inside.substr(0, root.size()) != root) continue;
                inside.remove_prefix(root.size());
                if (inside.empty()) inside = "/";
            }
            found.unified = unified;
            // Climbs to the mount point, which is listed last: "/a/b" on "/m" gives "/m/a/b",
            // "/m/a" and "/m".
            for (;;) {
                std::string folder(mountPoint);
                if (inside != "/") folder.append(inside);
                found.nearestFirst.push_back(std::move(folder));
                if (inside == "/") break;
                inside = Parent(inside);
            }
            return found;
        }
    }
    return found;
}

}  // namespace platform
