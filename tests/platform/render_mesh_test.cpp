/*
 * Checks mesh arrays, the mesh text format, sprite geometry and the packaged note meshes. Sprite
 * tests build vertices and indices directly to check counts, positions and areas, and the tight
 * sprites are also drawn and compared pixel by pixel with full quads. The note test measures the
 * loaded shapes first and then draws one lit, which shows that its faces point at the camera.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render_test_context.h"

using RenderMesh = RenderTestContext;

TEST_F(RenderMesh, SettersRejectMismatchedArraysAndKeepTheOldOnes) {
  auto m = Mesh::Create();
  m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m->SetUV({{0, 0}, {1, 0}, {0, 1}});
  EXPECT_THROW(m->SetUV({{0, 0}}), std::invalid_argument);
  EXPECT_EQ(m->uv().size(), 3u);
  // Three vertices allow indices 0 to 2, so 3 is out of range; the next call fails because two
  // indices make no whole triangle.
  EXPECT_THROW(m->SetTriangles(std::vector<int>{0, 1, 3}), std::invalid_argument);
  EXPECT_THROW(m->SetTriangles(std::vector<int>{0, 1}), std::invalid_argument);
  m->SetTriangles(std::vector<int>{0, 2, 1});
  m->RecalculateNormals();
  // Clockwise as seen from -z: the face looks at a camera in front of it.
  EXPECT_NEAR(m->normals()[0].z, -1, 1e-5f);
  EXPECT_FLOAT_EQ(m->bounds().center.x, 0.5f);
  // A new vertex count drops the arrays and triangles that no longer fit.
  m->SetVertices({{0, 0, 0}, {1, 1, 1}});
  EXPECT_TRUE(m->uv().empty());
  EXPECT_TRUE(m->triangles().empty());
}

TEST_F(RenderMesh, MeshFilesHoldSeveralMeshesAndReportBadLines) {
  auto meshes = Mesh::ParseAll("Two", R"(# two triangles
mesh First
v 0 0 0
v 1 0 0
v 0 1 0
n 0 0 -1
n 0 0 -1
n 0 0 -1
uv 0 0
uv 1 0
uv 0 1
f 0 2 1
mesh Second
v 0 0 0
v 2 0 0
v 0 2 0
f 0 2 1
)");
  ASSERT_EQ(meshes.size(), 2u);
  EXPECT_EQ(meshes[0]->name, "First");
  EXPECT_EQ(meshes[0]->uv().size(), 3u);
  // Extents are half sizes: x runs from 0 to 2, which gives 1.
  EXPECT_FLOAT_EQ(meshes[1]->bounds().extents.x, 1);
  // A vertex with two numbers, then two uvs for one vertex, then a vertex before any mesh line.
  EXPECT_THROW(Mesh::ParseAll("Bad", "mesh A\nv 0 0\n"), std::runtime_error);
  EXPECT_THROW(Mesh::ParseAll("Bad", "mesh A\nv 0 0 0\nuv 0 0\nuv 1 1\n"), std::runtime_error);
  EXPECT_THROW(Mesh::ParseAll("Bad", "v 0 0 0\n"), std::runtime_error);
  // An unknown name gives an empty list instead of throwing, unlike bad text.
  EXPECT_TRUE(Mesh::LoadAll("No Such Mesh").empty());
  EXPECT_EQ(Mesh::LoadAll("SphereMesh").size(), 1u);
}

TEST_F(RenderMesh, SlicedSpriteKeepsBordersAndShrinksThemWhenTooSmall) {
  auto tex = Texture::Create(100, 100);
  auto s = Sprite::Create(tex, Rect(0, 0, 100, 100), {0.5f, 0.5f}, 100, 0, SpriteMeshType::FullRect,
                          {20, 20, 20, 20});
  std::vector<SpriteVertex> v;
  std::vector<uint32_t> idx;
  BuildSpriteGeometry(*s, SpriteDrawMode::Sliced, {3, 1}, false, false, v, idx);
  // Sliced geometry is a grid of 4 by 4 shared vertices; its 9 cells take 6 indices each, which
  // makes 54.
  ASSERT_EQ(v.size(), 16u);
  EXPECT_EQ(idx.size(), 54u);
  EXPECT_FLOAT_EQ(v[0].position.x, -1.5f);
  EXPECT_FLOAT_EQ(v[1].position.x, -1.3f);  // 20 px at 100 px per unit
  EXPECT_FLOAT_EQ(v[1].uv.x, 0.2f);
  EXPECT_FLOAT_EQ(v[2].position.x, 1.3f);
  v.clear();
  idx.clear();
  // Two borders of 0.2 need 0.4 units but the width is 0.2, so each shrinks to 0.1 and the left
  // one ends at -0.1 + 0.1 = 0.
  BuildSpriteGeometry(*s, SpriteDrawMode::Sliced, {0.2f, 1}, false, false, v, idx);
  EXPECT_FLOAT_EQ(v[1].position.x, 0.0f) << "borders wider than the size meet in the middle";
  v.clear();
  idx.clear();
  // Simple mode ignores the size passed in: 100 px at 100 px per unit is 1 unit high, so the top
  // is at 0.5, not 4.5.
  BuildSpriteGeometry(*s, SpriteDrawMode::Simple, {9, 9}, false, false, v, idx);
  EXPECT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[3].position.y, 0.5f);
}

// A halo picture: white everywhere, opaque only in a patch off its middle, as the note glow's is.
std::shared_ptr<Texture> PatchTexture(int size, int x0, int y0, int x1, int y1) {
  auto tex = Texture::Create(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
      // Alpha inside the patch runs from 60 to at most 249, so no patch texel is clear. Green and
      // blue follow x and y, so a shifted read changes the colour; at size 64 the largest value,
      // 63 * 4 = 252, still fits a byte.
      tex->pixels32()[static_cast<size_t>(y) * size + x] = {255, static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4),
                                                            static_cast<uint8_t>(in ? 60 + (x * 7 + y * 3) % 190 : 0)};
    }
  tex->Apply();
  return tex;
}

// Quads' area in local units.
float Area(const std::vector<SpriteVertex>& v, const std::vector<uint32_t>& idx) {
  float a = 0;
  // Adding 2 to i, rather than subtracting it from the unsigned size, keeps an empty index list
  // from wrapping round.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) {
    const Vector3 p = v[idx[i]].position, q = v[idx[i + 1]].position, r = v[idx[i + 2]].position;
    // Half the cross product of two edges; the absolute value keeps flipped triangles, which wind
    // the other way, from cancelling out.
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

TEST_F(RenderMesh, TightSpritesLeaveOutTheClearMarginsAndDrawTheSamePixels) {
  auto rt = RenderTexture::Create(160, 120);
  auto mat = Material::Create(Shader::Find("Tonelume/Sprite"));
  struct Case {
    const char* name;
    Vector4 border;
    // x1 and y1 are exclusive: 20 to 41 covers 21 texels.
    int x0, y0, x1, y1;  // the opaque patch
    SpriteDrawMode mode;
    Vector2 size;
    bool flipX;
  } cases[] = {
      {"patch in the corners' slices", {28, 28, 28, 28}, 20, 22, 41, 44, SpriteDrawMode::Sliced, {2.2f, 1.4f}, false},
      {"borders shrunk", {28, 28, 28, 28}, 20, 22, 41, 44, SpriteDrawMode::Sliced, {0.3f, 0.2f}, false},
      {"borders meet: a middle of one texel column", {32, 32, 32, 32}, 24, 26, 39, 37, SpriteDrawMode::Sliced,
       {1.8f, 1.1f}, true},
      {"patch reaching into the stretched middle", {10, 12, 10, 12}, 6, 30, 30, 40, SpriteDrawMode::Sliced,
       {2.0f, 1.5f}, false},
      {"simple", {}, 5, 9, 50, 20, SpriteDrawMode::Simple, {}, true},
      {"opaque to the rim", {16, 16, 16, 16}, 0, 0, 64, 64, SpriteDrawMode::Sliced, {1.5f, 1.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto tex = PatchTexture(64, c.x0, c.y0, c.x1, c.y1);
    const Rect rect(0, 0, 64, 64);
    // Both sprites share texture, pivot, scale and border, so only the mesh type can make them
    // differ. At 40 px per unit a 28 px border is 0.7 units, so the 0.3 wide case cannot hold two
    // and has to shrink them.
    auto full = Sprite::Create(tex, rect, {0.5f, 0.5f}, 40, 0, SpriteMeshType::FullRect, c.border);
    auto tight = Sprite::Create(tex, rect, {0.5f, 0.5f}, 40, 0, SpriteMeshType::Tight, c.border);
    Image frames[2];
    float areas[2];
    for (int k = 0; k < 2; ++k) {
      const Sprite& s = k == 0 ? *full : *tight;
      std::vector<SpriteVertex> v;
      std::vector<uint32_t> idx;
      BuildSpriteGeometry(s, c.mode, c.size, c.flipX, false, v, idx);
      // The area comes from geometry built here, the pixels from the draw list given the same
      // mode, size and flip.
      areas[k] = Area(v, idx);
      DrawList list;
      // Turned and off the pixel grid, over a ground of its own, so every filtered read counts.
      list.AddSprite(&s, c.mode, c.size, Matrix4x4::TRS({0.13f, -0.07f, 0}, Quaternion::Euler(0, 0, 17), {1, 1, 1}),
                     mat.get(), nullptr, Color(1, 1, 1, 1), 0, c.flipX);
      RenderView view = FrontView(*rt);
      view.background = Color(0.1f, 0.3f, 0.2f, 1);
      GraphicsDevice::Execute(view, list);
      frames[k] = rt->ReadPixels();
    }
    int largest = 0;
    for (size_t i = 0; i < frames[0].pixels.size(); ++i)
      largest = std::max(largest, std::abs(int(frames[0].pixels[i]) - int(frames[1].pixels[i])));
    EXPECT_LE(largest, 1) << "the pixels drawn are those of the full quads";
    // A patch that touches all four sides leaves nothing to cut, so the areas must then be equal.
    const bool clearMargins = c.x0 > 0 || c.y0 > 0 || c.x1 < 64 || c.y1 < 64;
    if (clearMargins)
      EXPECT_LT(areas[1], areas[0] * 0.8f) << "the clear margins are left out";
    else
      EXPECT_FLOAT_EQ(areas[1], areas[0]);
  }
  // A picture with no opaque pixel keeps its quads.
  auto clear = Sprite::Create(Texture::Create(8, 8), Rect(0, 0, 8, 8), {0.5f, 0.5f}, 8, 0, SpriteMeshType::Tight);
  EXPECT_FLOAT_EQ(clear->drawnRect().width, 8);
}

TEST_F(RenderMesh, NoteTemplatesFollowTheTemplateUnitsAndFaceTheCamera) {
  for (const char* name : {"PianoRollNote Round", "PianoRollNote Gem", "PianoRollNote Round Outline",
                           "PianoRollNote Round Outline Angled"}) {
    auto meshes = Mesh::LoadAll(name);
    ASSERT_EQ(meshes.size(), 1u) << name;
    const Mesh& m = *meshes[0];
    EXPECT_EQ(m.uv2().size(), m.vertices().size());
    EXPECT_EQ(m.tangents().size(), m.vertices().size());
    EXPECT_NEAR(m.bounds().extents.x, 1, 1e-4f) << name;
    EXPECT_NEAR(m.bounds().extents.y, 1, 1e-4f) << name;
    float maxY = 0;
    // Only vertices on the left and right edges count. The highest of them lies at 0.6 of a half
    // height of 1, which leaves 0.4 for each corner arc.
    for (const Vector3& v : m.vertices())
      if (std::fabs(v.x) >= 0.9999f) maxY = std::max(maxY, std::fabs(v.y));
    EXPECT_NEAR(maxY, 0.6f, 1e-4f) << "straight edges end where the corner arcs begin";
  }
  // Drawn lit from the front with back faces culled, the body shows.
  auto mesh = Mesh::LoadAll("PianoRollNote Round")[0];
  auto mat = Material::Create(Shader::Find("Tonelume/Lit"));
  mat->SetColor("_EmissionColor", Color(0.2f, 0.2f, 0.2f, 1));
  mat->EnableKeyword("_EMISSION");
  auto rt = RenderTexture::Create(32, 32);
  RenderView v = FrontView(*rt, 2);
  DrawList list;
  // The list is handed raw pointers, so mesh and mat are held in locals until Execute has run.
  list.AddMesh(mesh.get(), Matrix4x4::Scale({1, 1, 0.5f}), mat.get());
  GraphicsDevice::Execute(v, list);
  Image img = rt->ReadPixels();
  EXPECT_EQ(img.At(16, 16)[3], 255);
  EXPECT_GT(img.At(16, 16)[0], 40);
  // The corner pixel lies outside the body and stays transparent, so the opaque centre comes from
  // the mesh and not from the background.
  EXPECT_EQ(img.At(1, 1)[3], 0);
}
