#include "View/Cloud/RowsOfPaths.h"

#include <unordered_map>

std::vector<int64_t> rowsOfPaths(
    const std::vector<std::string>& paths, int64_t rowCount,
    const std::function<std::optional<std::string>(int64_t)>& pathOfRow) {
    std::vector<int64_t> rows;
    if (paths.empty() || rowCount <= 0) return rows;
    std::unordered_map<std::string, int64_t> rowOfPath;
    rowOfPath.reserve(static_cast<size_t>(rowCount));
    for (int64_t row = 0; row < rowCount; ++row)
        if (std::optional<std::string> path = pathOfRow(row))
            rowOfPath.emplace(std::move(*path), row);
    for (const std::string& path : paths)
        if (const auto found = rowOfPath.find(path); found != rowOfPath.end())
            rows.push_back(found->second);
    return rows;
}
