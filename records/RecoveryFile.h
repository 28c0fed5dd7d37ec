#pragma once

#include "foundation/String.h"

#include <vector>

namespace Korvel {

class XMLPortfolios;

// Records the program could not save in its Data folder when it ended with
// nobody there to ask (a request to end from the desktop session, the display
// going away) are written to a file of their own in the recovery folder (see
// Platform::recoveryDirectory), "Portfolios <date time>.xml", in the records
// file's form, so that Import takes them back. Each start tells of the files
// waiting there, until the user has taken them away.
class RecoveryFile
{
public:
    // Writes the records into a new recovery file and answers its path.
    // Throws an Exception when it cannot be written.
    static String write(XMLPortfolios& root, const String& productName);
    // The recovery files waiting, in the order they were made; none when the
    // folder cannot be read.
    static std::vector<String> waiting(const String& productName);
    // What a start says of the files: where they are and how to bring their
    // records back.
    static String notice(const std::vector<String>& files);
};

} // namespace Korvel
