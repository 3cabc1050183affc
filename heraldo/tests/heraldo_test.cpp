// The notification service's local delivery, reached as a host reaches it:
// through the interface manager, which loads heraldo for id 138.
#include "interfaces/heraldo.h"
#include "kernova/inter_man.h"
#include "kernova/module_cache.h"
#include "platform/folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Stands for a window of the desktop programs.
class QWidget {
public:
    // Only `name` is read, by windowDelivery, to log which window got a message.
    explicit QWidget(const char* n) : name(n) {}
    const char* name;
};

namespace {

// Every delivery appends one text entry here, and tests compare the whole vector to an expected
// order. SetUp clears it before each test.
std::vector<std::string> gLog;

// Formats one delivery as "who:event,a1,a2". For example, entry("A", 40, 1, 2) gives "A:40,1,2".
std::string entry(const char* who, int eventId, std::intptr_t a1, std::intptr_t a2)
{
    return std::string(who) + ":" + std::to_string(eventId) + "," + std::to_string(a1) + "," + std::to_string(a2);
}
void cbA(int e, std::intptr_t a1, std::intptr_t a2) { gLog.push_back(entry("A", e, a1, a2)); }
void cbB(int e, std::intptr_t a1, std::intptr_t a2) { gLog.push_back(entry("B", e, a1, a2)); }
void cbC(int e, std::intptr_t a1, std::intptr_t a2) { gLog.push_back(entry("C", e, a1, a2)); }
void cbAll(int e, std::intptr_t a1, std::intptr_t a2) { gLog.push_back(entry("all", e, a1, a2)); }

// Installed through setWindowDelivery. It logs "post" when `post` is nonzero and "send" otherwise,
// followed by the window's name, the message and both arguments, and it always returns 0.
long windowDelivery(QWidget* window, int message, std::intptr_t a1, std::intptr_t a2, int post)
{
    gLog.push_back(std::string(post ? "post" : "send") + "@" + window->name + ":" + std::to_string(message) + "," + std::to_string(a1) + "," + std::to_string(a2));
    return 0;
}

// Each sink logs under its own name, so a test can see which sink was skipped as the sender.
struct Sink : NotifySink {
    explicit Sink(const char* n) : name(n) {}
    void onNotify(int e, std::intptr_t a1, std::intptr_t a2) override { gLog.push_back(entry(name, e, a1, a2)); }
    const char* name;
};

// eventArgument returns 77, which is the value local subscribers receive as their first argument
// in the fireData test. The payload serializes to zero bytes.
struct Payload : NotifyData {
    std::intptr_t eventArgument() const override { return 77; }
    std::size_t serializedSize() const override { return 0; }
    void serialize(void*) const override {}
};

class HeraldoTest : public testing::Test {
protected:
    // Runs once for the whole suite. It sets the program folder before creating the manager that
    // maps the factory's interface id to heraldo.dll, then asks the manager for that interface. If
    // loading fails, factory_ stays null and SetUp's assertion fails in every test.
    static void SetUpTestSuite()
    {
        platform::setProgramFolder(SITAVO_BIN_DIR);
        manager_ = new CInterMan(&root_, cache_, {{HeraldoFactory::kInterfaceId, "heraldo.dll"}});
        root_.SetManager(manager_);
        factory_ = static_cast<HeraldoFactory*>(manager_->GetInterface(HeraldoFactory::kInterfaceId));
    }
    void SetUp() override
    {
        ASSERT_NE(factory_, nullptr);
        gLog.clear();
        notifier_ = factory_->create();
        ASSERT_NE(notifier_, nullptr);
    }
    // destroy must return 0 here, so a test may destroy only notifiers it created itself, never
    // notifier_.
    void TearDown() override { EXPECT_EQ(factory_->destroy(notifier_), 0); }

