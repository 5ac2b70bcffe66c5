#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "RuntimeTestUtil.h"
#include "platform/Log.h"
#include "runtime/Scene.h"
#include "runtime/SceneManager.h"

namespace plimsy {
namespace {

using testing::Recorder;
using Log_ = std::vector<std::string>;

TEST(Lifecycle, CallsRunInOrderAcrossFramesAndDestroyWaitsForTheFrameEnd) {
    Log_ log;
    HeadlessApp app;
    GameObject* object = app.Rt().CreateObject("A");
    auto* rec = object->AddComponent<Recorder>(&log, "a");
    EXPECT_EQ(log, (Log_{"a.Awake", "a.OnEnable"}));

    app.Frames(2);
    object->SetActive(false);
    object->SetActive(true);
    app.Frame();
    EXPECT_EQ(log, (Log_{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update", "a.OnDisable", "a.OnEnable",
                         "a.Update"}));

    Handle<GameObject> handle = object;
    Handle<Recorder> recHandle = rec;
    log.clear();
    app.Rt().Destroy(object);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(handle);  // still there until the frame ends
    app.Frame();
    EXPECT_EQ(log, (Log_{"a.OnDisable", "a.OnDestroy"}));  // no Update once destroyed
    EXPECT_FALSE(handle);
    EXPECT_TRUE(handle.Expired());
    EXPECT_FALSE(recHandle);
}

TEST(Lifecycle, DestroyingAParentDestroysChildrenFirst) {
    Log_ log;
    HeadlessApp app;
    GameObject* parent = app.Rt().CreateObject("Parent");
    parent->AddComponent<Recorder>(&log, "p");
    GameObject* child = app.Rt().CreateObject("Child", parent);
    child->AddComponent<Recorder>(&log, "c");
    Handle<GameObject> childHandle = child;
    app.Frame();
    log.clear();
    app.Rt().Destroy(parent);
    app.Frame();
    EXPECT_EQ(log, (Log_{"c.OnDisable", "p.OnDisable", "c.OnDestroy", "p.OnDestroy"}));
    EXPECT_FALSE(childHandle);
}

class NeedsField : public Component {
public:
    int field = 0;
    int seenInAwake = -1;
    void Awake() override { seenInAwake = field; }
};

TEST(Lifecycle, TemplateObjectsWakeOnlyAfterTheWholeBuild) {
    Log_ log;
    HeadlessApp app;
    NeedsField* needs = nullptr;
    const Template tmpl{"Popup", [&](GameObject& root) {
                            root.AddComponent<Recorder>(&log, "root");
                            GameObject* child = root.GetRuntime().CreateObject("Body", &root);
                            child->AddComponent<Recorder>(&log, "body");
                            needs = child->AddComponent<NeedsField>();
                            needs->field = 7;  // set after AddComponent, before any Awake
                            EXPECT_TRUE(log.empty());
                        }};
    GameObject* popup = app.Rt().Instantiate(tmpl);
    EXPECT_EQ(popup->Name(), "Popup");
    EXPECT_EQ(needs->seenInAwake, 7);
    EXPECT_EQ(log, (Log_{"root.Awake", "body.Awake", "root.OnEnable", "body.OnEnable"}));
}

class Spawner : public Component {
public:
    Log_* log = nullptr;
    void Update() override {
        if (!spawned_) Owner().AddComponent<Recorder>(log, "late");
        spawned_ = true;
    }

private:
    bool spawned_ = false;
};

TEST(Lifecycle, AComponentAddedDuringUpdateStartsNextFrameBeforeItsFirstUpdate) {
    Log_ log;
    HeadlessApp app;
    app.Rt().CreateObject("S")->AddComponent<Spawner>()->log = &log;
    app.Frame();
    EXPECT_EQ(log, (Log_{"late.Awake", "late.OnEnable"}));
    app.Frame();
    EXPECT_EQ(log, (Log_{"late.Awake", "late.OnEnable", "late.Start", "late.Update"}));
}

TEST(Lifecycle, InactiveObjectsWakeWhenFirstActivated) {
    Log_ log;
    HeadlessApp app;
    GameObject* parent = app.Rt().CreateObject("P");
    parent->SetActive(false);
    GameObject* child = app.Rt().CreateObject("C", parent);
    child->AddComponent<Recorder>(&log, "c");
    app.Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    app.Frame();
    EXPECT_EQ(log, (Log_{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));
}

TEST(Lifecycle, FindsObjectsByNameAndPathAcrossActiveObjectsOnly) {
    HeadlessApp app;
    Runtime& rt = app.Rt();
    GameObject* root = rt.CreateObject("Root");
    GameObject* child = rt.CreateObject("Child", root);
    GameObject* leaf = rt.CreateObject("Leaf", child);
    EXPECT_EQ(rt.Find("Leaf"), leaf);
    EXPECT_EQ(rt.Find("Root/Child/Leaf"), leaf);
    EXPECT_EQ(rt.Find("Child/Leaf"), nullptr);  // a path starts at a root
    EXPECT_EQ(root->FindChild("Child/Leaf"), leaf);
    child->SetActive(false);
    EXPECT_EQ(rt.Find("Leaf"), nullptr);
    EXPECT_EQ(rt.Scenes().ActiveScene().FindIncludingInactive("Leaf"), leaf);
}

class FailingUpdate : public Component {
    void Update() override { throw std::runtime_error("boom"); }
};

TEST(Lifecycle, AFailingComponentIsReportedAndOthersKeepRunning) {
    Log_ log;
    HeadlessApp app;
    LogCapture capture;
    app.Rt().CreateObject("Bad")->AddComponent<FailingUpdate>();
    auto* good = app.Rt().CreateObject("Good")->AddComponent<Recorder>(&log, "g");
    app.Frames(2);
    EXPECT_EQ(good->updates, 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Update of a component on 'Bad' failed: boom"));
}

class ReadsFlag : public Component {
public:
    std::atomic<int>* flag = nullptr;
    std::vector<int> seen;
    void Update() override { seen.push_back(flag->load()); }
};

TEST(Lifecycle, MainThreadQueueIsDrainedBeforeGameCode) {
    HeadlessApp app;
    std::atomic<int> flag{0};
    auto* reader = app.Rt().CreateObject("R")->AddComponent<ReadsFlag>();
    reader->flag = &flag;
    std::thread worker([&] {
        app.Rt().MainThread().Post([&] {
            flag = 1;
            // Posted while draining: waits for the next frame.
            app.Rt().MainThread().Post([&] { flag = 2; });
        });
    });
    worker.join();
    EXPECT_EQ(flag.load(), 0);  // nothing runs off the main thread
    app.Frames(2);
    EXPECT_EQ(reader->seen, (std::vector<int>{1, 2}));
}

// A worker that answers only once the frame has begun: without the wait the frame would drain
// an empty queue and the answer would land a frame (or, loaded, many frames) later.
TEST(Lifecycle, AHeadlessFrameWaitsForTheAnswersOwedToIt) {
    HeadlessApp app;
    std::atomic<int> flag{0};
    auto* reader = app.Rt().CreateObject("R")->AddComponent<ReadsFlag>();
    reader->flag = &flag;
    MainThreadQueue& queue = app.Rt().MainThread();
    std::atomic<bool> frameBegun{false};
    queue.Owe();
    std::thread worker([&] {
        while (!frameBegun.load()) std::this_thread::yield();
        queue.Post([&] { flag = 1; });
        queue.Settle();
    });
    frameBegun = true;
    app.Frame();
    worker.join();
    EXPECT_EQ(reader->seen, (std::vector<int>{1}));
    EXPECT_EQ(queue.Owed(), 0u);
}

TEST(Lifecycle, OwedAnswersAreCountedUntilSettled) {
    MainThreadQueue queue;
    EXPECT_TRUE(queue.WaitForOwed(std::chrono::milliseconds(0)));
    queue.Owe();
    queue.Owe();
    EXPECT_FALSE(queue.WaitForOwed(std::chrono::milliseconds(1)));
    queue.Settle();
    EXPECT_FALSE(queue.WaitForOwed(std::chrono::milliseconds(1)));
    queue.Settle();
    EXPECT_TRUE(queue.WaitForOwed(std::chrono::milliseconds(0)));
    // A settle nobody owed is a service's bookkeeping fault: reported, and the count stays at 0.
    LogCapture capture;
    queue.Settle();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "An answer was settled that nobody owed"));
    EXPECT_EQ(queue.Owed(), 0u);
}

}  // namespace
}  // namespace plimsy
