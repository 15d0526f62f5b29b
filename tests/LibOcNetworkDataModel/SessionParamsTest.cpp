// Bytes to properties for the teacher session's parameter classes, with the record too
// short by one byte and absent; then the behaviours beyond reading: MemberInfo's initial
// state and login time, the application record's bounds, the chat and sign-in objects, and
// the thumbnail and icon decoding that ends on the main thread.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "Library/LibImageCodec/JpegCodec.h"
#include "Library/LibOcNetworkDataModel/ChatAndSignInParams.h"
#include "Library/LibOcNetworkDataModel/MemberInfo.h"
#include "Library/LibOcNetworkDataModel/SessionParams.h"
#include "Platform/Foundation/Image.h"
#include "Platform/Foundation/testing/MainLoopTest.h"
#include "tests/LibOcNetworkDataModel/ParamTestSupport.h"
#include "tests/LibOcNetworkDataModel/RecordBuilder.h"

namespace {

// A student record as the core keeps it (fields of tagMEMBERINFO at their offsets).
std::vector<uint8_t> StudentRecord(uint32_t loggedIn) {
    return RecordBuilder(458)
        .u32(0, loggedIn)
        .u32(4, 1)
        .u64(12, 0x0010000000000009ull)
        .u32(32, 0x1400A8C0)
        .text16(36, u"login")
        .text16(100, u"PC-07")
        .text16(164, u"user")
        .text16(228, u"Ann")
        .bytes(292, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E})
        .text16(298, u"Group A")
        .u32(370, 0x00500000)
        .u8(402, 3);
}