    // The cache, root object, manager and factory are static and shared by all tests, so the
    // module is loaded once per run. notifier_ is created fresh for each test.
    static kernova::ModuleCache cache_;
    static CLocalUnk root_;
    static CInterMan* manager_;
    static HeraldoFactory* factory_;
    Heraldo* notifier_ = nullptr;
};
kernova::ModuleCache HeraldoTest::cache_;
CLocalUnk HeraldoTest::root_;
CInterMan* HeraldoTest::manager_ = nullptr;
HeraldoFactory* HeraldoTest::factory_ = nullptr;

TEST_F(HeraldoTest, EventNumbersStartAt18AndAreSharedByTheProcess)
{
    // Event numbers come from a single process-wide counter: 18 here, 19 from a different
    // notifier, then 20 from the first again.
    EXPECT_EQ(notifier_->newEventNumber(), 18);
    Heraldo* other = factory_->create();
    EXPECT_EQ(other->newEventNumber(), 19);
    EXPECT_EQ(notifier_->newEventNumber(), 20);
    EXPECT_EQ(factory_->destroy(other), 0);
    // The second destroy of the same notifier returns -1.
    EXPECT_EQ(factory_->destroy(other), -1);
}

TEST_F(HeraldoTest, DeliveryFollowsPriorityAcrossEventAndAllEventsLists)
{
    // Traced order: A (priority 10), then the all-events subscriber (15), then C and B (both 20).
    // Lower priorities come first, and event-0 subscriptions are merged into the event's own list
    // by priority. C's subscription to 41 does not fire.
    notifier_->subscribeCallback(&cbB, 40, 20);
    notifier_->subscribeCallback(&cbAll, 0, 15);
    notifier_->subscribeCallback(&cbA, 40, 10);
    notifier_->subscribeCallback(&cbC, 41, 0); // another event
    notifier_->subscribeCallback(&cbC, 40, 20); // equal priority: the newer subscription goes first
    EXPECT_EQ(notifier_->fire(40, 1, 2, nullptr), 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A:40,1,2", "all:40,1,2", "C:40,1,2", "B:40,1,2"}));

    gLog.clear();
    // Event 42 has no subscribers of its own, so only the event-0 (all events) subscription fires.
    notifier_->fire(42, 5, 6, nullptr); // nobody but the all-events subscriber
    EXPECT_EQ(gLog, (std::vector<std::string>{"all:42,5,6"}));
}

TEST_F(HeraldoTest, UnsubscribingStopsDelivery)
{
    int hA = notifier_->subscribeCallback(&cbA, 50, 0);
    // subscribe with kNotifyCallback is the general form of subscribeCallback. Both return a
    // handle of 0 or more.
    int hB = notifier_->subscribe(kNotifyCallback, &cbB, 50, 1);
    ASSERT_GE(hA, 0);
    ASSERT_GE(hB, 0);
    // cbA also subscribes to all events, so firing 50 logs A twice.
    notifier_->subscribeCallback(&cbA, 0, 2);
    EXPECT_EQ(notifier_->unsubscribe(hB), 0);
    // A handle already removed, an unknown handle and -1 all give -1.
    EXPECT_EQ(notifier_->unsubscribe(hB), -1);
    EXPECT_EQ(notifier_->unsubscribe(999), -1);
    EXPECT_EQ(notifier_->unsubscribe(-1), -1);
    notifier_->fire(50, 0, 0, nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A:50,0,0", "A:50,0,0"}));

    gLog.clear();
    // Removes every subscription of this function, both to event 50 and to all events, so the
    // second call finds none.
    EXPECT_EQ(notifier_->unsubscribeCallback(&cbA), 0); // both of A's subscriptions
    EXPECT_EQ(notifier_->unsubscribeCallback(&cbA), -1);
    notifier_->fire(50, 0, 0, nullptr);
    EXPECT_TRUE(gLog.empty());
    // 9 is not a subscription kind that subscribe accepts, so it returns -1.
    EXPECT_EQ(notifier_->subscribe(9, &cbA, 50, 0), -1);
}

TEST_F(HeraldoTest, WindowSubscriptionsUseTheEventIdForMessageMinusOne)
{
    // setWindowDelivery returns the hook it replaces, and the test restores that hook at its end.
    NotifyWindowDelivery previous = factory_->setWindowDelivery(&windowDelivery);
    QWidget w1("w1"), w2("w2");
    // A message of -1 makes w1 receive the event id (60) as its message. w2 was given 1234 and
    // receives that instead.
    notifier_->subscribeWindow(&w1, kNotifySendWindow, 60, -1, 0);
    notifier_->subscribe(kNotifyPostWindow, &w2, 60, 1234, 1);
    notifier_->fire(60, 3, 4, nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"send@w1:60,3,4", "post@w2:1234,3,4"}));

    // The sending window does not receive its own event.
    gLog.clear();
    // Naming w1 as the sender leaves only w2's delivery.
    notifier_->fire(60, 3, 4, &w1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"post@w2:1234,3,4"}));
    EXPECT_EQ(notifier_->unsubscribeWindow(&w2), 0);
    EXPECT_EQ(notifier_->unsubscribeWindow(&w2), -1);
    factory_->setWindowDelivery(previous);
}

TEST_F(HeraldoTest, SenderSinkIsSkippedButCallbacksAlwaysReceive)
{
    Sink s1("s1"), s2("s2");
    notifier_->subscribeSink(&s1, 70, 0);
    notifier_->subscribe(kNotifySink, static_cast<NotifySink*>(&s2), 70, 1);
    notifier_->subscribeCallback(&cbA, 70, 2);
    // s1 is the sender and is skipped. s2 (priority 1) and the callback (priority 2) still
    // receive, in that order.
    notifier_->fire(70, 1, 0, static_cast<NotifySink*>(&s1));
    EXPECT_EQ(gLog, (std::vector<std::string>{"s2:70,1,0", "A:70,1,0"}));
    EXPECT_EQ(notifier_->unsubscribeSink(&s1), 0);
    EXPECT_EQ(notifier_->unsubscribeSink(&s1), -1);
}

