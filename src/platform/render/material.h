#pragma once
// Shaders, materials, per-renderer property blocks and global shader properties.
//
// Shaders are our own GLSL files, assets/shaders/<name>.shader:
//
//   #pragma keywords _NORMALMAP _EMISSION      keywords the shader reacts to (#ifdef in GLSL)
//   #pragma instanced _Selected _UVXOffset     per-renderer floats carried per vertex, so
//                                              renderers that differ only in them still batch
//   #pragma queue 3000                         default render queue of materials using it
//   #pragma blend SrcAlpha OneMinusSrcAlpha    default state: blend / zwrite / ztest / cull
//   #pragma tintalpha                          the output's alpha is the tint's times the rest:
//                                              alpha-blended at tint alpha 0 it draws nothing,
//                                              so the draw is left out
//   #pragma plaincolor _BaseMap                the output is the vertex colour times the named
//                                              texture: without one, one plain colour
//   #vertex ... #fragment ...                  the two stages; #include "name.glsl" allowed
//
// Every stage gets a prelude with the standard inputs and the engine uniforms (see
// assets/shaders/include/prelude.glsl). A uniform named like a property ("_BaseColor",
// "_MainTex") takes its value from the renderer's block, else the material, else the global
// properties, else a default (0, or a white texture). "_BaseColor" and "_Color" reach the shader
// per vertex (v_color), multiplied with the renderer's tint, which is what lets tinted sprites batch.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/math.h"
#include "platform/render/texture.h"

// Blend factors numbered as stored material values ("_SrcBlend" and "_DstBlend").
enum class BlendFactor : int {
  Zero = 0, One = 1, DstColor = 2, SrcColor = 3, OneMinusDstColor = 4, SrcAlpha = 5,
  OneMinusSrcColor = 6, DstAlpha = 7, OneMinusDstAlpha = 8, SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10
};
// Comparison functions numbered as stored values ("_StencilComp", "_ZTest"): 0 disables the test.
enum class CompareFunction : int {
  Disabled = 0, Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6,
  GreaterEqual = 7, Always = 8
};
enum class CullMode : int { Off = 0, Front = 1, Back = 2 };
enum class StencilOp : int { Keep = 0, Zero = 1, Replace = 2, IncrementSaturate = 3 };

struct RenderState {
  bool blend = false;
  BlendFactor srcBlend = BlendFactor::One, dstBlend = BlendFactor::Zero;
  bool zWrite = true;
  CompareFunction zTest = CompareFunction::LessEqual;
  CullMode cull = CullMode::Back;
  CompareFunction stencilComp = CompareFunction::Disabled;
  int stencilRef = 0;
  StencilOp stencilPass = StencilOp::Keep;
  bool colorWrite = true;
};

// Render queue values.
struct RenderQueue {
  static constexpr int Background = 1000;
  static constexpr int Geometry = 2000;
  static constexpr int AlphaTest = 2450;
  static constexpr int GeometryLast = 2500;  // up to here: opaque, sorted front to back
  static constexpr int Transparent = 3000;
  static constexpr int Overlay = 4000;
};

// One named value of a material, block or the globals.
// The flag sits beside the kind: a block's entry (id and value) then fills 64 bytes, not 72.
struct ShaderValue {
  enum class Kind : uint8_t { Float, Vector, Texture, Matrix } kind = Kind::Float;
  bool color = false;                 // set as a colour: sRGB, made linear when it reaches a shader
  Vector4 v;                          // float in v.x; colours as (r, g, b, a)
  std::shared_ptr<Texture> texture;   // Texture kind
  std::shared_ptr<Matrix4x4> matrix;  // Matrix kind
  bool operator==(const ShaderValue& o) const;
};
static_assert(sizeof(std::pair<int, ShaderValue>) <= 64, "a block's entry stays within 64 bytes");

// Named values keyed by property id; small and ordered for cheap comparison.
class PropertySheet {
 public:
  void SetFloat(int id, float v);
  void SetVector(int id, Vector4 v);
  void SetColor(int id, Color c);
  void SetTexture(int id, std::shared_ptr<Texture> t);
  void SetMatrix(int id, const Matrix4x4& m);
  const ShaderValue* Find(int id) const;
  bool Has(int id) const { return Find(id) != nullptr; }
  void Remove(int id);
  void Clear() { values_.clear(); }
  bool Empty() const { return values_.empty(); }
  const std::vector<std::pair<int, ShaderValue>>& values() const { return values_; }
  bool operator==(const PropertySheet& o) const { return values_ == o.values_; }

 private:
  std::vector<std::pair<int, ShaderValue>> values_;  // sorted by id
};

class ShaderProgram;  // one compiled keyword variant (render_material.cpp)

class Shader {
 public:
  // A shader by name ("Tonelume/Sprite" is assets/shaders/Tonelume/Sprite.shader), cached.
  // Throws std::runtime_error when the file is missing or does not compile.
  static std::shared_ptr<Shader> Find(const std::string& name);
  // A shader from source text (tests, generated shaders).
  static std::shared_ptr<Shader> FromSource(const std::string& name, const std::string& source);

  static int PropertyToID(const std::string& name);
  static const std::string& IDToName(int id);

