#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "render_test_context.h"

using RenderDevice = RenderTestContext;

TEST_F(RenderDevice, TintedSpriteFillsItsRectAndLeavesTheRestTransparent) {
  auto rt = RenderTexture::Create(64, 64);
  auto sprite = Sprite::Create(Texture::White(), 1);  // 1 × 1 world unit
  auto mat = Material::Create(Shader::Find("Tonelume/Sprite"));
  DrawList list;
  list.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, Matrix4x4::TRS({0, 0, 0}, Quaternion::Identity(), {1, 1, 1}),
                 mat.get(), nullptr, Color(1, 0, 0, 1));
  GraphicsDevice::Execute(FrontView(*rt), list);
  Image img = rt->ReadPixels();
  const uint8_t* c = img.At(32, 32);
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(c[1], 0);
  EXPECT_EQ(c[3], 255);
  const uint8_t* corner = img.At(2, 2);
  EXPECT_EQ(corner[3], 0);
  // The sprite spans the middle half: 1 unit of a 2-unit view.
  EXPECT_EQ(img.At(17, 32)[3], 255);
  EXPECT_EQ(img.At(14, 32)[3], 0);
}

TEST_F(RenderDevice, ReadBackAgreesSynchronousAsyncAndIntoATexture) {
  auto rt = RenderTexture::Create(8, 4);
  auto mat = Material::Create(Shader::Find("Tonelume/Sprite"));
  DrawList list;
  // A sprite over the top half only, to tell the row order; the list keeps its texture alive.
  list.AddSprite(Sprite::Create(Texture::White(), 1).get(), SpriteDrawMode::Simple, {},
                 Matrix4x4::TRS({0, 0.5f, 0}, Quaternion::Identity(), {10, 1, 1}), mat.get(), nullptr,
                 Color(0, 0, 1, 1));
  GraphicsDevice::Execute(FrontView(*rt), list);
  Image sync = rt->ReadPixels();
  AsyncReadback async;
  async.Start(rt.get());
  EXPECT_TRUE(async.Pending());
  Image later = async.Collect();
  EXPECT_EQ(sync.pixels, later.pixels);
  EXPECT_EQ(sync.At(0, 0)[2], 255) << "images are top row first";
  EXPECT_EQ(sync.At(0, 3)[3], 0);
  auto tex = Texture::Create(1, 1);
  rt->ReadPixelsInto(*tex);
  ASSERT_EQ(tex->width(), 8);
  EXPECT_EQ(tex->GetPixel(0, 3).b, 1) << "texture pixels are bottom row first";
  EXPECT_EQ(tex->ToImage().pixels, sync.pixels);
  std::vector<uint8_t> png = sync.EncodePNG();
  EXPECT_EQ(Image::LoadMemory(png.data(), png.size()).pixels, sync.pixels);
}

TEST_F(RenderDevice, ClipRectsLimitTheirItemsAndSplitBatches) {
  auto rt = RenderTexture::Create(32, 32);
  auto sprite = Sprite::Create(Texture::White(), 1);
  auto mat = Material::Create(Shader::Find("Tonelume/Sprite"));
  const Matrix4x4 full = Matrix4x4::Scale({2, 2, 1});
  DrawList list;
  list.SetClipRect(Rect(0, 0, 16, 32));  // left half
  list.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, full, mat.get(), nullptr, Color(1, 0, 0, 1));
  list.ClearClipRect();
  list.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, Matrix4x4::Scale({2, 0.5f, 1}), mat.get(), nullptr,
                 Color(0, 1, 0, 1));
  GraphicsDevice::Stats().Reset();
  GraphicsDevice::Execute(FrontView(*rt), list);
  EXPECT_EQ(GraphicsDevice::Stats().drawCalls, 2);
  Image img = rt->ReadPixels();
  EXPECT_EQ(img.At(4, 4)[0], 255);
  EXPECT_EQ(img.At(28, 4)[3], 0) << "clipped away";
  EXPECT_EQ(img.At(28, 16)[1], 255) << "the unclipped item draws everywhere";
}

