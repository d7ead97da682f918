#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene_internal.h"
#include "render_test_context.h"

namespace {

class RenderScene : public RenderTestContext {
 protected:
  void TearDown() override { Engine::Reset(); }

  Camera* MakeCamera(int w, int h, float size = 5) {
    auto go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform()->localPosition = {0, 0, -10};
    auto cam = go->AddComponent<Camera>();
    cam->orthographicSize = size;
    cam->backgroundColor = Color(0, 0, 0, 0);
    cam->targetTexture = RenderTexture::Create(w, h);
    return cam.Get();
  }
  static SpriteRenderer* MakeSprite(Vector3 pos, float scale, Color c, int layer = 0) {
    auto go = GameObject::Create("Sprite");
    go->layer = layer;
    go->transform()->localPosition = pos;
    go->transform()->localScale = {scale, scale, 1};
    auto sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = WhiteSprite();
    sr->color = c;
    return sr.Get();
  }
  static std::shared_ptr<Sprite> WhiteSprite() {
    static std::shared_ptr<Sprite> s;
    if (!s) s = Sprite::Create(Texture::White(), 1);
    return s;
  }
};

// World point to a pixel of an image read back from a camera's target.
const uint8_t* PixelAt(const Image& img, Camera& cam, Vector3 world) {
  Vector3 s = cam.WorldToScreenPoint(world);
  int x = static_cast<int>(s.x), y = img.height - 1 - static_cast<int>(s.y);
  return img.At(std::clamp(x, 0, img.width - 1), std::clamp(y, 0, img.height - 1));
}

float Luma(const uint8_t* p) { return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]; }

}  // namespace

TEST_F(RenderScene, SpritesLitMeshTextAndBloomInOneFrame) {
  Camera* cam = MakeCamera(320, 180);
  MakeSprite({-6, 2, 0}, 2, Color(0, 1, 0, 1));

  // A lit sphere, light coming from the left.
  auto ball = GameObject::Create("Ball");
  ball->transform()->localScale = {3, 3, 3};
  ball->AddComponent<MeshFilter>()->sharedMesh = Mesh::Sphere();
  auto mr = ball->AddComponent<MeshRenderer>();
  mr->SetSharedMaterial(Material::Create(Shader::Find("Tonelume/Lit")));
  auto sun = GameObject::Create("Sun");
  sun->transform()->localRotation = Quaternion::Euler(0, 90, 0);  // travelling towards +x
  auto light = sun->AddComponent<Light>();
  light->intensity = 1;

  auto label = GameObject::Create("Label");
  label->transform()->localPosition = {5, 2, 0};
  auto text = label->AddComponent<TextLabel>();
  text->text = "C\xE2\x99\xAF";
  text->fontSize = 15;
  text->rectSize = {4, 2};

  MakeSprite({-5, -3, 0}, 0.6f, Color(4, 4, 4, 1));  // brighter than white: it glows

  auto volumeObject = GameObject::Create("Volume");
  auto volume = volumeObject->AddComponent<PostProcessVolume>();
  volume->profile->enabled = true;
  volume->profile->intensity = 1.5f;
  volume->profile->threshold = 1.0f;
  volume->profile->scatter = 0.7f;

  cam->postProcessing = false;
  cam->Render();
  Image plain = cam->targetTexture->ReadPixels();
  cam->postProcessing = true;
  cam->Render();
  Image glow = cam->targetTexture->ReadPixels();

  for (const Image* img : {&plain, &glow}) {
    const uint8_t* s = PixelAt(*img, *cam, {-6, 2, 0});
    EXPECT_EQ(s[0], 0);
    EXPECT_GE(s[1], 250);
    EXPECT_EQ(s[3], 255);
  }
  EXPECT_EQ(PixelAt(plain, *cam, {-8.5f, 4.5f, 0})[3], 0) << "transparent where nothing is drawn";
  EXPECT_LE(PixelAt(glow, *cam, {-8.5f, 4.5f, 0})[3], 3) << "the glow fades out before the corner";
  // Lit from the left: the left side of the ball is bright, the right side dark.
  EXPECT_GT(Luma(PixelAt(plain, *cam, {-1.2f, 0, 0})), 150);
  EXPECT_LT(Luma(PixelAt(plain, *cam, {1.2f, 0, 0})), 10);
  EXPECT_EQ(PixelAt(plain, *cam, {1.2f, 0, 0})[3], 255);

  // The label leaves glyph pixels in its box, none far from it.
  int lit = 0;
  for (float x = 3.5f; x < 6.5f; x += 0.05f)
    for (float y = 1.2f; y < 2.8f; y += 0.05f) lit += PixelAt(plain, *cam, {x, y, 0})[3] > 128;
  EXPECT_GT(lit, 150);
  EXPECT_EQ(PixelAt(plain, *cam, {7.5f, 0.5f, 0})[3], 0);

  // Bloom brightens the surroundings of the bright quad and leaves far pixels alone.
  Vector3 near{-5 + 0.6f, -3, 0};
  EXPECT_LT(Luma(PixelAt(plain, *cam, near)), 5);
  EXPECT_GT(Luma(PixelAt(glow, *cam, near)), 30);
  EXPECT_LT(Luma(PixelAt(glow, *cam, {-8.5f, -4.5f, 0})), 12);

  Image{glow}.SavePNG(::testing::TempDir() + "render_scene.png");
}

