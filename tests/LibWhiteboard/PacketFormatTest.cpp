// Byte layouts of every whiteboard packet type, the bundle and its kind rule, colours,
// stored pictures and the reasons a packet or bundle is refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Library/LibWhiteboard/Compress.h"
#include "Library/LibWhiteboard/WhiteboardBundle.h"
#include "Library/LibWhiteboard/WhiteboardCommand.h"
#include "Library/LibWhiteboard/WhiteboardGraphicsPackets.h"
#include "Library/LibWhiteboard/WhiteboardOptionPackets.h"
#include "WhiteboardTestPackets.h"

using namespace wb;
using namespace wbtest;

namespace {

#define LE(v)                                                                   \
    uint8_t((v)&0xFF), uint8_t(((v) >> 8) & 0xFF), uint8_t(((v) >> 16) & 0xFF), \
        uint8_t(uint32_t(v) >> 24)

// The bundle of one point packet: 16 + 4 + 72 = 92 bytes.
constexpr uint8_t kOnePointBundle[] = {
    LE(0x00010000),           // magic
    LE(0x12345678),           // session stamp
    LE(0),                    // route: a teacher's bundle
    0x01,           0x00,     // bundle kind 1 (canvas 1)
    0x01,           0x00,     // one packet
    LE(72),                   // its length
    LE(1),                    // dwKind: graphics
    LE(1),                    // dwCanvasId: class board
    LE(0x0200C80A),           // dwIpAddress
    LE(72),                   // nPacketSize
    LE(7),                    // nGraphID
    LE(3),                    // nPacketNo
    LE(2),                    // nPacketOrder
    LE(4),                    // nGraphNo
    LE(0),                    // bFinish
    LE(0),                    // nFinishNo
    LE(1),                    // bNumbered
    LE(0),                    // bSparePoint
    LE(2),                    // dwType: DATA_MIDDLE
    LE(100),        LE(200),  // x, y
    LE(5),                    // action: move
    LE(0),          LE(0),    // reserved
};
static_assert(sizeof kOnePointBundle == 92);

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) { return b; }

struct LayoutRow {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    uint32_t size;
    uint32_t type;                                   // word at 48
    std::vector<std::pair<size_t, uint32_t>> words;  // offset, value
};

ORVSB_PACKET H(uint32_t kind = PT_GRAPH) {
    ORVSB_PACKET h = Header(9);
    h.dwKind = kind;
    return h;
}

const std::vector<uint8_t> kPng = Bytes({0x89, 'P', 'N', 'G', 1, 2, 3});

