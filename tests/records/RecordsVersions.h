#pragma once

// The records as the user has them after each of a few changes, for the tests
// of how the records file is written: version n holds the portfolios "P1" to "Pn".
#include "support/RecordsBuilders.h"

#include "foundation/String.h"
#include "records/elements/XMLPortfolios.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Korvel::Test {

inline void makeVersion(XMLPortfolios& root, int version)
{
    root.reset();
    for (int i = 1; i <= version; ++i) addPortfolio(root, String("P" + std::to_string(i)));
}

inline std::string versionText(int version)
{
    XMLPortfolios root;
    makeVersion(root, version);
    return encoded(root);
}

// The names in the folder that start with a dot, as the temporary files of a write do.
inline std::vector<std::string> hiddenFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string()[0] == '.') names.push_back(entry.path().filename().string());
    return names;
}

} // namespace Korvel::Test
