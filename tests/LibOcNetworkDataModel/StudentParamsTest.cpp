// Bytes to properties for the student side's classes, with each record one byte short and
// absent; the black-screen colours, the survey's choices and picture, and the answer-sheet
// identifier that must outlive the bytes it came from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Library/LibOcNetworkDataModel/StudentCommandParams.h"
#include "Library/LibOcNetworkDataModel/StudentFileParams.h"
#include "Platform/Foundation/Image.h"
#include "tests/LibOcNetworkDataModel/ParamTestSupport.h"
#include "tests/LibOcNetworkDataModel/RecordBuilder.h"

namespace {

std::vector<uint8_t> BroadcastBlock() {
    return RecordBuilder(164)
        .u32(0, 1)
        .u32(4, 0)
        .u32(8, 2)
        .u32(12, 0x0B0200E1)
        .u16(16, 5030)
        .u32(18, 0x0C0200E1)
        .u16(22, 5033)
        .u16(24, 2)
        .u32(26, 44100)
        .u16(30, 16)
        .u32(32, 1)
        .u32(36, 300)
        .u32(40, 65536)
        .u32(44, 0x0A00000A)
        .u32(48, 2)
        .i32(52, 8000)
        .i32(56, 1400)
        .i32(60, -1)
        .i32(64, 25)
        .i32(68, 80)
        .u32(72, 1)
        .u32(76, 0x0A00000B)
        .i32(80, 3)
        .i32(84, 20)
        .i32(88, 8)
        .i32(92, 1)
        .u32(96, 1080)
        .text16(100, u"Teacher");
}

std::vector<uint8_t> SurveyRecord(size_t size, uint16_t choices) {
    RecordBuilder survey(size);
    survey.u16(0, 2).u16(2, 10).text16(4, u"Best planet?").u16(2054, choices).u32(2056, 4);
    for (size_t slot = 0; slot < 8; ++slot) {
        survey.text16(2060 + slot * 1026, std::u16string(1, static_cast<char16_t>(u'A' + slot)));
    }
    return survey;
}

std::string Choices(const std::vector<std::string>& choices) {
    std::string all;
    for (const auto& c : choices) all += c;
    return all;
}

std::vector<ParamCase> StudentTable() {
    return {
        {"broadcast parameters", "BroadcastParams", BroadcastBlock(), 164,
         SUMMARY(BroadcastParams, p->fullScreen(), p->withAudio(), p->lockInputDevice(),
                 p->ipAddressScreen(), p->portScreen(), p->ipAddressAudio(), p->portAudio(),
                 p->channels(), p->samplesPerSec(), p->bitsPerSamples(), p->silenceCheck(),
                 p->silence(), p->recvBufferSize(), p->ipPassive(), p->compressWay(),
                 p->sendSpeedKbps(), p->packetSize(), p->repairMode(), p->frameLimite(),
                 p->captureQuality(), p->tcpComMode(), p->serverIp(), p->windowDurationSeconds(),
                 p->redundancyRate(), p->groupSize(), p->disMode(), p->resolution(), p->name()),
         "true|false|true|184680673|5030|201457889|5033|2|44100|16|true|300|65536|167772170|2|8000|"
         "1400|-1|"
         "25|80|true|167772171|3|20|8|1|1080|Teacher",
         "false|false|false|0|0|0|0|0|0|0|false|0|0|0|0|0|0|0|0|0|false|0|0|0|0|0|0|"},
        {"black screen", "BlackScreenParam",
         RecordBuilder(24 + 8)
             .u32(0, 1)
             .u32(4, 0)
             .i32(8, -30)
             .u32(12, 1)
             .u32(16, 0xFFFFFF)
             .u32(20, 0xFF8000)
             .text16(24, u"Eyes"),
         24,
         SUMMARY(BlackScreenParam, p->isBlockInputDevice(), p->isManualCancel(), p->cancelSeconds(),
                 p->isShowUserText(), p->textColor(), p->text(), p->isShow()),
         "true|false|-30|true|object|Eyes|true", "false|false|0|false|none|null|false"},
        {"black screen text without its zero unit", "BlackScreenParam",
         RecordBuilder(24 + 5).text16(24, u"Hi").u8(28, 'x'), 0,
         SUMMARY(BlackScreenParam, p->text()), "Hi", ""},
        {"survey question", "SurveyParams", SurveyRecord(10268, 3), 10268,
         SUMMARY(SurveyParams, p->wType(), p->wScore(), p->strName(), p->wChoiceCount(),
                 p->dwAnswer(), Choices(p->choiceArray()), p->image(), p->wholeRecord()),
         "2|10|Best planet?|3|4|ABC|none|true", "0|0||0|0||none|false"},
        {"survey with more choices than slots", "SurveyParams", SurveyRecord(10268, 40), 0,
         SUMMARY(SurveyParams, p->wChoiceCount(), Choices(p->choiceArray()), p->wholeRecord()),
         "40|ABCDEFGH|true", ""},
        {"full screen changed to 1",
         "BroadcastChangeParams",
         {1},
         1,
         SUMMARY(BroadcastChangeParams, p->isFullScreen()),
         "true",
         "false"},
        {"full screen changed to 2",
         "BroadcastChangeParams",
         {2},
         0,
         SUMMARY(BroadcastChangeParams, p->isFullScreen()),
         "false",
         ""},
        {"net movie", "NetMoviePassiveParams", RecordBuilder(8).u32(0, 0).u32(4, 1), 8,
         SUMMARY(NetMoviePassiveParams, p->bFullScreen()), "true", "false"},
        {"shut down", "ShutDownParam",
         RecordBuilder(528).u32(0, 2).u32(4, 60).u32(8, 1).u32(12, 99).text16(16, u"Saving work"),
         528,
         SUMMARY(ShutDownParam, p->commandType(), p->waitSeconds(), p->bActive(), p->commandId(),
                 p->shutDownMsg()),
         "2|60|1|99|Saving work", "0|0|0|0|"},
        {"mouse", "MouseMessageParam",
         RecordBuilder(20).u32(0, 0x201).i32(4, -3).i32(8, 40).u32(12, 120).u32(16, 1), 20,
         SUMMARY(MouseMessageParam, p->dwMessage(), p->x(), p->y(), p->dwMouseData(),
                 p->dwHandHabits()),
         "513|-3|40|120|1", "0|0|0|0|0"},
        {"thumbnail size", "ThumbnailParam", RecordBuilder(8).i32(0, 320).i32(4, 240), 8,
         SUMMARY(ThumbnailParam, p->width(), p->height()), "320|240", "0|0"},
        {"teacher channel", "TeacherChannel",
         RecordBuilder(76).u32(0, 12).u32(4, 1).bytes(8, {192, 168, 1, 20}).text16(12, u"Ms Lee"),
         76, SUMMARY(TeacherChannel, p->channelId(), p->rejectCode(), p->ipAddress(), p->name()),
         "12|1|192.168.1.20|Ms Lee", "0|0||"},
        {"monitor", "MonitorParam", RecordBuilder(68).u32(0, 1).text16(4, u"Ann"), 68,
         SUMMARY(MonitorParam, p->bDemo(), p->monitorName()), "true|Ann", "false|"},
        {"name changed", "NameChanged", RecordBuilder(64).text16(0, u"Bob"), 64,
         SUMMARY(NameChanged, p->studentNewName()), "Bob", ""},
        {"name request answer", "NameRequestRet", RecordBuilder(68).u32(0, 1).text16(4, u"Bob"), 68,
         SUMMARY(NameRequestRet, p->accepted(), p->resetName()), "true|Bob", "false|"},
        {"file sender", "FileRecvSender", RecordBuilder(64).text16(0, u"Ms Lee"), 64,
         SUMMARY(FileRecvSender, p->strSenderName()), "Ms Lee", ""},
        {"file progress", "FileRecvProgress", RecordBuilder(4).i32(0, 75), 4,
         SUMMARY(FileRecvProgress, p->nProgress()), "75", "0"},
        {"received file", "FileRecvGroupItem",
         RecordBuilder(272)
             .u32(0, 0x20)
             .u32(4, 1234)
             .bytes(8, {'d', '/', 0xC3, 0xA9, '.', 't', 'x', 't'})
             .u32(268, 5),
         272,
         SUMMARY(FileRecvGroupItem, p->dwFileAttribute(), p->dwFileSize(), p->strPathName(),
                 p->dwErrorCode()),
         "32|1234|d/é.txt|5", "0|0|null|0"},
        {"received file with a path that is not UTF-8", "FileRecvGroupItem",
         RecordBuilder(272).bytes(8, {'a', 0xC3, 'b'}), 0,
         SUMMARY(FileRecvGroupItem, p->strPathName()), "null", ""},
        {"missing submission",
         "FileSubmitNotExist",
         {'x', '.', 'd', 'o', 'c', 0, 'z'},
         0,
         SUMMARY(FileSubmitNotExist, p->strNotExist()),
         "x.doc",
         ""},
        {"missing submission not UTF-8",
         "FileSubmitNotExist",
         {0xFF, 0xFE},
         0,
         SUMMARY(FileSubmitNotExist, p->strNotExist()),
         "null",
         ""},
        {"quota size", "FileSubmitQuotaSize", RecordBuilder(8).u64(0, 1ull << 33), 8,
         SUMMARY(FileSubmitQuotaSize, p->quotapassSize()), "8589934592", "0"},
        {"quota count", "FileSubmitQuotaCount", RecordBuilder(4).i32(0, -2), 4,
         SUMMARY(FileSubmitQuotaCount, p->quotapassCount()), "-2", "0"},
        {"whiteboard notice",
         "WhiteboardClientNotice",
         {3, 4},
         0,
         SUMMARY(WhiteboardClientNotice, p->cbFrame(), Hex(p->packetBuffer(), p->cbFrame()),
                 p->nNoticeType()),
         "2|0304|0",
         ""},
        {"empty whiteboard notice",
         "WhiteboardClientNotice",
         {},
         0,
         SUMMARY(WhiteboardClientNotice, p->cbFrame(), Hex(p->packetBuffer(), 1)),
         "0|none",
         ""},
        {"answer sheet sent",
         "AnswerSheetTrans",
         {1},
         1,
         SUMMARY(AnswerSheetTrans, p->bSuccess()),
         "true",
         "false"},
        {"answer sheet result",
         "AnswerSheetResultSender",
         {1},
         1,
         SUMMARY(AnswerSheetResultSender, p->bSuccess(), Hex(p->data(), 1)),
         "true|none",
         "false|none"},
        {"answer sheet identifier",
         "AnswerSheetSetID",
         {1, 2, 3, 4, 5, 6},
         0,
         SUMMARY(AnswerSheetSetID, Hex(p->clientID(), p->clientIDSize())),
         "010203040506",
         ""},
        {"answer sheet time", "AnswerSheetTime", RecordBuilder(4).u32(0, 900), 4,
         SUMMARY(AnswerSheetTime, p->time()), "900", "0"},
    };
}

TEST(StudentParamsTest, BytesToProperties) { RunParamTable(StudentTable()); }

std::string Components(const fnd::Ref<UIColor>& color) {
    CGFloat r = -1, g = -1, b = -1, a = -1;
    if (!color || !color->getRedGreenBlueAlpha(&r, &g, &b, &a)) return "none";
    return Join(std::lround(r * 255), std::lround(g * 255), std::lround(b * 255), a);
}

TEST(StudentParamsTest, BlackScreenColoursAndTheInverseHandUpColour) {
    // Background: red 0, green 128, blue 255.
    auto object = BuildParam("BlackScreenParam",
                             RecordBuilder(26).u32(16, 0x000000FF).u32(20, 0x00FF8000), 26);
    auto* param = dynamic_cast<BlackScreenParam*>(object.get());
    EXPECT_EQ(Components(param->backgroundColor()), "0|128|255|1");
    EXPECT_EQ(Components(param->textHandupColor()), "255|127|0|1");
    EXPECT_EQ(Components(param->textColor()), "255|0|0|1");
    EXPECT_EQ(param->text().toString(), "");
    EXPECT_TRUE(param->isShow());

    auto empty = BuildParam("BlackScreenParam", {}, 0);
    auto* none = dynamic_cast<BlackScreenParam*>(empty.get());
    EXPECT_FALSE(none->isShow());
    EXPECT_EQ(Components(none->backgroundColor()), "none");
    EXPECT_TRUE(none->text().isNull());
}

TEST(StudentParamsTest, SurveyPictureFollowsTheFixedRecord) {
    fnd::setImageDecoder([](const fnd::Data& data) -> fnd::Ref<CGImage> {
        if (data.size() != 4) return nullptr;
        return CGImage::createWithBytes(data.data(), 1, 1, 4, PixelFormat::RGBA8888);
    });
    auto picture = SurveyRecord(10268 + 4, 1);
    auto with = BuildParam("SurveyParams", picture, picture.size());
    EXPECT_TRUE(dynamic_cast<SurveyParams*>(with.get())->image());
    auto oneByte = BuildParam("SurveyParams", picture, 10269);
    EXPECT_FALSE(dynamic_cast<SurveyParams*>(oneByte.get())->image());
    fnd::setImageDecoder(nullptr);
}

TEST(StudentParamsTest, AnswerSheetIdentifierOutlivesItsBytes) {
    std::vector<uint8_t> id = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};
    auto object = fnd::make<AnswerSheetSetID>();
    object->initWithBufferSize(id.data(), 6);
    std::fill(id.begin(), id.end(), 0);
    id.clear();
    id.shrink_to_fit();
    EXPECT_EQ(Hex(object->clientID(), object->clientIDSize()), "a1a2a3a4a5a6");
}

}  // namespace
