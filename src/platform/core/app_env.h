#pragma once
// Where the program runs: platform branch, version and OS text, its folders, web pages.

#include <filesystem>
#include <string>
#include <vector>

enum class RuntimePlatform { Linux, Android, IPhone };

class AppEnv {
  public:
    // Linux unless TONELUME_PLATFORM is "android" or "ios" (the phone branches, for testing them).
    static RuntimePlatform Platform();
    static bool IsMobilePlatform() { return Platform() != RuntimePlatform::Linux; }
    static bool IsDesktopPlatform() { return !IsMobilePlatform(); }
    static std::string PlatformName();     // "Linux", "Android", "IPhone"
    static std::string Version();          // the build's version text
    static std::string OperatingSystem();  // e.g. "Linux 6.1.0-18-amd64 x86_64 (Debian GNU/Linux 12)"

    // $XDG_DATA_HOME/Tonelume, or ~/.local/share/Tonelume; created when missing.
    static std::filesystem::path DataFolder();
    // The read-only files shipped with the program: "assets" next to the executable, else
    // <prefix>/share/tonelume. Empty when neither exists.
    static std::filesystem::path PackagedDataFolder();

    // Opens an http or https address in the desktop's browser (xdg-open, no shell). False when the
    // address is refused or the opener could not be started.
    static bool OpenURL(const std::string& url);
    // The argument vector OpenURL would start, empty for an address it refuses.
    static std::vector<std::string> OpenURLCommand(const std::string& url);
    // Starts a program by argument vector, not waiting for it; reaps it in the background.
    static bool StartDetached(const std::vector<std::string>& argv);
};