std::vector<ParamCase> SessionTable() {
    return {
        {"member record", "MemberInfo", StudentRecord(1), 458,
         SUMMARY(MemberInfo, p->loginName(), p->computerName(), p->userName(), p->defaultName(),
                 p->groupName(), Hex(p->macAddress(), 6), p->ipAddress(), p->battery(),
                 p->platForm(), p->bSignIn(), p->bLoggedIn(), p->nState(), p->memberBufferSize()),
         "login|PC-07|user|Ann|Group A|001a2b3c4d5e|335587520|5242880|3|true|true|"
         "4503599627370505|458",
         "|||||000000000000|0|0|0|false|false|0|0"},
        {"display name of 32 three-byte characters is kept whole", "MemberInfo",
         RecordBuilder(458).text16(228, Repeat(u'中', 32)), 458,
         SUMMARY(MemberInfo, p->defaultName()),
         "中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中中", ""},
        {"MAC identifier",
         "StringObject",
         {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
         0,
         SUMMARY(StringObject, Hex(reinterpret_cast<const uint8_t*>(p->string()), p->length() + 1)),
         "001a2b3c4d5e00",
         ""},
        {"chat message", "StudentMessageParam",
         RecordBuilder(960).text16(0, u"Ann").text16(64, u"May I go?"), 960,
         SUMMARY(StudentMessageParam, p->studentName(), p->message()), "Ann|May I go?", "|"},
        {"chat message with the sender's address", "StudentMessageParam",
         RecordBuilder(964).text16(0, u"Ann").text16(64, u"Hi").u32(960, 0x1400A8C0), 0,
         SUMMARY(StudentMessageParam, p->studentName(), p->message(), p->ipAddress()),
         "Ann|Hi|335587520", ""},
        {"chat message whose address is cut short", "StudentMessageParam",
         RecordBuilder(963).text16(0, u"Ann").text16(64, u"Hi").u8(960, 0x14), 0,
         SUMMARY(StudentMessageParam, p->studentName(), p->message(), p->ipAddress()), "Ann|Hi|0",
         ""},
        {"process exit", "ProcessExitParam",
         RecordBuilder(16).u32(0, 7).u32(4, 2).u32(8, 100).u32(12, 200), 16,
         SUMMARY(ProcessExitParam, p->ipAddress(), p->nProcessNum(),
                 Hex(reinterpret_cast<const uint8_t*>(p->processIds()), 4 * p->nProcessNum())),
         "7|2|64000000c8000000", "0|0|none"},
        {"process exit count beyond the bytes", "ProcessExitParam",
         RecordBuilder(16).u32(0, 7).u32(4, 3), 0,
         SUMMARY(ProcessExitParam, p->ipAddress(), p->nProcessNum()), "0|0", ""},
        {"current application", "CurrentApplicationParam", RecordBuilder(8).u32(0, 7).u32(4, 4242),
         8, SUMMARY(CurrentApplicationParam, p->ipAddress(), p->processId()), "7|4242", "0|0"},
        {"function number -1", "IntObject", RecordBuilder(4).i32(0, -1), 4,
         SUMMARY(IntObject, p->value()), "-1", "0"},
        {"thumbnail", "MemberThumbnail",
         RecordBuilder(11).u32(0, 9).u32(4, 3).bytes(8, {0xFF, 0xD8, 0xFF}), 11,
         SUMMARY(MemberThumbnail, p->memberId(), p->bufferSize(),
                 Hex(p->thumbBuffer(), p->bufferSize())),
         "9|3|ffd8ff", "0|0|none"},
        {"broadcast start", "BroadcastPassiveParams",
         RecordBuilder(68).u32(0, 1).text16(4, u"Teacher"), 68,
         SUMMARY(BroadcastPassiveParams, p->bFullScreen(), p->name()), "true|Teacher",
         "false|null"},
        {"broadcast start without a name", "BroadcastPassiveParams", RecordBuilder(68), 0,
         SUMMARY(BroadcastPassiveParams, p->bFullScreen(), p->name()), "false|null", ""},
        {"rectangle", "Rectangle",
         RecordBuilder(16).i32(0, -5).i32(4, 10).i32(8, 1280).i32(12, 720), 16,
         SUMMARY(Rectangle, p->rect().origin.x, p->rect().origin.y, p->rect().size.width,
                 p->rect().size.height),
         "-5|10|1280|720", "0|0|0|0"},
        {"render update", "RenderParams",
         RecordBuilder(23).i32(8, 2).i32(12, 1).i32(16, 3).bytes(20, {1, 2, 3}), 23,
         SUMMARY(RenderParams, p->rect()->rect().size.width, p->bufferLength(),
                 Hex(p->buffer(), 3)),
         "2|3|010203", "0|0|none"},
        {"render update longer than its bytes", "RenderParams", RecordBuilder(23).i32(16, 4), 0,
         SUMMARY(RenderParams, p->bufferLength(), Hex(p->buffer(), 1)), "0|none", ""},
        {"render update with negative length", "RenderParams", RecordBuilder(20).i32(16, -1), 0,
         SUMMARY(RenderParams, p->bufferLength(), Hex(p->buffer(), 1)), "0|none", ""},
        {"H.264 frame",
         "H264RenderParams",
         {0, 0, 0, 1, 0x67},
         0,
         SUMMARY(H264RenderParams, Hex(p->buffer(), p->bufferSize())),
         "0000000167",
         ""},
        {"monitored member", "MonitorMemberChangedParam", RecordBuilder(4).u32(0, 0x0100007F), 4,
         SUMMARY(MonitorMemberChangedParam, p->ipAddress()), "16777343", "0"},
        {"teacher message", "MessageParam",
         RecordBuilder(1796).i32(0, 30).text16(4, u"Quiet please"), 1796,
         SUMMARY(MessageParam, p->keepSeconds(), p->message(), p->sender(), p->isReceive()),
         "30|Quiet please|Teacher|true", "0|null|Teacher|true"},
        {"sign-in request", "GetNameParam",
         RecordBuilder(132).u32(0, 5).text16(4, u"Ms Lee").text16(68, u"Physics"), 132,
         SUMMARY(GetNameParam, p->mask(), p->instructorName(), p->classTopicName(), p->isShow()),
         "5|Ms Lee|Physics|true", "0|null|null|false"},
    };
}

TEST(SessionParamsTest, BytesToProperties) { RunParamTable(SessionTable()); }

class SessionParamsOnLoopTest : public fnd::test::MainLoopTest {};

TEST_F(SessionParamsOnLoopTest, MemberInfoStartsSelectedAndStampsLoginOnlyWhenLoggedIn) {
    auto in = BuildParam("MemberInfo", StudentRecord(7), 458);
    auto* member = dynamic_cast<MemberInfo*>(in.get());
    ASSERT_NE(member, nullptr);
    EXPECT_TRUE(member->bSelected());
    EXPECT_FALSE(member->bRegistered());
    EXPECT_FALSE(member->registerInfo());
    EXPECT_FALSE(member->currentApp());
    EXPECT_TRUE(member->arrApplications().empty());
    EXPECT_FALSE(member->thumbImage());
    EXPECT_EQ(member->ePolicyType(), 0u);
    EXPECT_EQ(member->eFileCollectType(), 0u);
    ASSERT_TRUE(member->loginTime().isDate());
    EXPECT_EQ(member->loginTime().toDate(), NSDate::date());
    EXPECT_EQ(member->loginTimeString(), "Mar 5, 2024, 9:00:00 AM");  // TZ=UTC under ctest
    EXPECT_EQ(0, std::memcmp(member->memberBuffer(), StudentRecord(7).data(), 458));

    auto out = BuildParam("MemberInfo", StudentRecord(0), 458);
    EXPECT_TRUE(dynamic_cast<MemberInfo*>(out.get())->loginTime().isNull());
    EXPECT_EQ(dynamic_cast<MemberInfo*>(out.get())->loginTimeString(), "");
}

TEST(SessionParamsTest, HasStateIsTrueWhenAnyMaskBitIsSet) {
    auto object = BuildParam("MemberInfo", StudentRecord(1), 458);  // state bits 0, 3, 52
    auto* member = dynamic_cast<MemberInfo*>(object.get());
    EXPECT_FALSE(member->hasState(0x6));
    EXPECT_TRUE(member->hasState(0x8 | 0x2));
    EXPECT_TRUE(member->hasState(1ull << 52));
    EXPECT_FALSE(member->hasState(0));
}

// The application record of event 28 with the name at data offset 0 and the title after it.
struct AppRecord {
    std::vector<uint8_t> record;
    std::vector<uint8_t> event;
};

AppRecord MakeApp(uint16_t nameOffset, uint16_t nameLength, uint16_t iconOffset, uint16_t iconSize,
                  uint32_t carriedLength = 0) {
    AppRecord a;
    a.record = RecordBuilder(22 + 12 + 4)
                   .u32(4, 321)
                   .u16(8, nameLength)
                   .u16(10, nameOffset)
                   .u16(12, 4)
                   .u16(14, 8)
                   .u16(16, 32)
                   .u16(18, iconSize)
                   .u16(20, iconOffset)
                   .text16(22, u"Calc")
                   .text16(30, u"Hi")
                   .bytes(34, {1, 2, 3, 4});
    const uint32_t length =
        carriedLength != 0 ? carriedLength : static_cast<uint32_t>(a.record.size());
    a.event = RecordBuilder(16).u32(0, 0x0A00000A).u32(4, length).pointer(8, a.record.data());
    return a;
}

TEST(SessionParamsTest, ApplicationDataReadsItsRecordWithinTheCarriedLength) {
    AppRecord good = MakeApp(0, 8, 12, 4);
    auto object = BuildParam("ApplicationData", good.event, 16);
    auto* app = dynamic_cast<ApplicationData*>(object.get());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Join(app->ipAddress(), app->processId(), app->bitsPixel(), app->name(), app->title(),
                   app->iconSize(), Hex(app->buffer(), app->iconSize())),
              "167772170|321|32|Calc|Hi|4|01020304");
    EXPECT_FALSE(app->appIcon());

    struct Refused {
        const char* label;
        AppRecord app;
        size_t eventBytes;
    };
    const Refused refused[] = {
        {"name past the record", MakeApp(10, 8, 12, 4), 16},
        {"icon past the record", MakeApp(0, 8, 13, 4), 16},
        {"offset near 65535", MakeApp(0xFFFF, 2, 12, 4), 16},
        {"carried length shorter than the header", MakeApp(0, 0, 0, 0, 21), 16},
        {"carried length cuts the icon", MakeApp(0, 8, 12, 4, 37), 16},
        {"event bytes short", MakeApp(0, 8, 12, 4), 15},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.label);
        EXPECT_FALSE(BuildParam("ApplicationData", r.app.event, r.eventBytes));
    }
    const std::vector<uint8_t> noRecord = RecordBuilder(16).u32(4, 38);
    EXPECT_FALSE(BuildParam("ApplicationData", noRecord, 16));
}

