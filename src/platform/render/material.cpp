/*
 * Turns shader and material text into GL programs, render state and property values. Names become
 * small integer ids that uniforms, materials, property blocks and globals share, so a value is
 * matched to a uniform by id. A shader's text has its includes expanded, is split into two stages,
 * and is compiled once for each keyword mask asked for; a material picks the mask from its own and
 * the global keywords. The id table, globals and caches are shared statics used without a lock, so
 * calls must not overlap between threads. Compiling needs a current GL context.
 */
#include "platform/render/material.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/assets.h"
#include "platform/render/program.h"

// ---- property ids

namespace {

// The two members are inverses: names[ids[x]] is x. Entries are only added, so an id keeps its
// meaning for the whole run.
struct PropertyNames {
  std::unordered_map<std::string, int> ids;
  std::vector<std::string> names;
};

// Built on first use, so a static initialiser elsewhere can ask for an id at any time.
PropertyNames& Names() {
  static PropertyNames n;
  return n;
}

std::vector<std::string>& GlobalKeywords() {
  static std::vector<std::string> k;
  return k;
}

// Stripping "\r" as well lets files with Windows line ends match exact lines such as "#vertex".
// Blank text gives an empty string.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Locale-free float parsing for asset files.
float ParseFloat(const std::string& s, const std::string& where) {
  std::istringstream in(s);
  // A new stream takes the global locale; under one with a decimal comma, "0.5" would stop at the
  // point and read as 0.
  in.imbue(std::locale::classic());
  float v = 0;
  if (!(in >> v)) throw std::runtime_error(where + ": not a number: " + s);
  return v;
}

// Names match by exact case and an unknown one throws, so a misspelt factor fails the load of its
// file.
BlendFactor ParseBlend(const std::string& w) {
  static const std::pair<const char*, BlendFactor> table[] = {
      {"Zero", BlendFactor::Zero}, {"One", BlendFactor::One}, {"DstColor", BlendFactor::DstColor},
      {"SrcColor", BlendFactor::SrcColor}, {"OneMinusDstColor", BlendFactor::OneMinusDstColor},
      {"SrcAlpha", BlendFactor::SrcAlpha}, {"OneMinusSrcColor", BlendFactor::OneMinusSrcColor},
      {"DstAlpha", BlendFactor::DstAlpha}, {"OneMinusDstAlpha", BlendFactor::OneMinusDstAlpha},
      {"SrcAlphaSaturate", BlendFactor::SrcAlphaSaturate},
      {"OneMinusSrcAlpha", BlendFactor::OneMinusSrcAlpha}};
  for (auto& [n, f] : table)
    if (w == n) return f;
  throw std::runtime_error("unknown blend factor " + w);
}

// Two comparisons have a second spelling: "LEqual" equals "LessEqual" and "GEqual" equals
// "GreaterEqual". "Off" maps to Disabled, which is distinct from Always.
CompareFunction ParseCompare(const std::string& w) {
  static const std::pair<const char*, CompareFunction> table[] = {
      {"Off", CompareFunction::Disabled}, {"Never", CompareFunction::Never},
      {"Less", CompareFunction::Less}, {"Equal", CompareFunction::Equal},
      {"LEqual", CompareFunction::LessEqual}, {"LessEqual", CompareFunction::LessEqual},
      {"Greater", CompareFunction::Greater}, {"NotEqual", CompareFunction::NotEqual},
      {"GEqual", CompareFunction::GreaterEqual}, {"GreaterEqual", CompareFunction::GreaterEqual},
      {"Always", CompareFunction::Always}};
  for (auto& [n, f] : table)
    if (w == n) return f;
  throw std::runtime_error("unknown comparison " + w);
}

// Render-state lines shared by shader pragmas and material files; false when not a state line.
bool ParseStateLine(const std::vector<std::string>& w, RenderState& st) {
  // A known word with too few arguments mostly returns false like an unknown one, leaving the
  // caller to decide; "blend" throws instead.
  if (w.empty()) return false;
  const std::string& k = w[0];
  if (k == "blend") {
    if (w.size() >= 2 && w[1] == "off") {
      st.blend = false;
    } else if (w.size() >= 2 && w[1] == "alpha") {
      st.blend = true, st.srcBlend = BlendFactor::SrcAlpha, st.dstBlend = BlendFactor::OneMinusSrcAlpha;
    } else if (w.size() >= 2 && w[1] == "additive") {
      st.blend = true, st.srcBlend = BlendFactor::SrcAlpha, st.dstBlend = BlendFactor::One;
    } else if (w.size() >= 2 && w[1] == "premultiplied") {
      st.blend = true, st.srcBlend = BlendFactor::One, st.dstBlend = BlendFactor::OneMinusSrcAlpha;
    } else if (w.size() >= 3) {
      // Two explicit factors leave blending on even for "One Zero"; the shortcut that turns it off
      // is in EffectiveState and applies to factors set as properties.
      st.blend = true, st.srcBlend = ParseBlend(w[1]), st.dstBlend = ParseBlend(w[2]);
    } else {
      throw std::runtime_error("blend needs a mode or two factors");
    }
    return true;
  }
  // The comma operator assigns first and then returns true. Any word other than "on" turns depth
  // writes off.
  if (k == "zwrite" && w.size() >= 2) return st.zWrite = (w[1] == "on"), true;
  if (k == "ztest" && w.size() >= 2) return st.zTest = ParseCompare(w[1]), true;
  // Only "0" stops colour writes; any other mask word, such as "RGB", turns them on as a whole.
  if (k == "colormask" && w.size() >= 2) return st.colorWrite = (w[1] != "0"), true;
  if (k == "cull" && w.size() >= 2) {
    // Any word but "off" and "front" means back-face culling.
    st.cull = w[1] == "off" ? CullMode::Off : w[1] == "front" ? CullMode::Front : CullMode::Back;
    return true;
  }
  if (k == "stencil" && w.size() >= 3) {
    // stencil <comp> <ref> [pass op]
    st.stencilComp = ParseCompare(w[1]);
    st.stencilRef = static_cast<int>(ParseFloat(w[2], "stencil"));
    // Without a fourth word the pass operation stays as it was, so a material line "stencil Equal
    // 1" keeps the operation its shader set. An unknown word gives Keep.
    if (w.size() >= 4)
      st.stencilPass = w[3] == "replace" ? StencilOp::Replace
                       : w[3] == "zero"  ? StencilOp::Zero
                       : w[3] == "incr"  ? StencilOp::IncrementSaturate
                                         : StencilOp::Keep;
    return true;
  }
  return false;
}

// Pastes each included file in place of its line, recursively. A file included twice is pasted
// twice, so shared files need their own guards if that matters.
std::string ResolveIncludes(const std::string& src, int depth = 0) {
  // Depth 0 is the shader itself, so eight nested levels pass and the ninth throws. This also ends
  // a file that includes itself.
  if (depth > 8) throw std::runtime_error("shader includes nest too deep");
  std::istringstream in(src);
  std::ostringstream out;
  std::string line;
  while (std::getline(in, line)) {
    std::string t = Trim(line);
    if (t.rfind("#include", 0) == 0) {
      // Takes what lies between the first and last quote. For #include "noise.glsl" a is 9 and b
      // is 20, which leaves the 10 characters of the name. A single quote gives a == b and is
      // refused.
      size_t a = t.find('"'), b = t.rfind('"');
      if (a == std::string::npos || b <= a) throw std::runtime_error("bad #include: " + t);
      std::string file = t.substr(a + 1, b - a - 1);
      auto path = RenderAssets::Find("shaders/include", file, {""});
      if (!path) throw std::runtime_error("missing shader include " + file);
      out << ResolveIncludes(RenderAssets::ReadText(*path), depth + 1) << "\n";
    } else {
      out << line << "\n";
    }
  }
  return out.str();
}

// Starts at 1, so no material gets id 0.
std::atomic<uint64_t> gMaterialIds{1};

}  // namespace