TEST_F(HeraldoTest, EventsGoUpTheOwnerChainFirst)
{
    // Builds the chain notifier_ owns child, child owns grandchild. Firing on grandchild delivers
    // to the top owner first: A, then B, then C.
    Heraldo* child = factory_->createWithOwner(notifier_);
    Heraldo* grandchild = factory_->createWithParameters(child, 1, 2);
    notifier_->subscribeCallback(&cbA, 80, 0);
    child->subscribeCallback(&cbB, 80, 0);
    grandchild->subscribeCallback(&cbC, 80, 0);

    grandchild->fire(80, 9, 0, nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A:80,9,0", "B:80,9,0", "C:80,9,0"}));

    // The owner that is itself the sender is not told again.
    gLog.clear();
    // With notifier_ as the sender, child's owner is not delivered to, so only B is logged.
    child->fire(80, 9, 0, notifier_);
    EXPECT_EQ(gLog, (std::vector<std::string>{"B:80,9,0"}));

    // A destroyed owner is forgotten by the notifiers it owned.
    gLog.clear();
    // After child is destroyed, grandchild has no owner left, so only its own subscriber C
    // receives.
    EXPECT_EQ(factory_->destroy(child), 0);
    grandchild->fire(80, 9, 0, nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"C:80,9,0"}));
    EXPECT_EQ(factory_->destroy(grandchild), 0);
}

TEST_F(HeraldoTest, FireWithDataGivesLocalSubscribersThePayloadArgument)
{
    notifier_->subscribeCallback(&cbA, 90, 0);
    auto* payload = new Payload;
    // fireData passes the payload's eventArgument (77) as the first argument and 5 as the second.
    // The test made the payload with new and ends it with release().
    EXPECT_EQ(notifier_->fireData(90, payload, 5, nullptr), 0);
    EXPECT_EQ(gLog, (std::vector<std::string>{"A:90,77,5"}));
    EXPECT_STREQ(payload->className(), "NotifyData");
    payload->release();
    // A null payload is refused with -1.
    EXPECT_EQ(notifier_->fireData(90, nullptr, 5, nullptr), -1);
}

TEST_F(HeraldoTest, ServingTakesOnePortAtATime)
{
    // Before any serve, servingPort and stopServing both report -1. Ports below 0 or above 65535
    // are refused.
    EXPECT_EQ(notifier_->servingPort(), -1);
    EXPECT_EQ(notifier_->stopServing(), -1);
    EXPECT_EQ(notifier_->serve(-1), -1);
    EXPECT_EQ(notifier_->serve(65536), -1);

    // serve(0) takes a free port, which servingPort then reports. Serving the same port again
    // returns 0; any other port returns -1 while serving. The neighbour port is chosen so it never
    // becomes 65536.
    ASSERT_EQ(notifier_->serve(0), 0);
    const int port = notifier_->servingPort();
    EXPECT_GT(port, 0);
    EXPECT_EQ(notifier_->serve(port), 0); // already serving there
    EXPECT_EQ(notifier_->serve(port == 65535 ? port - 1 : port + 1), -1);

    // The port is taken: another notifier cannot serve on it.
    Heraldo* other = factory_->create();
    // A port held by one notifier cannot be served by another.
    EXPECT_EQ(other->serve(port), -1);
    EXPECT_EQ(other->servingPort(), -1);

    EXPECT_EQ(notifier_->stopServing(), 0);
    EXPECT_EQ(notifier_->servingPort(), -1);
    EXPECT_EQ(other->serve(port), 0); // free again
    EXPECT_EQ(factory_->destroy(other), 0); // destroying stops serving
    EXPECT_EQ(notifier_->serve(port), 0);

    // The factory does not return its own interface id from GetInterface, and Release returns 1.
    EXPECT_EQ(factory_->GetInterface(HeraldoFactory::kInterfaceId), nullptr);
    EXPECT_EQ(factory_->Release(), 1);
}

TEST_F(HeraldoTest, NotifierForwardsInterfaceRequestsToTheHostManager)
{
    // A notifier's GetInterface is forwarded to the host manager, which returns the loaded
    // factory.
    EXPECT_EQ(notifier_->GetInterface(HeraldoFactory::kInterfaceId), factory_);
    EXPECT_EQ(notifier_->Release(), 1);
}

} // namespace
