// layer-check <tree> <rules file>: reports every include the layering rules forbid; exit
// status 0 when none, 1 when some, 2 when the rules cannot be read.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/layer-check/LayerCheck.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: layer-check <tree> <rules file>\n");
        return 2;
    }
    std::ifstream file(argv[2]);
    std::stringstream text;
    text << file.rdbuf();
    std::string error = file ? "" : "cannot read it";
    const auto rules = file ? LayerRules::Parse(text.str(), error) : std::nullopt;
    if (!rules) {
        std::fprintf(stderr, "layer-check: %s: %s\n", argv[2], error.c_str());
        return 2;
    }
    const auto problems = LayerCheck(argv[1], *rules).Run();
    for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
    if (!problems.empty())
        std::printf("layer-check: %zu include(s) against %s\n", problems.size(), argv[2]);
    return problems.empty() ? 0 : 1;
}