  // Global properties, seen by every shader that declares the uniform.
  static void SetGlobalFloat(const std::string& name, float v);
  static void SetGlobalFloat(int id, float v);
  static void SetGlobalColor(int id, Color c);
  static void SetGlobalInt(const std::string& name, int v) { SetGlobalFloat(name, static_cast<float>(v)); }
  static void SetGlobalVector(const std::string& name, Vector4 v);
  static void SetGlobalColor(const std::string& name, Color c);
  static void SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> t);
  static void SetGlobalMatrix(const std::string& name, const Matrix4x4& m);
  static float GetGlobalFloat(const std::string& name);
  static Vector4 GetGlobalVector(const std::string& name);
  static Color GetGlobalColor(const std::string& name);
  static std::shared_ptr<Texture> GetGlobalTexture(const std::string& name);
  static void EnableKeyword(const std::string& keyword);
  static void DisableKeyword(const std::string& keyword);
  static bool IsKeywordEnabled(const std::string& keyword);
  static PropertySheet& Globals();
  static void ClearGlobals();

  ~Shader();
  const std::string& name() const { return name_; }
  const std::vector<std::string>& keywords() const { return keywords_; }
  const std::vector<int>& instancedProperties() const { return instanced_; }
  bool alphaFromTint() const { return alphaFromTint_; }
  // The texture property whose absence leaves the output the vertex colour alone (-1: none).
  int plainColorTexture() const { return plainColorTexture_; }
  int defaultQueue() const { return queue_; }
  const RenderState& defaultState() const { return state_; }
  // Bit i set = keyword i of keywords() on.
  ShaderProgram& Variant(uint32_t keywordMask);
  int KeywordIndex(const std::string& keyword) const;

 private:
  Shader() = default;
  void Parse(const std::string& source);
  std::string name_;
  std::string vertexSource_, fragmentSource_;
  std::vector<std::string> keywords_;
  std::vector<int> instanced_;
  bool alphaFromTint_ = false;
  int plainColorTexture_ = -1;
  int queue_ = RenderQueue::Geometry;
  RenderState state_;
  std::map<uint32_t, std::unique_ptr<ShaderProgram>> variants_;
};

class Material {
 public:
  // A packaged material by resource name (assets/materials/<name>.mat), shared: every caller gets
  // the same instance, as the scene's assets are shared. Throws when missing or malformed.
  static std::shared_ptr<Material> Load(const std::string& name);
  // Like Load but null instead of an exception.
  static std::shared_ptr<Material> TryLoad(const std::string& name);
  static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader);
  static std::shared_ptr<Material> Parse(const std::string& name, const std::string& text);
  // An independent copy (the material instance a renderer owns).
  std::shared_ptr<Material> Clone() const;

  std::string name;
  const std::shared_ptr<Shader>& shader() const { return shader_; }
  void SetShader(std::shared_ptr<Shader> shader);

  int renderQueue() const { return queue_; }
  void SetRenderQueue(int queue) { queue_ = queue; }
  RenderState state;

  void SetFloat(const std::string& name, float v);
  void SetInt(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
  void SetInteger(const std::string& name, int v) { SetInt(name, v); }
  void SetColor(const std::string& name, Color c);
  void SetVector(const std::string& name, Vector4 v);
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
  void SetMatrix(const std::string& name, const Matrix4x4& m);
  float GetFloat(const std::string& name) const;
  int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
  Color GetColor(const std::string& name) const;
  Vector4 GetVector(const std::string& name) const;
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  bool HasProperty(const std::string& name) const;  // set here, or declared by the shader

  // Tiling and offset of a texture property (its "<name>_ST" uniform).
  void SetTextureScale(const std::string& name, Vector2 scale);
  void SetTextureOffset(const std::string& name, Vector2 offset);
  Vector2 GetTextureScale(const std::string& name) const;
  Vector2 GetTextureOffset(const std::string& name) const;
  Vector4 GetTextureST(const std::string& name) const;
  // The main texture is "_MainTex", or "_BaseMap" when the shader uses that name.
  std::shared_ptr<Texture> mainTexture() const;
  void SetMainTexture(std::shared_ptr<Texture> t);
  void SetMainTextureScale(Vector2 s);
  void SetMainTextureOffset(Vector2 o);
  Color color() const { return GetColor("_BaseColor"); }
  void SetColor(Color c) { SetColor("_BaseColor", c); }

  void EnableKeyword(const std::string& keyword);
  void DisableKeyword(const std::string& keyword);
  bool IsKeywordEnabled(const std::string& keyword) const;
  const std::vector<std::string>& enabledKeywords() const { return keywords_; }
  uint32_t KeywordMask() const;  // material keywords plus global ones, as the shader knows them

  const PropertySheet& properties() const { return sheet_; }
  PropertySheet& properties() { return sheet_; }
  // The blend and stencil state after "_SrcBlend", "_DstBlend", "_ZWrite", "_StencilComp" ...
  RenderState EffectiveState() const;
  uint64_t id() const { return id_; }

 private:
  Material();
  std::string MainTextureName() const;
  std::shared_ptr<Shader> shader_;
  int queue_ = RenderQueue::Geometry;
  PropertySheet sheet_;
  std::vector<std::string> keywords_;
  uint64_t id_;
};

// Values a renderer applies over its material without copying it.
class MaterialPropertyBlock {
 public:
  void SetFloat(const std::string& name, float v);
  void SetInt(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
  void SetColor(const std::string& name, Color c);
  void SetVector(const std::string& name, Vector4 v);
  void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
  // By the property's id (Shader::PropertyToID), for code that sets the same names many times.
  void SetFloat(int id, float v) { sheet_.SetFloat(id, v); }
  void SetColor(int id, Color c) { sheet_.SetColor(id, c); }
  void SetTexture(int id, std::shared_ptr<Texture> t);
  void SetMatrix(const std::string& name, const Matrix4x4& m);
  float GetFloat(const std::string& name) const;
  Color GetColor(const std::string& name) const;
  Vector4 GetVector(const std::string& name) const;
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  bool HasProperty(const std::string& name) const;
  bool isEmpty() const { return sheet_.Empty(); }
  void Clear() { sheet_.Clear(); }

  const PropertySheet& properties() const { return sheet_; }
  PropertySheet& properties() { return sheet_; }

 private:
  PropertySheet sheet_;
};
