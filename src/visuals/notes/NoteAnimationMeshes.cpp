// Note meshes: the built rounded rectangle, the reshaping of the template meshes, stretching to a
// note's size, and the unit base, outline, glow and snapshot meshes.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "visuals/notes/NoteAnimation.h"

namespace {
// Serves as a marker too: a template of this name is built by CreateRoundedRectMesh and not
// loaded.
const char* const kRoundedRect = "Rounded Rect";

// Zero counts as positive, so the result can be multiplied by a magnitude without losing it.
float Sign(float v) {
    return v >= 0 ? 1.0f : -1.0f;
}

// An empty result means that no shape or style matched, as with 2D circles; PrepareNoteMeshes then
// loads the round template.
std::string TemplateName(const SceneSingleton& s) {
    if (s.NoteDimensions == "3D") {
        if (s.NoteShape3D == "round") return "PianoRollNote Round";
        if (s.NoteShape3D == "gem") return "PianoRollNote Gem";
        if (s.NoteShape3D == "outline") return "PianoRollNote Round Outline";
        if (s.NoteShape3D == "angled") return "PianoRollNote Round Outline Angled";
        if (s.NoteShape3D == "crystal") return kRoundedRect;
        return "";
    }
    if (s.NoteDimensions == "2D") {
        if (s.NoteStyle == "pianoRoll") return "PianoRollNote Round";
        if (s.NoteStyle == "outline") return "PianoRollNote Round Outline";
    }
    return "";
}

std::vector<uint32_t> Indices(const std::vector<uint32_t>& t) {
    return t;
}
}  // namespace

// Recomputes from the setting, which undoes the gem factor that PrepareNoteMeshes applies on top.
// A setting of 1 gives 0.25, or 0.075 for 3D crystal notes; forOutline skips that crystal
// reduction.
void NoteAnimation::SetCornerRoundness3D(bool forOutline) {
    const SceneSingleton* s = Scene();
    if (!s) return;
    cornerRoundness = s->NoteCornerRoundness * 0.25f;
    if (s->NoteShape3D == "crystal" && s->NoteDimensions == "3D" && !forOutline) cornerRoundness *= 0.3f;
}

// A setting of 0.5 gives 0.2, and about half of that, 0.1, for 3D gems.
void NoteAnimation::SetEdgeWidthToUse() {
    const SceneSingleton* s = Scene();
    if (!s) return;
    edgeWidthToUse = s->NoteEdgeWidth * 0.4f;
    if (s->NoteDimensions == "3D" && s->NoteShape3D == "gem") edgeWidthToUse *= 0.75f * 0.666666f;
}