// A row of abutting keys alternating three pictures and a second row of bars, each over the
// last's right part, all transparent and at one depth: the keys draw one batch a picture, the
// overlapping bars keep their order, and the picture is the one drawn item by item in order.
TEST_F(RenderDevice, TransparentDrawsThatOverlapNothingBetweenJoinTheirBatchAndLookTheSame) {
  auto rt = RenderTexture::Create(96, 48);
  auto mat = Material::Create(Shader::Find("Tonelume/Sprite"));
  std::vector<std::shared_ptr<Texture>> pictures;
  for (int p = 0; p < 3; ++p) {
    auto t = Texture::Create(2, 2);
    t->SetPixels(std::vector<Color>(4, Color(p == 0 ? 1.0f : 0.2f, p == 1 ? 1.0f : 0.2f, p == 2 ? 1.0f : 0.2f, 0.7f)));
    t->Apply();
    pictures.push_back(t);
  }
  struct Draw {
    std::shared_ptr<Sprite> sprite;
    Matrix4x4 world;
    Color tint;
  };
  std::vector<Draw> draws;
  const float aspect = 2, width = 2 * aspect / 12;
  for (int k = 0; k < 12; ++k)  // keys over the lower half, exactly side by side
    draws.push_back({Sprite::Create(pictures[size_t(k % 3)], 2),
                     Matrix4x4::TRS({-aspect + width * (k + 0.5f), -0.5f, 0}, Quaternion::Identity(), {width, 0.9f, 1}),
                     Color(1, 1, 1, 1)});
  for (int b = 0; b < 4; ++b)  // bars over the upper half, each over the last's right part
    draws.push_back({Sprite::Create(pictures[size_t(b % 2)], 2),
                     Matrix4x4::TRS({-1.5f + b * 0.8f, 0.5f, 0}, Quaternion::Identity(), {1.2f, 0.8f, 1}),
                     Color(1, 1, 1, 0.8f)});

  DrawList all;
  for (const Draw& d : draws) all.AddSprite(d.sprite.get(), SpriteDrawMode::Simple, {}, d.world, mat.get(), nullptr, d.tint);
  GraphicsDevice::Stats().Reset();
  GraphicsDevice::Execute(FrontView(*rt), all);
  // A batch a key picture; the first two bars join the batches of their pictures (each passes only
  // keys), the last two would pass a bar they overlap and draw alone.
  EXPECT_EQ(GraphicsDevice::Stats().drawCalls, 3 + 2);
  const Image batched = rt->ReadPixels();

  RenderView view = FrontView(*rt);
  DrawList none;
  GraphicsDevice::Execute(view, none);
  view.clearColor = view.clearDepth = false;
  for (const Draw& d : draws) {
    DrawList one;
    one.AddSprite(d.sprite.get(), SpriteDrawMode::Simple, {}, d.world, mat.get(), nullptr, d.tint);
    GraphicsDevice::Execute(view, one);
  }
  const Image inOrder = rt->ReadPixels();
  int largest = 0;
  for (size_t i = 0; i < inOrder.pixels.size(); ++i)
    largest = std::max(largest, std::abs(int(inOrder.pixels[i]) - int(batched.pixels[i])));
  EXPECT_LE(largest, 1);
  EXPECT_GT(batched.At(4, 40)[3], 0) << "the keys were drawn";
}

// An opaque quad near the camera writes depth; a sprite behind it, drawn by a view that clears
// depth only, must show wherever the view asks for the clear, and stay hidden where it does not.
struct DepthStep {
  bool scene;         // the quad's view (colour and depth cleared), else the sprite's
  bool clearDepth;    // the sprite's view asks for the depth clear
  int clears, skipped;  // depth clears after the step
  bool green;         // the sprite behind shows
};