std::vector<LayoutRow> LayoutRows() {
    return {
        {"begin",
         [] {
             WbBegin b{45, 1, -1, 0xFF, {11, 12}, {}};
             b.ownerName[0] = 'T';
             return MakeBegin(H(), b);
         },
         148,
         1,
         {{52, 45},
          {56, 1},
          {60, 0xFFFFFFFF},
          {64, 0xFF},
          {68, 11},
          {72, 12},
          {76, 'T'},
          {140, 0},
          {144, 0}}},
        {"middle",
         [] {
             return MakeMiddle(H(), {{-3, 4}, 5});
         },
         72,
         2,
         {{52, 0xFFFFFFFD}, {56, 4}, {60, 5}, {64, 0}, {68, 0}}},
        {"set colour",
         [] { return MakeSetColor(H(), 0xFF); },
         64,
         3,
         {{52, 0xFF}, {56, 0}, {60, 0}}},
        {"set width", [] { return MakeSetWidth(H(), 8); }, 68, 4, {{52, 8}, {64, 0}}},
        {"finish", [] { return MakeFinish(H()); }, 64, 5, {{52, 0}, {60, 0}}},
        {"delete", [] { return MakeDelete(H()); }, 60, 7, {{kOffFinish, 1}, {52, 0}, {56, 0}}},
        {"fill text",
         [] { return MakeFillText(H(), kPng); },
         7 + 68,
         8,
         {{52, 7}, {56, 0x474E5089}}},
        {"insert picture",
         [] {
             WbInsertPicture p{{5, 6}, {7, 7, kPng}, {}};
             return MakeInsertPicture(H(), p);
         },
         7 + 144,
         12,
         {{52, 5}, {56, 6}, {60, 7}, {64, 7}, {68, 0}, {132, 0x474E5089}}},
        {"insert picture, old type",
         [] {
             ORVSB_PACKET h = H();
             h.dwType = 10;
             return MakeInsertPicture(h, WbInsertPicture{{1, 2}, {7, 7, kPng}, {}});
         },
         7 + 144,
         10,
         {{60, 7}}},
        {"background picture, graphics",
         [] {
             return MakeBackgroundPicture(H(), {3, {7, 9, kPng}});
         },
         7 + 76,
         11,
         {{kOffFinish, 1}, {52, 3}, {56, 9}, {60, 7}, {64, 0x474E5089}}},
        {"background colour, graphics",
         [] {
             return MakeBackgroundColor(H(), {0xFFFFFF, 255});
         },
         68,
         13,
         {{kOffFinish, 1}, {52, 0xFFFFFF}, {56, 255}}},
        {"edit rectangle",
         [] {
             return MakeExpandRect(H(), {1, 2, 3, 4});
         },
         76,
         14,
         {{52, 1}, {56, 2}, {60, 3}, {64, 4}, {68, 0}}},
        {"point burst",
         [] {
             WbPointBurst b;
             b.points[0] = {7, 8};
             b.points[99] = {9, 10};
             return MakePointBurst(H(), b);
         },
         864,
         18,
         {{52, 5}, {56, 7}, {60, 8}, {848, 9}, {852, 10}, {856, 0}}},
        {"flood-fill bitmap",
         [] {
             return MakeFloodFillBitmap(H(), {7, 100, kPng});
         },
         7 + 72,
         20,
         {{kOffFinish, 1}, {52, 7}, {56, 100}, {60, 0x474E5089}}},
        {"flood-fill without image",
         [] { return MakeFloodFillBitmap(H(), {}); },
         72,
         20,
         {{52, 0}, {56, 0}}},
        {"option: background picture",
         [] {
             return MakeBackgroundPicture(H(PT_OPTION), {1, {7, 7, kPng}});
         },
         7 + 76,
         11,
         {{kOffKind, 2}, {kOffFinish, 0}, {52, 1}}},
        {"option: foreground picture",
         [] {
             return MakeForegroundPicture(H(), {7, 50, kPng});
         },
         7 + 72,
         16,
         {{kOffKind, 2}, {52, 50}, {56, 7}, {60, 0x474E5089}}},
        {"option: canvas file",
         [] {
             return MakeCanvasFile(H(), {12, 4, {7, 7, kPng}, {3, 30, std::span(kPng).first(3)}});
         },
         7 + 3 + 96,
         17,
         {{52, 0},
          {56, 1},
          {60, 12},
          {64, 4},
          {68, 7},
          {72, 7},
          {76, 3},
          {80, 30},
          {84, 0x474E5089}}},
        {"thumbnail",
         [] {
             return MakeThumbnail(H(), {160, 120, kPng});
         },
         7 + 68,
         7,
         {{kOffKind, 3},
          {28, 0},
          {32, 0},
          {40, 0},
          {44, 0},
          {52, 160},
          {56, 120},
          {60, 0x474E5089}}},
    };
}

TEST(WhiteboardPacketLayout, EveryTypeHasItsSizeAndOffsets) {
    for (const LayoutRow& row : LayoutRows()) {
        SCOPED_TRACE(row.name);
        const std::vector<uint8_t> packet = row.make();
        ASSERT_EQ(packet.size(), row.size);
        EXPECT_EQ(GetWord(packet, kOffPacketSize), row.size);
        EXPECT_EQ(GetWord(packet, kOffType), row.type);
        EXPECT_EQ(GetWord(packet, kOffIpAddress), kStudentA);
        EXPECT_EQ(CheckPacket(packet), PacketCheck::Ok);
        for (auto [offset, value] : row.words)
            EXPECT_EQ(GetWord(packet, offset), value) << "offset " << offset;
        // One byte more or less breaks the size rule.
        std::vector<uint8_t> longer = packet;
        longer.push_back(0);
        PutWord(longer, kOffPacketSize, static_cast<uint32_t>(longer.size()));
        EXPECT_NE(CheckPacket(longer), PacketCheck::Ok);
    }
}

