#pragma once
// Meshes: positions, normals, tangents, two UV sets, colours and triangles, built at run time or
// loaded by resource name from assets/meshes/<name>.mesh (our own text format, see
// assets/meshes/README.md). A resource file may hold several meshes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/math.h"

class Mesh {
 public:
  static std::shared_ptr<Mesh> Create(std::string name = "Mesh");
  // Every mesh of a resource, in file order, as fresh copies the caller may change; empty when
  // there is no such resource. Throws std::runtime_error for a malformed file.
  static std::vector<std::shared_ptr<Mesh>> LoadAll(const std::string& name);
  static std::vector<std::shared_ptr<Mesh>> ParseAll(const std::string& name, const std::string& text);
  // Built-in shapes, shared: a 1×1 quad in the xy plane facing -z, a 10×10 plane in xz facing +y,
  // a sphere of diameter 1. Names "Quad", "PlaneMesh", "SphereMesh" load them too.
  static std::shared_ptr<Mesh> Quad();
  static std::shared_ptr<Mesh> Plane();
  static std::shared_ptr<Mesh> Sphere();

  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  std::shared_ptr<Mesh> Copy() const;

  std::string name;

  // Setters check lengths against the vertex count (the triangles against it as indices) and
  // throw std::invalid_argument, changing nothing, when they do not match.
  void SetVertices(std::vector<Vector3> v);
  void SetNormals(std::vector<Vector3> n);
  void SetTangents(std::vector<Vector4> t);
  void SetUV(std::vector<Vector2> uv);
  void SetUV2(std::vector<Vector2> uv);
  void SetColors(std::vector<Color> c);
  void SetTriangles(std::vector<uint32_t> triangles);
  void SetTriangles(const std::vector<int>& triangles);
  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector3>& normals() const { return normals_; }
  const std::vector<Vector4>& tangents() const { return tangents_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<Vector2>& uv2() const { return uv2_; }
  const std::vector<Color>& colors() const { return colors_; }
  const std::vector<uint32_t>& triangles() const { return triangles_; }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  void Clear();
  void RecalculateBounds();
  void RecalculateNormals();
  void RecalculateTangents();
  const Bounds& bounds() const { return bounds_; }

  // Renderer side: uploads changes and binds the vertex array.
  void Bind();
  uint64_t version() const { return version_; }

 private:
  Mesh() = default;
  void Touch() { ++version_; }
  std::vector<Vector3> vertices_, normals_;
  std::vector<Vector4> tangents_;
  std::vector<Vector2> uv_, uv2_;
  std::vector<Color> colors_;
  std::vector<uint32_t> triangles_;
  Bounds bounds_;
  uint64_t version_ = 1;
  uint64_t uploaded_ = 0;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
};