// Runs the steps in the scene view's target (the window when it has none).
void RunDepthSteps(const RenderView& scene, std::initializer_list<DepthStep> steps) {
  RenderTexture* rt = scene.target;
  const int width = scene.width, height = scene.height;
  auto sprite = Sprite::Create(Texture::White(), 1);
  auto opaque = Material::Create(Shader::Find("Tonelume/Unlit"));
  auto overlay = Material::Create(Shader::Find("Tonelume/Sprite"));
  ASSERT_TRUE(opaque->EffectiveState().zWrite);
  ASSERT_FALSE(overlay->EffectiveState().zWrite);
  const Matrix4x4 full = Matrix4x4::Scale({2 * float(width) / float(height), 2, 1});
  DrawList near;
  near.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, full, opaque.get(), nullptr, Color(1, 0, 0, 1));
  DrawList behind;
  behind.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, Matrix4x4::Translate({0, 0, 5}) * full, overlay.get(),
                   nullptr, Color(0, 1, 0, 1));
  GraphicsDevice::Stats().Reset();
  int n = 0;
  for (const DepthStep& s : steps) {
    RenderView over = scene;
    over.clearColor = false;
    over.clearDepth = s.clearDepth;
    GraphicsDevice::Execute(s.scene ? scene : over, s.scene ? near : behind);
    SCOPED_TRACE(++n);
    EXPECT_EQ(GraphicsDevice::Stats().depthClears, s.clears);
    EXPECT_EQ(GraphicsDevice::Stats().depthClearsSkipped, s.skipped);
    AsyncReadback readback;
    readback.Start(rt, width, height);
    const Image pixels = readback.Collect();
    const uint8_t* c = pixels.At(width / 2, height / 2);
    EXPECT_EQ(c[1], s.green ? 255 : 0);
    EXPECT_EQ(c[0], s.green ? 0 : 255);
  }
}

// A target's clear is skipped, and the picture the same, only while nothing wrote depth since the
// last one.
TEST_F(RenderDevice, DepthClearsAreSkippedOnlyWhileNothingWroteDepthSinceTheLast) {
  auto rt = RenderTexture::Create(32, 32);
  RunDepthSteps(FrontView(*rt),
                {
                    {true, true, 1, 0, false},   // new target: unknown depth, cleared
                    {false, true, 2, 0, true},   // the quad wrote depth: cleared again
                    {false, true, 2, 1, true},   // the sprite writes none: the clear is skipped
                    {true, true, 2, 2, false},   // still as cleared; the quad writes depth again
                    {false, true, 3, 2, true},
                    {true, true, 3, 3, false},
                    {false, false, 3, 3, false},  // no clear asked: the quad's depth hides the sprite
                });
}

// The window's clear waits for a draw that tests or writes depth; a sprite that tests
// less-or-equal without writing draws as over a cleared buffer without it.
TEST_F(RenderDevice, TheWindowsDepthClearWaitsForADrawThatNeedsIt) {
  RenderView view = FrontView(*RenderTexture::Create(window_->DrawableWidth(), window_->DrawableHeight()));
  view.target = nullptr;
  RunDepthSteps(view,
                {
                    {true, true, 1, 0, false},    // the quad writes depth: cleared before it
                    {false, true, 1, 0, true},    // the sprite needs none: put off
                    {false, true, 1, 1, true},    // the one before was never made
                    {true, true, 2, 2, false},    // the quad: made before it
                    {false, true, 2, 2, true},    // over the quad's depth, as if cleared
                    {false, false, 2, 2, true},   // no clear asked, the last still put off
                    {true, true, 3, 3, false},
                    {false, false, 3, 3, false},  // the quad's depth hides the sprite
                });
}

