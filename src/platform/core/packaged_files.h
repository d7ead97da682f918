#pragma once
// The reader of the files shipped with the program (read-only). Folders are named relative to the
// packaged folder ("sample midi", "sample preset/sample preset note").

#include <filesystem>
#include <string>
#include <vector>

class PackagedFiles {
  public:
    // Finds the packaged folder (AppEnv::PackagedDataFolder) unless a root has been set.
    static void Initialize();
    static void SetRoot(const std::filesystem::path& root);  // tests
    static const std::filesystem::path& Root();

    // Names of the files directly in `folder`, sorted by name; only those matching `pattern`
    // ('*' any run of characters, '?' one character). A missing folder lists nothing.
    static std::vector<std::string> List(const std::string& folder, const std::string& pattern = "*");
    // The bytes of one file; throws std::runtime_error when it cannot be read.
    static std::vector<char> Read(const std::string& folder, const std::string& name);

    static bool Matches(const std::string& name, const std::string& pattern);
};