TEST(SessionParamsTest, RegisterInfoReadsBothRecordsThroughItsPointers) {
    const std::vector<uint8_t> setName =
        RecordBuilder(193).text16(0, u"Ann Lee").text16(64, u"7B").text16(128, u"S-042");
    const std::vector<uint8_t> member = StudentRecord(1);
    const auto raw = RegisterInfo::EventBytes(setName.data(), member.data());
    const std::vector<uint8_t> event(raw.begin(), raw.end());
    auto object = BuildParam("RegisterInfo", event, 16);
    auto* info = dynamic_cast<RegisterInfo*>(object.get());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(
        Join(info->userName(), info->className(), info->studentId(), Hex(info->macAddress(), 6)),
        "Ann Lee|7B|S-042|001a2b3c4d5e");

    auto empty = BuildParam("RegisterInfo", RecordBuilder(16), 16);
    auto* none = dynamic_cast<RegisterInfo*>(empty.get());
    EXPECT_EQ(Join(none->userName(), Hex(none->macAddress(), 6)), "|000000000000");
}

TEST(SessionParamsTest, SignInRecordRoundTripsAndRefusesWrongSizes) {
    auto param = fnd::make<GetNameParam>();
    param->init();
    EXPECT_EQ(Join(param->mask(), param->instructorName(), param->isShow()), "7|null|true");
    param->setMaskEnable(4, false);
    EXPECT_EQ(param->mask(), 3u);
    param->setMaskEnable(8, true);
    EXPECT_EQ(param->mask(), 11u);
    param->setInstructorName(fnd::Value("Ms Lee"));

    std::vector<uint8_t> record(132, 0xAB);
    EXPECT_EQ(param->getParmaWithSize(record.data(), 128), -1);
    EXPECT_EQ(record, std::vector<uint8_t>(132, 0xAB));
    EXPECT_EQ(param->getParmaWithSize(nullptr, 132), -1);
    ASSERT_EQ(param->getParmaWithSize(record.data(), 132), 0);
    EXPECT_EQ(record, RecordBuilder(132).u32(0, 11).text16(4, u"Ms Lee").build());

    auto back = BuildParam("GetNameParam", record, 132);
    auto* read = dynamic_cast<GetNameParam*>(back.get());
    EXPECT_EQ(Join(read->mask(), read->instructorName(), read->classTopicName()), "11|Ms Lee|");
}