// Hands out the next free index for a name not seen before, so merely asking about a property, as
// the getters do, registers it.
int Shader::PropertyToID(const std::string& name) {
  PropertyNames& n = Names();
  auto it = n.ids.find(name);
  if (it != n.ids.end()) return it->second;
  int id = static_cast<int>(n.names.size());
  n.names.push_back(name);
  n.ids.emplace(name, id);
  return id;
}

// An id out of range gives an empty string. The reference points into a growing vector, so copy
// the name before another PropertyToID call can move it.
const std::string& Shader::IDToName(int id) {
  static const std::string none;
  PropertyNames& n = Names();
  return id >= 0 && id < static_cast<int>(n.names.size()) ? n.names[id] : none;
}

// ---- ShaderValue / PropertySheet

bool ShaderValue::operator==(const ShaderValue& o) const {
  // Values of different kinds are unequal even if their numbers agree.
  if (kind != o.kind) return false;
  switch (kind) {
    // Textures compare by identity, so two objects with the same picture differ.
    case Kind::Texture: return texture == o.texture;
    // Matrices compare by bytes: 0.0 and -0.0 count as different, and a missing matrix equals
    // nothing, not even another missing one.
    case Kind::Matrix: return matrix && o.matrix && std::memcmp(matrix->m, o.matrix->m, sizeof matrix->m) == 0;
    default: return v == o.v && color == o.color;
  }
}

namespace {
// Keeps the list sorted by id, which the binary searches in Find and Remove rely on. With ids 2, 5
// and 9, asking for 7 inserts a default value before 9. The pointer holds only until the next
// insertion or removal.
ShaderValue* Slot(std::vector<std::pair<int, ShaderValue>>& values, int id) {
  auto it = std::lower_bound(values.begin(), values.end(), id,
                             [](const auto& p, int k) { return p.first < k; });
  if (it == values.end() || it->first != id) it = values.insert(it, {id, ShaderValue{}});
  return &it->second;
}
}  // namespace

