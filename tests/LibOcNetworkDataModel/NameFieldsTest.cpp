// Every 32-unit field that carries a student's or a peer's name is read whole: what lies past
// 32 UTF-8 bytes still shows, so two names the wire carries apart never read alike, and one
// student's name reads the same from every record it comes in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Library/LibOcNetworkDataModel/FileTransferParams.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Library/LibOcNetworkDataModel/StudentCommandParams.h"
#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "tests/LibOcNetworkDataModel/ParamTestSupport.h"
#include "tests/LibOcNetworkDataModel/RecordBuilder.h"

namespace {

struct SentName {
    const char* label;
    std::u16string sent;
    std::string shown;
};

const std::string kThirtyOneM(31, 'M');

const SentName kNames[] = {
    {"31 letters", Repeat(u'M', 31), kThirtyOneM},
    {"the same and a mark in the last unit", Repeat(u'M', 31) + u"\u202E",
     kThirtyOneM + "\u27E6U+202E\u27E7"},
    {"eleven CJK characters", u"张张张张张张张张张张一", "张张张张张张张张张张一"},
    {"eleven differing only in the last", u"张张张张张张张张张张二", "张张张张张张张张张张二"},
    {"32 CJK characters", Repeat(u'中', 32),
     "中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中"},
    {"31 accented characters", u"Zoë-Éléonore Françoise Ångström",
     "Zoë-Éléonore Françoise Ångström"},
    {"a pair in the last two units", Repeat(u'a', 30) + u"\U0001F600",
     std::string(30, 'a') + "\U0001F600"},
};

// Where a class's record carries a name, and how the class shows it.
struct NameField {
    const char* className;
    size_t recordSize;
    size_t offset;
    std::function<std::string(EventDataClass*)> name;
};

const std::vector<NameField>& Fields() {
    static const std::vector<NameField> fields = {
        {"MemberInfo", 458, 36, SUMMARY(MemberInfo, p->loginName())},
        {"MemberInfo", 458, 100, SUMMARY(MemberInfo, p->computerName())},
        {"MemberInfo", 458, 164, SUMMARY(MemberInfo, p->userName())},
        {"MemberInfo", 458, 228, SUMMARY(MemberInfo, p->defaultName())},
        {"MemberInfo", 458, 298, SUMMARY(MemberInfo, p->groupName())},
        {"StudentMessageParam", 960, 0, SUMMARY(StudentMessageParam, p->studentName())},
        {"FileCollectRequest", 622, 32, SUMMARY(FileCollectRequest, p->strStudentName())},
        {"FileCollectComplete", 78, 8, SUMMARY(FileCollectComplete, p->strStudentName())},
        {"FileCollectToast", 64, 0, SUMMARY(FileCollectToast, p->strToast())},
        {"FilecastToast", 68, 4, SUMMARY(FilecastToast, p->name())},
        {"FileRecvSender", 64, 0, SUMMARY(FileRecvSender, p->strSenderName())},
        {"BroadcastPassiveParams", 68, 4, SUMMARY(BroadcastPassiveParams, p->name())},
        {"BroadcastParams", 164, 100, SUMMARY(BroadcastParams, p->name())},
        {"TeacherChannel", 76, 12, SUMMARY(TeacherChannel, p->name())},
        {"MonitorParam", 68, 4, SUMMARY(MonitorParam, p->monitorName())},
        {"NameChanged", 64, 0, SUMMARY(NameChanged, p->studentNewName())},
        {"NameRequestRet", 68, 4, SUMMARY(NameRequestRet, p->resetName())},
    };
    return fields;
}

TEST(NameFields, EveryNameFieldShowsTheWholeNameItCarries) {
    for (const NameField& field : Fields()) {
        for (const SentName& name : kNames) {
            SCOPED_TRACE(std::string(field.className) + " at " + std::to_string(field.offset) +
                         ": " + name.label);
            const std::vector<uint8_t> record =
                RecordBuilder(field.recordSize).text16(field.offset, name.sent);
            fnd::Ref<EventDataClass> object = BuildParam(field.className, record, record.size());
            ASSERT_TRUE(object);
            EXPECT_EQ(field.name(object.get()), name.shown);
        }
    }
}

// A roll-call answer's three texts come through the set-name record's pointer.
TEST(NameFields, ARollCallAnswerShowsItsWholeTexts) {
    const std::vector<uint8_t> member = RecordBuilder(458);
    for (const SentName& name : kNames) {
        SCOPED_TRACE(name.label);
        const std::vector<uint8_t> setName =
            RecordBuilder(193).text16(0, name.sent).text16(64, name.sent).text16(128, name.sent);
        const auto raw = RegisterInfo::EventBytes(setName.data(), member.data());
        auto object =
            BuildParam("RegisterInfo", std::vector<uint8_t>(raw.begin(), raw.end()), raw.size());
        auto* answer = dynamic_cast<RegisterInfo*>(object.get());
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(Join(answer->userName(), answer->className(), answer->studentId()),
                  Join(name.shown, name.shown, name.shown));
    }
}

}  // namespace
