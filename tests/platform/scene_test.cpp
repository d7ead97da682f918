/*
 * Exercises the scene engine through its public calls: objects and components are built, frames
 * are run one at a time, and the results are compared with exact lists. Most checks rest on a
 * probe component that appends its callbacks to a shared list, which tests empty between phases so
 * that a comparison covers just the step before it. The fixture resets the engine and sets a fixed
 * frame length, so step counts and order are repeatable. Handles are kept past destruction on
 * purpose, since reading as false afterwards is part of what is tested.
 */
#include "platform/core/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_internal.h"
#include "platform/core/time.h"

namespace {

// Shared by all probes of a test, so the order between different objects shows as well as the
// order within one. It outlives a test, hence the clearing in SetUp.
std::vector<std::string> calls;

// Records every life-cycle callback as "<name>.<callback>".
class Probe : public Component {
  public:
    std::string tagName = "probe";
    void Awake() override { calls.push_back(Tag() + ".Awake"); }
    void OnEnable() override { calls.push_back(Tag() + ".OnEnable"); }
    void Start() override { calls.push_back(Tag() + ".Start"); }
    void Update() override { calls.push_back(Tag() + ".Update"); }
    // Counted and not recorded: a frame can hold several physics steps, and their entries would
    // swamp the exact lists the tests compare.
    void FixedUpdate() override { ++fixedUpdates; }
    void LateUpdate() override { calls.push_back(Tag() + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(Tag() + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(Tag() + ".OnDestroy"); }
    // Read from the object at each call, so the object must still be reachable while OnDisable and
    // OnDestroy run, or their entries could not be made.
    std::string Tag() const { return gameObject()->name; }
    int fixedUpdates = 0;
};

class SceneTest : public ::testing::Test {
  protected:
    // The list is emptied last, so anything recorded during the reset does not reach the test.
    // With the manual clock a frame advances time by 1/60 s, however long the machine takes.
    void SetUp() override {
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
        calls.clear();
    }
    void TearDown() override { Engine::Reset(); }
};

TEST_F(SceneTest, LifeCycleRunsInOrderAcrossFrames) {
    auto go = GameObject::Create("A");
    go->AddComponent<Probe>();
    // Both callbacks have run by the time AddComponent returns, with no frame needed. Start is the
    // one that waits for a frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    calls.clear();
    Engine::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Start", "A.Update", "A.LateUpdate"}));
    calls.clear();
    Engine::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Update", "A.LateUpdate"}));
}

TEST_F(SceneTest, DestroyWaitsForTheEndOfTheFrame) {
    auto go = GameObject::Create("A");
    auto probe = go->AddComponent<Probe>();
    Engine::RunFrame();
    calls.clear();
    Destroy(go);
    EXPECT_TRUE(go) << "still there until the frame ends";
    EXPECT_TRUE(probe);
    Engine::RunFrame();
    // The frame in which Destroy was asked for still updates the object, then it goes.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(go);
    EXPECT_FALSE(probe);
    // Going through a dead handle throws instead of touching freed memory, so a stale handle shows
    // up as an error that can be caught.
    EXPECT_THROW(probe->Tag(), MissingObjectError);
    EXPECT_FALSE(GameObject::Find("A"));
}

// Counts its own frees: an object the scene lost track of is never freed.
class FreeCounter : public Component {
  public:
    // Shared by all instances and not reset by the fixture, so a test that reads it must set it to
    // zero itself.
    static inline int freed = 0;
    ~FreeCounter() override { ++freed; }
};

TEST_F(SceneTest, ObjectsDestroyedInAnyOrderAreAllFreed) {
    // Each removal fills its place with the newest object: the ones moved must still be found.
    const size_t before = scenedetail::ObjectCount();
    std::vector<Handle<GameObject>> made;
    for (int i = 0; i < 6; ++i) {
        made.push_back(GameObject::Create("O" + std::to_string(i)));
        made.back()->AddComponent<FreeCounter>();
    }
    FreeCounter::freed = 0;
    int destroyed = 0;
    // The order makes moved objects the next to go. By the rule above, removing O0 puts O5 in its
    // place; O5 is then removed from there and O4 takes the place. A stale index would remove the
    // wrong object or miss one.
    for (int i : {0, 5, 2, 4, 1}) {
        DestroyImmediate(made[static_cast<size_t>(i)]);
        ++destroyed;
        // DestroyImmediate ends the object but leaves its memory for this separate step. No frame
        // runs here, so the test asks for it directly.
        scenedetail::FreeDestroyed();
        EXPECT_EQ(FreeCounter::freed, destroyed) << "after O" << i;
        // Measured against the count at the start, so objects that were there before do not
        // matter. After the third removal, before + 3 remain.
        EXPECT_EQ(scenedetail::ObjectCount(), before + 6 - static_cast<size_t>(destroyed));
    }
    EXPECT_TRUE(made[3]);
    EXPECT_TRUE(GameObject::Find("O3"));
}

TEST_F(SceneTest, DestroyImmediateTakesEffectAtOnceAndKillsChildren) {
    auto parent = GameObject::Create("P");
    auto child = GameObject::Create("C", parent->transform());
    auto childProbe = child->AddComponent<Probe>();
    calls.clear();
    DestroyImmediate(parent);
    // The parent has no component of its own, so both entries come from the child being taken down
    // with it.
    EXPECT_EQ(calls, (std::vector<std::string>{"C.OnDisable", "C.OnDestroy"}));
    EXPECT_FALSE(parent);
    EXPECT_FALSE(child);
    EXPECT_FALSE(childProbe);
    EXPECT_TRUE(RootObjects().empty());
    Engine::RunFrame();  // nothing left to call
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(SceneTest, DestroyingOneComponentLeavesTheObject) {
    auto go = GameObject::Create("A");
    auto p = go->AddComponent<Probe>();
    // Get yields the component itself, so the component is what gets destroyed and not the object
    // that carries it.
    Destroy(p.Get());
    Engine::RunFrame();
    EXPECT_FALSE(p);
    EXPECT_TRUE(go);
    EXPECT_FALSE(go->GetComponent<Probe>());
}

TEST_F(SceneTest, ChildrenFollowTheirParentsActivation) {
    auto parent = GameObject::Create("P");
    auto child = GameObject::Create("C", parent->transform());
    child->AddComponent<Probe>();
    Engine::RunFrame();
    calls.clear();

    parent->SetActive(false);
    // activeSelf is the object's own switch and is untouched by the parent; activeInHierarchy also
    // needs the ancestors to be on.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(calls, (std::vector<std::string>{"C.OnDisable"}));
    calls.clear();
    Engine::RunFrame();
    EXPECT_TRUE(calls.empty()) << "an inactive child gets no Update";

    parent->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"C.OnEnable"}));
    calls.clear();
    // A child switched off itself stays off when the parent comes back.
    child->SetActive(false);
    parent->SetActive(false);
    parent->SetActive(true);
    // The single entry comes from the child's own switch. Turning the parent off and on adds
    // nothing, since the child was already disabled and stays so.
    EXPECT_EQ(calls, (std::vector<std::string>{"C.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
}

TEST_F(SceneTest, AwakeWaitsForFirstActivationAndStartForEnabling) {
    auto go = GameObject::Create("A");
    // Must come before AddComponent: on an active object Awake would run inside that call.
    go->SetActive(false);
    auto p = go->AddComponent<Probe>();
    Engine::RunFrame();
    EXPECT_TRUE(calls.empty());
    // Disabled before its first activation, the component still gets Awake when the object comes
    // on, but not OnEnable.
    p->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Awake"}));
    Engine::RunFrame();
    EXPECT_EQ(calls.size(), 1u) << "a disabled component neither starts nor updates";
    p->SetEnabled(true);
    Engine::RunFrame();
    // The list was not emptied since Awake, so this is the whole history: enabling leads to
    // OnEnable, then the next frame brings Start and the updates.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(SceneTest, FixedUpdateRunsOncePerPhysicsStep) {
    auto go = GameObject::Create("A");
    auto p = go->AddComponent<Probe>();
    Engine::RunFrame();  // t = 1/60: steps at 0, 1/240, 2/240, 3/240, 4/240
    // Steps at both ends count: 1/60 s is four steps of 1/240 s, plus the one at time zero.
    EXPECT_EQ(p->fixedUpdates, 5);
    for (int i = 0; i < 59; ++i) Engine::RunFrame();  // t = 1 s
    // Sixty frames in all make 1 s: 240 steps plus the one at zero. The last frame goes from step
    // 236 to step 240, so it runs four.
    EXPECT_EQ(p->fixedUpdates, 241);
    EXPECT_EQ(Engine::fixedStepsLastFrame(), 4);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
}

// Managers: the first copy becomes Instance, a second copy destroys its own object.
class Manager : public Component {
  public:
    // Static, so it outlasts any one test. Being a handle, it reads as empty once its object is
    // gone and lets a later manager take the place.
    static inline Handle<Manager> Instance;
    bool ranRestOfAwake = false;
    void Awake() override {
        // For a second copy this asks for the object's destruction but returns normally, so the
        // rest of Awake still runs on a component that is about to go.
        TakeSingleton(Instance, this);
        ranRestOfAwake = true;
    }
};

TEST_F(SceneTest, SecondManagerDestroysItsOwnObject) {
    auto first = GameObject::Create("First");
    auto m1 = first->AddComponent<Manager>();
    auto second = GameObject::Create("Second");
    auto m2 = second->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance, m1);
    EXPECT_TRUE(m2->ranRestOfAwake);
    // Nothing in the test asks for this: taking the singleton also marks the object to be kept
    // when scenes change.
    EXPECT_TRUE(first->keptAcrossLoads());
    Engine::RunFrame();
    EXPECT_FALSE(second);
    EXPECT_TRUE(first);
    EXPECT_EQ(Manager::Instance, m1);

    LoadScene([] { GameObject::Create("Scene object"); });
    EXPECT_TRUE(first) << "a manager survives a scene load";
    EXPECT_TRUE(GameObject::Find("Scene object"));
    // A null builder loads an empty scene: unkept objects go and nothing replaces them.
    LoadScene(nullptr);
    EXPECT_FALSE(GameObject::Find("Scene object"));
    DestroyImmediate(first);
    EXPECT_FALSE(Manager::Instance) << "the instance handle reads none once destroyed";
}

TEST_F(SceneTest, FindByNameAndPath) {
    auto canvas = GameObject::Create("Canvas");
    auto panel = GameObject::Create("Panel", canvas->transform());
    auto row = GameObject::Create("Row 1", panel->transform());
    // A bare name matches at any depth, while a name with slashes is walked from the top level. A
    // leading slash is accepted and makes no difference to where the walk starts.
    EXPECT_EQ(GameObject::Find("Row 1"), row);
    EXPECT_EQ(GameObject::Find("Canvas/Panel/Row 1"), row);
    EXPECT_EQ(GameObject::Find("/Canvas/Panel"), panel);
    // This path is relative to the transform it is called on, so it leaves out "Canvas".
    EXPECT_EQ(canvas->transform()->Find("Panel/Row 1"), row->transform());
    EXPECT_FALSE(GameObject::Find("Panel/Row 1")) << "a path starts at a top-level object";
    panel->SetActive(false);
    EXPECT_FALSE(GameObject::Find("Row 1")) << "Find sees active objects only";
    EXPECT_EQ(canvas->transform()->Find("Panel/Row 1"), row->transform()) << "Transform.Find sees all";
    EXPECT_EQ(canvas->transform()->Find("Nothing"), nullptr);
}

TEST_F(SceneTest, SiblingOrderAndReparenting) {
    auto root = GameObject::Create("R");
    auto a = GameObject::Create("a", root->transform());
    auto b = GameObject::Create("b", root->transform());
    auto c = GameObject::Create("c", root->transform());
    // The order becomes c, a, b, which puts a at index 1 and leaves index 3 just past the end.
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), c->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    EXPECT_THROW(root->transform()->GetChild(3), std::out_of_range);
    // A null parent makes b a top-level object, placed after the existing roots.
    b->transform()->SetParent(nullptr);
    EXPECT_EQ(root->transform()->childCount(), 2);
    EXPECT_EQ(RootObjects().back(), b);
    // A parent cannot move under its own child.
    root->transform()->SetParent(a->transform());
    // The refused move is silently ignored: it does not throw, and the root stays at the top
    // level.
    EXPECT_EQ(root->transform()->parent(), nullptr);
}

TEST_F(SceneTest, ManyChildrenMoveTogetherInOrderAndTakeTheirNewParentsActivation) {
    auto from = GameObject::Create("From");
    auto shelf = GameObject::Create("Shelf");
    shelf->SetActive(false);
    std::vector<Handle<GameObject>> kids;
    for (const char* name : {"A", "B", "C", "D"}) {
        kids.push_back(GameObject::Create(name, from->transform()));
        kids.back()->AddComponent<Probe>();
    }
    calls.clear();
    // Objects arrive in the order of the list, not in their old sibling order, so D comes before
    // B. The shelf is inactive, so the probes that move are disabled in that same order.
    Transform::SetParentOfAll({kids[3]->transform(), kids[1]->transform(), kids[1]->transform()}, shelf->transform());
    EXPECT_EQ(calls, (std::vector<std::string>{"D.OnDisable", "B.OnDisable"}));
    ASSERT_EQ(from->transform()->childCount(), 2);
    EXPECT_EQ(from->transform()->GetChild(0)->gameObject()->name, "A");
    EXPECT_EQ(from->transform()->GetChild(1)->gameObject()->name, "C");
    ASSERT_EQ(shelf->transform()->childCount(), 2) << "a repeated object moves once";
    EXPECT_EQ(shelf->transform()->GetChild(0)->gameObject()->name, "D");
    EXPECT_EQ(shelf->transform()->GetChild(1)->gameObject()->name, "B");

    calls.clear();
    // Both entries would form a loop: B under itself, and the shelf under its own child B. Neither
    // moves, and no callback is recorded.
    Transform::SetParentOfAll({kids[1]->transform(), shelf->transform()}, kids[1]->transform());
    EXPECT_EQ(kids[1]->transform()->parent(), shelf->transform()) << "an object never goes under itself";
    Transform::SetParentOfAll({kids[1]->transform()}, from->transform());
    EXPECT_EQ(calls, (std::vector<std::string>{"B.OnEnable"}));
    // B returns at the end, after A and C, and not to its old place between them.
    EXPECT_EQ(from->transform()->GetChild(2)->gameObject()->name, "B");
}

// Components whose class runs no frame call, and one that runs Update through its base class.
class Quiet : public Component {};
// Declares nothing itself, so a check that looked at the class's own members alone would miss the
// callbacks it inherits.
class UpdatesThroughItsBase : public Probe {};

TEST_F(SceneTest, TheFramePassesSkipOnlyComponentsWithoutFrameCalls) {
    auto go = GameObject::Create("A");
    go->AddComponent<Quiet>();
    go->AddComponent<UpdatesThroughItsBase>();
    calls.clear();
    Engine::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Start", "A.Update", "A.LateUpdate"}));
    EXPECT_EQ(FrameCallsOf<Quiet>(), 0);
    // The mask covers the calls made by the frame passes. Awake, OnEnable and the two teardown
    // callbacks are overridden too but have no bit in it.
    EXPECT_EQ(FrameCallsOf<UpdatesThroughItsBase>(), kFrameStart | kFrameUpdate | kFrameFixedUpdate | kFrameLateUpdate);
}

TEST_F(SceneTest, WorldPlacementFollowsTheParentChain) {
    auto p = GameObject::Create("P");
    p->transform()->localPosition = {10, 0, 0};
    p->transform()->localScale = {2, 2, 2};
    p->transform()->localRotation = Quaternion::Euler(0, 0, 90);
    auto c = GameObject::Create("C", p->transform());
    c->transform()->localPosition = {1, 0, 0};
    // The parent's scale, rotation and position apply in that order: (1, 0, 0) doubles to (2, 0,
    // 0), turns 90 degrees about z to (0, 2, 0), and shifts to (10, 2, 0).
    Vector3 w = c->transform()->position();
    EXPECT_NEAR(w.x, 10, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    Vector3 back = p->transform()->InverseTransformPoint(w);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 0, 1e-5);
    // Reparenting keeps the world position unless told not to.
    c->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(c->transform()->localPosition.y, 2, 1e-5);
    // With no parent left to supply the scale of 2, the child's own scale has to take it over for
    // its world size to stay the same.
    EXPECT_NEAR(c->transform()->lossyScale().x, 2, 1e-5);
    // With false the local numbers stay at (10, 2, 0) and the world position jumps, here to (6,
    // 20, 0).
    c->transform()->SetParent(p->transform(), false);
    EXPECT_NEAR(c->transform()->localPosition.y, 2, 1e-5);
}

// A template wires its parts in the builder; Awake sees them already set.
class Window : public Component {
  public:
    Handle<GameObject> okButton;
    bool sawButtonInAwake = false;
    void Awake() override { sawButtonInAwake = static_cast<bool>(okButton); }
};

TEST_F(SceneTest, InstantiateBuildsTemplatesBeforeAwake) {
    RegisterTemplate("UI/Test Window", [] {
        auto root = GameObject::Create("Test Window");
        // The button is assigned after this call returns. Awake must therefore wait for the
        // builder to finish, or it would find the handle empty.
        auto w = root->AddComponent<Window>();
        w->okButton = GameObject::Create("OK", root->transform());
        return root;
    });
    auto canvas = GameObject::Create("Canvas");
    auto win = Instantiate("UI/Test Window", canvas->transform());
    EXPECT_EQ(win->transform()->parent(), canvas->transform());
    EXPECT_TRUE(win->GetComponent<Window>()->sawButtonInAwake);
    EXPECT_EQ(canvas->GetComponentInChildren<Window>(), win->GetComponent<Window>());
}

TEST_F(SceneTest, ASceneBuildHoldsBackAwakeUntilItEnds) {
    Handle<GameObject> late;
    {
        // Holds callbacks back for as long as it is in scope; the closing brace releases them, in
        // creation order.
        SceneBuild build;
        auto a = GameObject::Create("A");
        a->AddComponent<Probe>();
        late = GameObject::Create("Late");
        late->SetActive(false);
        late->AddComponent<Probe>();
        late->SetActive(true);  // activated inside the build: still waits
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "Late.Awake", "Late.OnEnable"}));
}

