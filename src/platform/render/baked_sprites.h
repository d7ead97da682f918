#pragma once
// Sprites baked once into vertex and index buffers on the GPU, drawn again each frame under a
// matrix that moves them all together: a crowd of sprites that only move in step (falling notes)
// costs one draw a picture, not a vertex build and upload per sprite per frame.
//
// Build takes the sprites in the order they are to be drawn (back to front) with each one's
// matrix into the batch's own space, and keeps what their renderers held then: sprite, size,
// material, block values, colour. Neighbours that share material, texture and uniform values
// draw as one run; a renderer changed later is not seen until the next Build. Sliced sprites whose
// shader can find each pixel's slice itself ("_SLICED_QUAD") are baked as one quad each.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/math.h"
#include "platform/render/texture.h"

class SpriteRenderer;

namespace bakeddetail {
// The float as a half float when it is one exactly.
bool HalfOf(float f, uint16_t& half);
float FloatOf(uint16_t half);

// Where one of the batch vertex's attributes stands in the packed buffer.
struct Attribute {
    int components = 0;  // leading ones stored: those left out hold the 0 (y, z) or 1 (w) read for them
    bool half = false;   // stored as half floats: every value is one exactly
    bool constant = false;  // one value for every vertex, stored once after them
    size_t offset = 0, stride = 0;
};
// Packs batch vertices (devicedetail::kBatchFloats floats each) as tightly as their values allow
// without changing one: the same value everywhere stored once, components that only hold what a
// shorter attribute reads anyway left out, half floats where every value is one.
std::vector<Attribute> PackVertices(const std::vector<float>& vertices, std::vector<uint8_t>& packed);
}  // namespace bakeddetail

class BakedSprites {
  public:
    struct Entry {
        const SpriteRenderer* renderer = nullptr;
        Matrix4x4 local;  // the renderer's space to the batch's
    };
    // What one draw of the buffers covers.
    struct Run {
        std::shared_ptr<Material> material;
        PropertySheet block;               // the uniform values of the run's renderers
        std::shared_ptr<Texture> texture;  // the sprites' texture ("_MainTex")
        uint32_t firstIndex = 0, indexCount = 0;
        uint32_t sprites = 0;
        // Keywords of the material's shader the run is drawn with besides the material's own: a
        // run of sliced sprites baked as one quad each takes the shader's "_SLICED_QUAD".
        uint32_t keywords = 0;
        uint32_t slices = 0;  // the sprites whose slice coordinates the run's block holds
    };

    BakedSprites() = default;
    BakedSprites(const BakedSprites&) = delete;
    BakedSprites& operator=(const BakedSprites&) = delete;
    ~BakedSprites();

    // Replaces what the buffers held by these sprites, in draw order. Needs a current context.
    void Build(const std::vector<Entry>& entries);
    // A build in two steps: what the buffers will hold, worked out on any thread (the renderers
    // are only read), then handed to the GPU where the context is current.
    struct Staged {
        std::vector<Run> runs;
        uint32_t sprites = 0;
        Bounds bounds;
        std::vector<uint8_t> packed;
        std::vector<bakeddetail::Attribute> layout;
        std::vector<uint32_t> indices, pattern;
        uint32_t verticesPer = 0;
        bool repeats = true;
    };
    static Staged Stage(const std::vector<Entry>& entries);
    void Upload(Staged staged);
    // Gives the buffers back (the context may be gone: then they are only forgotten).
    void Release();

    bool Empty() const { return runs_.empty(); }
    const std::vector<Run>& runs() const { return runs_; }
    const Bounds& bounds() const { return bounds_; }
    uint32_t sprites() const { return sprites_; }
    uint32_t vertexArray() const { return vao_; }
    // Bytes the buffers hold on the GPU side.
    size_t bytes() const { return bytes_; }

  private:
    std::vector<Run> runs_;
    Bounds bounds_;
    uint32_t sprites_ = 0;
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
    bool ownIndices_ = false;  // else the element buffer is shared with the other batches
    size_t bytes_ = 0;
    uint64_t context_ = 0;  // the context the names belong to
};
