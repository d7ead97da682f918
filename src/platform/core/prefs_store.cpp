/*
 * Keeps typed settings in values_ and mirrors them in a text file: a header line, then one line
 * per key with kind, key and value separated by tabs. Reload parses that file and Save writes it
 * whole through WriteFileAtomically. Setters and deletions change memory only and track that in
 * dirty_; SaveShared writes the shared store when the flag is set. Shared creates that store on
 * first use, in the data folder.
 */
#include "platform/core/prefs_store.h"

#include "platform/core/atomic_file.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "platform/core/app_env.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kHeader = "tonelume-keyvalues 1";

// Keys and strings may hold any character; tabs, line breaks and backslashes are escaped.
std::string Escape(const std::string& s) {
    // A raw tab would shift the fields and a raw line break would split the entry in Reload, so
    // each becomes a backslash and a letter.
    std::string out;
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool Unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, so the text is refused, as it is for
        // an unknown letter below.
        if (++i == s.size()) return false;
        switch (s[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                return false;
        }
    }
    return true;
}

template <class T>
bool ParseNumber(std::string_view s, T& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number has to fill the whole text: "12x", an empty text and a number out of range for T
    // are refused.
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

std::unique_ptr<PrefsStore>& SharedSlot() {
    static std::unique_ptr<PrefsStore> shared;
    return shared;
}
}  // namespace

PrefsStore::PrefsStore(fs::path file) : file_(std::move(file)) {
    Reload();
}

PrefsStore& PrefsStore::Shared() {
    auto& slot = SharedSlot();
    if (!slot) slot = std::make_unique<PrefsStore>(AppEnv::DataFolder() / "keyvalues.txt");
    return *slot;
}

void PrefsStore::SaveShared() {
    // Looks at the slot directly, not through Shared, so a store that was never used is not
    // created just to be saved.
    if (auto& slot = SharedSlot(); slot && slot->dirty_) {
        try {
            slot->Save();
        } catch (const std::exception& e) {
            Log("Key-value store not saved: ", e.what());
        }
    }
}

void PrefsStore::Reload() {
    // Unsaved changes are dropped too; a file that can't be opened then simply means an empty
    // store.
    values_.clear();
    dirty_ = false;
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::string line;
    // The unrecognised file itself stays as it is until a Save replaces it.
    if (!std::getline(in, line) || line != kHeader) {
        Log("Key-value store ", file_.string(), " is not in a known format; starting empty");
        return;
    }
    int lineNo = 1;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        std::size_t t1 = line.find('\t');
        std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        std::string key, text;
        // The offsets can be used only once the second tab is found, so that test comes first. In
        // a line with int, size and 12 between tabs, the key is size and the text is 12. A further
        // raw tab stays part of the text.
        bool ok = t2 != std::string::npos &&
                  Unescape(std::string_view(line).substr(t1 + 1, t2 - t1 - 1), key) &&
                  Unescape(std::string_view(line).substr(t2 + 1), text);
        std::string_view kind = std::string_view(line).substr(0, t1);
        if (ok) {
            if (kind == "int") {
                int v;
                ok = ParseNumber(text, v);
                // A key that occurs twice in the file keeps its last valid value.
                if (ok) values_[key] = v;
            } else if (kind == "float") {
                float v;
                ok = ParseNumber(text, v);
                if (ok) values_[key] = v;
            } else if (kind == "bool") {
                ok = text == "0" || text == "1";
                if (ok) values_[key] = text == "1";
            } else if (kind == "string") {
                values_[key] = text;
            } else {
                ok = false;
            }
        }
        if (!ok) Log("Key-value store ", file_.string(), ": line ", lineNo, " skipped");
    }
}

void PrefsStore::Save() {
    std::string text = std::string(kHeader) + "\n";
    for (auto& [key, value] : values_) {
        std::string kind, v;
        char buf[64];
        if (auto* i = std::get_if<int>(&value)) {
            kind = "int";
            v.assign(buf, std::to_chars(buf, buf + sizeof buf, *i).ptr);
        } else if (auto* f = std::get_if<float>(&value)) {
            kind = "float";
            // to_chars gives the shortest text that reads back to the same float, so repeated
            // saves and loads don't drift.
            v.assign(buf, std::to_chars(buf, buf + sizeof buf, *f).ptr);
        } else if (auto* b = std::get_if<bool>(&value)) {
            kind = "bool";
            v = *b ? "1" : "0";
        } else {
            kind = "string";
            v = std::get<std::string>(value);
        }
        text += kind + "\t" + Escape(key) + "\t" + Escape(v) + "\n";
    }
    // With ec passed, a failure to create the folder does not throw here.
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    try {
        WriteFileAtomically(file_, text);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(std::string("Cannot write ") + file_.string() + ": " + e.what());
    }
    // Reached only after a successful write, so a failed one leaves the changes marked as unsaved
    // and the next SaveShared tries again.
    dirty_ = false;
}

// A value stored under another kind counts as missing in this and the other getters: GetFloat on a
// key set with SetInt returns d.
int PrefsStore::GetInt(const std::string& key, int d) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : d;
}
float PrefsStore::GetFloat(const std::string& key, float d) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : d;
}
bool PrefsStore::GetBool(const std::string& key, bool d) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<bool>(it->second) ? std::get<bool>(it->second) : d;
}
std::string PrefsStore::GetString(const std::string& key, const std::string& d) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second)
               ? std::get<std::string>(it->second)
               : d;
}
// Like the other setters, this replaces the value whatever its kind was, and marks the store dirty
// even when the value is unchanged.
void PrefsStore::SetInt(const std::string& key, int v) {
    values_[key] = v;
    dirty_ = true;
}
void PrefsStore::SetFloat(const std::string& key, float v) {
    values_[key] = v;
    dirty_ = true;
}
void PrefsStore::SetBool(const std::string& key, bool v) {
    values_[key] = v;
    dirty_ = true;
}
void PrefsStore::SetString(const std::string& key, const std::string& v) {
    values_[key] = v;
    dirty_ = true;
}
bool PrefsStore::HasKey(const std::string& key) const {
    return values_.count(key) > 0;
}
void PrefsStore::DeleteKey(const std::string& key) {
    // Deleting an absent key leaves dirty_ as it was, so it causes no write.
    dirty_ |= values_.erase(key) > 0;
}
void PrefsStore::DeleteAll() {
    // Tested before clear(), after which the store would look empty in every case.
    dirty_ |= !values_.empty();
    values_.clear();
}