TEST_F(RenderScene, FiveThousandSpritesOfOneMaterialTakeAHandfulOfDraws) {
  Camera* cam = MakeCamera(256, 144);
  for (int i = 0; i < 5000; ++i) {
    float x = static_cast<float>(i % 100) * 0.17f - 8.5f, y = static_cast<float>(i / 100) * 0.19f - 4.7f;
    MakeSprite({x, y, static_cast<float>(i % 7) * 0.01f}, 0.1f,
               Color::HSVToRGB(static_cast<float>(i % 360) / 360.0f, 1, 1));
  }
  GraphicsDevice::Stats().Reset();
  cam->Render();
  const RenderStats& st = GraphicsDevice::Stats();
  EXPECT_EQ(st.renderersDrawn, 5000);
  EXPECT_LE(st.drawCalls, 5);
  EXPECT_GE(st.batches, 1);
}

TEST_F(RenderScene, PropertyBlocksSplitBatchesOnlyForUniformValues) {
  Camera* cam = MakeCamera(64, 64);
  std::vector<SpriteRenderer*> sprites;
  for (int i = 0; i < 10; ++i) sprites.push_back(MakeSprite({i * 0.5f - 2.5f, 0, 0}, 0.4f, Color(1, 1, 1, 1)));
  // Colours and the shader's instanced values ride on vertices: still one draw.
  for (int i = 0; i < 10; ++i) {
    MaterialPropertyBlock b;
    sprites[i]->GetPropertyBlock(b);
    b.SetColor("_BaseColor", Color(i / 10.0f, 0, 0, 1));
    b.SetFloat("_Selected", static_cast<float>(i % 2));
    sprites[i]->SetPropertyBlock(b);
  }
  GraphicsDevice::Stats().Reset();
  cam->Render();
  EXPECT_EQ(GraphicsDevice::Stats().drawCalls, 1);
  // A texture property that differs per renderer must split: that sprite draws alone, the others
  // (which overlap nothing) in one batch around it.
  auto red = Texture::Create(1, 1);
  red->pixels32()[0] = {255, 0, 0, 255};
  red->Apply();
  MaterialPropertyBlock b;
  sprites[3]->GetPropertyBlock(b);
  b.SetTexture("_SelectTex", red);
  sprites[3]->SetPropertyBlock(b);
  GraphicsDevice::Stats().Reset();
  cam->Render();
  EXPECT_EQ(GraphicsDevice::Stats().drawCalls, 2);
  // The block's "_BaseColor" reached the pixels, and the material was not copied.
  Image img = cam->targetTexture->ReadPixels();
  EXPECT_NEAR(PixelAt(img, *cam, {0.5f * 9 - 2.5f, 0, 0})[0], 230, 2);
  EXPECT_EQ(sprites[0]->sharedMaterial(), SpriteRenderer::DefaultMaterial());
}