// Builds a fan of triangles around a centre vertex, with CornerVertexCount points per corner. It
// overwrites RoundEdges with the current cornerRoundness and, when asked, records in
// smallestInnerX where the top-right rounding begins.
std::shared_ptr<Mesh> NoteAnimation::CreateRoundedRectMesh(Rect rect, bool recordInnerEdge) {
    std::shared_ptr<Mesh> mesh = Mesh::Create(kRoundedRect);
    RoundEdges = cornerRoundness;
    // The angle step below divides by n - 1, so a corner needs at least two points.
    if (CornerVertexCount < 2) CornerVertexCount = 2;
    const int n = CornerVertexCount;
    const int count = 4 * n + 1;
    float tl = std::max(0.0f, RoundTopLeft + RoundEdges), tr = std::max(0.0f, RoundTopRight + RoundEdges);
    float bl = std::max(0.0f, RoundBottomLeft + RoundEdges), br = std::max(0.0f, RoundBottomRight + RoundEdges);
    const float width = rect.width, height = rect.height;
    float x, y, a1 = 1, a2 = 1;
    if (!UsePercentage) {
        x = width / 2;
        y = height / 2;
        // Two corners that share a side shrink together until they fit: radii of 0.75 and 0.75 on
        // a width of 1 become 0.5 each. Each step can only reduce radii, so sides already fitted
        // stay fitted.
        if (width < tl + tr) {
            const float f = width / (tl + tr);
            tl *= f;
            tr *= f;
        }
        if (width < bl + br) {
            const float f = width / (bl + br);
            bl *= f;
            br *= f;
        }
        if (height < tl + bl) {
            const float f = height / (tl + bl);
            tl *= f;
            bl *= f;
        }
        if (height < tr + br) {
            const float f = height / (tr + br);
            tr *= f;
            br *= f;
        }
    } else {
        // In this mode the outline spans -1 to 1 and radii are fractions of it. a1 and a2 reduce
        // the radius along the longer side, so corners stay round once the mesh is stretched to
        // the rectangle's proportions.
        x = y = 1;
        if (width > height) a1 = height / width;
        else a2 = width / height;
        tl = std::clamp(tl, 0.0f, 1.0f);
        tr = std::clamp(tr, 0.0f, 1.0f);
        bl = std::clamp(bl, 0.0f, 1.0f);
        br = std::clamp(br, 0.0f, 1.0f);
    }
    std::vector<Vector3> v(static_cast<size_t>(count));
    // The corner points are laid out around the origin, so the rectangle should be centred there,
    // as those passed in this file are.
    const Vector2 centre{rect.x + width / 2, rect.y + height / 2};
    v[0] = {centre.x * Scale, centre.y * Scale, 0};
    for (int i = 0; i < n; ++i) {
        // Runs from 0 to 90 degrees, both ends included. The corners follow one another clockwise,
        // starting on the left side, which gives the fan one consistent winding.
        const float theta = static_cast<float>(i) * (std::numbers::pi_v<float> / 2) / static_cast<float>(n - 1);
        const float s = std::sin(theta), c = std::cos(theta);
        v[static_cast<size_t>(1 + i)] = {-x + (1 - c) * tl * a1, y - (1 - s) * tl * a2, 0};
        v[static_cast<size_t>(1 + n + i)] = {x - (1 - s) * tr * a1, y - (1 - c) * tr * a2, 0};
        v[static_cast<size_t>(1 + 2 * n + i)] = {x - (1 - c) * br * a1, -y + (1 - s) * br * a2, 0};
        v[static_cast<size_t>(1 + 3 * n + i)] = {-x + (1 - s) * bl * a1, -y + (1 - c) * bl * a2, 0};
        // The cosine is near 1 at the start of the arc, where the top side meets the rounding. A
        // width of 1 with a radius of 0.075 records 0.425.
        if (recordInnerEdge && c > 0.99f) smallestInnerX = v[static_cast<size_t>(1 + n + i)].x;
    }
    std::vector<Vector2> uv;
    if (CreateUV) {
        uv.resize(static_cast<size_t>(count));
        uv[0] = {0.5f, 0.5f};
        for (int i = 1; i < count; ++i) {
            float vx = v[static_cast<size_t>(i)].x, vy = v[static_cast<size_t>(i)].y;
            if (!UsePercentage) {
                // Brings the corners to -1 to 1 first, so that the mapping below yields 0 to 1 for
                // a rectangle of any size.
                vx *= 2 / width;
                vy *= 2 / height;
            }
            uv[static_cast<size_t>(i)] = {0.5f * vx + 0.5f, 0.5f * vy + 0.5f};
        }
    }
    std::vector<Vector3> normals(static_cast<size_t>(count), Vector3{0, 0, -1});
    std::vector<uint32_t> tris(static_cast<size_t>(12 * n));
    for (int j = 0; j < 4 * n; ++j) {
        tris[static_cast<size_t>(3 * j)] = 0;
        tris[static_cast<size_t>(3 * j + 1)] = static_cast<uint32_t>(j + 1);
        tris[static_cast<size_t>(3 * j + 2)] = static_cast<uint32_t>(j + 2);
    }
    // The loop left 4n + 1 here, one past the last vertex: for n of 2 that is index 9 in a mesh of
    // 9 vertices.
    tris.back() = 1;  // closes the fan
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(normals));
    if (CreateUV) mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(tris));
    mesh->RecalculateBounds();
    return mesh;
}

