#include "platform/render/baked_sprites.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

// The batch vertex's attributes, as the device lays them out, and where each starts in its floats.
constexpr int kAttributes = devicedetail::kBatchAttributes;
constexpr const int (&kSizes)[kAttributes] = devicedetail::kBatchAttributeSizes;
constexpr std::array<int, kAttributes> kOffsets = [] {
    std::array<int, kAttributes> offsets{};
    for (int a = 1; a < kAttributes; ++a) offsets[a] = offsets[a - 1] + kSizes[a - 1];
    return offsets;
}();

// The index pattern that repeats sprite after sprite, in one element buffer per context that every
// batch of such sprites shares: the indices of a batch of sliced sprites are an eighth of its bytes.
struct SharedIndices {
    uint64_t context = 0;
    uint32_t verticesPer = 0;       // vertices each sprite takes
    std::vector<uint32_t> pattern;  // one sprite's indices from its first vertex
    uint32_t buffer = 0;
    uint32_t sprites = 0;  // how many sprites the buffer's indices cover
};

std::vector<SharedIndices>& SharedIndexBuffers() {
    static std::vector<SharedIndices> shared;
    return shared;
}

// Binds, with the vertex array that draws from it, an element buffer covering `sprites` sprites of
// this pattern; it grows by doubling, in place, so the arrays already bound to it keep drawing.
uint32_t BindSharedIndices(uint64_t context, uint32_t verticesPer, const std::vector<uint32_t>& pattern,
                           uint32_t sprites) {
    std::vector<SharedIndices>& all = SharedIndexBuffers();
    // Names of a context that went are only forgotten.
    std::erase_if(all, [&](const SharedIndices& s) { return s.context != context; });
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const SharedIndices& s) { return s.verticesPer == verticesPer && s.pattern == pattern; });
    if (it == all.end()) {
        all.push_back({context, verticesPer, pattern, 0, 0});
        it = std::prev(all.end());
        glGenBuffers(1, &it->buffer);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, it->buffer);
    if (it->sprites < sprites) {
        const uint32_t cover = std::max(sprites, it->sprites * 2);
        std::vector<uint32_t> indices;
        indices.reserve(static_cast<size_t>(cover) * pattern.size());
        for (uint32_t s = 0; s < cover; ++s)
            for (uint32_t i : pattern) indices.push_back(s * verticesPer + i);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        it->sprites = cover;
    }
    return it->buffer;
}

// Found when the program starts: a build may be staged on any thread.
const int kSliceUId = Shader::PropertyToID("_SliceU");
const int kSliceVId = Shader::PropertyToID("_SliceV");

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Whether the float's bits are a half float's value exactly: zero, a normal half (exponent -14 to
// 15, ten mantissa bits), or a multiple of 2^-24 below 2^-14. Never an infinity or a NaN.
inline bool IsHalf(uint32_t b) {
    const uint32_t a = b & 0x7fffffffu;
    if (a == 0) return true;
    const int exponent = static_cast<int>(a >> 23) - 127;
    if (exponent >= -14 && exponent <= 15) return (a & 0x1fffu) == 0;
    if (exponent < -24 || exponent > 15) return false;
    // The significand in 2^-24 steps: it drops its bits below the shift.
    const int shift = -exponent - 1;
    return (((a & 0x7fffffu) | 0x800000u) & ((1u << shift) - 1)) == 0;
}

// The half float of a value IsHalf took.
inline uint16_t ToHalf(uint32_t b) {
    const uint16_t sign = static_cast<uint16_t>((b >> 16) & 0x8000u);
    const int exponent = static_cast<int>((b >> 23) & 0xffu) - 127;
    const uint32_t mantissa = b & 0x7fffffu;
    if ((b & 0x7fffffffu) == 0) return sign;
    if (exponent >= -14) return static_cast<uint16_t>(sign | ((exponent + 15) << 10) | (mantissa >> 13));
    return static_cast<uint16_t>(sign | ((mantissa | 0x800000u) >> (-exponent - 1)));
}

void Put(uint8_t* to, float value, bool half) {
    if (half) {
        const uint16_t h = ToHalf(Bits(value));
        std::memcpy(to, &h, sizeof h);
    } else {
        std::memcpy(to, &value, sizeof value);
    }
}

}  // namespace

bool bakeddetail::HalfOf(float f, uint16_t& half) {
    const uint32_t b = Bits(f);
    if (!IsHalf(b)) return false;
    half = ToHalf(b);
    return true;
}

