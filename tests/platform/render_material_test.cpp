/*
 * Checks materials by drawing and by reading their stored values. The fixture draws one quad
 * through a material into a small target and returns its centre pixel, so a test can tell from the
 * colour which value or shader variant was used. Other tests cover cloning, the text form of a
 * material and loading by name. Shader globals are shared by the tests, so the fixture clears them
 * after each one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "render_test_context.h"

namespace {

class RenderMaterial : public RenderTestContext {
 protected:
  void TearDown() override { Shader::ClearGlobals(); }
  // Draws a full-view quad with `mat` into a 16 × 16 target and returns the centre pixel.
  static Color DrawQuad(Material& mat, const MaterialPropertyBlock* block = nullptr) {
    auto rt = RenderTexture::Create(16, 16);
    RenderView v = FrontView(*rt);
    DrawList list;
    list.AddMesh(Mesh::Quad().get(), Matrix4x4::Scale({2, 2, 1}), &mat, block ? &block->properties() : nullptr);
    GraphicsDevice::Execute(v, list);
    auto tex = Texture::Create(16, 16);
    rt->ReadPixelsInto(*tex);
    return tex->GetPixel(8, 8);
  }
};

// _RED chooses between constant red and _Tint scaled by _Level, so a red pixel proves the variant
// and any other colour shows where the two uniforms came from.
const char* kKeywordShader = R"(
#pragma keywords _RED
#pragma queue 2450
#vertex
void main() { PassInstanceData(); gl_Position = WorldToClip(WorldPosition()); }
#fragment
uniform float _Level;
uniform vec4 _Tint;
void main() {
#ifdef _RED
  o_color = vec4(1.0, 0.0, 0.0, 1.0);
#else
  o_color = vec4(_Tint.rgb * _Level, 1.0);
#endif
}
)";

}  // namespace

TEST_F(RenderMaterial, ValuesComeFromBlockThenMaterialThenGlobals) {
  auto shader = Shader::FromSource("Test/Keyword", kKeywordShader);
  auto mat = Material::Create(shader);
  EXPECT_EQ(mat->renderQueue(), 2450);
  Shader::SetGlobalFloat("_Level", 1);
  Shader::SetGlobalColor("_Tint", Color(0, 0, 1, 1));
  EXPECT_NEAR(DrawQuad(*mat).b, 1, 0.01f);
  // The material's green now beats the global blue, while _Level still comes from the global 1.
  mat->SetColor("_Tint", Color(0, 1, 0, 1));
  EXPECT_NEAR(DrawQuad(*mat).g, 1, 0.01f);
  MaterialPropertyBlock block;
  block.SetFloat("_Level", 0.5f);
  Color c = DrawQuad(*mat, &block);
  // Half the light of the green, written out sRGB-encoded.
  EXPECT_NEAR(c.g, Color::LinearToSrgb(0.5f), 0.01f);
  // _Level was set globally and in the block but not on the material, so the material reports 0
  // rather than 1 or 0.5.
  EXPECT_FLOAT_EQ(mat->GetFloat("_Level"), 0) << "the block never reaches the material";
  mat->EnableKeyword("_RED");
  EXPECT_NEAR(DrawQuad(*mat).r, 1, 0.01f);
  mat->DisableKeyword("_RED");
  // The material's own keyword is off by now, so red can only come from the global one.
  Shader::EnableKeyword("_RED");
  EXPECT_NEAR(DrawQuad(*mat).r, 1, 0.01f) << "global keywords switch the variant too";
}

TEST_F(RenderMaterial, CloneIsIndependentAndStoredBlendValuesApply) {
  auto m = Material::Create(Shader::Find("Tonelume/Sprite"));
  m->SetFloat("_SrcBlend", static_cast<float>(BlendFactor::One));
  m->SetFloat("_DstBlend", static_cast<float>(BlendFactor::One));
  RenderState s = m->EffectiveState();
  EXPECT_TRUE(s.blend);
  EXPECT_EQ(s.dstBlend, BlendFactor::One);
  // The state is asked for again below because s is a copy taken before this value was stored.
  m->SetInt("_StencilComp", 3);
  EXPECT_EQ(m->EffectiveState().stencilComp, CompareFunction::Equal);
  auto c = m->Clone();
  c->SetColor("_BaseColor", Color(1, 0, 0, 1));
  EXPECT_EQ(m->GetColor("_BaseColor"), Color(1, 1, 1, 1));
  EXPECT_EQ(c->GetColor("_BaseColor"), Color(1, 0, 0, 1));
  // The colour was changed on the clone; this change goes to the original, so sharing would show
  // in either direction.
  m->SetMainTextureScale({2, 3});
  EXPECT_EQ(m->GetTextureScale("_MainTex"), Vector2(2, 3));
  EXPECT_EQ(c->GetTextureScale("_MainTex"), Vector2(1, 1));
}

TEST_F(RenderMaterial, MaterialFilesParseAndBadOnesSayWhere) {
  // The text opens with a line break, so the parser has to accept an empty first line.
  auto m = Material::Parse("Glow", R"(
shader Tonelume/Sprite
queue 3210
blend additive
keyword _SOFT
float _Level 0.5
color _BaseColor 1 0.5 0 0.25
texture _MainTex white
)");
  EXPECT_EQ(m->renderQueue(), 3210);
  EXPECT_TRUE(m->IsKeywordEnabled("_SOFT"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Level"), 0.5f);
  EXPECT_EQ(m->GetColor("_BaseColor"), Color(1, 0.5f, 0, 0.25f));
  EXPECT_EQ(m->state.dstBlend, BlendFactor::One);
  EXPECT_EQ(m->GetTexture("_MainTex"), Texture::White());

  // In turn: a value before any shader line, an unknown word, a value that is no number, and a
  // shader that does not exist.
  const char* bad[] = {"float _X 1\n", "shader Tonelume/Sprite\nwobble 3\n",
                       "shader Tonelume/Sprite\nfloat _X one\n", "shader Nope/None\n"};
  for (const char* text : bad) EXPECT_THROW(Material::Parse("Bad", text), std::runtime_error) << text;
  try {
    Material::Parse("Bad", "shader Tonelume/Sprite\nwobble 3\n");
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos);
  }
  EXPECT_THROW(Shader::FromSource("Broken", "#vertex\nvoid main() { nope; }\n#fragment\nvoid main() {}\n"),
               std::runtime_error);
  EXPECT_EQ(Material::TryLoad("No Such Material"), nullptr);
}

TEST_F(RenderMaterial, EveryPackagedMaterialLoadsAndIsShared) {
  namespace fs = std::filesystem;
  int count = 0;
  for (auto& e : fs::directory_iterator(fs::path(TONELUME_ASSETS) / "materials")) {
    if (e.path().extension() != ".mat") continue;
    std::string name = e.path().stem().string();
    std::shared_ptr<Material> m;
    ASSERT_NO_THROW(m = Material::Load(name)) << name;
    EXPECT_EQ(m, Material::Load(name)) << "loading by name shares the asset";
    ++count;
  }
  // Without a minimum, an empty folder would pass with nothing checked.
  EXPECT_GE(count, 5);
  EXPECT_EQ(Material::Load("ClassicLightRayMaterialAdd")->renderQueue(), 3210);
}