// Moves a template's vertices in place to match the edge width W and cornerRoundness. The number
// and order of vertices stay the same, so the template's triangles, normals and texture
// coordinates still fit.
void NoteAnimation::ReshapeMesh(Mesh* /*mesh*/, float W, std::vector<Vector3>& verts, bool isOutline) {
    const SceneSingleton* s = Scene();
    if (!s) return;
    const float r = cornerRoundness;
    if (s->NoteShape3D == "gem" && s->NoteDimensions == "3D") {
        float mx = 100, my = 0;
        for (Vector3& p : verts) {
            // The template's rounded corners are taken as arcs of radius 0.4 around points at 0.6,
            // which reach out to 1.
            const float sx = p.x >= 0 ? 0.6f : -0.6f, sy = p.y >= 0 ? 0.6f : -0.6f;
            const float theta = std::atan2(p.y - sy, p.x - sx);
            const float cx = sx + 0.4f * std::cos(theta), cy = sy + 0.4f * std::sin(theta);
            // Vertices on the outer rim stay. Inner ones are drawn towards the rim until their
            // distance is W times what it was: 0.2 with W of 0.1 becomes 0.02.
            if (std::fabs(p.x) < 1 && std::fabs(p.y) < 1) {
                const float phi = std::atan2(p.y - cy, p.x - cx);
                const float rho = std::hypot(p.x - cx, p.y - cy) * W;
                p.x = cx + rho * std::cos(phi);
                p.y = cy + rho * std::sin(phi);
            }
            // Looks for the right-hand vertex nearest the middle; mx - my tells how far it lies
            // from the diagonal and so how much corner there is to adjust.
            if (p.x > 0 && p.x < mx && p.y > 0 && p.x > p.y) {
                mx = p.x;
                my = p.y;
            }
        }
        // Zero at a roundness of 1, which leaves the corners alone. With mx - my of 0.4 and r of
        // 0.25 it is -0.3, which moves a right-hand vertex from y 0.5 to 0.8, closer to a square
        // corner.
        const float g = (mx - my) * (r - 1);
        for (Vector3& p : verts) {
            if (std::fabs(p.x) > std::fabs(p.y)) p.y += g * (p.y >= 0 ? -1.0f : 1.0f);
            else p.x += g * (p.x >= 0 ? -1.0f : 1.0f);
        }
        return;
    }
    float M = 0;
    for (const Vector3& p : verts) M = std::max(M, std::fabs(p.x));
    // Height at which the template's straight side turns into the corner, measured from its
    // outermost vertices; c is then the corner radius, as the template reaches 1.
    float e = 0.6f;
    for (const Vector3& p : verts)
        if (std::fabs(p.x) >= M && std::fabs(p.y) < std::fabs(p.x)) e = std::fabs(p.y);
    const float c = 1 - e;
    // The inner border's distance from the middle. The search compares heights for exact equality,
    // so inner and outer vertices of a template must share the same e; otherwise d can stay 1 and
    // the division by 1 - d fails.
    float d = 1;
    for (const Vector3& p : verts)
        if (std::fabs(p.y) == e && std::fabs(p.x) < d) d = std::fabs(p.x);
    const float u = W * 0.5f * c;
    float t = 1 - c * r;
    bool wide = false;
    // When the border is thicker than the new corner radius, the corner's centre moves inwards,
    // but not past e. With e of 0.6 and r of 0.25 the radius is 0.1: W of 0.2 gives t of 0.9, and
    // W of 0.8 gives 0.84.
    if (u > c * r) {
        wide = true;
        t = std::max(1 - u, e);
    }
    const bool pullIn = (s->NoteDimensions == "3D" || (s->GlowMasterOn && s->NoteGlowOn)) && !isOutline;
    for (Vector3& p : verts) {
        const float ax = std::fabs(p.x), ay = std::fabs(p.y);
        const float sx = Sign(p.x), sy = Sign(p.y);
        // Projects the vertex from the old corner centre onto the template's rim. That rim point
        // is then drawn towards the corner at (1, 1) by the roundness: 1 leaves it in place and 0
        // makes the corner square.
        const float t1 = std::atan2(ay - e, ax - e);
        const float p1x = e + c * std::cos(t1), p1y = e + c * std::sin(t1);
        const float t2 = std::atan2(p1y - 1, p1x - 1);
        const float rho = std::hypot(p1x - 1, p1y - 1) * r;
        const float p2x = 1 + rho * std::cos(t2), p2y = 1 + rho * std::sin(t2);
        const float t3 = std::atan2(p2y - t, p2x - t);
        const float R = wide ? std::hypot(p2x - t, p2y - t) : u;
        // Share of the border's thickness: 0 for a vertex on the outer rim and 1 on the inner
        // border. The final position lies that share inwards from the new rim point, towards the
        // new corner centre.
        const float k = 1 - (std::hypot(ax - e, ay - e) - (d - e)) / (1 - d);
        const float h = k * R;
        p.x = sx * (p2x - h * std::cos(t3));
        p.y = sy * (p2y - h * std::sin(t3));
        // Squeezes the distances from the middle into 0.25 to 1 and flattens the depth. The rim at
        // 1 stays, while 0.6 becomes 0.7.
        if (pullIn) {
            p.z *= 0.75f;
            p.x = Sign(p.x) * (0.25f + 0.75f * std::fabs(p.x));
            p.y = Sign(p.y) * (0.25f + 0.75f * std::fabs(p.y));
        }
    }
}