float bakeddetail::FloatOf(uint16_t half) {
    const uint32_t sign = static_cast<uint32_t>(half & 0x8000u) << 16;
    const int exponent = (half >> 10) & 0x1f;
    const uint32_t mantissa = half & 0x3ffu;
    float value;
    if (exponent == 0)
        value = std::ldexp(static_cast<float>(mantissa), -24);
    else if (exponent == 31)
        value = mantissa ? NAN : INFINITY;
    else
        value = std::ldexp(static_cast<float>(mantissa | 0x400u), exponent - 25);
    uint32_t b = Bits(value) | sign;
    std::memcpy(&value, &b, sizeof value);
    return value;
}

std::vector<bakeddetail::Attribute> bakeddetail::PackVertices(const std::vector<float>& vertices,
                                                              std::vector<uint8_t>& packed) {
    constexpr int F = devicedetail::kBatchFloats;
    const size_t count = vertices.size() / F;
    std::vector<Attribute> layout(kAttributes);
    static constexpr float kDefaults[4] = {0, 0, 0, 1};  // what a shorter attribute reads in the rest
    // One pass over the vertices for every attribute: whether it is the same everywhere, which of
    // its components hold more than their default, whether half floats hold it.
    bool same[kAttributes], halves[kAttributes], settled[kAttributes];
    int used[kAttributes];
    auto look = [&](int a, const float* x) {
        for (int c = 0; c < kSizes[a]; ++c) {
            const uint32_t b = Bits(x[c]);
            if (b != Bits(kDefaults[c])) used[a] = std::max(used[a], c + 1);
            halves[a] = halves[a] && IsHalf(b);
        }
        // Nothing left to find.
        settled[a] = !same[a] && !halves[a] && used[a] == kSizes[a];
    };
    for (int a = 0; a < kAttributes; ++a) {
        same[a] = halves[a] = true;
        settled[a] = false;
        used[a] = 0;
        if (count) look(a, vertices.data() + kOffsets[a]);
    }
    for (size_t v = 1; v < count; ++v) {
        const float* vertex = vertices.data() + v * F;
        for (int a = 0; a < kAttributes; ++a) {
            if (settled[a]) continue;
            const float* x = vertex + kOffsets[a];
            if (same[a]) {
                // While every vertex is the first one again, it tells nothing new.
                const float* first = vertices.data() + kOffsets[a];
                bool again = true;
                for (int c = 0; c < kSizes[a]; ++c) again = again && Bits(x[c]) == Bits(first[c]);
                if (again) continue;
                same[a] = false;
            }
            look(a, x);
        }
    }
    size_t stride = 0;
    for (int a = 0; a < kAttributes; ++a) {
        Attribute& at = layout[static_cast<size_t>(a)];
        at.components = std::max(used[a], 1);
        at.half = halves[a];
        at.constant = same[a];
        if (!same[a]) {
            at.offset = stride;
            // Each attribute starts four-byte aligned.
            stride += (static_cast<size_t>(at.components) * (at.half ? 2 : 4) + 3) & ~size_t{3};
        }
    }
    size_t constants = 0;
    for (Attribute& at : layout)
        if (at.constant) {
            at.offset = stride * count + constants;
            constants += (static_cast<size_t>(at.components) * (at.half ? 2 : 4) + 3) & ~size_t{3};
        }
    packed.assign(stride * count + constants, 0);
    // The stored components as moves from a vertex's floats to their places in the packed one:
    // neighbouring floats that stay floats in one copy.
    struct Move {
        int from, floats;
        size_t to;
        bool half;
    };
    std::vector<Move> moves;
    for (int a = 0; a < kAttributes; ++a) {
        Attribute& at = layout[static_cast<size_t>(a)];
        at.stride = at.constant ? 0 : stride;
        const size_t width = at.half ? 2 : 4;
        for (int c = 0; c < at.components; ++c) {
            const Move m{kOffsets[a] + c, 1, at.offset + static_cast<size_t>(c) * width, at.half};
            if (at.constant) {
                Put(packed.data() + m.to, vertices[static_cast<size_t>(m.from)], m.half);
            } else if (!moves.empty() && !m.half && !moves.back().half &&
                       moves.back().from + moves.back().floats == m.from &&
                       moves.back().to + static_cast<size_t>(moves.back().floats) * 4 == m.to) {
                ++moves.back().floats;
            } else {
                moves.push_back(m);
            }
        }
    }
    for (size_t v = 0; v < count; ++v) {
        const float* from = vertices.data() + v * F;
        uint8_t* to = packed.data() + v * stride;
        for (const Move& m : moves)
            if (m.half)
                Put(to + m.to, from[m.from], true);
            else
                std::memcpy(to + m.to, from + m.from, static_cast<size_t>(m.floats) * sizeof(float));
    }
    return layout;
}

