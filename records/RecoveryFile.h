#pragma once

#include "foundation/String.h"

#include <vector>

namespace Korvel {

class XMLPortfolios;

// Records the program could not save in its Data folder when it ended with
// nobody there to ask (a request to end from the desktop session, the display
// going away) are written to a file of their own in a recovery place (see
// RecoveryPlaces: the state folder, else a folder of the temporary folder
// that only the user may enter), "Portfolios <date time>.xml", in the records
// file's form, so that Import takes them back. The file is as private as the
// records file. Each start tells of the files waiting in every place, until
// the user has taken them away.
class RecoveryFile
{
public:
    // Writes the records into a new recovery file and answers its path. When
    // no place takes it, tells the user so before the end, naming the places
    // tried (through the user interaction; on the standard error when none is
    // installed), then throws an Exception.
    static String write(XMLPortfolios& root, const String& productName);
    // The recovery files waiting, in the order they were made; none where a
    // folder cannot be read, nor where it would be given no recovery file.
    static std::vector<String> waiting(const String& productName);
    // What a start says of the files: where they are and how to bring their
    // records back. A box taller than the screen hides its first lines, so it
    // names the first few and counts the rest by folder.
    static String notice(const std::vector<String>& files);

private:
    static unsigned modeFor(const String& productName);
    static void tellNothingTookThem(const String& why, const String& productName);
};

} // namespace Korvel
