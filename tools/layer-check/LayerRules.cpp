#include "tools/layer-check/LayerRules.h"

#include <sstream>

bool InFolder(const std::string& path, const std::string& folder) {
    if (folder.empty()) return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

std::optional<LayerRules> LayerRules::Parse(const std::string& text, std::string& error) {
    LayerRules rules;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string head;
        if (!(words >> head)) continue;
        if (head.size() < 2 || head.back() != ':') {
            error = "line " + std::to_string(number) + ": expected \"<folder>: ...\"";
            return std::nullopt;
        }
        head.pop_back();
        if (rules.Find(head) != nullptr) {
            error = "line " + std::to_string(number) + ": a second rule for " + head;
            return std::nullopt;
        }
        Rule rule{head, {}, false};
        for (std::string word; words >> word;) {
            if (word == "-qt")
                rule.noQt = true;
            else if (word == "*")
                rule.entries.push_back({"", true});
            else if (word[0] == '!' && word.size() > 1)
                rule.entries.push_back({word.substr(1), false});
            else if (word[0] != '!' && word[0] != '-')
                rule.entries.push_back({word, true});
            else {
                error = "line " + std::to_string(number) + ": bad entry " + word;
                return std::nullopt;
            }
        }
        rules.m_rules.push_back(std::move(rule));
    }
    return rules;
}

const LayerRules::Rule* LayerRules::Find(const std::string& folder) const {
    for (const Rule& rule : m_rules)
        if (rule.folder == folder) return &rule;
    return nullptr;
}

std::string LayerRules::RuleFor(const std::string& file) const {
    std::string best;
    bool found = false;
    for (const Rule& rule : m_rules) {
        if (InFolder(file, rule.folder) && (!found || rule.folder.size() > best.size())) {
            best = rule.folder;
            found = true;
        }
    }
    return best;
}

bool LayerRules::Allows(const std::string& folder, const std::string& target) const {
    const Rule* rule = Find(folder);
    if (rule == nullptr) return true;
    const Entry* best = nullptr;
    for (const Entry& entry : rule->entries) {
        if (InFolder(target, entry.folder) &&
            (best == nullptr || entry.folder.size() > best->folder.size()))
            best = &entry;
    }
    return best != nullptr && best->allowed;
}

bool LayerRules::ForbidsQt(const std::string& folder) const {
    const Rule* rule = Find(folder);
    return rule != nullptr && rule->noQt;
}

std::vector<std::string> LayerRules::Folders() const {
    std::vector<std::string> folders;
    for (const Rule& rule : m_rules) folders.push_back(rule.folder);
    return folders;
}