// A clear draw blended over the picture is left out; one that adds colour at alpha 0 is not.
TEST_F(RenderDevice, DrawsBlendedAtAlphaZeroAreLeftOutUnlessTheyAddColour) {
  auto rt = RenderTexture::Create(16, 16);
  auto sprite = Sprite::Create(Texture::White(), 1);
  auto over = Material::Create(Shader::Find("Tonelume/Sprite"));
  auto add = Material::Create(Shader::Find("Tonelume/Sprite"));
  add->SetFloat("_SrcBlend", static_cast<float>(BlendFactor::One));
  add->SetFloat("_DstBlend", static_cast<float>(BlendFactor::One));
  const Matrix4x4 full = Matrix4x4::Scale({4, 4, 1});
  RenderView view = FrontView(*rt);
  view.background = Color(0, 0, 0.5f, 1);
  struct Case {
    Material* material;
    Color tint;
    int drawCalls;
    uint8_t red;  // at the centre, sRGB-encoded
  };
  for (const Case& c : {Case{over.get(), Color(1, 0, 0, 0), 0, 0}, Case{add.get(), Color(1, 0, 0, 0), 1, 255},
                        Case{over.get(), Color(1, 0, 0, 1), 1, 255}}) {
    DrawList list;
    list.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, full, c.material, nullptr, c.tint);
    GraphicsDevice::Stats().Reset();
    GraphicsDevice::Execute(view, list);
    EXPECT_EQ(GraphicsDevice::Stats().drawCalls, c.drawCalls);
    Image img = rt->ReadPixels();
    EXPECT_EQ(img.At(8, 8)[0], c.red);
    EXPECT_EQ(img.At(8, 8)[3], 255);
  }
}

// Opaque draws of one material at one depth keep the list's order among themselves, so the last
// of many covering one pixel is the one seen, however many there are.
TEST_F(RenderDevice, OpaqueDrawsAtOneDepthKeepTheListsOrder) {
  auto rt = RenderTexture::Create(16, 16, 24);
  auto sprite = Sprite::Create(Texture::White(), 1);
  auto unlit = Material::Create(Shader::Find("Tonelume/Unlit"));
  const Matrix4x4 full = Matrix4x4::Scale({4, 4, 1});
  const RenderView view = FrontView(*rt);
  for (int count : {2, 300}) {
    SCOPED_TRACE(count);
    DrawList list;
    for (int k = 0; k < count; ++k) {
      const float red = k == count - 1 ? 1.0f : static_cast<float>(k % 7) / 10.0f;
      list.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, full, unlit.get(), nullptr, Color(red, 0, 0, 1));
    }
    GraphicsDevice::Execute(view, list);
    const Image img = rt->ReadPixels();
    EXPECT_EQ(img.At(8, 8)[0], 255) << "the last draw is on top";
  }
}

// The draws that read a watched texture are kept where they land: a sprite of it in a target of
// the window's size where it lies, one in a target of another size as all of the window; a sprite
// of another texture not at all.
TEST_F(RenderDevice, TheReadersOfAWatchedTextureAreKeptWhereTheyDraw) {
  Window* window = Window::Main();
  ASSERT_TRUE(window);
  const int w = window->DrawableWidth(), h = window->DrawableHeight();
  auto watched = Texture::Create(4, 4);
  auto mat = Material::Create(Shader::Find("Tonelume/Sprite"));
  auto spriteOf = [](std::shared_ptr<Texture> t) { return Sprite::Create(std::move(t), 4); };
  auto reader = spriteOf(watched), other = spriteOf(Texture::White());
  auto draw = [&](RenderTexture& rt) {
    DrawList list;
    // The reader over the right half of the view's middle, the other sprite on the left.
    list.AddSprite(reader.get(), SpriteDrawMode::Simple, {}, Matrix4x4::TRS({0.5f, 0, 0}, Quaternion::Identity(), {1, 1, 1}),
                   mat.get(), nullptr, Color(1, 1, 1, 1));
    list.AddSprite(other.get(), SpriteDrawMode::Simple, {}, Matrix4x4::TRS({-0.5f, 0, 0}, Quaternion::Identity(), {1, 1, 1}),
                   mat.get(), nullptr, Color(1, 0, 0, 1));
    GraphicsDevice::Execute(FrontView(rt), list);
  };
  GraphicsDevice::TrackReaders(watched.get());
  auto windowSized = RenderTexture::Create(w, h);
  draw(*windowSized);
  std::vector<Rect> readers = GraphicsDevice::TakeReaders();
  ASSERT_EQ(readers.size(), 1u);
  // The view is 2 units high: the sprite's unit square spans half the height about the middle.
  const float unit = h / 2.0f;
  EXPECT_NEAR(readers[0].x, w / 2.0f, 1);
  EXPECT_NEAR(readers[0].width, unit, 1);
  EXPECT_NEAR(readers[0].y, h / 4.0f, 1);
  EXPECT_NEAR(readers[0].height, unit, 1);
  auto smaller = RenderTexture::Create(w / 2, h / 2);
  draw(*smaller);
  readers = GraphicsDevice::TakeReaders();
  ASSERT_EQ(readers.size(), 1u);
  EXPECT_EQ(readers[0], Rect(0, 0, float(w), float(h)));
  GraphicsDevice::TrackReaders(nullptr);
  draw(*windowSized);
  EXPECT_TRUE(GraphicsDevice::TakeReaders().empty());
}