TEST_F(RenderScene, CullingMaskLayersAndOverlayStack) {
  Camera* cam = MakeCamera(64, 64, 2);
  int notes = LayerMask::NameToLayer("Notes");
  int ui = LayerMask::NameToLayer("UI");
  ASSERT_EQ(notes, 9);
  MakeSprite({-1, 0, 0}, 1, Color(1, 0, 0, 1), notes);
  MakeSprite({1, 0, 0}, 1, Color(0, 0, 1, 1), ui);
  cam->cullingMask = 1 << notes;
  cam->Render();
  Image a = cam->targetTexture->ReadPixels();
  EXPECT_EQ(PixelAt(a, *cam, {-1, 0, 0})[0], 255);
  EXPECT_EQ(PixelAt(a, *cam, {1, 0, 0})[3], 0);

  auto overlayObject = GameObject::Create("Overlay Camera");
  overlayObject->transform()->localPosition = {0, 0, -10};
  auto overlay = overlayObject->AddComponent<Camera>();
  overlay->orthographicSize = 2;
  overlay->cullingMask = 1 << ui;
  overlay->SetEnabled(true);
  cam->stack.push_back(overlay);
  cam->Render();
  Image b = cam->targetTexture->ReadPixels();
  EXPECT_EQ(PixelAt(b, *cam, {-1, 0, 0})[0], 255);
  EXPECT_EQ(PixelAt(b, *cam, {1, 0, 0})[2], 255);
}

TEST_F(RenderScene, SnapshotRendersOneObjectAndRestoresIt) {
  auto camObject = GameObject::Create("NoteSpriteCamera");
  camObject->layer = 21;
  camObject->transform()->localPosition = {100, 0, -1};
  auto cam = camObject->AddComponent<Camera>();
  cam->orthographicSize = 1;
  cam->nearClipPlane = 0.1f;
  cam->cullingMask = 1 << 21;
  cam->SetEnabled(false);  // rendered on demand only
  SpriteRenderer* sr = MakeSprite({3, 4, 0}, 1, Color(1, 1, 0, 1));
  GameObject* obj = sr->gameObject();
  auto tex = ObjectSnapshot::Take(*cam, *obj, Color(0.5f, 0.5f, 0.5f, 1), {0, 0, 1},
                                  Quaternion::Identity(), {1, 1, 1}, 64, 64);
  ASSERT_EQ(tex->width(), 64);
  // The unit sprite fills half of the 2 × 2 view: yellow in the middle, background at the edge.
  Color mid = tex->GetPixel(32, 32), edge = tex->GetPixel(2, 2);
  EXPECT_FLOAT_EQ(mid.r, 1);
  EXPECT_FLOAT_EQ(mid.b, 0);
  EXPECT_NEAR(edge.r, 0.5f, 0.01f);
  EXPECT_EQ(obj->layer, 0);
  EXPECT_FLOAT_EQ(obj->transform()->localPosition.x, 3);
}

TEST_F(RenderScene, RenderFrameDrawsEnabledCamerasByDepthIntoTheWindow) {
  auto back = GameObject::Create("Back");
  back->transform()->localPosition = {0, 0, -10};
  auto c1 = back->AddComponent<Camera>();
  c1->backgroundColor = Color(0, 0, 1, 1);
  c1->depth = 0;
  auto front = GameObject::Create("Front");
  front->transform()->localPosition = {0, 0, -10};
  auto c2 = front->AddComponent<Camera>();
  c2->clearFlags = CameraClearFlags::Depth;
  c2->depth = 1;
  c2->orthographicSize = 1;
  MakeSprite({0, 0, 0}, 1, Color(1, 1, 0, 1));
  auto hidden = GameObject::Create("On demand");
  auto c3 = hidden->AddComponent<Camera>();
  c3->backgroundColor = Color(1, 0, 0, 1);
  c3->SetEnabled(false);
  RenderPipeline::RenderFrame(*window_);
  AsyncReadback rb;
  rb.Start(nullptr, window_->DrawableWidth(), window_->DrawableHeight());
  Image img = rb.Collect();
  ASSERT_EQ(img.width, 64);
  EXPECT_EQ(img.At(1, 1)[2], 255) << "the first camera's background, not the disabled one's";
  EXPECT_EQ(img.At(32, 32)[0], 255);
  EXPECT_EQ(img.At(32, 32)[1], 255) << "the second camera draws over the first";
}

