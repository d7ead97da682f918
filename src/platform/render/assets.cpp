/*
 * Builds asset paths as root, kind, then name plus extension, under one process-wide root folder
 * that is either set by the caller or worked out on first use and kept.
 */
#include "platform/render/assets.h"

#include "platform/core/app_env.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {
std::string& RootStorage() {
  static std::string root;
  return root;
}

std::string DefaultRoot() {
  if (char* base = SDL_GetBasePath()) {
    fs::path p = fs::path(base) / "assets";
    // The path already holds its own copy, so SDL's buffer can go before the check below.
    SDL_free(base);
    if (fs::is_directory(p)) return p.string();
  }
  // An installed program finds its data under <prefix>/share/tonelume.
  if (fs::path packaged = AppEnv::PackagedDataFolder(); !packaged.empty()) return packaged.string();
  return "assets";
}
}  // namespace

void RenderAssets::SetRoot(const std::string& folder) { RootStorage() = folder; }

const std::string& RenderAssets::Root() {
  std::string& r = RootStorage();
  // Empty means not chosen yet, so setting an empty root brings the default search back on the
  // next call.
  if (r.empty()) r = DefaultRoot();
  return r;
}

std::optional<std::string> RenderAssets::Find(const std::string& kind, const std::string& name,
                                              std::initializer_list<const char*> extensions) {
  // Two dots in a row reject the name anywhere, even in "a..b", so it can't climb out of the
  // kind's folder.
  if (name.empty() || name.find("..") != std::string::npos) return std::nullopt;
  fs::path dir = fs::path(Root()) / kind;
  for (const char* ext : extensions) {
    fs::path p = dir / (name + ext);
    std::error_code ec;
    // With the error code, a failed lookup counts as no file instead of throwing.
    if (fs::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

std::string RenderAssets::MissingReason() {
  std::error_code ec;
  for (const char* kind : {"shaders", "materials"})
    if (!fs::is_directory(fs::path(Root()) / kind, ec))
      return "The program's data folder \"" + Root() + "\" has no " + kind +
             ". Install the program again or start it from its build folder.";
  return {};
}

std::string RenderAssets::ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Could not read " + path);
  std::ostringstream ss;
  // An empty file only sets the stream's fail bit, and the result is an empty string.
  ss << in.rdbuf();
  return ss.str();
}