TEST_F(SessionParamsOnLoopTest, ChatEntryFromAStudentMessage) {
    auto raw = BuildParam("StudentMessageParam",
                          RecordBuilder(960).text16(0, u"Ann").text16(64, u"Done!"), 960);
    auto entry = MessageParam::MessageParamWithStudentMessageParam(
        dynamic_cast<StudentMessageParam*>(raw.get()));
    EXPECT_EQ(Join(entry->sender(), entry->message(), entry->isReceive(), entry->keepSeconds()),
              "Ann|Done!|false|0");
    EXPECT_EQ(entry->messageSendTimeString(), "Mar 5, 2024, 9:00:00 AM");
    auto mine = fnd::make<MessageParam>();
    mine->init();
    EXPECT_EQ(Join(mine->sender(), mine->message(), mine->isReceive()), "Me|null|false");
}

// A stand-in codec: "RGBA" + 2 x 2 pixels decodes, anything else does not.
fnd::Ref<CGImage> FakeDecode(const fnd::Data& data) {
    if (data.size() != 4 + 16 || std::memcmp(data.data(), "RGBA", 4) != 0) return nullptr;
    return CGImage::createWithBytes(data.data() + 4, 2, 2, 8, PixelFormat::RGBA8888);
}

// Records each change of an observed property and whether it came on the main thread.
struct ChangeWatcher : NSObject {
    std::vector<bool> onMain;
    void observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject*,
                                                     const NSKeyValueChange& change,
                                                     void*) override {
        onMain.push_back(fnd::isMainThread() && !change.oldValue.toObject() &&
                         change.newValue.toObject());
    }
};

class ImageDecodingTest : public fnd::test::MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        fnd::setImageDecoder(FakeDecode);
    }
    void TearDown() override {
        fnd::setImageDecoder(nullptr);
        MainLoopTest::TearDown();
    }
};

