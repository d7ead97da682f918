#pragma once
// The command-line media converter run by the video-audio extraction: one child process started
// with an argument vector (never through a shell), polled once per frame for whether it still runs.
// Destroying the component ends a converter that still runs, so a late one never writes over the
// output of the next extraction.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/core/scene.h"

class MediaConverter : public Component {
  public:
    // The converter program, looked up on the PATH.
    static inline std::string Program = "ffmpeg";

    // Starts the converter with these arguments (the program name not included). A converter that
    // cannot be started counts as started and already ended.
    void StartConverter(const std::vector<std::string>& arguments);
    bool HasStarted() const { return started_; }
    bool IsRunning();
    // Ends the converter at once when it still runs.
    void Kill();

    void OnDestroy() override;

  private:
    pid_t pid_ = -1;
    bool started_ = false;
};
