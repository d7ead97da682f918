/*
 * Checks the baking of many sprites into one packed vertex buffer, first as bytes and then as
 * pictures. The packing tests build vertices, pack them, and unpack them as the vertex arrays
 * would, comparing bit for bit. The drawing tests bake sprite renderers, draw the batches to a
 * render texture and compare the pixels with another way of drawing the same sprites. Entries hold
 * raw renderer pointers, so a test's renderers must outlive its baking; Engine::Reset comes only
 * in TearDown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/core/engine.h"
#include "platform/render/baked_sprites.h"
#include "platform/render/device.h"
#include "platform/render/material.h"
#include "platform/render/sprite.h"
#include "render_test_context.h"

namespace {

constexpr int F = devicedetail::kBatchFloats;
// Where each of the eight attributes starts in an unpacked vertex, with its float count below. The
// two tables go together: each start plus its size is the next start, and the last ends at 22 + 4
// = 26 floats.
constexpr int kOffsets[] = {0, 3, 6, 10, 12, 14, 18, 22};
constexpr int kSizes[] = {3, 3, 4, 2, 2, 4, 4, 4};

// Comparing bits tells apart what float comparison hides: -0.0 equals 0.0 as a float but differs
// in its sign bit.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The vertices back from the packed bytes, as the vertex arrays read them.
std::vector<float> Unpack(const std::vector<bakeddetail::Attribute>& layout, const std::vector<uint8_t>& packed,
                          size_t count) {
    std::vector<float> out(count * F);
    // A component that was not stored reads as 0, or as 1 in the fourth place, as a vertex array
    // fills it in. Packing may therefore leave off trailing components that hold these values.
    const float defaults[4] = {0, 0, 0, 1};
    for (size_t a = 0; a < layout.size(); ++a) {
        const bakeddetail::Attribute& at = layout[a];
        for (size_t v = 0; v < count; ++v) {
            // A constant attribute is stored once and read from the same place for every vertex; a
            // varying one advances by its stride.
            const uint8_t* from = packed.data() + at.offset + (at.constant ? 0 : v * at.stride);
            for (int c = 0; c < kSizes[a]; ++c) {
                float x = defaults[c];
                if (c < at.components) {
                    if (at.half) {
                        uint16_t h;
                        std::memcpy(&h, from + c * 2, 2);
                        x = bakeddetail::FloatOf(h);
                    } else {
                        std::memcpy(&x, from + c * 4, 4);
                    }
                }
                out[v * F + static_cast<size_t>(kOffsets[a] + c)] = x;
            }
        }
    }
    return out;
}

TEST(BakedSpritesPacking, HalfFloatsAreTakenOnlyWhereTheyHoldTheValueExactly) {
    struct Case {
        float value;
        bool exact;
    };
    // The values sit on the edges of the format. 65504 is the largest half float and 65520 would
    // round up to infinity. 2^-14 is the smallest normal and 2^-24 the smallest value of all, so 3
    // * 2^-25 falls between two steps. Just above 1 a step is 2^-10, so 2^-11 is lost. Infinity
    // and NaN are refused although the format has encodings for them.
    const Case cases[] = {
        {0.0f, true},          {-0.0f, true},          {1.0f, true},           {-2.5f, true},
        {65504.0f, true},      {65520.0f, false},      {std::ldexp(1.0f, -14), true},
        {std::ldexp(1.0f, -24), true}, {std::ldexp(3.0f, -24), true}, {std::ldexp(1.0f, -25), false},
        {std::ldexp(3.0f, -25), false}, {1.0f / 3, false},   {0.1f, false},          {1.0f + std::ldexp(1.0f, -10), true},
        {1.0f + std::ldexp(1.0f, -11), false}, {INFINITY, false}, {NAN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        uint16_t h = 0;
        EXPECT_EQ(bakeddetail::HalfOf(c.value, h), c.exact);
        if (c.exact) { EXPECT_EQ(Bits(bakeddetail::FloatOf(h)), Bits(c.value)); }
    }
}

// A vertex as the batch writes it, varied by `i` where a case asks.
using VertexMaker = std::function<void(size_t i, float* v)>;

// Only the position and the first instance value (index 18) depend on i, so the remaining
// attributes can be stored once. The cases below change single floats on top of this.
void Plain(size_t i, float* v) {
    const float f = static_cast<float>(i);
    const float out[F] = {0.37f * f, 1.1f + f, 0.25f, 0, 0, -1, 2, 0, 0, 1, 0.5f, 0.75f, 0, 0,
                          1, 0.3f, 0.1f, 1, 0.3f * f, 7, 0, 0, 0, 0, 0, 0};
    std::memcpy(v, out, sizeof out);
}

TEST(BakedSpritesPacking, PackedVerticesReadBackBitForBitAndTakeOnlyWhatVaries) {
    struct Case {
        const char* what;
        VertexMaker make;
        size_t maxStride;  // bytes a vertex may take: an instance value ending in 0, not 1, takes all four
    };
    const Case cases[] = {
        {"positions and one instance value vary", Plain, 12 + 16},
        {"colours vary, exact in half floats",
         [](size_t i, float* v) {
             // The changed colours fit half floats and the alpha stays 1, so it can be left off.
             // Three halves take 6 bytes, rounded up to 8 to keep four-byte places.
             Plain(i, v);
             v[14] = static_cast<float>(i % 4) * 0.25f;
             v[15] = 0.5f;
             v[16] = 0.125f;
         },
         12 + 8 + 16},
        {"colours vary, not exact in half floats",
         [](size_t i, float* v) {
             Plain(i, v);
             v[15] = 0.1f * static_cast<float>(i % 3);
         },
         12 + 16 + 16},
        {"a tangent that leaves (0, 0, 0, 1) only in its last place",
         [](size_t i, float* v) {
             Plain(i, v);
             // With the last component changing, no default can replace it, so all four have to be
             // stored, as halves in 8 bytes.
             v[9] = i % 2 ? 1.0f : -1.0f;
         },
         12 + 8 + 16},
        {"minus zero against zero",
         [](size_t i, float* v) {
             Plain(i, v);
             // A packer that compared by value would see equal numbers, store the attribute once
             // and lose the sign of every second vertex.
             v[4] = i % 2 ? -0.0f : 0.0f;
         },
         12 + 8 + 16},
        {"uvs in half floats, one below the smallest normal",
         [](size_t i, float* v) {
             Plain(i, v);
             // 2^-20 is 16 steps of 2^-24, so a half float holds it exactly although it lies below
             // the smallest normal. Both coordinates then fit in 4 bytes.
             v[10] = i % 2 ? std::ldexp(1.0f, -20) : 0.5f;
             v[11] = static_cast<float>(i) / 64;
         },
         12 + 4 + 16},
        {"the alpha apart in the last vertex only",
         [](size_t i, float* v) {
             Plain(i, v);
             // Index 36 is the last vertex of the largest count, so the difference is found only
             // if every vertex is compared. The 0.3 and 0.1 in the colour are not exact as halves,
             // so it takes four full floats.
             if (i == 36) v[17] = 0.5f;
         },
         12 + 16 + 16},
        {"every value at once varying",
         [](size_t i, float* v) {
             // Nothing is constant here, and the limit is the size of the unpacked vertex: packing
             // may save nothing but must not add.
             for (int k = 0; k < F; ++k) v[k] = 0.1f * static_cast<float>(k + 1) + static_cast<float>(i);
         },
         F * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t count : {size_t{1}, size_t{2}, size_t{37}}) {
            std::vector<float> vertices(count * F);
            for (size_t i = 0; i < count; ++i) c.make(i, vertices.data() + i * F);
            std::vector<uint8_t> packed;
            const auto layout = bakeddetail::PackVertices(vertices, packed);
            ASSERT_EQ(layout.size(), 8u);
            const std::vector<float> back = Unpack(layout, packed, count);
            for (size_t k = 0; k < vertices.size(); ++k)
                ASSERT_EQ(Bits(back[k]), Bits(vertices[k])) << "vertex " << k / F << " float " << k % F;
            // With one vertex nothing varies, so there is no meaningful stride to limit.
            if (count > 1) { EXPECT_LE(layout[0].stride, c.maxStride); }
            // Every attribute keeps to its four-byte places, inside the buffer.
            for (const auto& at : layout) {
                EXPECT_EQ(at.offset % 4, 0u);
                // The end of the last vertex's data has to lie inside the buffer. Four floats at
                // offset 12 with a stride of 28 end, for the last of 37 vertices, at 12 + 16 + 36
                // * 28 = 1036, exactly 37 * 28.
                EXPECT_LE(at.offset + static_cast<size_t>(at.components) * (at.half ? 2 : 4) +
                              (at.constant ? 0 : (count - 1) * at.stride),
                          packed.size());
            }
        }
    }
}

// Baked sprites drawn: each batch's vertex format depends on what its sprites share, and the
// batches of repeating sprites share one element buffer.
class BakedSpritesDraw : public RenderTestContext {
  protected:
    void TearDown() override { Engine::Reset(); }

    struct Sprite_ {
        Vector3 at;
        Color color;
        bool flipX = false;
        bool sliced = false;
    };
    SpriteRenderer* Make(const Sprite_& s) {
        auto go = GameObject::Create("Sprite");
        go->transform()->localPosition = s.at;
        auto sr = go->AddComponent<SpriteRenderer>();
        if (s.sliced) {
            // The sprite is static so that all renderers of this kind share one sprite object and
            // differ only in place, colour and flip.
            static std::shared_ptr<Sprite> sliced;
            if (!sliced)
                sliced = Sprite::Create(Texture::White(), Rect(0, 0, 1, 1), {0.5f, 0.5f}, 8, 0, SpriteMeshType::FullRect,
                                        {0.25f, 0.25f, 0.25f, 0.25f});
            sr->sprite = sliced;
            sr->drawMode = SpriteDrawMode::Sliced;
            sr->size = {0.7f, 0.5f};
        } else {
            static std::shared_ptr<Sprite> plain;
            if (!plain) plain = Sprite::Create(Texture::White(), 1);
            sr->sprite = plain;
        }
        sr->flipX = s.flipX;
        sr->color = s.color;
        return sr.Get();
    }
    static std::vector<BakedSprites::Entry> Entries(const std::vector<SpriteRenderer*>& renderers) {
        std::vector<BakedSprites::Entry> out;
        for (SpriteRenderer* r : renderers)
            out.push_back({r, Matrix4x4::TRS(r->transform()->localPosition, Quaternion::Identity(), {0.8f, 0.8f, 1})});
        return out;
    }
    Image Draw(const std::vector<const BakedSprites*>& batches) {
        auto rt = RenderTexture::Create(96, 64);
        DrawList list;
        // The batch is shifted as a whole at draw time, on top of the placement baked into its
        // vertices, so the pictures also cover the batch's own matrix.
        for (const BakedSprites* b : batches) list.AddBaked(b, Matrix4x4::Translate({0.1f, -0.05f, 0}));
        GraphicsDevice::Execute(FrontView(*rt, 4), list);
        return rt->ReadPixels();
    }
};

TEST_F(BakedSpritesDraw, SpritesBakedTogetherDrawAsEachBakedAlone) {
    const Color red(1, 0, 0, 1), teal(0.1f, 0.7f, 0.6f, 1), grey(0.5f, 0.5f, 0.5f, 1);
    struct Case {
        const char* what;
        std::vector<Sprite_> sprites;
    };
    const Case cases[] = {
        {"one colour", {{{-3, 0, 0}, red}, {{-1, 1, 0}, red}, {{1, -1, 0}, red}}},
        {"three colours", {{{-3, 0, 0}, red}, {{-1, 1, 0}, teal}, {{1, -1, 0}, grey}}},
        {"one flipped among them", {{{-3, 0, 0}, teal}, {{-1, 1, 0}, teal, true}, {{1, -1, 0}, teal}}},
        {"sliced", {{{-3, 0, 0}, grey, false, true}, {{-1, 1, 0}, teal, false, true}, {{2, 1, 0}, red, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SpriteRenderer*> renderers;
        for (const Sprite_& s : c.sprites) renderers.push_back(Make(s));
        BakedSprites together;
        together.Build(Entries(renderers));
        ASSERT_EQ(together.sprites(), renderers.size());
        // The batches are held by pointer because the draw list keeps their addresses, which must
        // not move as the vector grows.
        std::vector<std::unique_ptr<BakedSprites>> alone;
        std::vector<const BakedSprites*> aloneList;
        for (SpriteRenderer* r : renderers) {
            alone.push_back(std::make_unique<BakedSprites>());
            alone.back()->Build(Entries({r}));
            aloneList.push_back(alone.back().get());
        }
        const Image a = Draw({&together}), b = Draw(aloneList);
        // The pictures must match exactly: sharing a batch changes which attributes vary and how
        // they are stored, but not the values the shader reads.
        EXPECT_EQ(a.pixels, b.pixels);
        // Each sprite in its colour at its place (the view is 8 units high, 64 pixels).
        for (const Sprite_& s : c.sprites) {
            // Eight pixels make a unit, the centre is at (48, 32) and y points down in the image.
            // The 0.1 and -0.05 repeat the shift from Draw: a sprite at (-1, 1) is looked up at 48
            // - 0.9 * 8 = 40.8, so column 40, and 32 - 0.95 * 8 = 24.4, so row 24.
            const int x = static_cast<int>(48 + (s.at.x + 0.1f) * 8), y = static_cast<int>(32 - (s.at.y - 0.05f) * 8);
            const uint8_t* p = a.At(x, y);
            EXPECT_NEAR(p[0], s.color.r * 255, 2);
            EXPECT_NEAR(p[1], s.color.g * 255, 2);
            EXPECT_NEAR(p[2], s.color.b * 255, 2);
        }
    }
}

TEST_F(BakedSpritesDraw, ABatchDrawsTheSameAfterALargerOneGrewTheSharedIndices) {
    std::vector<SpriteRenderer*> few = {Make({{-3, 0, 0}, Color(0, 1, 0, 1)}), Make({{-1, 1, 0}, Color(0, 0, 1, 1)})};
    BakedSprites small;
    small.Build(Entries(few));
    // This picture is taken before the larger batch exists, so it shows the small one with the
    // element buffer at its first size.
    const Image before = Draw({&small});
    std::vector<SpriteRenderer*> many;
    for (int i = 0; i < 300; ++i)
        many.push_back(Make({{-5 + 0.03f * static_cast<float>(i), 3, 0}, Color(1, 1, 0, 1)}));
    BakedSprites large;
    large.Build(Entries(many));
    // 300 sprites need far more indices than two, so the shared buffer has had to grow. The small
    // batch was not rebuilt and must still find its indices there.
    EXPECT_EQ(Draw({&small}).pixels, before.pixels);
    const Image both = Draw({&small, &large});
    // This pixel is the point (-4, 3), inside the yellow row that runs from x = -5 to about 4. The
    // small batch's sprites lie at y = 0 and 1, so green here can come only from the larger one.
    EXPECT_GT(both.At(48 + 8 * -4, 32 - 8 * 3)[1], 200) << "the larger batch draws too";
    large.Release();
    EXPECT_EQ(Draw({&small}).pixels, before.pixels) << "a batch released leaves the shared indices in place";
}

// A sliced sprite baked as one quad, its slices found per pixel, against the nine-sliced mesh the
// same renderer draws unbaked: the same texels at every pixel, for sizes past and within the
// borders, flipped, and cut to the drawn texels.
TEST_F(BakedSpritesDraw, ASlicedSpriteBakedAsOneQuadDrawsAsItsNineSlicedMesh) {
    Shader::SetGlobalFloat("_NoteOpacity", 1);
    Shader::EnableKeyword("_PERNOTECOLOR");
    std::shared_ptr<Material> material = Material::Load("NoteSprite2023Material");
    // The single quad needs this shader variant, so a shader without the keyword stops the test
    // here instead of failing later on the pictures.
    ASSERT_GE(material->shader()->KeywordIndex("_SLICED_QUAD"), 0);
    // Every texel its own colour, so a coordinate read off by a texel shows; a clear rim, so
    // that the tight sprite is cut.
    std::shared_ptr<Texture> texture = Texture::Create(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // Texels 0, 1, 22 and 23 are clear in each direction, a rim two texels wide that the
            // tight mesh can cut away.
            const bool rim = x < 2 || y < 2 || x > 21 || y > 21;
            texture->pixels32()[size_t(y * 24 + x)] = {uint8_t(x * 10), uint8_t(y * 10), uint8_t(255 - x * 5), uint8_t(rim ? 0 : 255)};
        }
    texture->Apply();
    struct Case {
        const char* what;
        Vector2 size;
        bool flipX, flipY, tight;
    };
    const Case cases[] = {
        {"wider and taller than its borders", {2.6f, 1.9f}, false, false, false},
        {"narrower than its borders, which shrink", {0.9f, 1.7f}, false, false, false},
        {"smaller both ways", {0.7f, 0.6f}, false, false, false},
        {"flipped", {2.2f, 1.4f}, true, false, false},
        {"flipped both ways", {1.1f, 2.0f}, true, true, false},
        {"cut to its drawn texels", {2.4f, 1.6f}, false, false, true},
        {"cut and shrunk", {0.8f, 0.9f}, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At 10 texels per unit, a width of 0.9 has room for 9 texels, while any two of the
        // borders 7, 5, 6 and 8 need at least 11. They have to shrink there, but a width of 2.6
        // leaves room for the stretched middle.
        std::shared_ptr<Sprite> sprite = Sprite::Create(texture, Rect(0, 0, 24, 24), {0.5f, 0.5f}, 10, 0,
                                                        c.tight ? SpriteMeshType::Tight : SpriteMeshType::FullRect,
                                                        {7, 5, 6, 8});
        auto go = GameObject::Create("Sliced");
        auto sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = sprite;
        sr->drawMode = SpriteDrawMode::Sliced;
        sr->size = c.size;
        sr->flipX = c.flipX;
        sr->flipY = c.flipY;
        sr->SetSharedMaterial(material);
        const Matrix4x4 place = Matrix4x4::TRS({0.2f, -0.1f, 0}, Quaternion::Identity(), {1.3f, 1.1f, 1});
        BakedSprites baked;
        baked.Build({{sr.Get(), place}});
        ASSERT_EQ(baked.runs().size(), 1u);
        // A run with keywords is drawn with the shader variant that finds the slices per pixel.
        // Without this check, a fall back to baking the nine-sliced mesh would compare the mesh
        // with itself and pass.
        EXPECT_NE(baked.runs()[0].keywords, 0u) << "baked as one quad";

        auto rt = RenderTexture::Create(160, 120);
        DrawList quad;
        quad.AddBaked(&baked, Matrix4x4::Translate({0, 0, 0}));
        GraphicsDevice::Execute(FrontView(*rt, 2), quad);
        const Image a = rt->ReadPixels();
        DrawList mesh;
        // Placement, size, flips and material are those of the baked renderer, so any difference
        // comes from how the slices are found.
        mesh.AddSprite(sprite.get(), SpriteDrawMode::Sliced, c.size, place, material.get(), nullptr, Color(1, 1, 1, 1), 0,
                       c.flipX, c.flipY);
        GraphicsDevice::Execute(FrontView(*rt, 2), mesh);
        const Image b = rt->ReadPixels();
        const PictureDifference d = ComparePictures(b, a);
        // Two empty pictures would agree too, so a minimum of covered pixels is required. Even the
        // smallest case, 0.7 by 0.6, is scaled to 0.91 by 0.66 units, about 27 by 20 pixels at 30
        // pixels per unit.
        EXPECT_GT(d.covered, 300) << "the sprite shows";
        // Neighbouring texels differ by 10 in red or green, so reading one texel too far inside
        // the sprite exceeds this tolerance, while rounding in the blend does not.
        EXPECT_LE(d.largest, 2) << "the quad reads the texels the mesh reads";
    }
}

}  // namespace
