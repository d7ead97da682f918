#pragma once
// A compiled and linked keyword variant of a shader, with its uniform table (renderer internal).

#include <cstdint>
#include <string>
#include <vector>

enum class EngineUniform : uint8_t {
  None, Model, View, Proj, ViewProj, NormalMatrix, CameraPos, Time, ScreenParams,
  DirLightDir, DirLightColor, Ambient, PointLightCount, PointLightPos, PointLightColor,
  ReflectionColor, Tint
};

struct UniformSlot {
  int location = -1;
  unsigned type = 0;   // GL type enum
  int arraySize = 1;
  int propertyId = -1;  // property the value comes from, -1 for engine uniforms
  EngineUniform engine = EngineUniform::None;
  int textureUnit = -1;
  int stOf = -1;        // "<tex>_ST": property id of the texture; value from "<tex>_ST" or (1,1,0,0)
  int texelSizeOf = -1;  // "<tex>_TexelSize"
};

class ShaderProgram {
 public:
  ShaderProgram(const std::string& shaderName, const std::string& vertex,
                const std::string& fragment);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  unsigned id() const { return program_; }
  const std::vector<UniformSlot>& uniforms() const { return uniforms_; }
  const std::vector<UniformSlot>& engineUniforms() const { return engine_; }
  int Location(EngineUniform u) const;

 private:
  unsigned program_ = 0;
  std::vector<UniformSlot> uniforms_;  // property-driven
  std::vector<UniformSlot> engine_;
};
