/*
 * Fills the scene with a grid of spinning gems and, separately, turns and floats an object. The
 * root gem's Start places itself in the first cell and clones itself until the parent holds
 * numberGems children; from then on each gem spins through its own Update.
 */
#include "visuals/scene/GenerateGemsScript.h"

#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "platform/core/time.h"

void GenerateGemsScript::RandomRotation(GameObject* gem) {
    // The shared generator, as emission last left it.
    const float x = Random::Range(0, 360);
    const float y = Random::Range(0, 360);
    const float z = Random::Range(0, 360);
    gem->transform()->SetEulerAngles({x, y, z});
}

Handle<GameObject> GenerateGemsScript::CloneGem() {
    GameObject* root = gameObject();
    Handle<GameObject> clone = GameObject::Create(root->name, root->transform()->parent());
    clone->layer = root->layer;
    clone->tag = root->tag;
    clone->transform()->localScale = root->transform()->localScale;
    if (MeshFilter* filter = root->GetComponent<MeshFilter>().Get())
        clone->AddComponent<MeshFilter>()->SetMesh(filter->sharedMesh);
    if (MeshRenderer* renderer = root->GetComponent<MeshRenderer>().Get())
        clone->AddComponent<MeshRenderer>()->SetSharedMaterials(renderer->sharedMaterials());
    Handle<GenerateGemsScript> script = clone->AddComponent<GenerateGemsScript>();
    // A clone taken for a root could go on to build a grid of its own in Start.
    script->isRootGem = false;
    script->numberGems = numberGems;
    return clone;
}

void GenerateGemsScript::Start() {
    Transform* parent = transform()->parent();
    if (!isRootGem || !parent || parent->childCount() >= numberGems) return;
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const float W = s ? s->sceneWidth : 17.7f;
    const float H = s ? s->sceneHeight : 10;
    const float cw = W / 10, rh = H / 7;
    // 70 gems make 10 columns, so e = 37 lands in column 7, row 3. The cell size stays a tenth by
    // a seventh of the scene whatever the count.
    const int columns = numberGems / 7;
    transform()->localPosition = {cw / 2 - W / 2, H - rh / 2, 0};
    RandomRotation(gameObject());
    // The root is cell 0, so clones start at 1. The loop ends because CloneGem adds to this same
    // parent.
    for (int e = 1; parent->childCount() < numberGems; ++e) {
        Handle<GameObject> gem = CloneGem();
        // Fewer than seven gems: one row.
        const int column = columns == 0 ? e : e % columns;
        const int row = columns == 0 ? 0 : e / columns;
        gem->transform()->localPosition = {cw / 2 + cw * column - W / 2, H - rh / 2 - rh * row, 0};
        RandomRotation(gem.Get());
    }
}

void GenerateGemsScript::Update() {
    const float step = 40 * Time::deltaTime();
    transform()->localRotation = transform()->localRotation * Quaternion::Euler(step, step, step);
}

void Rotation::Update() {
    const double t = Time::realtimeSinceStartup();
    Transform* tr = transform();
    const Vector3 e = tr->eulerAngles();
    // Brings an angle into 0 to 360: -30 becomes 330.
    auto wrap = [](float a) { return a - 360 * std::floor(a / 360); };
    tr->SetEulerAngles({wrap(e.x), wrap(e.y), static_cast<float>(15 * t)});
    // Height follows from the clock alone: at t = 13, a is 0.3 and the second ten seconds are
    // falling, so y is 10 * 0.7 = 7.
    const float a = static_cast<float>(std::fmod(t, 10.0) / 10);
    const bool rising = static_cast<long long>(std::floor(t / 10)) % 2 == 0;
    tr->localPosition.y = rising ? 10 * a : 10 * (1 - a);
}
