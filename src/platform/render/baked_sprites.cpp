#include "platform/render/baked_sprites.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/render/device.h"
#include "platform/render/scene.h"
#include "platform/render/sprite.h"

namespace {

// Counts the contexts that went: names made under an earlier one are only forgotten.
uint64_t& ContextsLost() {
    static uint64_t lost = 0;
    static const bool registered = (OnRenderContextLost([] { ++lost; }), true);
    (void)registered;
    return lost;
}

}  // namespace

BakedSprites::~BakedSprites() { Release(); }

void BakedSprites::Release() {
    if (vao_ && context_ == ContextsLost() && RenderContextAlive()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
    }
    vao_ = vbo_ = ibo_ = 0;
    runs_.clear();
    sprites_ = 0;
    bytes_ = 0;
    bounds_ = {};
}

void BakedSprites::Build(const std::vector<Entry>& entries) {
    Release();
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    std::vector<SpriteVertex> scratch;
    std::vector<uint32_t> idx;
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const Entry& e : entries) {
        const SpriteRenderer* r = e.renderer;
        if (!r || !r->sprite || !r->sprite->texture()) continue;
        const std::vector<std::shared_ptr<Material>>& materials = r->sharedMaterials();
        for (size_t mi = 0; mi < materials.size(); ++mi) {
            std::shared_ptr<Material> material = materials[mi];
            if (!material && mi == 0) material = SpriteRenderer::DefaultMaterial();
            if (!material) continue;
            const PropertySheet* block = &r->propertyBlock();
            const std::shared_ptr<Texture>& texture = r->sprite->texture();
            if (runs_.empty() || runs_.back().material != material || runs_.back().texture != texture ||
                !devicedetail::SameUniforms(&runs_.back().block, block, *material)) {
                Run run;
                run.material = material;
                run.block = *block;
                run.texture = texture;
                run.firstIndex = static_cast<uint32_t>(indices.size());
                runs_.push_back(std::move(run));
            }
            Run& run = runs_.back();
            scratch.clear();
            idx.clear();
            BuildSpriteGeometry(*r->sprite, r->drawMode, r->size, r->flipX, r->flipY, scratch, idx);
            const uint32_t base = static_cast<uint32_t>(vertices.size() / devicedetail::kBatchFloats);
            float inst[8];
            devicedetail::InstanceValues(block, *material, inst);
            const Color c = devicedetail::BaseColor(block, *material) * r->color;
            const float* w = e.local.m;
            for (const SpriteVertex& v : scratch) {
                const Vector3 p = v.position;
                const float x = w[0] * p.x + w[4] * p.y + w[8] * p.z + w[12];
                const float y = w[1] * p.x + w[5] * p.y + w[9] * p.z + w[13];
                const float z = w[2] * p.x + w[6] * p.y + w[10] * p.z + w[14];
                lo = {std::min(lo.x, x), std::min(lo.y, y), std::min(lo.z, z)};
                hi = {std::max(hi.x, x), std::max(hi.y, y), std::max(hi.z, z)};
                // A sprite faces the camera: its normal and tangent as the batches give them.
                const float tx = w[0], ty = w[1], tz = w[2];
                const float out[devicedetail::kBatchFloats] = {
                    x, y, z, 0, 0, -1, tx, ty, tz, 1, v.uv.x, v.uv.y, 0, 0, c.r, c.g, c.b, c.a,
                    inst[0], inst[1], inst[2], inst[3], inst[4], inst[5], inst[6], inst[7]};
                vertices.insert(vertices.end(), out, out + devicedetail::kBatchFloats);
            }
            for (uint32_t i : idx) indices.push_back(base + i);
            run.indexCount = static_cast<uint32_t>(indices.size()) - run.firstIndex;
            ++run.sprites;
        }
        ++sprites_;
    }
    if (runs_.empty() || indices.empty()) {
        runs_.clear();
        sprites_ = 0;
        return;
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
    context_ = ContextsLost();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    devicedetail::SetBatchVertexLayout();
    glBindVertexArray(0);
    bytes_ = vertices.size() * sizeof(float) + indices.size() * sizeof(uint32_t);
}
