// Whole-page operations on the virtual clock: sharing start (feedback, then canvas file), the
// answer to a student's update request, clearing, a new page and a history page while shared,
// command numbers that always grow, the background picture limit, and the page saved to the
// photo album.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "Library/LibOcCustom/EventMessageView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Bitmap.h"
#include "Platform/UIKit/Services/Photos.h"
#include "View/Whiteboard/PagePictures.h"
#include "tests/Whiteboard/CanvasFixture.h"

namespace wbtest {
namespace {

std::vector<uint32_t> Types(const std::vector<Packet>& packets) {
    std::vector<uint32_t> out;
    for (const Packet& p : packets) out.push_back(wbsession::HeaderOf(p).dwType);
    return out;
}

wb::WbCanvasFile FileOf(const Packet& p) {
    wb::WbCanvasFile file;
    EXPECT_TRUE(wb::ReadCanvasFile(p, file));
    return file;
}

fnd::Ref<UIImage> PictureOf(const wb::WbPicture& picture) {
    return wbcanvas::DecodeStoredPicture(picture, wbcanvas::kPagePictureLimit);
}

class CanvasShareTest : public CanvasTest {
protected:
    // The picture's pixel drawn over a green backdrop (green: transparent there).
    uint32_t PixelOver(const UIImage* image, int x, int y) {
        const CGSize s = image->size();
        auto c = canvas(size_t(s.width), size_t(s.height), kGreen);
        gfx::drawImageInContext(c.get(), image, CGRectMake(0, 0, s.width, s.height));
        return pixel(c.get(), x, y);
    }

    // An opaque picture of random colours, which no compression shrinks.
    fnd::Ref<UIImage> Noise(size_t width, size_t height, unsigned seed) {
        auto noise = canvas(width, height, kBlack);
        auto* bytes = static_cast<uint8_t*>(CGBitmapContextGetData(noise.get()));
        const size_t stride = CGBitmapContextGetBytesPerRow(noise.get());
        std::minstd_rand random(seed);
        for (size_t y = 0; y < height; ++y)
            for (size_t x = 0; x < width * 4; ++x)
                bytes[y * stride + x] = x % 4 == 3 ? 255 : static_cast<uint8_t>(random());
        return UIImage::imageWithCGImage(CGBitmapContextCreateImage(noise.get()));
    }