// A reader whose shader cuts what it draws below a world height (the notes at the keyboard's top
// edge) is kept only where it lies above that height, and not at all when it lies wholly below;
// with the cut off, all of it.
TEST_F(RenderDevice, AReaderCutAtAHeightIsKeptOnlyAboveIt) {
  Window* window = Window::Main();
  ASSERT_TRUE(window);
  const int w = window->DrawableWidth(), h = window->DrawableHeight();
  auto watched = Texture::Create(4, 4);
  auto cut = Material::Create(Shader::Find("Tonelume/NoteSprite"));
  auto reader = Sprite::Create(watched, 4);
  auto target = RenderTexture::Create(w, h);
  auto readersAt = [&](float y) {
    DrawList list;
    list.AddSprite(reader.get(), SpriteDrawMode::Simple, {}, Matrix4x4::TRS({0, y, 0}, Quaternion::Identity(), {1, 1, 1}),
                   cut.get(), nullptr, Color(1, 1, 1, 1));
    GraphicsDevice::TrackReaders(watched.get());
    GraphicsDevice::Execute(FrontView(*target), list);
    std::vector<Rect> readers = GraphicsDevice::TakeReaders();
    GraphicsDevice::TrackReaders(nullptr);
    return readers;
  };
  const float unit = h / 2.0f;
  Shader::SetGlobalFloat("_NoteClipY", 0);
  Shader::SetGlobalFloat("_NoteClipOn", 1);
  // The sprite's unit square about the middle: its upper half shows.
  std::vector<Rect> readers = readersAt(0);
  ASSERT_EQ(readers.size(), 1u);
  EXPECT_NEAR(readers[0].y, h / 2.0f, 1);
  EXPECT_NEAR(readers[0].height, unit / 2, 1);
  EXPECT_NEAR(readers[0].width, unit, 1);
  EXPECT_TRUE(readersAt(-0.6f).empty()) << "wholly below the cut";
  Shader::SetGlobalFloat("_NoteClipOn", 0);
  readers = readersAt(0);
  ASSERT_EQ(readers.size(), 1u);
  EXPECT_NEAR(readers[0].y, h / 4.0f, 1);
  EXPECT_NEAR(readers[0].height, unit, 1);
}

