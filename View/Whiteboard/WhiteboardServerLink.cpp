// The console's whiteboard link: the process's server, looked up at every call because the
// class functions make and drop it.
#include "View/Whiteboard/WhiteboardServerLink.h"

#include "Library/LibBaseTrans/WhiteboardAnnounceTransaction.h"
#include "Library/LibWhiteboard/WBServerMainWork.h"

namespace {

WBServerMainWork* server() { return WBServerMainWork::GetWbServerMainWorkInstance(); }

int count(const WhiteboardServerLink::Addresses& addresses) {
    return static_cast<int>(addresses.size());
}

}  // namespace

int MainWorkWhiteboardLink::StartWhiteBoard(const Addresses& addresses) {
    WBServerMainWork* s = server();
    return s ? s->StartWhiteBoard(addresses.data(), count(addresses)) : 0;
}

void MainWorkWhiteboardLink::StopWhiteBoard() {
    if (WBServerMainWork* s = server()) s->StopWhiteBoard();
}

void MainWorkWhiteboardLink::SetStusCodraw(const Addresses& addresses, bool codraw) {
    if (WBServerMainWork* s = server())
        s->SetStusCodraw(addresses.data(), count(addresses), codraw);
}

void MainWorkWhiteboardLink::StopCodraw() {
    if (WBServerMainWork* s = server()) s->StopCodraw();
}

void MainWorkWhiteboardLink::StartFreeDraw() {
    if (WBServerMainWork* s = server()) s->StartFreeDraw();
}

void MainWorkWhiteboardLink::StopFreeDraw() {
    if (WBServerMainWork* s = server()) s->StopFreeDraw();
}

void MainWorkWhiteboardLink::SetStuDetail(uint32_t address, bool open) {
    if (WBServerMainWork* s = server()) s->SetStuDetail(address, open);
}

void MainWorkWhiteboardLink::StartDemo(uint32_t address) {
    if (WBServerMainWork* s = server()) s->StartDemo(address);
}

void MainWorkWhiteboardLink::StopDemo(uint32_t address) {
    if (WBServerMainWork* s = server()) s->StopDemo(address);
}

void MainWorkWhiteboardLink::StartComment(uint32_t address) {
    if (WBServerMainWork* s = server()) s->StartComment(address);
}

void MainWorkWhiteboardLink::StopComment(uint32_t address) {
    if (WBServerMainWork* s = server()) s->StopComment(address);
}

int MainWorkWhiteboardLink::AddMember(uint32_t address) {
    WBServerMainWork* s = server();
    return s ? s->AddMember(address) : 0;
}

void MainWorkWhiteboardLink::SendWhiteBoardData(std::span<const uint8_t> packet) {
    if (WBServerMainWork* s = server()) s->SendWhiteBoardData(packet);
}

void MainWorkWhiteboardLink::SendReliableCommand(std::span<const uint8_t> command) {
    if (WBServerMainWork* s = server())
        s->SendReliableCommand(command.data(), static_cast<uint32_t>(command.size()), 0, true);
}

void MainWorkWhiteboardLink::ResetPacketNo() {
    if (WBServerMainWork* s = server()) s->ResetPacketNo();
}

std::optional<uint32_t> MainWorkWhiteboardLink::sessionState() {
    WBServerMainWork* s = server();
    CWhiteboardTransaction* transaction = s ? s->getWhitebaordTransaction() : nullptr;
    if (!transaction) return std::nullopt;
    return transaction->GetState();
}
