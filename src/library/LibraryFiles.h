#pragma once
// File names kept in save and settings files name files inside a library folder. A stored name is
// taken by its last part only, so a name with folders in it ("../Save Files/x.tonelume") can never
// reach outside its folder; the stored text itself stays as it is.

#include <string>
#include <string_view>

// The part after the last "/"; empty when that part is empty, "." or "..".
std::string LibraryBaseName(std::string_view storedName);
// `folderPath` (ending in "/") and the base name of `storedName`; empty when no base name is left.
std::string LibraryFilePath(const std::string& folderPath, std::string_view storedName);
