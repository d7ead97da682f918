#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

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