void PropertySheet::SetFloat(int id, float v) {
  ShaderValue* s = Slot(values_, id);
  s->kind = ShaderValue::Kind::Float;
  // The unused components are zeroed because equality compares all four.
  s->v = {v, 0, 0, 0};
  // Lets go of a texture the slot held under its earlier kind, so the sheet does not keep it
  // alive.
  s->texture.reset();
}
void PropertySheet::SetVector(int id, Vector4 v) {
  ShaderValue* s = Slot(values_, id);
  s->kind = ShaderValue::Kind::Vector;
  s->v = v;
  s->color = false;
  s->texture.reset();
}
void PropertySheet::SetColor(int id, Color c) {
  SetVector(id, {c.r, c.g, c.b, c.a});
  // Must follow SetVector, which clears the mark. The slot exists by now, so this lookup inserts
  // nothing.
  Slot(values_, id)->color = true;
}
void PropertySheet::SetTexture(int id, std::shared_ptr<Texture> t) {
  ShaderValue* s = Slot(values_, id);
  s->kind = ShaderValue::Kind::Texture;
  s->texture = std::move(t);
}
void PropertySheet::SetMatrix(int id, const Matrix4x4& m) {
  ShaderValue* s = Slot(values_, id);
  s->kind = ShaderValue::Kind::Matrix;
  // A new matrix is allocated instead of writing into the old one, so a copied sheet that shares
  // the old pointer keeps its value.
  s->matrix = std::make_shared<Matrix4x4>(m);
}
// Null when the id is not set. The pointer is into the sorted list, so any change to the sheet may
// invalidate it.
const ShaderValue* PropertySheet::Find(int id) const {
  auto it = std::lower_bound(values_.begin(), values_.end(), id,
                             [](const auto& p, int k) { return p.first < k; });
  return it != values_.end() && it->first == id ? &it->second : nullptr;
}
void PropertySheet::Remove(int id) {
  auto it = std::lower_bound(values_.begin(), values_.end(), id,
                             [](const auto& p, int k) { return p.first < k; });
  if (it != values_.end() && it->first == id) values_.erase(it);
}

// ---- globals

PropertySheet& Shader::Globals() {
  static PropertySheet g;
  return g;
}
// Drops values and keywords but leaves the property ids, which callers hold in statics.
void Shader::ClearGlobals() {
  Globals().Clear();
  GlobalKeywords().clear();
}
void Shader::SetGlobalFloat(const std::string& name, float v) { Globals().SetFloat(PropertyToID(name), v); }
void Shader::SetGlobalFloat(int id, float v) { Globals().SetFloat(id, v); }
void Shader::SetGlobalVector(const std::string& name, Vector4 v) { Globals().SetVector(PropertyToID(name), v); }
void Shader::SetGlobalColor(const std::string& name, Color c) { Globals().SetColor(PropertyToID(name), c); }
void Shader::SetGlobalColor(int id, Color c) { Globals().SetColor(id, c); }
void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> t) {
  Globals().SetTexture(PropertyToID(name), std::move(t));
}
void Shader::SetGlobalMatrix(const std::string& name, const Matrix4x4& m) {
  Globals().SetMatrix(PropertyToID(name), m);
}
// Reads the first component whatever the kind, so a vector set under this name gives its x.
float Shader::GetGlobalFloat(const std::string& name) {
  const ShaderValue* v = Globals().Find(PropertyToID(name));
  return v ? v->v.x : 0.0f;
}
Vector4 Shader::GetGlobalVector(const std::string& name) {
  const ShaderValue* v = Globals().Find(PropertyToID(name));
  return v ? v->v : Vector4{};
}
// A colour that was not set comes back as the default vector, unlike Material::GetColor, which
// gives opaque white.
Color Shader::GetGlobalColor(const std::string& name) {
  Vector4 v = GetGlobalVector(name);
  return {v.x, v.y, v.z, v.w};
}
std::shared_ptr<Texture> Shader::GetGlobalTexture(const std::string& name) {
  const ShaderValue* v = Globals().Find(PropertyToID(name));
  return v ? v->texture : nullptr;
}
// A global keyword switches on the matching variant for every material whose shader lists it; see
// KeywordMask.
void Shader::EnableKeyword(const std::string& k) {
  auto& g = GlobalKeywords();
  if (std::find(g.begin(), g.end(), k) == g.end()) g.push_back(k);
}
void Shader::DisableKeyword(const std::string& k) {
  auto& g = GlobalKeywords();
  g.erase(std::remove(g.begin(), g.end(), k), g.end());
}
bool Shader::IsKeywordEnabled(const std::string& k) {
  auto& g = GlobalKeywords();
  return std::find(g.begin(), g.end(), k) != g.end();
}