BakedSprites::~BakedSprites() { Release(); }

void BakedSprites::Release() {
    if (vao_ && context_ == ContextsLost() && RenderContextAlive()) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &vbo_);
        if (ownIndices_) glDeleteBuffers(1, &ibo_);
    }
    vao_ = vbo_ = ibo_ = 0;
    ownIndices_ = false;
    runs_.clear();
    sprites_ = 0;
    bytes_ = 0;
    bounds_ = {};
}

BakedSprites::Staged BakedSprites::Stage(const std::vector<Entry>& entries) {
    Staged staged;
    std::vector<Run>& runs = staged.runs;
    uint32_t& sprites = staged.sprites;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    std::vector<SpriteVertex> scratch;
    std::vector<uint32_t> idx;
    // Whether every sprite's indices follow the first one's: then the shared buffer draws them.
    std::vector<uint32_t> pattern;
    uint32_t verticesPer = 0;
    bool repeats = true;
    Vector3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    struct SliceTable {
        Vector4 u[4], v[4];
    };
    std::vector<SliceTable> sliceTables;  // one a run
    // The sliced keyword's place in the last shader met: sprites mostly share one material.
    const Shader* keywordShader = nullptr;
    int slicedKeyword = -1;
    std::shared_ptr<Material> fallback;
    for (const Entry& e : entries) {
        const SpriteRenderer* r = e.renderer;
        if (!r || !r->sprite || !r->sprite->texture()) continue;
        const std::vector<std::shared_ptr<Material>>& materials = r->sharedMaterials();
        for (size_t mi = 0; mi < materials.size(); ++mi) {
            if (!materials[mi] && mi == 0 && !fallback) fallback = SpriteRenderer::DefaultMaterial();
            const std::shared_ptr<Material>& material = materials[mi] || mi != 0 ? materials[mi] : fallback;
            if (!material) continue;
            const PropertySheet* block = &r->propertyBlock();
            const std::shared_ptr<Texture>& texture = r->sprite->texture();
            if (const Shader* shader = material->shader().get(); shader != keywordShader || !shader) {
                keywordShader = shader;
                slicedKeyword = shader ? shader->KeywordIndex("_SLICED_QUAD") : -1;
            }
            SpriteSlices slices;
            const bool quad = slicedKeyword >= 0 && SliceSprite(*r->sprite, r->drawMode, r->size, slices);
            const uint32_t keywords = quad ? 1u << slicedKeyword : 0u;
            const Vector4 sliceU{slices.u[0], slices.u[1], slices.u[2], slices.u[3]};
            const Vector4 sliceV{slices.v[0], slices.v[1], slices.v[2], slices.v[3]};
            // A run holds up to four sprites' slice coordinates, the columns of "_SliceU" and
            // "_SliceV"; each quad names its column.
            auto sliceColumn = [&](Run& run, SliceTable& table) -> int {
                if (run.keywords != keywords) return -1;
                if (!quad) return 0;
                for (uint32_t c = 0; c < run.slices; ++c)
                    if (table.u[c] == sliceU && table.v[c] == sliceV) return static_cast<int>(c);
                if (run.slices == 4) return -1;
                table.u[run.slices] = sliceU;
                table.v[run.slices] = sliceV;
                return static_cast<int>(run.slices++);
            };
            int column = -1;
            if (runs.empty() || runs.back().material != material || runs.back().texture != texture ||
                !devicedetail::SameUniforms(&runs.back().block, block, *material) ||
                (column = sliceColumn(runs.back(), sliceTables.back())) < 0) {
                Run run;
                run.material = material;
                run.block = *block;
                run.texture = texture;
                run.keywords = keywords;
                run.firstIndex = static_cast<uint32_t>(indices.size());
                runs.push_back(std::move(run));
                sliceTables.emplace_back();
                column = sliceColumn(runs.back(), sliceTables.back());
            }
            Run& run = runs.back();
            scratch.clear();
            idx.clear();
            // A sliced sprite's quad: its corners carry where they stand from the first slice edges
            // (unflipped, as the texture coordinates run), the other edges ride in the normal and
            // the tangent.
            float normal[3] = {0, 0, -1}, tangent[3] = {e.local.m[0], e.local.m[1], e.local.m[2]};
            if (quad) {
                for (float y : {slices.y0, slices.y1})
                    for (float x : {slices.x0, slices.x1})
                        scratch.push_back({{r->flipX ? -x : x, r->flipY ? -y : y, 0}, {x - slices.x[0], y - slices.y[0]}});
                static constexpr uint32_t kFlippedOnce[6] = {0, 1, 3, 0, 3, 2}, kUnflipped[6] = {0, 3, 1, 0, 2, 3};
                const uint32_t* corners = r->flipX != r->flipY ? kFlippedOnce : kUnflipped;
                idx.assign(corners, corners + 6);
                for (int k = 0; k < 3; ++k) {
                    normal[k] = slices.x[k + 1] - slices.x[0];
                    tangent[k] = slices.y[k + 1] - slices.y[0];
                }
            } else {
                BuildSpriteGeometry(*r->sprite, r->drawMode, r->size, r->flipX, r->flipY, scratch, idx);
            }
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
                // Unsliced, a sprite faces the camera: its normal and tangent as the batches give them.
                const float out[devicedetail::kBatchFloats] = {
                    x, y, z, normal[0], normal[1], normal[2], tangent[0], tangent[1], tangent[2], 1, v.uv.x, v.uv.y,
                    quad ? static_cast<float>(column) : 0.0f, 0,
                    c.r, c.g, c.b, c.a, inst[0], inst[1], inst[2], inst[3], inst[4], inst[5], inst[6], inst[7]};
                vertices.insert(vertices.end(), out, out + devicedetail::kBatchFloats);
            }
            for (uint32_t i : idx) indices.push_back(base + i);
            if (base == 0) {
                pattern = idx;
                verticesPer = static_cast<uint32_t>(scratch.size());
                // Sprites mostly take what the first takes: the buffers grow once.
                vertices.reserve(entries.size() * scratch.size() * devicedetail::kBatchFloats);
                indices.reserve(entries.size() * idx.size());
            } else if (repeats) {
                repeats = scratch.size() == verticesPer && idx == pattern && base % verticesPer == 0;
            }
            run.indexCount = static_cast<uint32_t>(indices.size()) - run.firstIndex;
            ++run.sprites;
        }
        ++sprites;
    }
    for (size_t r = 0; r < runs.size(); ++r)
        if (runs[r].slices > 0) {
            Matrix4x4 u, v;
            for (int c = 0; c < 4; ++c) {
                const Vector4 su = sliceTables[r].u[c], sv = sliceTables[r].v[c];
                const float cu[4] = {su.x, su.y, su.z, su.w}, cv[4] = {sv.x, sv.y, sv.z, sv.w};
                for (int k = 0; k < 4; ++k) u.m[4 * c + k] = cu[k], v.m[4 * c + k] = cv[k];
            }
            runs[r].block.SetMatrix(kSliceUId, u);
            runs[r].block.SetMatrix(kSliceVId, v);
        }
    if (runs.empty() || indices.empty()) {
        runs.clear();
        sprites = 0;
        return staged;
    }
    staged.bounds = Bounds::FromMinMax(lo, hi);
    staged.layout = bakeddetail::PackVertices(vertices, staged.packed);
    staged.indices = std::move(indices);
    staged.pattern = std::move(pattern);
    staged.verticesPer = verticesPer;
    staged.repeats = repeats;
    return staged;
}

