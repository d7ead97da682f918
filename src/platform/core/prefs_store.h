#pragma once
// The key-value preference store: ints, floats, booleans and strings by key, kept in one file.
// Changes live in memory until Save; Save writes a temporary file beside the store and renames
// it over the old one, so a crash while saving leaves the previous file readable.

#include <filesystem>
#include <map>
#include <string>
#include <variant>

class PrefsStore {
  public:
    explicit PrefsStore(std::filesystem::path file);  // reads the file when it exists
    // The program's store, "keyvalues.txt" in the data folder; saved by Engine::Shutdown.
    static PrefsStore& Shared();
    static void SaveShared();  // only when Shared has been used

    // A missing key, or one stored as another kind, gives the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    bool GetBool(const std::string& key, bool defaultValue = false) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetBool(const std::string& key, bool value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Throws std::runtime_error when the file cannot be written; the old file then stays as it was.
    void Save();
    void Reload();
    const std::filesystem::path& file() const { return file_; }

  private:
    using Value = std::variant<int, float, bool, std::string>;
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    bool dirty_ = false;
};