TEST_F(SceneTest, InstantiateOfAnUnknownPathNamesThePath) {
    try {
        Instantiate("UI/No Such Window");
        FAIL() << "expected TemplateNotFound";
    } catch (const TemplateNotFound& e) {
        EXPECT_NE(std::string(e.what()).find("UI/No Such Window"), std::string::npos);
    }
    // The fallback is asked for paths that have no registered template. An empty handle means it
    // has none either, and Instantiate then throws.
    SetTemplateFallback([](const std::string& path) -> Handle<GameObject> {
        return path == "UI/From Data" ? GameObject::Create("From Data") : Handle<GameObject>{};
    });
    EXPECT_TRUE(Instantiate("UI/From Data"));
    EXPECT_THROW(Instantiate("UI/Still Missing"), TemplateNotFound);
    // Cleared by hand so that it cannot answer for unknown paths in later tests.
    SetTemplateFallback(nullptr);
}

// Self-destruction inside a callback must not free memory still in use.
class SelfDestroyer : public Component {
  public:
    int updates = 0;
    void Update() override {
        // The component's own object is destroyed while its Update is still on the stack, so the
        // write after it needs the memory to outlive the call.
        DestroyImmediate(gameObject());
        ++updates;  // still valid memory until the frame ends
    }
};

TEST_F(SceneTest, DestroyImmediateOfItselfDuringUpdateIsSafe) {
    auto go = GameObject::Create("S");
    auto s = go->AddComponent<SelfDestroyer>();
    auto other = GameObject::Create("O");
    auto probe = other->AddComponent<Probe>();
    Engine::RunFrame();
    EXPECT_FALSE(s);
    EXPECT_TRUE(probe);
    // A further frame checks that the passes still run once the destroyed component has been
    // removed.
    Engine::RunFrame();
}