// ---- Shader

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  // Weak pointers, so the cache does not keep a shader alive. Once its last holder lets go, the
  // next Find reads the file again and replaces the expired entry.
  static std::map<std::string, std::weak_ptr<Shader>> cache;
  // A shader kept past its context (by a material held across it) compiles its programs again
  // in the next one: the old ones' names may stand there for others.
  static const bool registered = (OnRenderContextLost([] {
                                    // Only the programs are dropped. The parsed sources, keywords
                                    // and state stay, so Variant can rebuild each program when it
                                    // is next asked for.
                                    for (auto& [key, held] : cache)
                                      if (const std::shared_ptr<Shader> s = held.lock()) s->variants_.clear();
                                  }),
                                  true);
  (void)registered;
  if (auto it = cache.find(name); it != cache.end())
    if (auto s = it->second.lock()) return s;
  auto path = RenderAssets::Find("shaders", name, {".shader"});
  if (!path) throw std::runtime_error("Shader not found: " + name);
  auto s = FromSource(name, RenderAssets::ReadText(*path));
  cache[name] = s;
  return s;
}

// Does not touch the cache, so two calls with one name give separate shaders. Throws on a parse or
// compile error.
std::shared_ptr<Shader> Shader::FromSource(const std::string& name, const std::string& source) {
  std::shared_ptr<Shader> s(new Shader());
  s->name_ = name;
  s->Parse(ResolveIncludes(source));
  s->Variant(0);  // compile errors surface at load, not at the first draw
  return s;
}

Shader::~Shader() = default;

void Shader::Parse(const std::string& source) {
  std::istringstream in(source);
  std::string line;
  std::ostringstream vs, fs;
  std::ostringstream* cur = nullptr;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    std::string t = Trim(line);
    if (t == "#vertex") {
      cur = &vs;
      vs << "#line " << lineNo + 1 << "\n";
      continue;
    }
    if (t == "#fragment") {
      cur = &fs;
      fs << "#line " << lineNo + 1 << "\n";
      continue;
    }
    if (t.rfind("#pragma", 0) == 0) {
      std::vector<std::string> w = Words(t.substr(7));
      if (w.empty()) continue;
      std::string k = w[0];
      std::vector<std::string> rest(w.begin() + 1, w.end());
      // The order of listing is the bit order of the variant mask, so the first keyword is bit 0.
      if (k == "keywords") {
        for (auto& kw : rest) keywords_.push_back(kw);
        continue;
      }
      // The position in this list decides which component of the instance attributes carries the
      // value; see Variant.
      if (k == "instanced") {
        for (auto& p : rest) instanced_.push_back(PropertyToID(p));
        continue;
      }
      if (k == "tintalpha") {
        alphaFromTint_ = true;
        continue;
      }
      if (k == "plaincolor" && !rest.empty()) {
        plainColorTexture_ = PropertyToID(rest[0]);
        continue;
      }
      if (k == "queue" && !rest.empty()) {
        queue_ = static_cast<int>(ParseFloat(rest[0], name_));
        continue;
      }
      if (ParseStateLine(w, state_)) continue;
    }
    if (cur) *cur << line << "\n";
  }
  // Variant masks have 32 bits, one for each keyword, and the shifts that build them rely on this
  // limit.
  if (keywords_.size() > 32) throw std::runtime_error(name_ + ": more than 32 keywords");
  // Instance values travel in two vec4 attributes, which makes eight floats.
  if (instanced_.size() > 8) throw std::runtime_error(name_ + ": more than 8 instanced floats");
  vertexSource_ = vs.str();
  fragmentSource_ = fs.str();
  // Each header writes a #line of its own, so this tests that both headers are there, not that the
  // sections hold code.
  if (vertexSource_.empty() || fragmentSource_.empty())
    throw std::runtime_error(name_ + ": needs #vertex and #fragment sections");
}

int Shader::KeywordIndex(const std::string& keyword) const {
  for (size_t i = 0; i < keywords_.size(); ++i)
    if (keywords_[i] == keyword) return static_cast<int>(i);
  return -1;
}

// Compiles on first request and then reuses the program. The reference stays valid while other
// variants are added, because the map owns programs by pointer, but it ends when a lost context
// clears the map.
ShaderProgram& Shader::Variant(uint32_t mask) {
  auto it = variants_.find(mask);
  if (it != variants_.end()) return *it->second;
  std::string defines;
  // With keywords A, B and C, mask 5 (binary 101) defines A and C.
  for (size_t i = 0; i < keywords_.size(); ++i)
    if (mask & (1u << i)) defines += "#define " + keywords_[i] + " 1\n";
  static const char* slots[] = {"x", "y", "z", "w"};
  std::string vInst, fInst;
  // Maps each instanced property to a component, four to an attribute: index 5 becomes a_inst1.y
  // in the vertex stage and v_inst1.y in the fragment stage. The macro replaces the name
  // throughout the stage's own source, declarations included.
  for (size_t i = 0; i < instanced_.size(); ++i) {
    std::string n = IDToName(instanced_[i]);
    std::string comp = std::string(i < 4 ? "0." : "1.") + slots[i % 4];
    vInst += "#define " + n + " (a_inst" + comp + ")\n";
    fInst += "#define " + n + " (v_inst" + comp + ")\n";
  }
  auto prelude = [&](const char* stage) {
    auto path = RenderAssets::Find("shaders/include", "prelude.glsl", {""});
    if (!path) throw std::runtime_error("missing shaders/include/prelude.glsl");
    // The version line has to come before everything else in GLSL. The stage and keyword defines
    // precede the prelude so that it can test them.
    return std::string("#version 330 core\n#define ") + stage + " 1\n" + defines +
           ResolveIncludes(RenderAssets::ReadText(*path));
  };
  // The instance macros come after the prelude, so they do not rewrite names inside it.
  std::string v = prelude("VERTEX") + vInst + vertexSource_;
  std::string f = prelude("FRAGMENT") + fInst + fragmentSource_;
  auto program = std::make_unique<ShaderProgram>(name_, v, f);
  ShaderProgram& ref = *program;
  // Stored only once the constructor has succeeded, so a failed compile leaves no entry and is
  // tried again on the next request.
  variants_.emplace(mask, std::move(program));
  return ref;
}

