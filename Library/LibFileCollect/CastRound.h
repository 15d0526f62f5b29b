// CastRound: the members one cast of a distribution goes to (the first or a repeat) and which
// of them are still in it: in once their first report names the cast, out once they left.
// An entry delivered now reached exactly those still in; the others missed it.
// Owned by the distribution's work object; main queue only.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

class CastRound {
public:
    void Start(const std::vector<uint32_t>& members);
    void Joined(uint32_t member);
    // False when the member was not in the round or had left it already.
    bool Leave(uint32_t member);
    // One that left is in again (it was away, not gone); it is reached once it joins again.
    void Return(uint32_t member);

    const std::set<uint32_t>& Members() const { return m_members; }
    bool StillIn(uint32_t member) const;
    // Members that joined and did not leave, then the rest of the round.
    std::vector<uint32_t> Reached() const;
    std::vector<uint32_t> Missing() const;
    bool AllLeft() const;

private:
    std::set<uint32_t> m_members;
    std::set<uint32_t> m_joined;
    std::set<uint32_t> m_left;
};