    fnd::Ref<SbCanvas> SharedCanvasWithARectangle() {
        auto canvas = MakeCanvas({600, 480});
        Render(canvas.get());
        canvas->setShareState(true);
        canvas->setDrawType(15);
        touches().down(1, {100, 100}).move(1, {200, 180}).up(1).run();
        return canvas;
    }
};

TEST_F(CanvasShareTest, StartingToShareSendsTheKeptPacketsThenACanvasFileWithANewNumber) {
    auto canvas = SharedCanvasWithARectangle();
    for (const Packet& p : delegate->sentData) canvas->addSelfPacket(Packet_Info(p));
    canvas->addSelfPacket(Packet_Info());  // nothing to keep
    EXPECT_EQ(canvas->selfPacketCount(), 3u);
    delegate->sentData.clear();
    canvas->startShare(true);
    ASSERT_EQ(Types(delegate->sentData),
              (std::vector<uint32_t>{wb::ORVSB_FEEDBACK_PACKET, wb::ORVSB_SETCANVASFILE_PACKET}));
    std::vector<std::span<const uint8_t>> entries;
    ASSERT_TRUE(wb::ReadFeedback(delegate->sentData[0], entries));
    EXPECT_EQ(entries.size(), 3u);
    const wb::WbCanvasFile file = FileOf(delegate->sentData[1]);
    EXPECT_GE(file.commandNo, static_cast<uint32_t>(NSDate::date().timeIntervalSince1970()));
    EXPECT_EQ(canvas->commandNo(), file.commandNo);
}

TEST_F(CanvasShareTest, AnEmptyFeedbackBundleIsNeverSent) {
    auto canvas = MakeCanvas({600, 480});
    Render(canvas.get());
    canvas->startShare(true);
    EXPECT_EQ(Types(delegate->sentData), (std::vector<uint32_t>{wb::ORVSB_SETCANVASFILE_PACKET}));
}

// Shared before its screen ever showed: the students still get the page, and with it the
// session, without which they send the teacher nothing.
TEST_F(CanvasShareTest, APageNeverDrawnIsSentAllTheSame) {
    auto canvas = MakeCanvas({600, 480});
    canvas->startShare(true);
    ASSERT_EQ(Types(delegate->sentData), (std::vector<uint32_t>{wb::ORVSB_SETCANVASFILE_PACKET}));
    const wb::WbCanvasFile file = FileOf(delegate->sentData[0]);
    EXPECT_NE(PictureOf(file.background), nullptr);
    EXPECT_NE(PictureOf(file.foreground), nullptr);
}

// A new number: a student that took the page before and has since missed graphs takes it again.
TEST_F(CanvasShareTest, AStudentsRequestIsAnsweredWithTheBundleThenANewCommandNumber) {
    auto canvas = SharedCanvasWithARectangle();
    for (const Packet& p : delegate->sentData) canvas->addSelfPacket(Packet_Info(p));
    canvas->sendSetCanvasFilePacket(true);
    const uint32_t number = canvas->commandNo();
    delegate->sentData.clear();
    canvas->sendFeedBackPacket2Student();
    EXPECT_TRUE(delegate->sentData.empty());
    advance(0.5);
    EXPECT_EQ(Types(delegate->sentData), (std::vector<uint32_t>{wb::ORVSB_FEEDBACK_PACKET}));
    advance(0.5);
    ASSERT_EQ(delegate->sentData.size(), 2u);
    EXPECT_GT(FileOf(delegate->sentData[1]).commandNo, number);
}

TEST_F(CanvasShareTest, AnnouncementsWithinOneSecondCarryGrowingCommandNumbers) {
    auto canvas = MakeCanvas({600, 480});
    Render(canvas.get());
    canvas->setShareState(true);
    canvas->startShare(true);  // sharing starts
    advance(0.5);
    canvas->setEmptyCanvas();  // a new page half a second later
    advance(1.0);
    canvas->sendSetCanvasFilePacket(true);
    std::vector<uint32_t> numbers;
    for (const Packet& p : delegate->sentData)
        if (wbsession::HeaderOf(p).dwType == wb::ORVSB_SETCANVASFILE_PACKET)
            numbers.push_back(FileOf(p).commandNo);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_LT(numbers[0], numbers[1]);
    EXPECT_LT(numbers[1], numbers[2]);

    // A student's canvas that took the first takes the second: the students follow the page.
    auto student = MakeCanvas({600, 480}, 1);
    Render(student.get());
    for (const Packet& p : delegate->sentData)
        if (wbsession::HeaderOf(p).dwType == wb::ORVSB_SETCANVASFILE_PACKET) Feed(student.get(), p);
    EXPECT_EQ(student->commandNo(), numbers[2]);
}

TEST_F(CanvasShareTest, ANewPageWhileSharedDeletesTheShapeSendsUndoAndAWhitePageASecondLater) {
    auto canvas = SharedCanvasWithARectangle();
    canvas->SetCanvasHasDraw();
    delegate->sentData.clear();
    canvas->setEmptyCanvas();
    EXPECT_EQ(Types(delegate->sentData), (std::vector<uint32_t>{wb::DATA_DELETE}));
    ASSERT_EQ(delegate->commands.size(), 1u);
    EXPECT_EQ(delegate->commands[0], wb::MakeUndoCommand());
    EXPECT_EQ(delegate->savedRecords, (std::vector<int>{-1}));
    advance(1.0);
    // The class numbers the delete: the page waits for its echo.
    EXPECT_EQ(delegate->sentData.size(), 1u);
    Packet echo = delegate->sentData[0];
    wb::PutWord(echo, wb::kOffIpAddress, wbsession::kTeacher);
    Feed(canvas.get(), echo);
    advance(SbCanvas::kSnapshotPollSeconds);
    ASSERT_EQ(delegate->sentData.size(), 2u);
    const wb::WbCanvasFile file = FileOf(delegate->sentData[1]);
    const auto fore = PictureOf(file.foreground);
    ASSERT_TRUE(fore);
    EXPECT_EQ(wbcanvas::PictureSize(fore.get()), (wbcanvas::PageSize{600, 480}));
    EXPECT_EQ(PixelOver(fore.get(), 150, 100), kWhite);
}

TEST_F(CanvasShareTest, AHistoryPageWhileSharedSendsUndoThenACanvasFile) {
    auto canvas = SharedCanvasWithARectangle();
    delegate->sentData.clear();
    const auto back = Picture(700, 500, UIColor::whiteColor().get());
    const auto fore =
        Picture(700, 500, nullptr, UIColor::blueColor().get(), CGRectMake(10, 10, 50, 50));
    canvas->setCanvasWithForeImageBkImageRecord(fore.get(), back.get(), 4);
    EXPECT_EQ(canvas->pageSize(), (wbcanvas::PageSize{700, 500}));
    EXPECT_EQ(Fixed(canvas.get(), 20, 20), kBlue);
    advance(0.5);
    ASSERT_EQ(delegate->commands.size(), 1u);
    advance(0.5);
    ASSERT_EQ(Types(delegate->sentData), (std::vector<uint32_t>{wb::ORVSB_SETCANVASFILE_PACKET}));
    // Saving now passes the shown record's index.
    canvas->SetCanvasHasDraw();
    canvas->saveCanvas();
    EXPECT_EQ(delegate->savedRecords.back(), 4);
}

TEST_F(CanvasShareTest, ClearingSendsATransparentForegroundHalfASecondLater) {
    auto canvas = SharedCanvasWithARectangle();
    canvas->setDrawType(1);  // the rectangle is finished and committed
    Render(canvas.get());
    delegate->sentData.clear();
    canvas->clearCurGraphItems();
    canvas->setForeGroundImg(nullptr);
    EXPECT_FALSE(canvas->hasDrawContent());
    EXPECT_TRUE(delegate->sentData.empty());
    advance(0.5);
    ASSERT_EQ(Types(delegate->sentData), (std::vector<uint32_t>{wb::ORVSB_SETFOREPIC_PACKET}));
    wb::WbPicture picture;
    ASSERT_TRUE(wb::ReadForegroundPicture(delegate->sentData[0], picture));
    const auto fore = PictureOf(picture);
    ASSERT_TRUE(fore);
    EXPECT_EQ(PixelOver(fore.get(), 100, 140), kGreen);  // transparent
}

TEST_F(CanvasShareTest, AnOversizedBackgroundPictureIsRefusedWithAnAlert) {
    auto board = MakeCanvas({600, 480});
    board->stretchCanvas(CGRectMake(0, 0, 1200, 1000));
    Render(board.get());
    // Noise does not compress: its PNG is far above 2 MiB.
    const auto picture = Noise(1200, 1000, 7);
    gfx::drawImageInContext(board->layers().back()->getContext(), picture.get(),
                            CGRectMake(0, 0, 1200, 1000));
    board->sendSetBkPicPacket();
    EXPECT_TRUE(delegate->sentData.empty());
    EXPECT_NE(EventMessageView::shareInstance()->alertView(), nullptr);

    // A small one goes out.
    auto small = MakeCanvas({600, 480});
    Render(small.get());
    small->sendSetBkPicPacket();
    EXPECT_EQ(Types(delegate->sentData), (std::vector<uint32_t>{wb::ORVSB_SETBKPIC_PACKET}));
}

// A background that does not shrink is still sent, as it stands, so students see the teacher's
// page; only an oversized one is refused.
TEST_F(CanvasShareTest, AnIncompressibleBackgroundGoesOutUncompressed) {
    auto board = MakeCanvas({600, 480});
    Render(board.get());
    const auto picture = Noise(300, 300, 11);
    gfx::drawImageInContext(board->layers().back()->getContext(), picture.get(),
                            CGRectMake(0, 0, 600, 480));
    board->sendSetBkPicPacket();
    ASSERT_EQ(Types(delegate->sentData), (std::vector<uint32_t>{wb::ORVSB_SETBKPIC_PACKET}));
    wb::WbBackgroundPicture sent;
    ASSERT_TRUE(wb::ReadBackgroundPicture(delegate->sentData[0], sent));
    EXPECT_EQ(sent.picture.storedLength, sent.picture.uncompressedLength);
    EXPECT_EQ(wbcanvas::PictureSize(PictureOf(sent.picture).get()), (wbcanvas::PageSize{600, 480}));
}

TEST_F(CanvasShareTest, ThePageSavedToThePhotoAlbumIsReportedInTheCorner) {
    namespace fs = std::filesystem;
    const std::string album = tempRoot() + "/album";
    PHPhotoLibrary::setRootFolder(album);
    // The corner toast needs the window's root controller.
    auto root = fnd::make<UIViewController>();
    setRoot(root.get());
    auto board = MakeCanvas({600, 480});
    Render(board.get());
    board->setForeGroundImg(
        Picture(600, 480, nullptr, UIColor::redColor().get(), CGRectMake(100, 100, 100, 80)).get());
    for (int i = 0; i < 2; ++i)
        UIImageWriteToSavedPhotosAlbum(board->getCanvasImage().get(), board.get(),
                                       &SbCanvas::imageDidFinishSavingWithErrorContextInfo,
                                       nullptr);
    EventMessageView* messages = EventMessageView::shareInstance();
    EXPECT_FALSE(messages->isShown()) << "the answer comes from the main queue";
    runUntilIdle();
    for (const char* name : {"IMG_1.png", "IMG_2.png"}) {
        const auto saved = UIImage::imageWithContentsOfFile(album + "/" + name);
        ASSERT_NE(saved, nullptr) << name;
        EXPECT_EQ(wbcanvas::PictureSize(saved.get()), (wbcanvas::PageSize{600, 480}));
        EXPECT_EQ(PixelOver(saved.get(), 150, 140), kRed) << "the drawing";
        EXPECT_EQ(PixelOver(saved.get(), 50, 40), kWhite) << "the page";
    }
    EXPECT_TRUE(messages->isShown());
    EXPECT_EQ(messages->type(), EventMessageCornerToast);
    EXPECT_NE(messages->messageView()->text().find(NSLocalizedString("canvas_saving_text")),
              std::string::npos);

    // A folder that cannot be made: the teacher reads why.
    std::ofstream(tempRoot() + "/blocked") << "a file, not a folder";
    PHPhotoLibrary::setRootFolder(tempRoot() + "/blocked/album");
    UIImageWriteToSavedPhotosAlbum(board->getCanvasImage().get(), board.get(),
                                   &SbCanvas::imageDidFinishSavingWithErrorContextInfo, nullptr);
    runUntilIdle();
    EXPECT_NE(messages->messageView()->text().find("cannot be made"), std::string::npos)
        << messages->messageView()->text();
    EXPECT_FALSE(fs::exists(tempRoot() + "/blocked/album"));
    PHPhotoLibrary::setRootFolder("");
}

}  // namespace
}  // namespace wbtest
