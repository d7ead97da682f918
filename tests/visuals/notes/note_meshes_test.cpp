/*
 * Checks the meshes notes are made of: rounded rectangles built from a corner radius, and note
 * meshes fitted to a width and height. Each test sets scene options or fields of na, calls a
 * builder and reads the vertices back. Tests that need a template or the glow meshes call
 * PrepareNoteMeshes first, after setting the shape, since it fills baseNoteMesh, the glow meshes
 * and their widths.
 */
#include "notes_scene.h"

namespace notestest {
namespace {

class NoteMeshes : public NotesScene {};

TEST_F(NoteMeshes, RoundedRectanglesHaveAFanOfFourArcs) {
    // A count of 1 is raised to 2 and written back to the field. One centre vertex plus four arcs
    // of n gives 1 + 4 * 2 = 9, and 1 + 4 * 8 = 33 below, with 32 rim triangles of 3 indices
    // making 96.
    na->CornerVertexCount = 1;
    auto two = na->CreateRoundedRectMesh(Rect{-0.5f, -0.5f, 1, 1}, false);
    EXPECT_EQ(na->CornerVertexCount, 2);
    EXPECT_EQ(two->vertexCount(), 9);
    na->CornerVertexCount = 8;
    auto m = na->CreateRoundedRectMesh(Rect{-0.5f, -0.5f, 1, 1}, false);
    EXPECT_EQ(m->vertexCount(), 33);
    EXPECT_EQ(m->triangles().size(), 96u);
    EXPECT_EQ(m->triangles().back(), 1u) << "the fan closes on the first rim vertex";
    EXPECT_EQ(m->uv()[0], Vector2(0.5f, 0.5f));
    for (const Vector3& n : m->normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
}

TEST_F(NoteMeshes, CornerRadiiShrinkOnlyWhenTheyDoNotFit) {
    struct Case {
        // Two radii of 0.3 fit a side of 1, so the arc starts at 0.5 - 0.3 = 0.2. Two of 0.6 need
        // 1.2, so the radius is cut to 0.5 and the arc starts at 0.
        float roundness, cornerY;
    } cases[] = {{0.3f, 0.5f - 0.3f}, {0.6f, 0.0f}};
    for (const Case& c : cases) {
        na->cornerRoundness = c.roundness;
        auto m = na->CreateRoundedRectMesh(Rect{-0.5f, -0.5f, 1, 1}, false);
        // The first top-left vertex lies where the left edge meets the top-left arc.
        EXPECT_NEAR(m->vertices()[1].x, -0.5f, 1e-6f);
        EXPECT_NEAR(m->vertices()[1].y, c.cornerY, 1e-6f) << c.roundness;
    }
}

TEST_F(NoteMeshes, TheBuiltRectangleRecordsWhereTheTopEdgeMeetsTheArc) {
    na->cornerRoundness = 0.2f;
    // Starts far above any possible result, so the 0.3 expected below must come from the call.
    na->smallestInnerX = 10;
    na->CreateRoundedRectMesh(Rect{-0.5f, -0.5f, 1, 1}, true);
    EXPECT_NEAR(na->smallestInnerX, 0.5f - 0.2f, 1e-5f);
}

TEST_F(NoteMeshes, NarrowNotesCollapseTheirMiddleInsteadOfTurningInsideOut) {
    scene->NoteDimensions = "3D";
    scene->NoteShape3D = "round";
    na->PrepareNoteMeshes();
    ASSERT_TRUE(na->baseNoteMesh);
    ASSERT_GT(na->baseNoteMesh->vertexCount(), 0);
    const auto& base = na->baseNoteMesh->vertices();
    auto narrow = na->CreateNoteMesh(0.05f, 2);
    ASSERT_EQ(narrow->vertexCount(), na->baseNoteMesh->vertexCount());
    // Vertices pair up by index, hence the equal counts asserted above. Zero is allowed on both
    // sides, because a squeezed middle may land on the centre line but not cross it.
    for (size_t i = 0; i < base.size(); ++i) {
        if (base[i].x > 0) EXPECT_GE(narrow->vertices()[i].x, 0);
        else EXPECT_LE(narrow->vertices()[i].x, 0);
    }
    EXPECT_GT(na->minimumDrawSize, 0.01f);
    EXPECT_LT(na->minimumDrawSize, 1.02f);
}

TEST_F(NoteMeshes, OnlyThreeDNoteMeshesTakeTheNoteDepth) {
    scene->NoteDimensions = "3D";
    scene->NoteShape3D = "gem";
    scene->NoteDepth = 0.5f;
    na->PrepareNoteMeshes();
    auto deepest = [](const Mesh& m) {
        float z = 0;
        for (const Vector3& v : m.vertices()) z = std::max(z, std::fabs(v.z));
        return z;
    };
    const float unit = deepest(*na->baseNoteMesh);
    ASSERT_GT(unit, 0);
    // A NoteDepth of 0.5 leaves a quarter of the template's depth.
    EXPECT_NEAR(deepest(*na->CreateNoteMesh(1, 2)), unit * 0.25f, 1e-5f);
    EXPECT_NEAR(deepest(*na->glowMesh0), unit, 1e-5f) << "glow meshes keep the template depth";
}

TEST_F(NoteMeshes, GlowWidthsSpanFromTheMinimumToTheWhiteKeyWidth) {
    scene->NoteDimensions = "2D";
    scene->NoteStyle = "pianoRoll";
    na->PrepareNoteMeshes();
    EXPECT_FLOAT_EQ(na->glowWidth0, std::min(na->minimumDrawSize, 1.0f));
    // The upper end is at least glowWidth0, so the span is not negative when white keys are
    // narrow; from 0.2 to 0.6, glowWidth1 would be 0.3.
    EXPECT_FLOAT_EQ(na->glowWidth3, std::max(na->glowWidth0, na->GetWhiteKeyNoteWidth()));
    EXPECT_FLOAT_EQ(na->glowWidth1, na->glowWidth0 + 0.25f * (na->glowWidth3 - na->glowWidth0));
    for (auto* m : {&na->glowMesh0, &na->glowMesh1, &na->glowMesh2, &na->glowMesh3})
        EXPECT_GT((*m)->vertexCount(), 0);
    EXPECT_GE(na->glowInnerEdgeFraction0, 0.01f);
}

TEST_F(NoteMeshes, CrystalNotesAreBuiltRectanglesOfTheirOwnSize) {
    scene->NoteDimensions = "3D";
    scene->NoteShape3D = "crystal";
    na->PrepareNoteMeshes();
    EXPECT_EQ(na->baseMeshTemplateName, "Rounded Rect");
    auto m = na->CreateNoteMesh(0.4f, 3);
    m->RecalculateBounds();
    // Extents are half sizes, hence the doubling.
    EXPECT_NEAR(m->bounds().extents.x * 2, 0.4f, 1e-5f);
    EXPECT_NEAR(m->bounds().extents.y * 2, 3, 1e-5f);
}

}  // namespace
}  // namespace notestest
