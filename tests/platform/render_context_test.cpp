#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/devices/window.h"

// Packaged materials, built-in meshes and fonts are cached; a new context after the last one
// closed must not draw with names of the dead one.
TEST(RenderContext, CachedAssetsSurviveANewContext) {
  RenderAssets::SetRoot(TONELUME_ASSETS);
  for (int round = 0; round < 2; ++round) {
    auto window = Window::CreateOffscreenContext();
    auto camObject = GameObject::Create("Camera");
    camObject->transform()->localPosition = {0, 0, -10};
    auto cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 1;
    cam->backgroundColor = Color(0, 0, 0, 0);
    cam->targetTexture = RenderTexture::Create(16, 16);
    auto quad = GameObject::Create("Quad");
    quad->transform()->localScale = {2, 2, 1};
    quad->AddComponent<MeshFilter>()->sharedMesh = Mesh::Quad();
    quad->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Load("UnlitMaterial"));
    auto label = GameObject::Create("Label");
    auto text = label->AddComponent<TextLabel>();
    text->text = "A";
    text->color = Color(1, 0, 0, 1);
    cam->Render();
    Image img = cam->targetTexture->ReadPixels();
    EXPECT_EQ(img.At(1, 1)[0], 255) << "round " << round;
    EXPECT_EQ(img.At(1, 1)[3], 255) << "round " << round;
    Engine::Reset();
  }
}

// A material held across contexts (as the UI holds its own) draws with its own shader in the
// next context, though other shaders compiled there first were given the names its programs had.
TEST(RenderContext, AMaterialHeldAcrossContextsDrawsWithItsShaderInTheNext) {
  RenderAssets::SetRoot(TONELUME_ASSETS);
  std::shared_ptr<Material> held;
  for (int round = 0; round < 2; ++round) {
    auto window = Window::CreateOffscreenContext();
    std::shared_ptr<Material> other;
    if (held) {
      for (const char* name : {"Tonelume/Sprite", "Hidden/BloomPrefilter", "Hidden/BloomCombine"})
        other = Material::Create(Shader::Find(name));
    } else {
      held = Material::Create(Shader::Find("Hidden/Blit"));
    }
    auto red = Texture::Create(1, 1);
    red->pixels32()[0] = {255, 0, 0, 255};
    red->Apply();
    auto target = RenderTexture::Create(8, 8);
    GraphicsDevice::Blit(red.get(), target.get(), held.get(), 8, 8);
    const Image img = target->ReadPixels();
    EXPECT_EQ(img.At(4, 4)[0], 255) << "round " << round;
    EXPECT_EQ(img.At(4, 4)[1], 0) << "round " << round;
    EXPECT_EQ(img.At(4, 4)[3], 255) << "round " << round;
    Engine::Reset();
  }
}
