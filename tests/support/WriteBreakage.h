#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Korvel::Test {

// One way of making a folder refuse the writing of its files, and of mending it
// again, for the tests of failed saves. The folder is given with its trailing
// "/"; aside is a free path beside it where a breakage may move it.
struct WriteBreakage
{
    const char* what;
    // Breaks writing; answers false when it cannot here (a read-only folder does not stop root).
    std::function<bool(const std::string& folder, const std::string& aside)> breakWriting;
    std::function<void(const std::string& folder, const std::string& aside)> mend;
    // Where the folder's old files are while writing is broken, with a trailing "/".
    std::function<std::string(const std::string& folder, const std::string& aside)> oldFolder;
};

// A disk that fails every write, the folder replaced by a regular file (which
// stops root too), and a read-only folder.
const std::vector<WriteBreakage>& writeBreakages();

} // namespace Korvel::Test
