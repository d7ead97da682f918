/*
 * Reads files below one root folder held in function-local statics. Initialize fills the root from
 * AppEnv unless SetRoot has pinned one, so one of the two has to run before List or Read. List
 * filters a folder's file names through Matches; Read joins root, folder and name and loads the
 * whole file.
 */
#include "platform/core/packaged_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/core/app_env.h"

namespace fs = std::filesystem;

namespace {
fs::path& RootSlot() {
    static fs::path root;
    return root;
}
bool& RootSet() {
    static bool set = false;
    return set;
}
}  // namespace

void PackagedFiles::Initialize() {
    if (!RootSet()) RootSlot() = AppEnv::PackagedDataFolder();
}

void PackagedFiles::SetRoot(const fs::path& root) {
    RootSlot() = root;
    // An empty root lifts the pin, so the next Initialize asks AppEnv again.
    RootSet() = !root.empty();
}

const fs::path& PackagedFiles::Root() {
    return RootSlot();
}

bool PackagedFiles::Matches(const std::string& name, const std::string& pattern) {
    // Iterative glob with one back-tracking point for the latest '*'.
    std::size_t n = 0, p = 0, starP = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string::npos) {
            // Lets the latest '*' take one more character and retries: for "aab" against "*ab" the
            // first try fails at the second 'a', then the star takes one 'a' and the rest matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> PackagedFiles::List(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> names;
    if (Root().empty()) return names;
    std::error_code ec;
    for (fs::directory_iterator it(Root() / folder, ec), end; !ec && it != end; it.increment(ec)) {
        // The next increment overwrites ec, so a failed type check drops just this entry.
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (Matches(name, pattern)) names.push_back(std::move(name));
    }
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<char> PackagedFiles::Read(const std::string& folder, const std::string& name) {
    const fs::path path = Root() / folder / name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Could not read packaged file " + folder + "/" + name);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("Could not read packaged file " + folder + "/" + name);
    return bytes;
}