TEST(WhiteboardPacketLayout, ReadersReturnWhatWritersWrote) {
    WbBegin begin{45, 1, -1, 0xFF, {11, 12}, {}};
    begin.ownerName[2] = 'x';
    WbBegin beginOut;
    ASSERT_TRUE(ReadBegin(MakeBegin(H(), begin), beginOut));
    EXPECT_EQ(beginOut.width, -1);
    EXPECT_EQ(beginOut.point, (WbPoint{11, 12}));
    EXPECT_EQ(beginOut.ownerName, begin.ownerName);

    WbInsertPicture pic;
    const auto insert = MakeInsertPicture(H(), {{5, 6}, {7, 7, kPng}, {}});
    ASSERT_TRUE(ReadInsertPicture(insert, pic));
    EXPECT_EQ(std::vector<uint8_t>(pic.picture.data.begin(), pic.picture.data.end()), kPng);

    WbPicture flood;
    ASSERT_TRUE(ReadFloodFillBitmap(MakeFloodFillBitmap(H(), {}), flood));
    EXPECT_TRUE(flood.data.empty());

    WbCanvasFile file;
    const auto canvas =
        MakeCanvasFile(H(), {12, 4, {7, 7, kPng}, {3, 30, std::span(kPng).first(3)}});
    ASSERT_TRUE(ReadCanvasFile(canvas, file));
    EXPECT_EQ(file.finishNo, 12u);
    EXPECT_EQ(file.commandNo, 4u);
    EXPECT_EQ(file.foreground.data.size(), 3u);
    EXPECT_EQ(file.foreground.uncompressedLength, 30u);

    WbThumbnail thumb;
    ASSERT_TRUE(ReadThumbnail(MakeThumbnail(H(), {160, 120, kPng}), thumb));
    EXPECT_EQ(thumb.png.size(), kPng.size());

    // A reader refuses a packet of another type.
    WbMiddle middle;
    EXPECT_FALSE(ReadMiddle(MakeFinish(H()), middle));
}