// Fits a mesh to a size by shifting its quadrants apart or together instead of scaling, which
// keeps corners and borders undistorted. Null arrays fall back to the base ones, so those must be
// filled first.
void NoteAnimation::UpdateMeshVertices(Mesh& mesh, std::vector<Vector3> verts, bool unitBase, bool isOutline,
                                       const std::vector<uint32_t>* triangles, const std::vector<Vector3>* normals,
                                       const std::vector<Vector4>* tangents, float halfWidth, float halfLength,
                                       const std::vector<Vector2>* uv, const std::vector<Vector2>* uv2) {
    const SceneSingleton* s = Scene();
    // Minus the half size of the source: 1 for a template and 0.5 for the base mesh. With a half
    // width of 2, a base vertex at 0.4 moves to 1.9 and stays 0.1 from the edge.
    const float o = unitBase ? -1.0f : -0.5f;
    const bool scaleDepth = s && s->NoteDimensions == "3D" && !unitBase;
    for (Vector3& p : verts) {
        if (p.x > 0) {
            // Stops at the middle, so the sides of a note narrower than its borders do not cross.
            p.x = std::max(0.0f, p.x + o + halfWidth);
            if (unitBase) {
                float& recorded = isOutline ? outlineSmallestInnerX : smallestInnerX;
                // Keeps the innermost x over the whole pass, so callers reset the field to 10,
                // well above any expected value, beforehand.
                recorded = std::min(recorded, p.x);
            }
        } else {
            p.x = std::min(0.0f, p.x - (o + halfWidth));
        }
        if (p.y > 0) p.y = std::max(0.0f, p.y + o + halfLength);
        else p.y = std::min(0.0f, p.y - (o + halfLength));
        // Depth is applied to finished notes and not to unit meshes, or it would count twice.
        if (scaleDepth) p.z *= s->NoteDepth * 0.5f;
    }
    // Cleared first because the new arrays may differ in length from the old ones. If a setter
    // throws, the error is logged and the mesh keeps what was set until then.
    mesh.Clear();
    try {
        mesh.SetVertices(std::move(verts));
        mesh.SetTriangles(Indices(triangles ? *triangles : baseTriangles));
        mesh.SetNormals(normals ? *normals : baseNormals);
        mesh.SetTangents(tangents ? *tangents : baseTangents);
        mesh.SetUV(uv ? *uv : baseUV);
        mesh.SetUV2(uv2 ? *uv2 : baseUV2);
    } catch (const std::exception& e) {
        Log(e.what());
    }
    mesh.RecalculateBounds();
    if (mesh.normals().empty() && mesh.vertexCount() > 0) mesh.RecalculateNormals();
}

