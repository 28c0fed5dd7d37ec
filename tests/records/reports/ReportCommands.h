#pragma once

// The shipped stylesheet and the commands the report tests check a report with.
#include "support/TestEnvironment.h"

#include <stdexcept>
#include <string>

namespace Korvel::Test {

const std::string shippedStylesheet = std::string(KORVEL_SOURCE_DATA_DIR) + "/Korvel Report.xsl";

// The output of the shell command, which must succeed.
inline std::string run(const std::string& command)
{
    const CommandResult result = runCommand(command);
    if (result.status == -1) throw std::runtime_error("cannot run " + command);
    if (result.status != 0)
        throw std::runtime_error(command + " failed with " + std::to_string(result.status) + ": " + result.output);
    return result.output;
}

// The text as one word of a shell command.
inline std::string shellQuoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace Korvel::Test