void BakedSprites::Build(const std::vector<Entry>& entries) { Upload(Stage(entries)); }

void BakedSprites::Upload(Staged staged) {
    Release();
    if (staged.runs.empty()) return;
    runs_ = std::move(staged.runs);
    sprites_ = staged.sprites;
    bounds_ = staged.bounds;
    const std::vector<uint8_t>& packed = staged.packed;
    const std::vector<bakeddetail::Attribute>& layout = staged.layout;
    const std::vector<uint32_t>& indices = staged.indices;
    const std::vector<uint32_t>& pattern = staged.pattern;
    const uint32_t verticesPer = staged.verticesPer;
    const bool repeats = staged.repeats;
    context_ = ContextsLost();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size()), packed.data(), GL_STATIC_DRAW);
    bytes_ = packed.size();
    const uint32_t drawn = static_cast<uint32_t>(indices.size() / std::max<size_t>(pattern.size(), 1));
    if (repeats && !pattern.empty() && indices.size() == size_t{drawn} * pattern.size()) {
        ibo_ = BindSharedIndices(context_, verticesPer, pattern, drawn);
    } else {
        glGenBuffers(1, &ibo_);
        ownIndices_ = true;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        bytes_ += indices.size() * sizeof(uint32_t);
    }
    for (size_t a = 0; a < layout.size(); ++a) {
        const bakeddetail::Attribute& at = layout[a];
        const GLuint index = static_cast<GLuint>(a);
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, at.components, at.half ? GL_HALF_FLOAT : GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(at.stride), reinterpret_cast<void*>(at.offset));
        // The same value for every vertex is stored once and read as the draw's only instance.
        glVertexAttribDivisor(index, at.constant ? 1 : 0);
    }
    glBindVertexArray(0);
}
