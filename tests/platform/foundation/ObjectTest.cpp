// Object model: lifetimes of strong and weak references, the autorelease pool and the class
// registry.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/testing/MainLoopTest.h"

namespace {

struct Counted : NSObject {
    static inline std::atomic<int> alive{0};
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

struct Listener {
    virtual ~Listener() = default;
    virtual int heard() { return 0; }
};

struct Implementer : Counted, Listener {
    int heard() override { return 7; }
};

struct DerivedThing : Counted {};

// Makes a Ref to itself while dying, which must not free it a second time.
struct SelfReferencingOnDeath : NSObject {
    ~SelfReferencingOnDeath() override { fnd::Ref<NSObject> again(this); }
};

class ObjectTest : public fnd::test::MainLoopTest {};

TEST_F(ObjectTest, LastStrongReferenceFreesAndWeakZeroes) {
    fnd::Weak<Counted> weak;
    {
        auto a = fnd::make<Counted>();
        fnd::Ref<NSObject> b = a;
        weak = fnd::Weak<Counted>(a);
        EXPECT_EQ(a->retainCount(), 2);
        EXPECT_EQ(weak.lock().get(), a.get());
        a.reset();
        EXPECT_EQ(Counted::alive, 1);
    }
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(weak.lock());
}

TEST_F(ObjectTest, RefMadeInsideDestructorDoesNotFreeTwice) {
    { auto o = fnd::make<SelfReferencingOnDeath>(); }
    SUCCEED();  // the address sanitizer reports a double free here if the guard is missing
}

TEST_F(ObjectTest, WeakLockRacesWithLastReleaseSafely) {
    for (int round = 0; round < 200; ++round) {
        auto obj = fnd::make<Counted>();
        fnd::Weak<Counted> weak(obj);
        std::atomic<bool> go{false};
        std::thread locker([&] {
            while (!go.load()) {
            }
            for (int i = 0; i < 50; ++i) {
                if (auto r = weak.lock()) {
                    EXPECT_GE(r->retainCount(), 1);
                }
            }
        });
        go = true;
        obj.reset();
        locker.join();
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(ObjectTest, WeakProtocolClearsWhenImplementerDies) {
    fnd::WeakProtocol<Listener> delegate;
    {
        auto impl = fnd::make<Implementer>();
        delegate = fnd::WeakProtocol<Listener>(impl.get());
        ASSERT_TRUE(delegate);
        EXPECT_EQ(delegate->heard(), 7);
        EXPECT_TRUE(delegate == impl.get());
    }
    EXPECT_FALSE(delegate);
    EXPECT_EQ(delegate.get(), nullptr);
}

TEST_F(ObjectTest, AutoreleasedObjectLivesUntilTheTurnEnds) {
    fnd::Weak<Counted> weak;
    DispatchQueue::main().async([&] {
        auto o = fnd::make<Counted>();
        weak = fnd::Weak<Counted>(o);
        fnd::AutoreleasePool::add(o);
        o.reset();
        EXPECT_FALSE(weak.expired());  // still held by the pool inside the turn
    });
    runUntilIdle();
    EXPECT_TRUE(weak.expired());
}

TEST_F(ObjectTest, RegistryMakesObjectsByNameAndAnswersKinds) {
    const NSClass* base = fnd::registerClass<Counted>("Counted");
    const NSClass* derived = fnd::registerClass<DerivedThing>("DerivedThing");
    EXPECT_EQ(NSClassFromString("DerivedThing"), derived);
    EXPECT_EQ(NSClassFromString("NoSuchClass"), nullptr);
    EXPECT_EQ(NSStringFromClass(derived), "DerivedThing");
    EXPECT_EQ(fnd::registerClass<DerivedThing>("DerivedThing"), derived);  // idempotent

    fnd::Ref<NSObject> made = derived->alloc();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->className(), "DerivedThing");
    EXPECT_TRUE(fnd::cast<DerivedThing>(made));
    EXPECT_TRUE(made->isKindOfClass<Counted>());
    EXPECT_TRUE(derived->isSubclassOfClass(base));
    EXPECT_FALSE(base->isSubclassOfClass(derived));

    // An unregistered type still names itself.
    EXPECT_NE(fnd::make<Implementer>()->className().find("Implementer"), std::string::npos);
}

TEST_F(ObjectTest, RegistryLookupsWhileAnotherThreadRegisters) {
    std::thread registrar([] {
        fnd::registerClass<Counted>("Counted");
        fnd::registerClass<Implementer>("Implementer");
    });
    for (int i = 0; i < 1000; ++i) {
        const NSClass* c = NSClassFromString("Implementer");
        if (c) {
            EXPECT_EQ(c->name(), "Implementer");
        }
    }
    registrar.join();
    EXPECT_NE(NSClassFromString("Implementer"), nullptr);
}

}  // namespace