// ---- ShaderProgram

namespace {
// The caller owns the returned shader object. On failure it is deleted here, and the driver's log
// goes into the exception, cut to the buffer's size.
unsigned Compile(GLenum type, const std::string& src, const std::string& name) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[4096];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error("Shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                             " does not compile: " + log);
  }
  return s;
}

// Expects array names without their "[0]", as the constructor strips them.
EngineUniform EngineUniformByName(const std::string& n) {
  static const std::pair<const char*, EngineUniform> table[] = {
      {"u_model", EngineUniform::Model}, {"u_view", EngineUniform::View},
      {"u_proj", EngineUniform::Proj}, {"u_viewProj", EngineUniform::ViewProj},
      {"u_normalMatrix", EngineUniform::NormalMatrix}, {"u_cameraPos", EngineUniform::CameraPos},
      {"u_time", EngineUniform::Time}, {"u_screenParams", EngineUniform::ScreenParams},
      {"u_dirLightDir", EngineUniform::DirLightDir}, {"u_dirLightColor", EngineUniform::DirLightColor},
      {"u_ambient", EngineUniform::Ambient}, {"u_pointLightCount", EngineUniform::PointLightCount},
      {"u_pointLightPos", EngineUniform::PointLightPos},
      {"u_pointLightColor", EngineUniform::PointLightColor},
      {"u_reflectionColor", EngineUniform::ReflectionColor}, {"u_tint", EngineUniform::Tint}};
  for (auto& [k, v] : table)
    if (n == k) return v;
  return EngineUniform::None;
}
}  // namespace

ShaderProgram::ShaderProgram(const std::string& shaderName, const std::string& vertex,
                             const std::string& fragment) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex, shaderName);
  GLuint fs = 0;
  // If the fragment stage throws, the vertex shader would leak: the destructor does not run for an
  // object whose constructor failed.
  try {
    fs = Compile(GL_FRAGMENT_SHADER, fragment, shaderName);
  } catch (...) {
    glDeleteShader(vs);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  static const char* attribs[] = {"a_position", "a_normal", "a_tangent", "a_uv",
                                  "a_uv2",      "a_color",  "a_inst0",   "a_inst1"};
  // Locations take effect at the link, so they are bound before it. The order is that of the batch
  // vertex layout: position, normal, tangent, uv, uv2, colour and the two instance vectors.
  for (int i = 0; i < 8; ++i) glBindAttribLocation(program_, i, attribs[i]);
  glLinkProgram(program_);
  // A shader still attached is only marked for deletion here; GL frees it together with the
  // program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[4096];
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    glDeleteProgram(program_);
    program_ = 0;
    throw std::runtime_error("Shader " + shaderName + " does not link: " + log);
  }
  GLint count = 0;
  glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
  int unit = 0;
  for (GLint i = 0; i < count; ++i) {
    char buf[256];
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program_, i, sizeof buf, nullptr, &size, &type, buf);
    std::string n = buf;
    // GL reports an array as "name[0]"; without the suffix it matches the engine table and the
    // property ids.
    if (auto b = n.find('['); b != std::string::npos) n = n.substr(0, b);
    UniformSlot slot;
    slot.location = glGetUniformLocation(program_, buf);
    slot.type = type;
    slot.arraySize = size;
    // Active uniforms inside a uniform block have no location and cannot be set one by one.
    if (slot.location < 0) continue;
    // The prefix "u_" is reserved for engine values. One that is not in the table is dropped and
    // does not become a material property.
    if (n.rfind("u_", 0) == 0) {
      slot.engine = EngineUniformByName(n);
      if (slot.engine != EngineUniform::None) engine_.push_back(slot);
      continue;
    }
    slot.propertyId = Shader::PropertyToID(n);
    // Samplers get units 0, 1, 2 and so on in the order GL lists them, separately for each
    // program, so one texture property may sit on different units in two variants.
    if (type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE) slot.textureUnit = unit++;
    // Links a tiling vector to its texture: "_MainTex_ST" gets the id of "_MainTex". The length
    // test keeps a bare "_ST" from naming an empty property.
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "_ST") == 0)
      slot.stOf = Shader::PropertyToID(n.substr(0, n.size() - 3));
    // The same link for the texel size: "_MainTex_TexelSize" points to "_MainTex".
    if (n.size() > 10 && n.compare(n.size() - 10, 10, "_TexelSize") == 0)
      slot.texelSizeOf = Shader::PropertyToID(n.substr(0, n.size() - 10));
    uniforms_.push_back(slot);
  }
}

