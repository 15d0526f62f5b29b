// SimAppPolicy: the application policy a simulated student runs, read from the file the
// teacher's media server serves for "APPPOLICYFILE": a 412-byte header ("FPPA", version, the
// UTF-16 name and description, the rule block's size), the rule block (its size, the rule
// count, 12-byte rules, then the rules' zero-terminated UTF-8 paths) and the ignore list,
// which a student leaves alone. Every field is checked against the bytes received; a file that
// does not hold together is refused whole. Plain values, any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct SimAppPolicy {
    enum Type : uint32_t { kOpen = 0, kWhiteList = 1, kBlackList = 2 };

    uint32_t sequence = 0;  // the teacher's sequence this policy answers; the report carries it
    std::string name;       // the policy's own name
    Type type = kOpen;      // from the closing rule (no path): 2 a white list, 3 a black list
    std::vector<std::string> rules;  // the listed applications in file order, as stored
};

// Nothing when the bytes are not a whole policy file; the sequence is left 0.
std::optional<SimAppPolicy> ReadAppPolicyFile(std::span<const uint8_t> file);