// Draws with a left-out material are not drawn, and a split at that material is still reached
// there: the picture captured before it holds what came before, not what comes after.
TEST_F(RenderDevice, LeftOutDrawsAreSkippedWhereTheSplitStillFalls) {
  Window* window = Window::Main();
  ASSERT_TRUE(window);
  auto sprite = Sprite::Create(Texture::White(), 1);
  auto first = Material::Create(Shader::Find("Tonelume/Sprite"));
  auto moving = Material::Create(Shader::Find("Tonelume/Sprite"));
  auto after = Material::Create(Shader::Find("Tonelume/Sprite"));
  for (auto* m : {first.get(), moving.get(), after.get()}) m->SetRenderQueue(3000);
  DrawList list;
  // Left, middle and right, drawn in that order.
  const float xs[3] = {-0.6f, 0, 0.6f};
  Material* materials[3] = {first.get(), moving.get(), after.get()};
  for (int k = 0; k < 3; ++k)
    list.AddSprite(sprite.get(), SpriteDrawMode::Simple, {}, Matrix4x4::TRS({xs[k], 0, 0}, Quaternion::Identity(), {0.3f, 0.3f, 1}),
                   materials[k], nullptr, Color(1, 1, 1, 1), k);
  RenderView view = FrontView(*RenderTexture::Create(window->DrawableWidth(), window->DrawableHeight()));
  view.target = nullptr;
  view.clearColor = true;
  window->MakeCurrent();
  const int w = window->DrawableWidth(), h = window->DrawableHeight();
  auto ReadWindowPixels = [&](Window&) {
    auto copy = RenderTexture::Create(w, h, 0);
    GraphicsDevice::CopyWindowPicture(*copy, false);
    return copy->ReadPixels();
  };
  Image before;
  GraphicsDevice::SetLeftOut({moving.get()});
  GraphicsDevice::SetSplit({moving.get()}, false, [&] { before = ReadWindowPixels(*window); });
  GraphicsDevice::Execute(view, list);
  GraphicsDevice::SetSplit({}, false);
  GraphicsDevice::SetLeftOut({});
  const Image drawn = ReadWindowPixels(*window);
  auto lit = [&](const Image& img, float x) { return img.At(static_cast<int>(w / 2.0f + x * h / 2.0f), h / 2)[0] > 128; };
  ASSERT_FALSE(before.pixels.empty()) << "the split was not reached";
  EXPECT_TRUE(lit(before, -0.6f));
  EXPECT_FALSE(lit(before, 0.6f)) << "captured after the draws that follow the split";
  EXPECT_TRUE(lit(drawn, -0.6f));
  EXPECT_FALSE(lit(drawn, 0)) << "the left-out draw was drawn";
  EXPECT_TRUE(lit(drawn, 0.6f));
}