// Renderers destroyed in any order leave the others listed in creation order and drawn; the list
// stays right across the compaction that removing many of them sets off.
TEST_F(RenderScene, DestroyedRenderersLeaveTheRestInCreationOrderAndDrawn) {
  Camera* cam = MakeCamera(64, 64);
  std::vector<SpriteRenderer*> made;
  for (int i = 0; i < 600; ++i) made.push_back(MakeSprite({0, 0, 0}, 0.1f, Color(1, 1, 1, 1)));
  std::vector<SpriteRenderer*> kept;
  for (int i = 0; i < 600; ++i) {
    // Every third from the front, then the back half's odd ones from the back, so both
    // removal orders and more holes than renderers kept are met.
    const bool drop = i % 3 == 0 || (i >= 300 && i % 2 == 1);
    if (!drop) kept.push_back(made[i]);
  }
  for (int i = 0; i < 300; i += 3) DestroyImmediate(made[i]->gameObject());
  for (int i = 599; i >= 300; --i)
    if (i % 3 == 0 || i % 2 == 1) DestroyImmediate(made[i]->gameObject());
  scenedetail::FreeDestroyed();  // as the frame's end does
  std::vector<Renderer*> listed;
  for (Renderer* r : Renderer::All())
    if (dynamic_cast<SpriteRenderer*>(r)) listed.push_back(r);
  EXPECT_EQ(listed, std::vector<Renderer*>(kept.begin(), kept.end()));
  MakeSprite({0, 0, 0}, 0.1f, Color(1, 1, 1, 1));  // one made after the holes is listed last
  EXPECT_EQ(Renderer::All().back()->gameObject()->name, "Sprite");
  GraphicsDevice::Stats().Reset();
  cam->Render();
  EXPECT_EQ(GraphicsDevice::Stats().renderersDrawn, static_cast<int>(kept.size()) + 1);
}

// A crowd past the count from which which renderers draw is read on several cores: those of the
// camera's layers that are on draw, in creation order, and none else.
TEST_F(RenderScene, ACrowdOfRenderersMostlyOffDrawsItsShownOnesInCreationOrder) {
  Camera* cam = MakeCamera(64, 64, 2);
  const int notes = LayerMask::NameToLayer("Notes");
  cam->cullingMask = 1 << notes;
  // Translucent squares over one another: the later one's colour shows more where they overlap.
  MakeSprite({-0.5f, 0, 0}, 1.5f, Color(1, 0, 0, 0.6f), notes);
  for (int i = 0; i < 20000; ++i) MakeSprite({0, 0, 0}, 0.5f, Color(1, 1, 1, 1), notes)->SetEnabled(false);
  MakeSprite({0.5f, 0, 0}, 1.5f, Color(0, 0, 1, 0.6f), notes);
  for (int i = 0; i < 20000; ++i) MakeSprite({0, 0, 0}, 3, Color(0, 1, 0, 1), notes + 1);  // another layer
  for (int i = 0; i < 2; ++i) MakeSprite({0, 0, 0}, 3, Color(1, 1, 1, 1), notes)->gameObject()->SetActive(false);
  GraphicsDevice::Stats().Reset();
  cam->Render();
  EXPECT_EQ(GraphicsDevice::Stats().renderersDrawn, 2);
  Image img = cam->targetTexture->ReadPixels();
  const uint8_t* both = PixelAt(img, *cam, {0, 0, 0});
  EXPECT_GT(both[2], both[0]) << "blue, made last, lies over red";
  EXPECT_EQ(both[1], 0) << "no green of the other layer, no white of the ones off";
  EXPECT_GT(PixelAt(img, *cam, {-1.1f, 0, 0})[0], 100);
  EXPECT_GT(PixelAt(img, *cam, {1.1f, 0, 0})[2], 100);
}
