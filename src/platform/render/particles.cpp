/*
 * Holds the seedable random generator, a value-noise field, CPU particle simulation and the step
 * that turns particles into quads. Emit appends to a system's one particle list, oldest first, and
 * Simulate ages, moves and thins that list in place, pushed by the noise when it is on. The
 * renderer reads the list each time it submits: QuadOf makes a quad of each particle, and the
 * quads are sorted by material, one batch for each. DrawnBounds goes through the same QuadOf, so
 * the box and the picture agree on which particles count.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/time.h"

// ---- Random

namespace {

// xorshift128, seeded by the usual multiplicative spread of the seed over its four words.
struct Xorshift128 {
    uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
    // The + 1 keeps the four words from all being zero, a state xorshift can never leave: seed 0
    // gives x = 0 but y = 1.
    void Seed(uint32_t seed) {
        x = seed;
        y = x * 1812433253u + 1;
        z = y * 1812433253u + 1;
        w = z * 1812433253u + 1;
    }
    uint32_t Next() {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

// All draws share this one sequence, so an extra draw anywhere shifts every later value. Until
// InitState is called it runs from the default words, the same on each run.
Xorshift128& Generator() {
    static Xorshift128 g;
    return g;
}

}  // namespace

void Random::InitState(int seed) {
    Generator().Seed(static_cast<uint32_t>(seed));
}

float Random::value() {
    // 23 bits over 0..2^23-1, so both 0 and 1 come out.
    return static_cast<float>(Generator().Next() & 0x7FFFFFu) / 8388607.0f;
}

// Takes one draw even when min equals max, so the sequence moves on alike whatever the range.
float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

// ---- Noise

namespace {

// The coordinates become unsigned first, so negative cells and overflowing products wrap in a
// defined way.
uint32_t Hash(int x, int y, int z) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(z) * 2147483647u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Three lattice values in -1..1 from ten bits each of one hash.
Vector3 Corner(int x, int y, int z) {
    // Ten bits give 0..1023, and 1023 / 511.5 - 1 = 1, so both ends of -1..1 can occur.
    const uint32_t h = Hash(x, y, z);
    constexpr float scale = 1.0f / 511.5f;
    return {static_cast<float>(h & 0x3FFu) * scale - 1, static_cast<float>((h >> 10) & 0x3FFu) * scale - 1,
            static_cast<float>((h >> 20) & 0x3FFu) * scale - 1};
}

// The slope is zero at 0 and 1, so neighbouring cells meet without a crease; 0.25 becomes 0.15625.
float Smooth(float t) { return t * t * (3 - 2 * t); }

Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }

// Value noise on the integer lattice, smoothly blended: three independent fields at once, -1..1.
Vector3 ValueNoise(float px, float py, float pz) {
    // Floor, not a plain cast, keeps the fraction in 0..1 below zero: -0.25 lies in cell -1 at
    // 0.75.
    const float fx = std::floor(px), fy = std::floor(py), fz = std::floor(pz);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    const float tx = Smooth(px - fx), ty = Smooth(py - fy), tz = Smooth(pz - fz);
    Vector3 c[2][2];
    // Blends the cell's eight corners along x into four values; the return then blends those along
    // y and z.
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy)
            c[dz][dy] = Lerp(Corner(ix, iy + dy, iz + dz), Corner(ix + 1, iy + dy, iz + dz), tx);
    return Lerp(Lerp(c[0][0], c[0][1], ty), Lerp(c[1][0], c[1][1], ty), tz);
}

}  // namespace

Vector3 ParticleNoise::Sample(Vector3 p, float t) const {
    Vector3 sum;
    float amplitude = 1, total = 0, f = frequency;
    const int octaves = std::clamp(octaveCount, 1, 8);
    // The 13.1 step in z sends each octave to another part of the lattice; otherwise all octaves
    // would read the same spot at the origin, where scaling by f changes nothing.
    for (int o = 0; o < octaves; ++o) {
        // The field drifts through space as it evolves.
        sum = sum + ValueNoise(p.x * f + t, p.y * f + 0.7f * t, p.z * f + 0.3f * t + 13.1f * o) * amplitude;
        total += amplitude;
        amplitude *= octaveMultiplier;
        f *= octaveScale;
    }
    // Dividing by the summed weights leaves the size to the strength alone: two octaves at 1 and
    // 0.5 are divided by 1.5. The test also avoids a division by zero when a negative multiplier
    // cancels the weights.
    if (total > 0) sum = sum * (1 / total);
    const Vector3 s = separateAxes ? strengthXYZ : Vector3{strength, strength, strength};
    return {sum.x * s.x, sum.y * s.y, sum.z * s.z};
}

// ---- ParticleSystem

void ParticleSystem::Emit(const EmitParams& params, int count) {
    // The limit may have been lowered below the present count; room is then 0 and nothing is
    // added.
    const int room = std::max(0, main.maxParticles - particleCount());
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.position = params.position ? *params.position : Vector3{};
        // Without a given position the particle starts at the shape's offset; a given one is
        // shifted only on request.
        if (params.applyShapeToPosition || !params.position) p.position = p.position + shape.position;
        p.velocity = params.velocity;
        p.rotation = params.rotation;
        p.startSize = params.startSize.value_or(main.startSize);
        p.startLifetime = params.startLifetime.value_or(main.startLifetime);
        p.remainingLifetime = p.startLifetime;
        p.startColor = params.startColor.value_or(main.startColor);
        particles_.push_back(p);
    }
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return particleCount();
}

void ParticleSystem::SetParticles(const std::vector<Particle>& in, int count) {
    // Never adds or removes particles: the shortest of the list, the input and a non-negative
    // count decides.
    const size_t n = std::min(particles_.size(), count < 0 ? in.size() : std::min(in.size(), size_t(count)));
    std::copy_n(in.begin(), n, particles_.begin());
}

int ParticleSystem::GetCustomParticleData(std::vector<Vector4>& out, int stream) const {
    out.resize(particles_.size());
    // Any stream number other than 2 reads the first stream.
    for (size_t i = 0; i < particles_.size(); ++i)
        out[i] = stream == 2 ? particles_[i].custom2 : particles_[i].custom1;
    return particleCount();
}

void ParticleSystem::SetCustomParticleData(const std::vector<Vector4>& in, int stream) {
    const size_t n = std::min(in.size(), particles_.size());
    for (size_t i = 0; i < n; ++i) (stream == 2 ? particles_[i].custom2 : particles_[i].custom1) = in[i];
}

void ParticleSystem::NoteMotion() {
    Engine::NoteMotion();
    ++motionsNoted_;
}

void ParticleSystem::Clear() {
    // The particles drawn last go from the picture.
    if (!particles_.empty()) NoteMotion();
    particles_.clear();
}

void ParticleSystem::Simulate(float dt) {
    dt *= main.simulationSpeed;
    if (dt <= 0) return;
    // Noted before the dead are removed, so the step in which the last particles vanish still
    // counts as motion.
    if (!particles_.empty()) NoteMotion();
    noiseTime_ += dt * noise.scrollSpeed;
    const bool pushed = noise.enabled;
    auto alive = particles_.begin();
    // Survivors slide forward over the dead, keeping their order: of A, B, C with B dead, C is
    // copied onto B's place and the tail is erased.
    for (auto it = particles_.begin(); it != particles_.end(); ++it) {
        it->remainingLifetime -= dt;
        if (it->remainingLifetime <= 0) continue;
        Vector3 step = it->velocity * dt;
        // Noise shifts the position only; the stored velocity stays as emitted, so the push does
        // not build up.
        if (pushed) step = step + noise.Sample(it->position, noiseTime_) * dt;
        it->position = it->position + step;
        if (alive != it) *alive = *it;
        ++alive;
    }
    particles_.erase(alive, particles_.end());
}

void ParticleSystem::Update() {
    if (isPlaying) Simulate(Time::deltaTime());
}

// ---- ParticleSystemRenderer

ParticleSystemRenderer::ParticleSystemRenderer() {
    materials_.push_back(nullptr);
}

// The sprite shader's "_SOFT_DOT" works out the same alpha for round quads.
std::shared_ptr<Texture> ParticleSystemRenderer::SoftDot() {
    static std::shared_ptr<Texture> dot;
    // The static makes this registration happen once; after a context loss the dot is dropped and
    // the next call builds it anew.
    static const bool registered = (OnRenderContextLost([] { dot.reset(); }), true);
    (void)registered;
    if (!dot) {
        constexpr int n = 64;
        dot = Texture::Create(n, n);
        dot->name = "ParticleSoftDot";
        dot->SetWrapMode(TextureWrapMode::Clamp);
        std::vector<Color32>& px = dot->pixels32();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples texel centres, so the dot is symmetric: x = 0 gives -0.984375 and x = 63
                // gives 0.984375.
                const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                const float r = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
                const float a = (1 - r) * (1 - r);
                px[size_t(y) * n + x] = Color32{255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))};
            }
        dot->Apply();
    }
    return dot;
}

bool ParticleSystemRenderer::QuadOf(const Particle& particle, ParticleQuad& q) const {
    // The quad is filled with the defaults before look runs, so look need only change what
    // differs. A quarter through its life an opaque particle has alpha 0.75.
    q = ParticleQuad{particle.position, {particle.startSize, particle.startSize}, particle.rotation,
                     Color(particle.startColor.r / 255.0f, particle.startColor.g / 255.0f,
                           particle.startColor.b / 255.0f,
                           particle.startColor.a / 255.0f * (1 - particle.NormalizedAge())),
                     0};
    if (look && !look(particle, q)) return false;
    // A pass without a material draws nothing.
    return q.pass >= 0 && size_t(q.pass) < materials_.size() && materials_[size_t(q.pass)] && q.color.a > 0;
}

std::optional<Bounds> ParticleSystemRenderer::DrawnBounds() const {
    const ParticleSystem* system = GetComponent<ParticleSystem>().Get();
    if (!system) return std::nullopt;
    bool any = false;
    Vector3 lo, hi;
    ParticleQuad q;
    for (const Particle& particle : system->particles()) {
        if (!QuadOf(particle, q)) continue;
        // As the draw list bounds a quad: the circle through its corners, whatever its turn.
        const float r = 0.5f * std::sqrt(q.size.x * q.size.x + q.size.y * q.size.y);
        const Vector3 a{q.center.x - r, q.center.y - r, q.center.z}, b{q.center.x + r, q.center.y + r, q.center.z};
        // The first drawn quad starts the box; otherwise the zero vectors would pull the origin
        // into it.
        lo = any ? Vector3{std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)} : a;
        hi = any ? Vector3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)} : b;
        any = true;
    }
    if (!any) return std::nullopt;
    return Bounds::FromMinMax(lo, hi);
}

void ParticleSystemRenderer::Submit(DrawList& list) {
    const ParticleSystem* system = GetComponent<ParticleSystem>().Get();
    if (!system || system->particleCount() == 0) return;
    passes_.resize(std::max<size_t>(materials_.size(), 1));
    // Clearing the inner lists keeps their storage for the next frame.
    for (std::vector<QuadInstance>& p : passes_) p.clear();
    constexpr float kDegToRad = 0.017453292f;
    for (const Particle& particle : system->particles()) {
        ParticleQuad q;
        if (!QuadOf(particle, q)) continue;
        QuadInstance quad;
        quad.center = q.center;
        quad.width = q.size.x;
        quad.height = q.size.y;
        quad.rotation = q.rotation * kDegToRad;
        quad.color = q.color;
        // The index is in range because QuadOf has already turned down passes without a material.
        passes_[size_t(q.pass)].push_back(quad);
    }
    const Matrix4x4 world = transform()->localToWorldMatrix();
    const std::shared_ptr<Texture> tex = texture ? texture : SoftDot();
    for (size_t i = 0; i < passes_.size(); ++i) {
        Material* m = i < materials_.size() ? materials_[i].get() : nullptr;
        if (!m || passes_[i].empty()) continue;
        // The last argument is true only for the built-in dot, whose corners are transparent; a
        // caller's texture may fill its corners.
        list.AddQuadInstances(passes_[i], tex, world, m, &block_, Color(1, 1, 1, 1), sortingOrder, !texture);
    }
}
