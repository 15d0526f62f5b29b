// Fixture of the graph manager suites: a manager over the built-in shapes, the canvas's three
// layers and current frame, and a delegate that records what it is told.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Library/LibShGraphics/GraphManager.h"
#include "Platform/Graphics/testing/GraphicsTest.h"
#include "tests/LibShGraphics/WhiteboardSession.h"

namespace wbsession {

struct RecordingDelegate : GraphManagerDelegate {
    void SetCanvasHasDraw() override { calls.push_back("has-draw"); }
    void StartNextFloodFill() override { calls.push_back("next-fill"); }
    void ResetToRgnSelection() override { calls.push_back("rgn-selection"); }
    void InsertPicturePosition(UIImage*, CGPoint at) override {
        calls.push_back("insert-picture " + std::to_string(int(at.x)) + "," +
                        std::to_string(int(at.y)));
    }
    void SetBkColorByPacket(std::span<const uint8_t> payload) override {
        calls.push_back(payload.size() >= 8 ? "bk-color" : "bk-color short");
    }
    std::vector<std::string> calls;
};

class ManagerFixture : public gfx::test::GraphicsTest {
protected:
    static constexpr int kSide = 100;

    void SetUp() override {
        GraphicsTest::SetUp();
        Fresh();
    }

    // A new canvas: blank layers and a new manager. Each row of a table starts with one.
    void Fresh() {
        back = CGLayer::createWithContext(nullptr, {kSide, kSide});
        fore = CGLayer::createWithContext(nullptr, {kSide, kSide});
        fixed = CGLayer::createWithContext(nullptr, {kSide, kSide});
        current = canvas(kSide, kSide);
        fixed->getContext()->setFillColorWithColor(UIColor::whiteColor().get());
        fixed->getContext()->fillRect({{0, 0}, {kSide, kSide}});
        delegate.calls.clear();
        managerStore = std::make_unique<CGraphManager>(shapes);
        managerStore->SetCanvasSize({kSide, kSide});
        managerStore->SetLocalInterFace(kTeacher);
        managerStore->SetDelegate(&delegate);
    }

    CGraphManager& manager() { return *managerStore; }
    void Feed(const Packet& p) { manager().PutFrame(p); }
    void Feed(const std::vector<Packet>& ps) {
        for (const Packet& p : ps) manager().PutFrame(p);
    }
    void Draw() {
        manager().DrawGraphics(fixed->getContext(), fore->getContext(), back->getContext(),
                               current.get(), fixed.get(), fore.get(), back.get(),
                               {{0, 0}, {kSide, kSide}});
    }
    uint32_t Fixed(int x, int y) const { return pixel(fixed.get(), x, y); }

    ShGraphFactory shapes = ShGraphFactory::withBuiltInShapes();
    std::unique_ptr<CGraphManager> managerStore;
    RecordingDelegate delegate;
    fnd::Ref<CGLayer> back, fore, fixed;
    fnd::Ref<CGContext> current;
};

inline constexpr uint32_t kWhite = gfx::test::rgba(255, 255, 255);
inline constexpr uint32_t kRed = gfx::test::rgba(255, 0, 0);
inline constexpr uint32_t kGreen = gfx::test::rgba(0, 255, 0);
inline constexpr uint32_t kBlue = gfx::test::rgba(0, 0, 255);

}  // namespace wbsession