ShaderProgram::~ShaderProgram() {
  // Once the context is gone its names mean nothing, and a later context may use the same number
  // for another program.
  if (program_ && RenderContextAlive()) glDeleteProgram(program_);
}

int ShaderProgram::Location(EngineUniform u) const {
  for (auto& s : engine_)
    if (s.engine == u) return s.location;
  // GL ignores writes to location -1, so a uniform the program does not use needs no special case.
  return -1;
}

// ---- Material

Material::Material() : id_(gMaterialIds++) {}

std::shared_ptr<Material> Material::Create(std::shared_ptr<Shader> shader) {
  std::shared_ptr<Material> m(new Material());
  m->SetShader(std::move(shader));
  return m;
}

// Takes queue and render state anew from the shader, so overrides must be made after this call.
// Property values and keywords stay.
void Material::SetShader(std::shared_ptr<Shader> shader) {
  if (!shader) throw std::invalid_argument("a material needs a shader");
  shader_ = std::move(shader);
  queue_ = shader_->defaultQueue();
  state = shader_->defaultState();
}

// The copy gets an id of its own from the constructor. Its values can change separately, but both
// materials refer to the same shader and texture objects.
std::shared_ptr<Material> Material::Clone() const {
  std::shared_ptr<Material> m(new Material());
  m->name = name;
  m->shader_ = shader_;
  m->queue_ = queue_;
  m->state = state;
  m->sheet_ = sheet_;
  m->keywords_ = keywords_;
  return m;
}

std::shared_ptr<Material> Material::Parse(const std::string& matName, const std::string& text) {
  std::istringstream in(text);
  std::string line;
  std::shared_ptr<Material> m;
  int lineNo = 0;
  auto where = [&] { return "material " + matName + " line " + std::to_string(lineNo); };
  while (std::getline(in, line)) {
    ++lineNo;
    std::string t = Trim(line);
    // Only a "#" at the start makes a comment; later in the line it is part of the text.
    if (t.empty() || t[0] == '#') continue;
    std::vector<std::string> w = Words(t);
    if (w[0] == "shader") {
      // Takes the rest of the line, so shader names may contain spaces. A second shader line
      // starts a new material and drops what was set before.
      m = Create(Shader::Find(Trim(t.substr(6))));
      m->name = matName;
      continue;
    }
    if (!m) throw std::runtime_error(where() + ": the first line must name the shader");
    if (w[0] == "queue" && w.size() >= 2) {
      m->queue_ = static_cast<int>(ParseFloat(w[1], where()));
    } else if (w[0] == "keyword" && w.size() >= 2) {
      m->EnableKeyword(w[1]);
    } else if ((w[0] == "float" || w[0] == "int") && w.size() >= 3) {
      m->SetFloat(w[1], ParseFloat(w[2], where()));
    } else if ((w[0] == "color" || w[0] == "vector") && w.size() >= 5) {
      // A missing fourth number is 1 for a colour and 0 for a vector: "color _Color 1 0 0" is
      // opaque red.
      Vector4 v{ParseFloat(w[2], where()), ParseFloat(w[3], where()), ParseFloat(w[4], where()),
                w.size() >= 6 ? ParseFloat(w[5], where()) : (w[0] == "color" ? 1.0f : 0.0f)};
      if (w[0] == "color") m->SetColor(w[1], Color(v.x, v.y, v.z, v.w));
      else m->SetVector(w[1], v);
    } else if (w[0] == "texture" && w.size() >= 3) {
      // The name is all that follows the property, spaces included: "texture _MainTex wood floor"
      // loads "wood floor". The words white, black and bump pick built-in textures.
      std::string tex = Trim(t.substr(t.find(w[1]) + w[1].size()));
      std::shared_ptr<Texture> tx = tex == "white"   ? Texture::White()
                                    : tex == "black" ? Texture::Black()
                                    : tex == "bump"  ? Texture::FlatNormal()
                                                     : Texture::Load(tex);
      if (!tx) throw std::runtime_error(where() + ": texture not found: " + tex);
      m->SetTexture(w[1], tx);
    } else if (w[0] == "tiling" && w.size() >= 6) {
      // Scale comes first, then offset: "tiling _MainTex 2 2 0 0.5" repeats the texture twice each
      // way and shifts it by half in v.
      m->SetVector(w[1] + "_ST", {ParseFloat(w[2], where()), ParseFloat(w[3], where()),
                                  ParseFloat(w[4], where()), ParseFloat(w[5], where())});
    } else if (!ParseStateLine(w, m->state)) {
      // A known entry with too few words ends here as well, since the branches above check the
      // count.
      throw std::runtime_error(where() + ": not understood: " + t);
    }
  }
  if (!m) throw std::runtime_error("material " + matName + " names no shader");
  return m;
}

