#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/devices/input.h"
#include "platform/devices/window.h"

TEST(Window, OffscreenContextIsCoreProfileThreeThreeOrLater) {
  auto w = Window::CreateOffscreenContext(32, 16);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Window::Main(), w.get());
  EXPECT_GE(epoxy_gl_version(), 33);
  GLint mask = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &mask);
  EXPECT_TRUE(mask & GL_CONTEXT_CORE_PROFILE_BIT);
  EXPECT_FALSE(w->GLRenderer().empty());
  EXPECT_EQ(w->Width(), 32);
  EXPECT_EQ(w->Height(), 16);
  EXPECT_TRUE(w->IsHidden());
  w.reset();
  EXPECT_EQ(Window::Main(), nullptr);
}

TEST(Window, ClearsAndSwapsTheDefaultFramebuffer) {
  auto w = Window::Create("test", 40, 30, true);
  w->SetSwapInterval(0);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char px[4] = {};
  glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  w->Swap();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Window, ReportsQuitDropAndFeedsInput) {
  auto w = Window::Create("test", 100, 50, true);
  SDL_Event e{};
  e.type = SDL_DROPFILE;
  e.drop.file = SDL_strdup("/tmp/a piece.mid");
  SDL_PushEvent(&e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_z;
  SDL_PushEvent(&k);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 10;
  m.motion.y = 0;  // top row
  SDL_PushEvent(&m);
  WindowEvents ev = w->PollEvents();
  EXPECT_FALSE(ev.quit);
  ASSERT_EQ(ev.droppedFiles.size(), 1u);
  EXPECT_EQ(ev.droppedFiles[0], "/tmp/a piece.mid");
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Z));
  EXPECT_FLOAT_EQ(Input::MouseX(), 10);
  EXPECT_FLOAT_EQ(Input::MouseY(), 49);  // bottom-left origin

  ev = w->PollEvents();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Z));
  EXPECT_TRUE(Input::GetKey(KeyCode::Z));

  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  EXPECT_TRUE(w->PollEvents().quit);
  EXPECT_TRUE(w->QuitRequested());

  auto w2 = Window::Create("second", 20, 20, true);
  w2->RequestQuit();
  EXPECT_TRUE(w2->PollEvents().quit);
  Input::Reset();
}

// A size choice in a work area with a window manager's frame around the client area.
TEST(Window, ASizeChoiceFitsTheWorkAreaWithItsFrameAndIsCentredThere) {
  struct Case {
    const char* what;
    int width, height;
    ScreenArea area;
    WindowFrame frame;
    ScreenArea expected;
  };
  const Case cases[] = {
      // 1920 x 1080 below a 20-pixel title bar: each side leaves room for the frame.
      {"1080p on a 1080p screen with a frame", 1920, 1080, {0, 0, 1920, 1080}, {20, 1, 5, 1}, {1, 20, 1918, 1055}},
      {"720p fits as it is, centred", 1280, 720, {0, 0, 1920, 1080}, {20, 1, 5, 1}, {320, 187, 1280, 720}},
      {"no window manager, the whole screen", 1920, 1080, {0, 0, 1920, 1080}, {}, {0, 0, 1920, 1080}},
      // A panel along the top takes 32 pixels, and a second display lies to the right of the first.
      {"work area below a panel, second display", 1920, 1080, {1920, 32, 1920, 1048}, {20, 1, 5, 1},
       {1920 + 1, 32 + 20, 1918, 1023}},
      {"a small screen: both sides cut", 1920, 1080, {0, 0, 1280, 1024}, {24, 2, 2, 2}, {2, 24, 1276, 998}},
      {"a small screen: the height fits", 1280, 720, {0, 0, 1024, 768}, {24, 2, 2, 2}, {2, 24 + 11, 1020, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScreenArea fit = Window::FitInside(c.width, c.height, c.area, c.frame);
    EXPECT_EQ(fit, c.expected) << fit.x << "," << fit.y << " " << fit.width << "x" << fit.height;
    // The frame lies inside the work area.
    EXPECT_GE(fit.x - c.frame.left, c.area.x);
    EXPECT_GE(fit.y - c.frame.top, c.area.y);
    EXPECT_LE(fit.x + fit.width + c.frame.right, c.area.x + c.area.width);
    EXPECT_LE(fit.y + fit.height + c.frame.bottom, c.area.y + c.area.height);
  }
}

// With a window open, a write to a pipe nobody reads any more fails (a display server or a helper
// gone) instead of ending the program; a program it starts does not inherit that: its own writes
// into a broken pipe end it, as a shell's pipelines expect.
TEST(Window, ABrokenPipeFailsTheWriteAndProgramsStartedKeepTheSignalsEnding) {
  auto w = Window::CreateOffscreenContext(16, 16);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  errno = 0;
  EXPECT_EQ(write(fds[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  close(fds[1]);

  // The signals a started program ignores, as the system lists them.
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  char grep[] = "grep", pattern[] = "^SigIgn:", file[] = "/proc/self/status";
  char* argv[] = {grep, pattern, file, nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawnp(&pid, grep, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string line;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) line.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
  const unsigned long long ignored = std::stoull(line.substr(7), nullptr, 16);
  EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << line;
}