// Builds the unit base mesh that CreateNoteMesh stretches, derives minimumDrawSize from it and
// refreshes the glow meshes. Run it again after a change of shape, roundness or edge width.
void NoteAnimation::PrepareNoteMeshes() {
    const SceneSingleton* s = Scene();
    if (!s) return;
    const std::string name = TemplateName(*s);
    // A built template has the old roundness in its vertices, so it is not reused, unlike a loaded
    // one.
    if (baseMeshTemplateName == kRoundedRect) baseMeshTemplate.clear();
    SetCornerRoundness3D(false);
    smallestInnerX = 10;
    float a;
    if (name == kRoundedRect) {
        baseMeshTemplate = {CreateRoundedRectMesh(Rect{-0.5f, -0.5f, 1, 1}, true)};
        a = 1;
    } else {
        // A loaded template is kept while its name stays the same; an empty name loads again on
        // each call.
        if (name != baseMeshTemplateName || baseMeshTemplateName.empty()) {
            try {
                baseMeshTemplate = Mesh::LoadAll(name.empty() ? "PianoRollNote Round" : name);
            } catch (const std::exception& e) {
                Log(std::string("PrepareNoteMeshes - ") + e.what());
                baseMeshTemplate.clear();
            }
        }
        a = 0.5f;
    }
    baseMeshTemplateName = name;
    SetEdgeWidthToUse();
    if (s->NoteDimensions == "3D" && s->NoteShape3D == "gem") cornerRoundness *= 0.82f;
    baseNoteMesh = Mesh::Create("Base Note Mesh");
    // Without a template the base mesh stays empty, and the base arrays, minimum size and glow
    // meshes keep their previous values.
    if (baseMeshTemplate.empty() || !baseMeshTemplate[0]) return;
    const Mesh& tpl = *baseMeshTemplate[0];
    // A copy, because the reshaping below must leave the cached template as loaded.
    std::vector<Vector3> verts = tpl.vertices();
    baseNormals = tpl.normals();
    baseTriangles = tpl.triangles();
    baseTangents = tpl.tangents();
    baseUV = tpl.uv();
    baseUV2 = tpl.uv2();
    try {
        baseNoteMesh->SetVertices(verts);
        baseNoteMesh->SetTriangles(baseTriangles);
        baseNoteMesh->SetUV(baseUV);
        baseNoteMesh->SetUV2(baseUV2);
        baseNoteMesh->SetNormals(baseNormals);
    } catch (const std::exception& e) {
        Log(e.what());
    }
    // The rounded rectangle already has its final corners, so it skips the reshaping.
    if (name != kRoundedRect) {
        ReshapeMesh(baseNoteMesh.get(), edgeWidthToUse, verts, false);
        UpdateMeshVertices(*baseNoteMesh, verts, true, false, nullptr, nullptr, nullptr, a, a, nullptr, nullptr);
    }
    // Reads the arrays back from the finished mesh; UpdateMeshVertices falls back to them for each
    // note built later.
    baseNormals = baseNoteMesh->normals();
    baseTriangles = baseNoteMesh->triangles();
    baseTangents = baseNoteMesh->tangents();
    baseUV = baseNoteMesh->uv();
    baseUV2 = baseNoteMesh->uv2();
    if (s->NoteDimensions == "3D" && s->NoteShape3D == "crystal") a *= 0.5f;
    // The width at which left and right borders meet, plus a small margin. An inner edge at 0.4
    // with a of 0.5 gives 1 - 0.8 + 0.01 = 0.21. The glow widths depend on it, so CreateGlowMeshes
    // comes after.
    minimumDrawSize = 1 - std::max(smallestInnerX / a, 0.01f) + 0.01f;
    CreateGlowMeshes();
}

// Crystal notes are built anew at the exact size; the others shift the base mesh's vertices, which
// needs PrepareNoteMeshes to have run. Without a base mesh the result is empty.
std::shared_ptr<Mesh> NoteAnimation::CreateNoteMesh(float width, float length) {
    const SceneSingleton* s = Scene();
    if (s && s->NoteDimensions == "3D" && s->NoteShape3D == "crystal")
        return CreateRoundedRectMesh(Rect{-width / 2, -length / 2, width, length}, false);
    std::shared_ptr<Mesh> mesh = Mesh::Create("Note Mesh");
    if (!baseNoteMesh) return mesh;
    UpdateMeshVertices(*mesh, baseNoteMesh->vertices(), false, false, nullptr, nullptr, nullptr, width / 2,
                       length / 2, nullptr, nullptr);
    return mesh;
}

void NoteAnimation::CreateOutlineMesh() {
    const SceneSingleton* s = Scene();
    if (!s) return;
    if (outlineMeshTemplate.empty()) {
        try {
            outlineMeshTemplate = Mesh::LoadAll("PianoRollNote Round Outline");
        } catch (const std::exception& e) {
            Log(std::string("CreateOutlineMesh - ") + e.what());
        }
    }
    outlineMesh = Mesh::Create("Outline Mesh");
    // The outline records its inner edge in a field of its own, so building it leaves
    // smallestInnerX alone.
    outlineSmallestInnerX = 10;
    if (outlineMeshTemplate.empty()) return;
    const Mesh& tpl = *outlineMeshTemplate[0];
    std::vector<Vector3> verts = tpl.vertices();
    ReshapeMesh(outlineMesh.get(), s->OutlineWidth / 1.75f, verts, true);
    UpdateMeshVertices(*outlineMesh, verts, true, true, &tpl.triangles(), &tpl.normals(), &tpl.tangents(), 0.5f, 0.5f,
                       &tpl.uv(), nullptr);
}

std::shared_ptr<Mesh> NoteAnimation::GlowMesh(int k) const {
    switch (k) {
        case 0: return glowMesh0;
        case 1: return glowMesh1;
        case 2: return glowMesh2;
        default: return glowMesh3;
    }
}

