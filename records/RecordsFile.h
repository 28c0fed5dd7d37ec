#pragma once

#include "foundation/String.h"

namespace Korvel {

class XMLPortfolios;

// The portfolio records file, "Portfolios.xml" in the Data folder, and its
// backup "Portfolios.xml.bak" beside it.
//
// Nothing is ever lost on the way to the disk: each save first makes the
// backup from the file as it stands, then writes the new file; both go through
// the safe file writer, so a failure or a kill at any moment leaves each of
// them complete, old or new. The backup is only ever made from a good file,
// one that was read cleanly or written here: a file that failed to read
// (damaged, or from another program) is never copied over the last good
// backup, nor is one whose records did not load whole, nor anything written
// from those records. A file without portfolios never replaces a backup
// either: after a failed load it is what the user's Yes to saving leaves, and
// the backup may then be the only copy of the portfolios.
class RecordsFile
{
public:
    explicit RecordsFile(const String& path);

    // "Portfolios.xml" in the Data folder of the product.
    static String standardPath(const String& productName);

    const String& path() const { return m_path; }
    String backupPath() const;
    bool exists() const;

    // Reads the file into the root, after taking away what a writer killed
    // part-way left beside it. Throws what the reader throws; the root then
    // holds whatever was read before the failure, and the file counts as bad.
    void load(XMLPortfolios& root);
    // Backs up the file when it is good, then writes the root in its place.
    // Throws an Exception when either cannot be written; the file itself is
    // then as it was.
    void save(XMLPortfolios& root);
    // The records read did not load whole: their items failed, or they hold
    // values the bookkeeping cannot take. Neither the file nor what is saved
    // from these records becomes the backup.
    void markNotWhole();

    // Whether the file on disk was read cleanly or written by this object,
    // from records that loaded whole.
    bool isGood() const { return m_good; }

private:
    bool mayBecomeBackup() const;
    bool backupExists() const;
    void backUp() const;

    String m_path;
    bool m_good = false;
    bool m_recordsWhole = true;
    bool m_holdsPortfolios = false;
};

} // namespace Korvel