// Every caller gets the same material, held for as long as the cache has it, so a change shows
// everywhere; use Clone for a separate one. The cache is emptied when the context is lost, and
// later calls parse the file again.
std::shared_ptr<Material> Material::Load(const std::string& name) {
  static std::map<std::string, std::shared_ptr<Material>> cache;
  static const bool registered = (OnRenderContextLost([] { cache.clear(); }), true);
  (void)registered;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto path = RenderAssets::Find("materials", name, {".mat"});
  if (!path) throw std::runtime_error("Material not found: " + name);
  auto m = Parse(name, RenderAssets::ReadText(*path));
  cache[name] = m;
  return m;
}

// Null instead of an exception, also when the material's shader is missing or does not compile.
std::shared_ptr<Material> Material::TryLoad(const std::string& name) {
  try {
    return Load(name);
  } catch (const std::exception& e) {
    Log("Material load failed - ", e.what());
    return nullptr;
  }
}

void Material::SetFloat(const std::string& n, float v) { sheet_.SetFloat(Shader::PropertyToID(n), v); }
void Material::SetColor(const std::string& n, Color c) { sheet_.SetColor(Shader::PropertyToID(n), c); }
void Material::SetVector(const std::string& n, Vector4 v) { sheet_.SetVector(Shader::PropertyToID(n), v); }
// Null removes the entry, so HasProperty then depends on the shader alone and GetTexture gives
// null.
void Material::SetTexture(const std::string& n, std::shared_ptr<Texture> t) {
  if (t)
    sheet_.SetTexture(Shader::PropertyToID(n), std::move(t));
  else
    sheet_.Remove(Shader::PropertyToID(n));
}
void Material::SetMatrix(const std::string& n, const Matrix4x4& m) { sheet_.SetMatrix(Shader::PropertyToID(n), m); }
float Material::GetFloat(const std::string& n) const {
  const ShaderValue* v = sheet_.Find(Shader::PropertyToID(n));
  return v ? v->v.x : 0.0f;
}
Vector4 Material::GetVector(const std::string& n) const {
  const ShaderValue* v = sheet_.Find(Shader::PropertyToID(n));
  return v ? v->v : Vector4{};
}
Color Material::GetColor(const std::string& n) const {
  const ShaderValue* v = sheet_.Find(Shader::PropertyToID(n));
  // An unset colour reads as opaque white, which changes nothing when multiplied in.
  if (!v) return Color(1, 1, 1, 1);
  return {v->v.x, v->v.y, v->v.z, v->v.w};
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& n) const {
  const ShaderValue* v = sheet_.Find(Shader::PropertyToID(n));
  return v ? v->texture : nullptr;
}
bool Material::HasProperty(const std::string& n) const {
  int id = Shader::PropertyToID(n);
  if (sheet_.Has(id)) return true;
  // Also true for a uniform the current variant really uses, even if no value is set. This may
  // compile that variant, so it needs the GL context; uniforms the GLSL compiler removed do not
  // count.
  for (auto& u : shader_->Variant(KeywordMask()).uniforms())
    if (u.propertyId == id) return true;
  return false;
}

// Scale and offset share one vector, so the other half is read and written back. On a fresh
// material a scale of (2, 3) stores (2, 3, 0, 0).
void Material::SetTextureScale(const std::string& n, Vector2 s) {
  Vector4 st = GetTextureST(n);
  SetVector(n + "_ST", {s.x, s.y, st.z, st.w});
}
void Material::SetTextureOffset(const std::string& n, Vector2 o) {
  Vector4 st = GetTextureST(n);
  SetVector(n + "_ST", {st.x, st.y, o.x, o.y});
}
Vector4 Material::GetTextureST(const std::string& n) const {
  const ShaderValue* v = sheet_.Find(Shader::PropertyToID(n + "_ST"));
  return v ? v->v : Vector4{1, 1, 0, 0};
}
Vector2 Material::GetTextureScale(const std::string& n) const {
  Vector4 st = GetTextureST(n);
  return {st.x, st.y};
}
Vector2 Material::GetTextureOffset(const std::string& n) const {
  Vector4 st = GetTextureST(n);
  return {st.z, st.w};
}
// Prefers "_BaseMap" when it is set or the keyword-free variant uses it, otherwise "_MainTex". The
// answer can change with SetShader, so it is worked out on each call.
std::string Material::MainTextureName() const {
  static const int baseMap = Shader::PropertyToID("_BaseMap");
  if (sheet_.Has(baseMap)) return "_BaseMap";
  for (auto& u : shader_->Variant(0).uniforms())
    if (u.propertyId == baseMap) return "_BaseMap";
  return "_MainTex";
}
std::shared_ptr<Texture> Material::mainTexture() const { return GetTexture(MainTextureName()); }
void Material::SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(MainTextureName(), std::move(t)); }
void Material::SetMainTextureScale(Vector2 s) { SetTextureScale(MainTextureName(), s); }
void Material::SetMainTextureOffset(Vector2 o) { SetTextureOffset(MainTextureName(), o); }

