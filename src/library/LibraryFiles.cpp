#include "library/LibraryFiles.h"

std::string LibraryBaseName(std::string_view storedName) {
    size_t slash = storedName.find_last_of('/');
    std::string_view base = slash == std::string_view::npos ? storedName : storedName.substr(slash + 1);
    if (base == "." || base == "..") return {};
    return std::string(base);
}

std::string LibraryFilePath(const std::string& folderPath, std::string_view storedName) {
    std::string base = LibraryBaseName(storedName);
    return base.empty() ? std::string() : folderPath + base;
}
