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
