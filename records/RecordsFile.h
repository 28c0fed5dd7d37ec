#pragma once

#include "foundation/String.h"

namespace Korvel {

class XMLPortfolios;

// The portfolio records file, "Portfolios.xml" in the Data folder, and its
// backup "Portfolios.xml.bak" beside it.
//
// Nothing is ever lost on the way to the disk: the first save of a run makes
// the backup from the file as the run found it, then each save writes the new
// file; both go through the safe file writer, so a failure or a kill at any
// moment leaves each of them complete, old or new. Every change is saved at
// once, so a backup made at each save would hold only the last change's
// predecessor; made once a run, it still holds the records before any of the
// run's changes. The backup is only ever made from a good file,
// one that was read cleanly or written here: a file that failed to read
// (damaged, or from another program) is never copied over the last good
// backup, nor is one whose records did not load whole, nor anything written
// from those records. A file without portfolios never replaces a backup
// either: after a failed load it is what the user's Yes to saving leaves, and
// the backup may then be the only copy of the portfolios.
//
// Another program may put a file of its own in place while the program runs
// (a sync tool, a restore by hand). A save that finds the file changed since
// this object last read or wrote it (another inode, size or modification
// time, or a file where there was none) first keeps that file beside the
// records under a name of its own, "Portfolios changed elsewhere <date
// time>.xml", and tells the user, then writes the records.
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
    // Keeps a file another program put in place, backs up the file at the
    // run's first save when it is good, then writes the root in its place.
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
    // What identifies the file's contents on disk without reading them.
    struct DiskState
    {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
        bool operator==(const DiskState& other) const;
    };
    static DiskState diskState(const String& path);

    bool mayBecomeBackup() const;
    bool backupExists() const;
    void backUp() const;
    void keepFileChangedElsewhere();
    void tellOfKeptFile(const String& kept) const;

    String m_path;
    // The file as this object last read or wrote it (as it found it, before).
    DiskState m_known;
    // The backup of this run is made, or is not to be made.
    bool m_backupSettled = false;
    bool m_good = false;
    bool m_recordsWhole = true;
    bool m_holdsPortfolios = false;
};

} // namespace Korvel