// A plain-colour plane over the whole target, drawn first, is drawn as the clear colour, with the
// picture it would have drawn; a plane that leaves part of the target bare, faces away, is
// textured or coloured per vertex is drawn. Each picture is checked against the same plane given
// a white texture, which is drawn as a plane whatever it covers.
TEST_F(RenderDevice, APlainPlaneOverTheWholeTargetIsDrawnAsItsClearColour) {
  auto plane = Mesh::Plane();  // 10 × 10 in xz, facing +y
  auto tinted = Mesh::Plane()->Copy();
  std::vector<Color> colours(tinted->vertexCount(), Color(1, 1, 1, 1));
  colours[0] = Color(1, 0, 0, 1);
  tinted->SetColors(colours);
  auto blended = Material::TryLoad("BackgroundMaterial")->Clone();  // alpha-blended, no depth written
  auto opaque = Material::Create(Shader::Find("Tonelume/Unlit"));
  opaque->state.zWrite = false;
  struct Case {
    const char* what;
    Mesh* mesh;
    Material* material;
    Color colour;
    Matrix4x4 world;
    bool drawnAsClear;
  };
  const Quaternion facing = Quaternion::Euler(90, 0, 0), away = Quaternion::Euler(-90, 0, 0);
  const Case cases[] = {
      {"blended over the clear", plane.get(), blended.get(), Color(0.2f, 0.6f, 0.9f, 0.4f),
       Matrix4x4::TRS({0, 0, 0}, facing, {0.4f, 1, 0.4f}), true},
      {"opaque", plane.get(), opaque.get(), Color(0.8f, 0.3f, 0.1f, 1), Matrix4x4::TRS({0, 0, 0}, facing, {0.4f, 1, 0.4f}),
       true},
      {"a part of the target bare", plane.get(), blended.get(), Color(0.2f, 0.6f, 0.9f, 0.4f),
       Matrix4x4::TRS({0.8f, 0, 0}, facing, {0.4f, 1, 0.4f}), false},
      {"turned so its corners leave the target's", plane.get(), blended.get(), Color(0.2f, 0.6f, 0.9f, 0.4f),
       Matrix4x4::TRS({0, 0, 0}, Quaternion::Euler(0, 0, 45) * facing, {0.22f, 1, 0.22f}), false},
      {"facing away", plane.get(), opaque.get(), Color(0.8f, 0.3f, 0.1f, 1), Matrix4x4::TRS({0, 0, 0}, away, {0.4f, 1, 0.4f}),
       false},
      {"coloured per vertex", tinted.get(), blended.get(), Color(0.2f, 0.6f, 0.9f, 0.4f),
       Matrix4x4::TRS({0, 0, 0}, facing, {0.4f, 1, 0.4f}), false},
  };
  auto rt = RenderTexture::Create(48, 32, 24, TextureFormat::RGBA16F);
  RenderView view = FrontView(*rt);
  view.background = Color(0.1f, 0.5f, 0.2f, 0.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto draw = [&](bool textured) {
      std::shared_ptr<Material> m = c.material->Clone();
      if (textured) m->SetTexture("_BaseMap", Texture::White());
      MaterialPropertyBlock block;
      block.SetColor("_BaseColor", c.colour);
      DrawList list;
      list.AddMesh(c.mesh, c.world, m.get(), &block.properties());
      GraphicsDevice::Stats().Reset();
      GraphicsDevice::Execute(view, list);
      return rt->ReadPixels();
    };
    const Image drawn = draw(true);
    EXPECT_EQ(GraphicsDevice::Stats().drawsIntoClear, 0);
    const Image folded = draw(false);
    EXPECT_EQ(GraphicsDevice::Stats().drawsIntoClear, c.drawnAsClear ? 1 : 0);
    EXPECT_EQ(GraphicsDevice::Stats().drawCalls, c.drawnAsClear ? 0 : 1);
    ASSERT_EQ(drawn.pixels.size(), folded.pixels.size());
    int worst = 0;
    for (size_t i = 0; i < drawn.pixels.size(); ++i) worst = std::max(worst, std::abs(drawn.pixels[i] - folded.pixels[i]));
    EXPECT_LE(worst, 1);
  }
}

// A copy into a target of the source's size and format gives the pixels the blit gives, but
// costs no pass; into one of another size or format it is the blit.
TEST_F(RenderDevice, ACopyOfTheSameSizeAndFormatIsTheBlitsPictureWithoutAPass) {
  std::mt19937 random(5);
  for (const bool linear : {false, true}) {
    SCOPED_TRACE(linear ? "linear" : "sRGB-encoded");
    auto source = Texture::Create(37, 23, TextureFormat::RGBA8, false, linear);
    for (Color32& c : source->pixels32())
      c = {uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(random())};
    source->Apply();
    auto blitted = RenderTexture::Create(37, 23, 16, TextureFormat::RGBA8, false, linear);
    auto blit = Material::Create(Shader::Find("Hidden/Blit"));
    GraphicsDevice::Blit(source.get(), blitted.get(), blit.get());
    const Image expected = blitted->ReadPixels();

    auto copied = RenderTexture::Create(37, 23, 16, TextureFormat::RGBA8, false, linear);
    const uint64_t before = copied->contentVersion();
    GraphicsDevice::Stats().Reset();
    PostProcess::Copy(*source, copied.get());
    EXPECT_EQ(GraphicsDevice::Stats().postPasses, 0);
    EXPECT_NE(copied->contentVersion(), before);
    EXPECT_EQ(copied->ReadPixels().pixels, expected.pixels);

    // Another size, another encoding: drawn.
    for (auto other : {RenderTexture::Create(40, 23, 16, TextureFormat::RGBA8, false, linear),
                       RenderTexture::Create(37, 23, 16, TextureFormat::RGBA8, false, !linear)}) {
      GraphicsDevice::Stats().Reset();
      PostProcess::Copy(*source, other.get());
      EXPECT_EQ(GraphicsDevice::Stats().postPasses, 1);
    }
  }
}
