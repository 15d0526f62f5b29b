// LayerCheck: reads every source file of the folders that have a rule and reports each
// include the rules forbid: a project header outside the file's rule, or a Qt header where
// the rule forbids Qt. One problem per line, "<file>:<line>: <what>".
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/layer-check/LayerRules.h"

class LayerCheck {
public:
    LayerCheck(std::filesystem::path root, const LayerRules& rules);
    std::vector<std::string> Run() const;

private:
    void CheckFile(const std::filesystem::path& file, std::vector<std::string>& problems) const;
    // The included file as a path relative to the tree; "" for a header from elsewhere.
    std::string Resolve(const std::string& fromFolder, const std::string& included) const;

    std::filesystem::path m_root;
    const LayerRules& m_rules;
};

// Whether an angle-bracket include names a Qt header (<QString>, <QtCore/qglobal.h>).
bool IsQtHeader(const std::string& included);
