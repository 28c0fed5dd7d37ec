#pragma once

// A temporary per-user data folder for one benchmark run: XDG_DATA_HOME points
// into it, the shipped configuration files are installed there, and it is
// removed with everything in it at the end.
#include "foundation/ShippedConfiguration.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace Korvel::Bench {

class BenchHome
{
public:
    explicit BenchHome(const std::string& name)
    {
        std::string pattern = "/tmp/korvel-bench-" + name + "-XXXXXX";
        m_path = ::mkdtemp(pattern.data());
        ::setenv("XDG_DATA_HOME", m_path.c_str(), 1);
        ShippedConfiguration::installMissingFiles();
    }
    ~BenchHome() { std::filesystem::remove_all(m_path); }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

private:
    std::string m_path;
};

} // namespace Korvel::Bench
