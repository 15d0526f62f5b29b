#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/LibDeskMonitor/DataPipeline.h"

namespace {

// Records what it receives, tagged with its name, into a shared log.
class LoggingSink : public CDataSink {
public:
    LoggingSink(std::string name, std::vector<std::string>& log)
        : m_name(std::move(name)), m_log(log) {}
    void XferData(const void* data, int length) override {
        m_log.push_back(m_name + ":" + std::string(static_cast<const char*>(data), length));
    }
    void Flush() override { m_log.push_back(m_name + ":flush"); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// Pushes a record of its own into the same source the first time it is called.
class ReentrantSink : public CDataSink {
public:
    explicit ReentrantSink(CDataSource& source) : m_source(source) {}
    void XferData(const void*, int) override {
        if (m_pushed) return;
        m_pushed = true;
        m_source.PushXferData("inner", 5);
    }
    void Flush() override {}

private:
    CDataSource& m_source;
    bool m_pushed = false;
};

TEST(DataPipeline, SinksGetEachRecordOnceInRegistrationOrder) {
    std::vector<std::string> log;
    LoggingSink a("a", log), b("b", log);
    CDataSource source;
    ASSERT_EQ(source.Create(), 1);
    source.PushXferData("x", 1);  // no sinks yet: nothing happens
    EXPECT_EQ(source.RegisterDataSink(&b), 1);
    EXPECT_EQ(source.RegisterDataSink(&a), 1);
    EXPECT_EQ(source.RegisterDataSink(&b), 0);
    EXPECT_EQ(source.RegisterDataSink(nullptr), 0);
    source.PushXferData("rec", 3);
    source.PushFlush();
    EXPECT_EQ(log, (std::vector<std::string>{"b:rec", "a:rec", "b:flush", "a:flush"}));
    source.Destroy();
    source.PushXferData("gone", 4);
    EXPECT_EQ(log.size(), 4u);
}

// A sink that pushes again from inside XferData must not change what later sinks receive.
TEST(DataPipeline, NestedPushLeavesLaterSinksTheirOwnRecord) {
    std::vector<std::string> log;
    CDataSource source;
    source.Create();
    LoggingSink first("first", log), last("last", log);
    ReentrantSink reentrant(source);
    source.RegisterDataSink(&first);
    source.RegisterDataSink(&reentrant);
    source.RegisterDataSink(&last);
    source.PushXferData("outer", 5);
    EXPECT_EQ(log,
              (std::vector<std::string>{"first:outer", "first:inner", "last:inner", "last:outer"}));
}

}  // namespace
