#include <gtest/gtest.h>

#include <cmath>

#include "render_test_context.h"

using RenderMesh = RenderTestContext;

TEST_F(RenderMesh, SettersRejectMismatchedArraysAndKeepTheOldOnes) {
  auto m = Mesh::Create();
  m->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m->SetUV({{0, 0}, {1, 0}, {0, 1}});
  EXPECT_THROW(m->SetUV({{0, 0}}), std::invalid_argument);
  EXPECT_EQ(m->uv().size(), 3u);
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
  EXPECT_FLOAT_EQ(meshes[1]->bounds().extents.x, 1);
  EXPECT_THROW(Mesh::ParseAll("Bad", "mesh A\nv 0 0\n"), std::runtime_error);
  EXPECT_THROW(Mesh::ParseAll("Bad", "mesh A\nv 0 0 0\nuv 0 0\nuv 1 1\n"), std::runtime_error);
  EXPECT_THROW(Mesh::ParseAll("Bad", "v 0 0 0\n"), std::runtime_error);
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
  ASSERT_EQ(v.size(), 16u);
  EXPECT_EQ(idx.size(), 54u);
  EXPECT_FLOAT_EQ(v[0].position.x, -1.5f);
  EXPECT_FLOAT_EQ(v[1].position.x, -1.3f);  // 20 px at 100 px per unit
  EXPECT_FLOAT_EQ(v[1].uv.x, 0.2f);
  EXPECT_FLOAT_EQ(v[2].position.x, 1.3f);
  v.clear();
  idx.clear();
  BuildSpriteGeometry(*s, SpriteDrawMode::Sliced, {0.2f, 1}, false, false, v, idx);
  EXPECT_FLOAT_EQ(v[1].position.x, 0.0f) << "borders wider than the size meet in the middle";
  v.clear();
  idx.clear();
  BuildSpriteGeometry(*s, SpriteDrawMode::Simple, {9, 9}, false, false, v, idx);
  EXPECT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[3].position.y, 0.5f);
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
  list.AddMesh(mesh.get(), Matrix4x4::Scale({1, 1, 0.5f}), mat.get());
  GraphicsDevice::Execute(v, list);
  Image img = rt->ReadPixels();
  EXPECT_EQ(img.At(16, 16)[3], 255);
  EXPECT_GT(img.At(16, 16)[0], 40);
  EXPECT_EQ(img.At(1, 1)[3], 0);
}
