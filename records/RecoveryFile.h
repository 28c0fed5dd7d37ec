#pragma once

#include "foundation/String.h"

#include <vector>

namespace Korvel {

class XMLPortfolios;

// Records the program could not save in its Data folder when it ended with
// nobody there to ask (a request to end from the desktop session, the display
// going away) are written to a file of their own in the recovery folder (see
// Platform::recoveryDirectory), "Portfolios <date time>.xml", in the records
// file's form, so that Import takes them back. When that folder cannot be
// written either, they go to a folder of the temporary folder ($TMPDIR, else
// the system's) that only the user may enter. Each start tells of the files
// waiting in either place, until the user has taken them away.
class RecoveryFile
{
public:
    // Writes the records into a new recovery file and answers its path.
    // Throws an Exception when neither folder can take it.
    static String write(XMLPortfolios& root, const String& productName);
    // The recovery files waiting, in the order they were made; none where a
    // folder cannot be read.
    static std::vector<String> waiting(const String& productName);
    // What a start says of the files: where they are and how to bring their
    // records back. A box taller than the screen hides its first lines, so it
    // names the first few and counts the rest by folder.
    static String notice(const std::vector<String>& files);

    // The fallback folder in the temporary folder, with a trailing separator.
    static String temporaryFolder(const String& productName);

private:
    static String writeInto(const String& folder, XMLPortfolios& root);
    static void makePrivateFolder(const String& folder);
    static bool isPrivateFolder(const String& folder);
    static void addWaiting(const String& folder, std::vector<String>& files);
};

} // namespace Korvel