void Material::EnableKeyword(const std::string& k) {
  if (!IsKeywordEnabled(k)) keywords_.push_back(k);
}
void Material::DisableKeyword(const std::string& k) {
  keywords_.erase(std::remove(keywords_.begin(), keywords_.end(), k), keywords_.end());
}
bool Material::IsKeywordEnabled(const std::string& k) const {
  return std::find(keywords_.begin(), keywords_.end(), k) != keywords_.end();
}
// Bits follow the shader's keyword list, and a keyword it does not list has no effect. With A, B
// and C listed, A enabled here and C enabled globally, the mask is 1 + 4 = 5.
uint32_t Material::KeywordMask() const {
  uint32_t mask = 0;
  const auto& known = shader_->keywords();
  for (size_t i = 0; i < known.size(); ++i)
    if (IsKeywordEnabled(known[i]) || Shader::IsKeywordEnabled(known[i])) mask |= 1u << i;
  return mask;
}

// Lays the state properties of the sheet over a copy of the material's state, which itself is left
// unchanged.
RenderState Material::EffectiveState() const {
  static const int src = Shader::PropertyToID("_SrcBlend");
  static const int dst = Shader::PropertyToID("_DstBlend");
  static const int zwrite = Shader::PropertyToID("_ZWrite");
  static const int stencilComp = Shader::PropertyToID("_StencilComp");
  static const int stencilRef = Shader::PropertyToID("_Stencil");
  static const int cull = Shader::PropertyToID("_Cull");
  RenderState s = state;
  const ShaderValue* a = sheet_.Find(src);
  const ShaderValue* b = sheet_.Find(dst);
  // One factor is enough to turn blending on; the other then comes from the state. The numbers are
  // the values of BlendFactor.
  if (a || b) {
    s.blend = true;
    if (a) s.srcBlend = static_cast<BlendFactor>(static_cast<int>(a->v.x));
    if (b) s.dstBlend = static_cast<BlendFactor>(static_cast<int>(b->v.x));
    // One and Zero just overwrite the target, so the result is the same without blending.
    if (s.srcBlend == BlendFactor::One && s.dstBlend == BlendFactor::Zero) s.blend = false;
  }
  if (const ShaderValue* z = sheet_.Find(zwrite)) s.zWrite = z->v.x != 0;
  if (const ShaderValue* c = sheet_.Find(stencilComp))
    s.stencilComp = static_cast<CompareFunction>(std::clamp(static_cast<int>(c->v.x), 0, 8));
  if (const ShaderValue* r = sheet_.Find(stencilRef)) s.stencilRef = static_cast<int>(r->v.x);
  if (const ShaderValue* c = sheet_.Find(cull)) s.cull = static_cast<CullMode>(std::clamp(static_cast<int>(c->v.x), 0, 2));
  return s;
}

// ---- MaterialPropertyBlock

void MaterialPropertyBlock::SetFloat(const std::string& n, float v) { sheet_.SetFloat(Shader::PropertyToID(n), v); }
void MaterialPropertyBlock::SetColor(const std::string& n, Color c) { sheet_.SetColor(Shader::PropertyToID(n), c); }
void MaterialPropertyBlock::SetVector(const std::string& n, Vector4 v) { sheet_.SetVector(Shader::PropertyToID(n), v); }
void MaterialPropertyBlock::SetTexture(const std::string& n, std::shared_ptr<Texture> t) {
  SetTexture(Shader::PropertyToID(n), std::move(t));
}
// Null removes the block's entry instead of storing an empty texture. The overload by name ends
// here too.
void MaterialPropertyBlock::SetTexture(int id, std::shared_ptr<Texture> t) {
  if (t)
    sheet_.SetTexture(id, std::move(t));
  else
    sheet_.Remove(id);
}
void MaterialPropertyBlock::SetMatrix(const std::string& n, const Matrix4x4& m) { sheet_.SetMatrix(Shader::PropertyToID(n), m); }
float MaterialPropertyBlock::GetFloat(const std::string& n) const {
  const ShaderValue* v = sheet_.Find(Shader::PropertyToID(n));
  return v ? v->v.x : 0.0f;
}
Vector4 MaterialPropertyBlock::GetVector(const std::string& n) const {
  const ShaderValue* v = sheet_.Find(Shader::PropertyToID(n));
  return v ? v->v : Vector4{};
}
// An unset colour is the default vector here, not the white that Material::GetColor gives.
Color MaterialPropertyBlock::GetColor(const std::string& n) const {
  Vector4 v = GetVector(n);
  return {v.x, v.y, v.z, v.w};
}
std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(const std::string& n) const {
  const ShaderValue* v = sheet_.Find(Shader::PropertyToID(n));
  return v ? v->texture : nullptr;
}
// Looks only at the block's own values; unlike Material::HasProperty it knows no shader to ask.
bool MaterialPropertyBlock::HasProperty(const std::string& n) const {
  return sheet_.Has(Shader::PropertyToID(n));
}
