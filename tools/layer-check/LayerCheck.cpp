#include "tools/layer-check/LayerCheck.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

bool IsSource(const fs::path& file) {
    static const std::set<std::string> kExtensions = {".h",   ".hpp", ".c",  ".cc",
                                                      ".cpp", ".mm",  ".inc"};
    return kExtensions.count(file.extension().string()) != 0;
}

// The include on a line: its name and whether it is in angle brackets; false when none.
bool ParseInclude(const std::string& line, std::string& name, bool& angle) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return false;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || (line[at] != '"' && line[at] != '<')) return false;
    angle = line[at] == '<';
    const size_t end = line.find(angle ? '>' : '"', at + 1);
    if (end == std::string::npos) return false;
    name = line.substr(at + 1, end - at - 1);
    return true;
}

}  // namespace

bool IsQtHeader(const std::string& included) {
    const std::string first = included.substr(0, included.find('/'));
    if (first.size() >= 2 && first[0] == 'Q' &&
        (std::isupper(static_cast<unsigned char>(first[1])) || first[1] == 't'))
        return true;
    return false;
}

LayerCheck::LayerCheck(fs::path root, const LayerRules& rules)
    : m_root(std::move(root)), m_rules(rules) {}

std::vector<std::string> LayerCheck::Run() const {
    std::set<std::string> tops;
    for (const std::string& folder : m_rules.Folders())
        tops.insert(folder.substr(0, folder.find('/')));
    std::vector<std::string> problems;
    for (const std::string& top : tops) {
        std::error_code error;
        if (!fs::is_directory(m_root / top, error)) continue;
        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(m_root / top, error);
             it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (error) break;
            if (it->is_directory() && it->path().filename().string().starts_with(".")) {
                it.disable_recursion_pending();
            } else if (it->is_regular_file() && IsSource(it->path())) {
                files.push_back(it->path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) CheckFile(file, problems);
    }
    return problems;
}

std::string LayerCheck::Resolve(const std::string& fromFolder, const std::string& included) const {
    std::error_code error;
    const fs::path besides = (fs::path(fromFolder) / included).lexically_normal();
    if (fs::exists(m_root / besides, error)) return besides.generic_string();
    const fs::path fromRoot = fs::path(included).lexically_normal();
    if (fs::exists(m_root / fromRoot, error)) return fromRoot.generic_string();
    // A header that does not exist (yet) still names its folder.
    if (included.starts_with(".")) {
        const std::string path = besides.generic_string();
        return path.starts_with("..") ? std::string() : path;
    }
    const size_t slash = included.find('/');
    if (slash != std::string::npos && fs::is_directory(m_root / included.substr(0, slash), error))
        return fromRoot.generic_string();
    return {};
}

void LayerCheck::CheckFile(const fs::path& file, std::vector<std::string>& problems) const {
    const std::string relative = file.lexically_relative(m_root).generic_string();
    const std::string rule = m_rules.RuleFor(relative);
    if (rule.empty()) return;
    const std::string folder = fs::path(relative).parent_path().generic_string();
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string included;
        bool angle = false;
        if (!ParseInclude(line, included, angle)) continue;
        const std::string where = relative + ":" + std::to_string(number) + ": ";
        if (angle) {
            if (IsQtHeader(included) && m_rules.ForbidsQt(rule))
                problems.push_back(where + "Qt header <" + included + "> under " + rule);
            continue;
        }
        const std::string target = Resolve(folder, included);
        if (!target.empty() && !m_rules.Allows(rule, target))
            problems.push_back(where + "includes " + target + ", which the rule for " + rule +
                               " does not allow");
    }
}