TEST_F(ImageDecodingTest, ThumbnailIsSetOnMainWithRedAndBlueSwappedAndRowsMirrored) {
    auto memberObject = BuildParam("MemberInfo", StudentRecord(1), 458);
    auto* member = dynamic_cast<MemberInfo*>(memberObject.get());
    const std::vector<uint8_t> pixels = {'R', 'G', 'B', 'A', 1,  2,  3,  4,  5,  6,
                                         7,   8,   9,   10,  11, 12, 13, 14, 15, 16};
    std::vector<uint8_t> event = RecordBuilder(8 + 20).u32(0, 1).u32(4, 20).bytes(8, pixels);
    auto thumbObject = BuildParam("MemberThumbnail", event, static_cast<uint32_t>(event.size()));
    auto watcher = fnd::make<ChangeWatcher>();
    member->addObserverForKeyPathOptionsContext(
        watcher.get(), "thumbImage", NSKeyValueObservingOptionNew | NSKeyValueObservingOptionOld,
        nullptr);
    MemberInfo::updateMemberThumbnail(member, dynamic_cast<MemberThumbnail*>(thumbObject.get()));
    ASSERT_TRUE(waitFor([&] { return member->thumbImage() != nullptr; }));
    EXPECT_EQ(watcher->onMain, std::vector<bool>{true});
    member->removeObserverForKeyPath(watcher.get(), "thumbImage");
    CGImage* image = member->thumbImage()->CGImage();
    EXPECT_EQ(image->rowOrder(), RowOrder::BottomUp);
    EXPECT_EQ(image->pixelFormat(), PixelFormat::RGBX8888);
    EXPECT_EQ(Hex(image->bytes(), 4), "03020104");

    // A JPEG that does not decode leaves the thumbnail as it was.
    fnd::Ref<UIImage> before = member->thumbImage();
    std::vector<uint8_t> junk = RecordBuilder(8 + 3).u32(0, 1).u32(4, 3);
    auto junkThumb = BuildParam("MemberThumbnail", junk, 11);
    MemberInfo::updateMemberThumbnail(member, dynamic_cast<MemberThumbnail*>(junkThumb.get()));
    bool drained = false;
    DispatchQueue::global().async([&] { DispatchQueue::main().async([&] { drained = true; }); });
    ASSERT_TRUE(waitFor([&] { return drained; }));
    runUntilIdle();
    EXPECT_EQ(member->thumbImage(), before);
}

