// Observable properties: old and new values, options, identity of an observation, safe
// changes during delivery, weak observers.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Foundation/KeyValueObserving.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

struct Member : NSObject {
    FND_PROPERTY(bool, bSelected, setBSelected, true)
    FND_PROPERTY(std::string, name, setName, "nobody")
public:
    void touchComputed() { didChangeValueForKey("computed", 1, 2); }
};

struct Watcher : NSObject {
    struct Seen {
        std::string key;
        fnd::Value oldV, newV;
        void* context;
    };
    std::vector<Seen> seen;
    std::function<void()> onChange;
    void observeValueForKeyPathOfObjectChangeContext(const std::string& key, NSObject*,
                                                     const NSKeyValueChange& change,
                                                     void* context) override {
        seen.push_back({key, change["old"], change[NSKeyValueChangeNewKey], context});
        if (onChange) onChange();
    }
};

class KeyValueObservingTest : public fnd::test::MainLoopTest {};

TEST_F(KeyValueObservingTest, ObserverSeesOldAndNewOnEverySet) {
    auto m = fnd::make<Member>();
    auto w = fnd::make<Watcher>();
    int ctx = 0;
    m->addObserverForKeyPathOptionsContext(
        w.get(), "bSelected", NSKeyValueObservingOptionNew | NSKeyValueObservingOptionOld, &ctx);
    m->setBSelected(false);
    m->setBSelected(false);  // unchanged still notifies
    ASSERT_EQ(w->seen.size(), 2u);
    EXPECT_EQ(w->seen[0].oldV, fnd::Value(true));
    EXPECT_EQ(w->seen[0].newV, fnd::Value(false));
    EXPECT_EQ(w->seen[1].oldV, fnd::Value(false));
    EXPECT_EQ(w->seen[0].context, &ctx);
    m->setName("Ann");
    EXPECT_EQ(w->seen.size(), 2u) << "other keys are not delivered";
}

TEST_F(KeyValueObservingTest, OptionsDecideWhatTheChangeCarries) {
    auto m = fnd::make<Member>();
    auto w = fnd::make<Watcher>();
    m->addObserverForKeyPathOptionsContext(
        w.get(), "name", NSKeyValueObservingOptionNew | NSKeyValueObservingOptionInitial, nullptr);
    ASSERT_EQ(w->seen.size(), 1u);
    EXPECT_EQ(w->seen[0].newV, fnd::Value("nobody")) << "Initial delivers the current value";
    m->setName("Bo");
    EXPECT_TRUE(w->seen[1].oldV.isNull()) << "Old not asked for";
    m->addObserverForKeyPathOptionsContext(w.get(), "computed", NSKeyValueObservingOptionOld,
                                           nullptr);
    m->touchComputed();
    EXPECT_EQ(w->seen.back().oldV, fnd::Value(1));
    EXPECT_TRUE(w->seen.back().newV.isNull());
}

TEST_F(KeyValueObservingTest, RemovalMatchesTheTripleAndUnknownRemovalWarns) {
    auto m = fnd::make<Member>();
    auto w = fnd::make<Watcher>();
    int a = 0, b = 0;
    m->addObserverForKeyPathOptionsContext(w.get(), "bSelected", NSKeyValueObservingOptionNew, &a);
    m->addObserverForKeyPathOptionsContext(w.get(), "bSelected", NSKeyValueObservingOptionNew, &b);
    m->removeObserverForKeyPathContext(w.get(), "bSelected", &a);
    m->setBSelected(false);
    ASSERT_EQ(w->seen.size(), 1u);
    EXPECT_EQ(w->seen[0].context, &b);
    m->removeObserverForKeyPath(w.get(), "bSelected");
    m->removeObserverForKeyPath(w.get(), "bSelected");
    expectDiag("kvo", "removing unknown observer of 'bSelected'");
    EXPECT_EQ(diagnostics().count(fnd::DiagLevel::Warning, "kvo"), 1u);
}

TEST_F(KeyValueObservingTest, RemovingInsideACallbackAndDeadObserversAreSafe) {
    auto m = fnd::make<Member>();
    auto first = fnd::make<Watcher>();
    auto second = fnd::make<Watcher>();
    first->onChange = [&] { m->removeObserverForKeyPath(second.get(), "bSelected"); };
    m->addObserverForKeyPathOptionsContext(first.get(), "bSelected", NSKeyValueObservingOptionNew,
                                           nullptr);
    m->addObserverForKeyPathOptionsContext(second.get(), "bSelected", NSKeyValueObservingOptionNew,
                                           nullptr);
    m->setBSelected(false);
    EXPECT_EQ(first->seen.size(), 1u);
    EXPECT_TRUE(second->seen.empty());
    first.reset();  // a dead observer drops out
    m->setBSelected(true);
    SUCCEED();
}

}  // namespace