// Builds square glow meshes at four widths between the minimum size and a white key note. It needs
// minimumDrawSize and the loaded template, and so runs at the end of PrepareNoteMeshes.
void NoteAnimation::CreateGlowMeshes() {
    const SceneSingleton* s = Scene();
    if (!s) return;
    glowMesh0 = Mesh::Create("Glow Mesh 0");
    glowMesh1 = Mesh::Create("Glow Mesh 1");
    glowMesh2 = Mesh::Create("Glow Mesh 2");
    glowMesh3 = Mesh::Create("Glow Mesh 3");
    glowWidth0 = std::min(minimumDrawSize, 1.0f);
    glowWidth3 = std::max(glowWidth0, GetWhiteKeyNoteWidth());
    // The middle widths sit at a quarter and three quarters of the range: 0.2 and 0.6 at the ends
    // give 0.3 and 0.5.
    glowWidth1 = glowWidth0 + 0.25f * (glowWidth3 - glowWidth0);
    glowWidth2 = glowWidth0 + 0.75f * (glowWidth3 - glowWidth0);
    SetCornerRoundness3D(false);
    SetEdgeWidthToUse();
    smallestInnerX = 10;
    const bool crystal = s->NoteDimensions == "3D" && s->NoteShape3D == "crystal";
    std::shared_ptr<Mesh>* meshes[4] = {&glowMesh0, &glowMesh1, &glowMesh2, &glowMesh3};
    float* fractions[3] = {&glowInnerEdgeFraction0, &glowInnerEdgeFraction1, &glowInnerEdgeFraction2};
    for (int k = 0; k < 4; ++k) {
        const float w = GlowWidth(k);
        if (crystal) {
            *meshes[k] = CreateRoundedRectMesh(Rect{-w / 2, -w / 2, w, w}, true);
        } else if (!baseMeshTemplate.empty() && baseMeshTemplate[0]) {
            const Mesh& tpl = *baseMeshTemplate[0];
            std::vector<Vector3> verts = tpl.vertices();
            ReshapeMesh(meshes[k]->get(), edgeWidthToUse, verts, false);
            UpdateMeshVertices(**meshes[k], verts, true, false, &tpl.triangles(), &tpl.normals(), &tpl.tangents(),
                               w / 2, w / 2, &tpl.uv(), &tpl.uv2());
        }
        // Stores the inner edge as a share of the mesh width, with 0.01 as the floor: 0.1 at a
        // width of 0.5 gives 0.2.
        if (k < 3) *fractions[k] = std::max(smallestInnerX / w, 0.01f);
        if (k < 2) smallestInnerX = 10;
    }
}

// Picks its template by NoteStyle alone and caches it apart from the regular notes, so the two do
// not evict each other.
void NoteAnimation::CreateNoteSnapshotMesh() {
    const SceneSingleton* s = Scene();
    if (!s) return;
    const std::string name = s->NoteStyle == "outline" ? "PianoRollNote Round Outline" : "PianoRollNote Round";
    if (snapshotMeshTemplate.empty() || name != snapshotMeshTemplateName) {
        try {
            snapshotMeshTemplate = Mesh::LoadAll(name);
        } catch (const std::exception& e) {
            Log(std::string("CreateNoteSnapshotMesh - ") + e.what());
            snapshotMeshTemplate.clear();
        }
        snapshotMeshTemplateName = name;
    }
    SetEdgeWidthToUse();
    snapshotNoteMesh = Mesh::Create("Snapshot Note Mesh");
    smallestInnerX = 10;
    if (snapshotMeshTemplate.empty()) return;
    const Mesh& tpl = *snapshotMeshTemplate[0];
    std::vector<Vector3> verts = tpl.vertices();
    ReshapeMesh(snapshotNoteMesh.get(), edgeWidthToUse, verts, false);
    UpdateMeshVertices(*snapshotNoteMesh, verts, true, false, &tpl.triangles(), &tpl.normals(), nullptr, 0.5f, 0.5f,
                       &tpl.uv(), nullptr);
    // Replaces the minimumDrawSize that sizing also reads, with half of what PrepareNoteMeshes
    // would get: an inner edge at 0.4 gives 0.105.
    minimumDrawSize = (1 - std::max(smallestInnerX * 2, 0.01f) + 0.01f) * 0.5f;
}