class Thrower : public Component {
  public:
    void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(SceneTest, AThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    // Must exist before the frame runs, so that the message logged during it is caught.
    LogCapture log;
    GameObject::Create("T")->AddComponent<Thrower>();
    GameObject::Create("A")->AddComponent<Probe>();
    Engine::RunFrame();
    EXPECT_TRUE(log.Contains("Update failed on \"T\": boom"));
    // The thrower was created first, so this entry shows that its exception did not keep the other
    // object from its update.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "A.Update"), calls.end());
}

TEST_F(SceneTest, ComponentsAddedDuringAFrameStartNextFrame) {
    class Spawner : public Component {
      public:
        bool done = false;
        void Update() override {
            // Without this guard the second frame would spawn another object, and its Awake and
            // OnEnable would appear in the last comparison.
            if (done) return;
            done = true;
            GameObject::Create("New")->AddComponent<Probe>();
        }
    };
    GameObject::Create("Spawner")->AddComponent<Spawner>();
    Engine::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"New.Awake", "New.OnEnable"}));
    calls.clear();
    Engine::RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"New.Start", "New.Update", "New.LateUpdate"}));
}

// Starts and fixed updates visit only the components waiting to start and those with a fixed
// update: each still starts once, in creation order, when it is first active and enabled, and one
// that goes first never starts nor updates.
TEST_F(SceneTest, StartsComeOnceInCreationOrderAndFixedUpdatesOnlyToTheStarted) {
    auto a = GameObject::Create("A")->AddComponent<Probe>();
    auto sleeper = GameObject::Create("Sleeper");
    sleeper->SetActive(false);
    auto s = sleeper->AddComponent<Probe>();
    auto gone = GameObject::Create("Gone")->AddComponent<Probe>();
    auto b = GameObject::Create("B")->AddComponent<Probe>();
    // Destroyed before any frame has run, while it is still waiting for its Start.
    DestroyImmediate(gone->gameObject());
    calls.clear();
    Engine::RunFrame();
    // Reads the list by reference at each call, so it reports the starts since the last clearing
    // and leaves out other callbacks, such as the sleeper's Awake.
    auto starts = [&] {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.ends_with(".Start")) out.push_back(c);
        return out;
    };
    EXPECT_EQ(starts(), (std::vector<std::string>{"A.Start", "B.Start"}));
    EXPECT_GT(a->fixedUpdates, 0) << "the fixed steps after its start";
    EXPECT_EQ(s->fixedUpdates, 0);
    calls.clear();
    Engine::RunFrame();
    EXPECT_TRUE(starts().empty()) << "a component starts once";
    sleeper->SetActive(true);
    const int before = a->fixedUpdates;
    Engine::RunFrame();
    EXPECT_EQ(starts(), (std::vector<std::string>{"Sleeper.Start"})) << "the inactive one starts when it wakes";
    // Its count was zero before this frame, so it got every step of the frame in which it started:
    // Start comes ahead of the fixed steps.
    EXPECT_EQ(s->fixedUpdates, Engine::fixedStepsLastFrame());
    EXPECT_EQ(a->fixedUpdates - before, Engine::fixedStepsLastFrame()) << "one fixed update a step";
}

}  // namespace
