#pragma once
// Where the renderer finds its packaged assets (shaders, materials, meshes, sprites, textures).
// Resource names are paths below the asset root without extension: "NoteSpecularMaterial",
// "Piano Key Sprites/1down".

#include <optional>
#include <string>

class RenderAssets {
 public:
  // The root folder; defaults to "assets" next to the executable, else "./assets".
  static void SetRoot(const std::string& folder);
  static const std::string& Root();
  // The first existing file "<root>/<kind>/<name><ext>" for the given extensions, if any.
  static std::optional<std::string> Find(const std::string& kind, const std::string& name,
                                         std::initializer_list<const char*> extensions);
  // Empty when the root holds the shaders and materials every picture is drawn with; else why
  // the program can't draw, in words a user can act on.
  static std::string MissingReason();
  // Whole file as text or bytes; throws std::runtime_error when it cannot be read.
  static std::string ReadText(const std::string& path);
};