// A real JPEG goes straight to the re-wrapped form (blue first, rows mirrored) without the
// installed decoder, whole or reduced to the size the wall shows.
TEST_F(ImageDecodingTest, JpegThumbnailIsDecodedDirectlyWholeOrReducedForTheWall) {
    constexpr unsigned kW = 64, kH = 48;
    std::vector<uint8_t> rgb(kW * kH * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t((i * 7) % 251);
    std::vector<uint8_t> jpeg(64 * 1024);
    unsigned length = static_cast<unsigned>(jpeg.size());
    ASSERT_EQ(EncodeToJPEGBuffer(rgb.data(), kW, kH, kW * 3, jpeg.data(), &length, 90, 0, 0), 1);
    jpeg.resize(length);
    std::vector<uint8_t> decoded(rgb.size());
    ASSERT_EQ(DecodeFromJPEGBufferEx(jpeg.data(), length, decoded.data(), nullptr, nullptr, nullptr,
                                     0, 0, static_cast<unsigned>(decoded.size()), nullptr),
              1);
    std::vector<uint8_t> event = RecordBuilder(8 + length).u32(0, 1).u32(4, length).bytes(8, jpeg);
    auto memberObject = BuildParam("MemberInfo", StudentRecord(1), 458);
    auto* member = dynamic_cast<MemberInfo*>(memberObject.get());
    auto thumbObject = BuildParam("MemberThumbnail", event, static_cast<uint32_t>(event.size()));
    auto* thumbnail = dynamic_cast<MemberThumbnail*>(thumbObject.get());

    struct Case {
        CGSize shown;
        size_t width, height;
    };
    for (const Case c : {Case{{0, 0}, kW, kH}, Case{{16, 12}, 16, 12}, Case{{20, 12}, 32, 24}}) {
        member->setThumbImage(nullptr);
        MemberInfo::updateMemberThumbnail(member, thumbnail, c.shown);
        ASSERT_TRUE(waitFor([&] { return member->thumbImage() != nullptr; }));
        CGImage* image = member->thumbImage()->CGImage();
        EXPECT_EQ(image->rowOrder(), RowOrder::BottomUp);
        EXPECT_EQ(image->pixelFormat(), PixelFormat::RGBX8888);
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
    }
    member->setThumbImage(nullptr);
    MemberInfo::updateMemberThumbnail(member, thumbnail);
    ASSERT_TRUE(waitFor([&] { return member->thumbImage() != nullptr; }));
    const CGImage* whole = member->thumbImage()->CGImage();
    for (size_t i = 0; i < kW * kH; ++i) {
        const uint8_t* p = whole->bytes() + 4 * i;
        ASSERT_EQ((std::array<uint8_t, 3>{p[0], p[1], p[2]}),
                  (std::array<uint8_t, 3>{decoded[3 * i + 2], decoded[3 * i + 1], decoded[3 * i]}))
            << "pixel " << i;
    }
}

// A JPEG of w × h smooth pixels.
std::vector<uint8_t> JpegOf(unsigned w, unsigned h) {
    std::vector<uint8_t> rgb(size_t{w} * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i / 3 % w + i / 3 / w);
    std::vector<uint8_t> jpeg(rgb.size() + 64 * 1024);
    unsigned length = static_cast<unsigned>(jpeg.size());
    if (EncodeToJPEGBuffer(rgb.data(), w, h, w * 3, jpeg.data(), &length, 90, 0, 0) != 1) return {};
    jpeg.resize(length);
    return jpeg;
}

// Records the width of the member's picture at each change.
struct PictureWidths : NSObject {
    std::vector<size_t> widths;
    void observeValueForKeyPathOfObjectChangeContext(const std::string&, NSObject* object,
                                                     const NSKeyValueChange&, void*) override {
        auto* member = dynamic_cast<MemberInfo*>(object);
        widths.push_back(member && member->thumbImage() ? member->thumbImage()->CGImage()->width()
                                                        : 0);
    }
};

// A large picture takes far longer to decode than a small one handed in after it; the member
// still shows them in the order they came, ending with the newest.
TEST_F(ImageDecodingTest, MemberPicturesLandInTheOrderTheyCame) {
    auto memberObject = BuildParam("MemberInfo", StudentRecord(1), 458);
    auto* member = dynamic_cast<MemberInfo*>(memberObject.get());
    std::vector<fnd::Ref<EventDataClass>> thumbnails;
    for (const unsigned width : {640u, 16u}) {
        const std::vector<uint8_t> jpeg = JpegOf(width, width * 3 / 4);
        ASSERT_FALSE(jpeg.empty());
        const auto length = static_cast<uint32_t>(jpeg.size());
        std::vector<uint8_t> event =
            RecordBuilder(8 + length).u32(0, 1).u32(4, length).bytes(8, jpeg);
        thumbnails.push_back(
            BuildParam("MemberThumbnail", event, static_cast<uint32_t>(event.size())));
    }
    auto watcher = fnd::make<PictureWidths>();
    member->addObserverForKeyPathOptionsContext(watcher.get(), "thumbImage", 0, nullptr);
    for (int round = 0; round < 3; ++round) {
        for (const auto& thumbnail : thumbnails)
            MemberInfo::updateMemberThumbnail(member,
                                              dynamic_cast<MemberThumbnail*>(thumbnail.get()));
    }
    EXPECT_TRUE(waitFor([&] { return watcher->widths.size() == 6; }));
    member->removeObserverForKeyPath(watcher.get(), "thumbImage");
    EXPECT_EQ(watcher->widths, (std::vector<size_t>{640, 16, 640, 16, 640, 16}));
}

TEST_F(ImageDecodingTest, IconOfSixteenBy16ThirtyTwoBitPixelsIsSetOnMain) {
    std::vector<uint8_t> record(22 + 1024, 0x40);
    RecordBuilder header(22);
    header.u16(16, 32).u16(18, 1024).u16(20, 0);
    std::copy(header.build().begin(), header.build().end(), record.begin());
    const auto raw = ApplicationData::EventBytes(0, record);
    auto object = BuildParam("ApplicationData", std::vector<uint8_t>(raw.begin(), raw.end()), 16);
    auto* app = dynamic_cast<ApplicationData*>(object.get());
    ASSERT_NE(app, nullptr);
    ApplicationData::decodeIconImageForApplication(app);
    ASSERT_TRUE(waitFor([&] { return app->appIcon() != nullptr; }));
    EXPECT_EQ(app->appIcon()->size().width, 16);
    EXPECT_EQ(app->appIcon()->CGImage()->pixelFormat(), PixelFormat::BGRA8888Premultiplied);

    app->setBitsPixel(24);  // not a 32-bit bitmap: no image
    EXPECT_FALSE(app->makeIconImage());
}

}  // namespace