TEST(WhiteboardPacketLayout, FeedbackCarriesWholeGraphicsPacketsUnfinished) {
    const auto a = Begin(1);
    const auto b = Point(2, kFinish, 9);
    const auto feedback = MakeFeedback(H(), {a, b});
    // L = sum of lengths + 4 x count + 4; size = L + 68.
    const uint32_t declared = static_cast<uint32_t>(a.size() + b.size() + 8 + 4);
    EXPECT_EQ(GetWord(feedback, 52), declared);
    EXPECT_EQ(GetWord(feedback, 56), 2u);
    EXPECT_EQ(feedback.size(), declared + 68);
    ASSERT_EQ(CheckPacket(feedback), PacketCheck::Ok);
    std::vector<std::span<const uint8_t>> entries;
    ASSERT_TRUE(ReadFeedback(feedback, entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(GetWord(entries[1], kOffFinish), 0u);
    EXPECT_EQ(GetWord(entries[1], kOffFinishNo), 9u);
}

TEST(WhiteboardPacketLayout, ColourWords) {
    EXPECT_EQ(EncodeColor(1, 0, 0), 255u);
    EXPECT_EQ(EncodeColor(1, 1, 1), 16777215u);
    EXPECT_EQ(EncodeColor(0, 1, 0), 255u * 256);
    EXPECT_EQ(EncodeColor(0, 0, 0.5), 127u * 65536);
}

struct DropRow {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    PacketCheck expected;
};

TEST(WhiteboardPacketCheck, RefusesEachMalformedShape) {
    const std::vector<DropRow> rows = {
        {"51 bytes",
         [] {
             auto p = Point(0);
             p.resize(51);
             return p;
         },
         PacketCheck::TooShort},
        {"size word above the bytes",
         [] {
             auto p = Point(0);
             PutWord(p, kOffPacketSize, 73);
             return p;
         },
         PacketCheck::SizeMismatch},
        {"size word over the cap",
         [] {
             auto p = Point(0);
             PutWord(p, kOffPacketSize, kMaxPacketSize + 1);
             return p;
         },
         PacketCheck::TooLarge},
        {"kind 4",
         [] {
             auto p = Point(0);
             PutWord(p, kOffKind, 4);
             return p;
         },
         PacketCheck::UnknownKind},
        {"graphics type 6",
         [] {
             auto p = Point(0);
             PutWord(p, kOffType, 6);
             return p;
         },
         PacketCheck::UnknownType},
        {"option type 2",
         [] {
             auto p = Point(0);
             PutWord(p, kOffKind, 2);
             return p;
         },
         PacketCheck::UnknownType},
        {"begin of middle size",
         [] {
             auto p = Point(0);
             PutWord(p, kOffType, DATA_BEGIN);
             return p;
         },
         PacketCheck::BadTypeSize},
        {"text length past the end",
         [] {
             auto p = MakeFillText(H(), kPng);
             PutWord(p, 52, 0xFFFFFFF0);
             return p;
         },
         PacketCheck::BadTypeSize},
        {"canvas file lengths that wrap",
         [] {
             auto p = MakeCanvasFile(H(), {0, 1, {7, 7, kPng}, {}});
             PutWord(p, 68, 0xFFFFFFFF);
             PutWord(p, 76, 8);
             return p;
         },
         PacketCheck::BadTypeSize},
        {"thumbnail length past the end",
         [] {
             auto p = MakeThumbnail(H(), {1, 1, kPng});
             PutWord(p, kOffType, 8);
             return p;
         },
         PacketCheck::BadTypeSize},
        {"feedback entry length past L",
         [] {
             auto p = MakeFeedback(H(), {Point(1)});
             PutWord(p, 60, 200);
             return p;
         },
         PacketCheck::BadFeedback},
        {"feedback entry shorter than a header",
         [] {
             auto p = MakeFeedback(H(), {Point(1)});
             PutWord(p, 60, 40);
             return p;
         },
         PacketCheck::BadFeedback},
        {"feedback entry whose size word disagrees",
         [] {
             auto p = MakeFeedback(H(), {Point(1)});
             PutWord(p, 64 + kOffPacketSize, 68);
             return p;
         },
         PacketCheck::BadFeedback},
        {"feedback count beyond its entries",
         [] {
             auto p = MakeFeedback(H(), {Point(1)});
             PutWord(p, 56, 2);
             return p;
         },
         PacketCheck::BadFeedback},
        {"feedback L that disagrees with the size",
         [] {
             auto p = MakeFeedback(H(), {Point(1)});
             PutWord(p, 52, 4);
             return p;
         },
         PacketCheck::BadTypeSize},
        {"feedback of a thumbnail",
         [] {
             auto p = MakeFeedback(H(), {MakeThumbnail(H(), {1, 1, kPng})});
             return p;
         },
         PacketCheck::BadFeedback},
    };
    for (const DropRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CheckPacket(row.make()), row.expected);
    }
}

TEST(WhiteboardBundle, OnePointBundleIs92Bytes) {
    ORVSB_PACKET h = Header(3);
    h.nGraphID = 7;
    h.nPacketOrder = 2;
    h.nGraphNo = 4;
    const auto point = MakeMiddle(h, {{100, 200}, 5});
    WbBundleHeader header;
    header.sessionStamp = 0x12345678;
    const auto bundle = MakeBundle(header, {point});
    ASSERT_EQ(bundle, std::vector<uint8_t>(std::begin(kOnePointBundle), std::end(kOnePointBundle)));

    WbBundleView view;
    ASSERT_EQ(ParseBundle(bundle, view), BundleCheck::Ok);
    EXPECT_EQ(view.header.count, 1);
    EXPECT_EQ(view.header.sessionStamp, 0x12345678u);
    ASSERT_EQ(view.packets.size(), 1u);
    EXPECT_EQ(view.packets[0].size(), 72u);
}

TEST(WhiteboardBundle, KindFollowsTheFirstPacketsCanvas) {
    const struct {
        uint32_t first, second;
        uint16_t kind;
    } rows[] = {
        {1, 1, 1}, {2, 1, 2}, {3, 1, 2}, {5, 2, 1}, {1, 2, 1},
    };
    for (auto row : rows) {
        const auto a = MakeMiddle(Header(0, kNotFinish, 0, row.first), {});
        const auto b = MakeMiddle(Header(1, kNotFinish, 0, row.second), {});
        WbBundleView view;
        ASSERT_EQ(ParseBundle(MakeBundle({}, {a, b}), view), BundleCheck::Ok);
        EXPECT_EQ(view.header.kind, row.kind) << "first canvas " << row.first;
    }
    WbBundleView view;
    ASSERT_EQ(ParseBundle(MakeBundle({}, {Point(0)}, kBundleKindIndividual), view),
              BundleCheck::Ok);
    EXPECT_EQ(view.header.kind, kBundleKindIndividual);
}

TEST(WhiteboardBundle, RefusesBadFramingAndSkipsBadPackets) {
    const auto good = MakeBundle({}, {Point(0), Point(1)});
    struct Row {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> edit;
        BundleCheck check;
        size_t packets;
    } rows[] = {
        {"as built", [](auto&) {}, BundleCheck::Ok, 2},
        {"count 0",
         [](auto& b) {
             PutWord(b, 12, 1);
             b.resize(16);
         },
         BundleCheck::Ok, 0},
        {"15 bytes", [](auto& b) { b.resize(15); }, BundleCheck::TooShort, 0},
        {"other magic", [](auto& b) { PutWord(b, 0, 0x00020000); }, BundleCheck::BadMagic, 0},
        {"length past the end", [](auto& b) { PutWord(b, 92, 73); }, BundleCheck::BadFraming, 0},
        {"length below a header", [](auto& b) { PutWord(b, 16, 51); }, BundleCheck::BadFraming, 0},
        {"length near 4 GiB", [](auto& b) { PutWord(b, 16, 0xFFFFFFF0); }, BundleCheck::BadFraming,
         0},
        {"count beyond the packets", [](auto& b) { PutWord(b, 12, 1 | 3 << 16); },
         BundleCheck::BadFraming, 0},
        {"size word disagrees with length", [](auto& b) { PutWord(b, 20 + kOffPacketSize, 64); },
         BundleCheck::Ok, 1},
        {"unknown type", [](auto& b) { PutWord(b, 20 + kOffType, 6); }, BundleCheck::Ok, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> bytes = good;
        row.edit(bytes);
        WbBundleView view;
        EXPECT_EQ(ParseBundle(bytes, view), row.check);
        EXPECT_EQ(view.packets.size(), row.packets);
    }
    std::vector<uint8_t> bytes = good;
    PutWord(bytes, 20 + kOffType, 6);
    WbBundleView view;
    ParseBundle(bytes, view);
    EXPECT_EQ(view.dropped[static_cast<size_t>(PacketCheck::UnknownType)], 1u);
}

TEST(WhiteboardCommand, LayoutsAndChecks) {
    EXPECT_EQ(MakeLostPacketCommand(5), Bytes({LE(9), LE(16), LE(5), LE(0)}));
    EXPECT_EQ(MakeUndoCommand(), Bytes({LE(14), LE(20), LE(1), LE(0), LE(0)}));
    EXPECT_EQ(MakeNeedFeedbackCommand(3), Bytes({LE(8), LE(20), LE(0), LE(3), LE(0)}));
    EXPECT_EQ(MakeStretchCommand(4, 1024, 768),
              Bytes({LE(6), LE(32), LE(4), LE(0), LE(0), LE(1024), LE(768), LE(0)}));

    ORVSB_CMD cmd;
    ASSERT_EQ(ParseCommand(MakeStretchCommand(4, 1024, 768), cmd), CommandCheck::Ok);
    EXPECT_EQ(cmd.stretchType, 4u);
    EXPECT_EQ(cmd.canvasWidth, 1024u);
    EXPECT_EQ(cmd.canvasHeight, 768u);
    ASSERT_EQ(ParseCommand(MakeLostPacketCommand(77), cmd), CommandCheck::Ok);
    EXPECT_EQ(cmd.expectedPacketNo, 77u);
    ASSERT_EQ(ParseCommand(MakeNeedFeedbackCommand(3), cmd), CommandCheck::Ok);
    EXPECT_EQ(cmd.requestBits, 3u);

    EXPECT_EQ(ParseCommand(Bytes({LE(9)}), cmd), CommandCheck::TooShort);
    EXPECT_EQ(ParseCommand(Bytes({LE(7), LE(16), LE(0), LE(0)}), cmd), CommandCheck::UnknownCode);
    EXPECT_EQ(ParseCommand(Bytes({LE(9), LE(20), LE(0), LE(0)}), cmd), CommandCheck::BadLength);
    EXPECT_EQ(ParseCommand(Bytes({LE(9), LE(16), LE(0)}), cmd), CommandCheck::BadLength);
}

TEST(WhiteboardPicture, RawWhenLengthsAreEqualElseZlib) {
    std::vector<uint8_t> png(4000);
    for (size_t i = 0; i < png.size(); ++i) png[i] = static_cast<uint8_t>(i % 7);
    std::vector<uint8_t> stored;
    const WbPicture picture = StorePicture(png, stored);
    EXPECT_LT(picture.storedLength, picture.uncompressedLength);
    std::vector<uint8_t> out;
    ASSERT_EQ(InflatePicture(picture, out), PictureCheck::Ok);
    EXPECT_EQ(out, png);

    // Equal lengths: the bytes are taken as they stand, even a valid zlib stream.
    std::vector<uint8_t> zlibBytes(stored.begin(), stored.end());
    const WbPicture raw{static_cast<uint32_t>(zlibBytes.size()),
                        static_cast<uint32_t>(zlibBytes.size()), zlibBytes};
    ASSERT_EQ(InflatePicture(raw, out), PictureCheck::Ok);
    EXPECT_EQ(out, zlibBytes);

    // Bytes that do not shrink are stored raw.
    const WbPicture tiny = StorePicture(kPng, stored);
    EXPECT_EQ(tiny.storedLength, tiny.uncompressedLength);
}

TEST(WhiteboardPicture, InflaterRefusesBeforeAllocating) {
    std::vector<uint8_t> png(1000, 0x41), stored;
    WbPicture picture = StorePicture(png, stored);
    std::vector<uint8_t> out;
    const struct {
        const char* name;
        uint32_t uncompressed;
        PictureCheck check;
    } rows[] = {
        {"4 GiB claimed", 0xFFFFFFFF, PictureCheck::TooLarge},
        {"just over 16 MiB", kMaxPictureBytes + 1, PictureCheck::TooLarge},
        {"shorter than the stream", 999, PictureCheck::BadStream},
        {"longer than the stream", 1001, PictureCheck::WrongLength},
    };
    for (auto row : rows) {
        SCOPED_TRACE(row.name);
        WbPicture p = picture;
        p.uncompressedLength = row.uncompressed;
        EXPECT_EQ(InflatePicture(p, out), row.check);
    }
    WbPicture garbage{4, 100, std::span(kPng).first(4)};
    EXPECT_EQ(InflatePicture(garbage, out), PictureCheck::BadStream);
}

}  // namespace
