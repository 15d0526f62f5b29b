// LayerRules: which folder may include which, read from a short text file. Each rule line is
//   <folder>: <entry> ...
// where an entry is a folder whose headers may be included, "!<folder>" to forbid a folder
// inside an allowed one, "*" for every folder, or "-qt" to forbid Qt headers. A file takes the
// rule of the longest folder that holds it; an included path, the longest entry that holds
// it. Files in folders without a rule are not checked. '#' starts a comment.
#pragma once

#include <optional>
#include <string>
#include <vector>

class LayerRules {
public:
    // The rules in `text`; nullopt with `error` set on a malformed line.
    static std::optional<LayerRules> Parse(const std::string& text, std::string& error);

    // The folder whose rule governs `file` (a path relative to the tree); "" when none.
    std::string RuleFor(const std::string& file) const;
    // Whether a file under rule `folder` may include `target` (relative to the tree).
    bool Allows(const std::string& folder, const std::string& target) const;
    bool ForbidsQt(const std::string& folder) const;
    // Folders that have a rule: the ones to scan.
    std::vector<std::string> Folders() const;

private:
    struct Entry {
        std::string folder;  // "" for "*"
        bool allowed = true;
    };
    struct Rule {
        std::string folder;
        std::vector<Entry> entries;
        bool noQt = false;
    };
    const Rule* Find(const std::string& folder) const;

    std::vector<Rule> m_rules;
};

// Whether `path` lies in `folder` ("" holds everything).
bool InFolder(const std::string& path, const std::string& folder);
