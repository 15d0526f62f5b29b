// The teacher's text message as a simulated student's command channel hands it over: the
// arrived-command event {u32 length, the command {u32 length, u64 word 0x800, u32 type 5,
// UTF-16 text up to 448 units, ended by a zero unit or the command's end}}. Plain function.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The message's text in UTF-8; nothing when the event holds another command or is cut short.
std::optional<std::string> SimTeacherMessage(std::span<const uint8_t> arrivedEvent);
