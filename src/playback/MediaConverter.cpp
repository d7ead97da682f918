/*
 * Owns at most one converter child process, whose id stays in pid_ until it has been reaped.
 * StartConverter ends the previous child first, and both IsRunning and Kill collect an ended
 * child, setting pid_ to -1 so that a stale id is never waited on or signalled.
 */
#include "playback/MediaConverter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.h"

extern char** environ;

void MediaConverter::StartConverter(const std::vector<std::string>& arguments) {
    Kill();
    std::vector<std::string> argv{Program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    // These pointers go into argv's strings, so argv must stay unchanged until the spawn returns.
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    started_ = true;
    if (error != 0) {
        Log("Could not start the media converter ", Program);
        pid_ = -1;
        return;
    }
    pid_ = pid;
}

bool MediaConverter::IsRunning() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == 0) return true;
    pid_ = -1;  // ended (or not ours any more): reaped
    return false;
}

void MediaConverter::Kill() {
    if (pid_ <= 0) return;
    // A child that has already ended is reaped here and gets no signal; otherwise the blocking
    // wait reaps it after SIGKILL.
    if (waitpid(pid_, nullptr, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

void MediaConverter::OnDestroy() {
    Kill();
}
