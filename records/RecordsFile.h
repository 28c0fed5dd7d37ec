#pragma once

#include "foundation/String.h"

#include <cstdint>
#include <optional>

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
// the backup may then be the only copy of the portfolios. A backup that cannot
// be made never stops the records from being written: the save says so.
//
// Before each write the save reads what the path holds now (see PathState)
// and one table says what each state gets: what is kept aside under a name of
// its own, what the user is to be told, and whether the records are written.
// The save tells nobody itself: it answers what it kept aside and why, and
// the window tells. Nothing on the path is opened before its kind is known,
// and then never in a way that can wait (a named pipe, a device), so a save
// cannot hang. A symbolic link (into a synced folder) is written through:
// its target gets the records, and the link stays.
class RecordsFile
{
public:
    // What the records path holds at a save, as against what this object
    // last read or wrote there.
    enum class PathState
    {
        AsKnown,     // a regular file with the bytes last read or written here
        OtherBytes,  // a regular file another program wrote (or one where there was none)
        Missing,     // nothing, or a link to nothing
        NotAFile,    // a named pipe, a socket or a device: never opened
        Folder,      // a folder: never opened, and no file can be renamed over it
        LinkToNotAFile, // a link to a folder, pipe or device: never opened, and the link never replaced
        Unreadable,  // a regular file this user may not read (mode 000, another owner)
        DamagedAsLoaded, // the file whose load failed, not yet kept aside
    };

    // What a save kept aside, why, and what else the user should hear of.
    struct Saved
    {
        PathState state = PathState::AsKnown;
        // Whether the user is to hear of the state.
        bool told = false;
        // The file put beside the records, under a name of its own; empty when none.
        String keptAside;
        // For NotAFile: what stood in the records' place ("a named pipe").
        String whatWasThere;
        // Why this run's backup could not be made; empty when it was, or none was due.
        String backupFailure;
    };

    explicit RecordsFile(const String& path);

    // "Portfolios.xml" in the Data folder of the product.
    static String standardPath(const String& productName);
    // The permission bits of the regular file at the path, through its links;
    // none where there is no such file. A file made from the records takes
    // them, so that it is never more open than what it copies.
    static std::optional<unsigned> permissionBitsOf(const String& path);
    // Those of the product's records file at its standard path; none where
    // there is none, nor a Data folder to find it in.
    static std::optional<unsigned> recordsPermissionBits(const String& productName);

    const String& path() const { return m_path; }
    String backupPath() const;
    // Whether the path holds anything, a link to something included: what
    // holds something the load reads or refuses plainly.
    bool exists() const;

    // Reads the file into the root, after taking away what a writer killed
    // part-way left beside it. Throws what the reader throws, or an Exception
    // when the path holds no regular file; the root then holds whatever was
    // read before the failure, and the file counts as damaged: the first
    // save keeps it aside before writing over it.
    void load(XMLPortfolios& root);
    // Keeps aside what the table says for the path's state, backs up the file
    // at the run's first save when it is good, then writes the root in its
    // place. Throws an Exception when the records cannot be written (a folder
    // in their place, a full disk); the file itself is then as it was.
    Saved save(XMLPortfolios& root);
    // The records read did not load whole: their items failed, or they hold
    // values the bookkeeping cannot take. Neither the file nor what is saved
    // from these records becomes the backup.
    void markNotWhole();
    // Nothing of the file reached the records (its items failed as they were
    // made): the first save keeps it aside, as it does a damaged file.
    void markDamaged();

    // Whether the file on disk was read cleanly or written by this object,
    // from records that loaded whole.
    bool isGood() const { return m_good; }

    // What tells apart two contents of a file of the same size: the bytes
    // last read or written are known by it alone, never kept.
    static std::uint64_t digestOf(const std::string& bytes);

private:
    // What identifies a file's contents on disk without reading them. The
    // modification time alone does not: `cp -p`, `touch -r` and sync tools
    // set it back after writing other bytes in place. The change time no
    // program can set: it moves with every write.
    struct Identity
    {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
        long long changedSeconds = 0, changedNanoseconds = 0;
        bool operator==(const Identity& other) const;
    };
    // The bytes this object last read or wrote at the path.
    struct Known
    {
        Identity identity;
        bool haveDigest = false;
        std::uint64_t digest = 0;
    };
    // The path read at a save: its state, and the file the records go to.
    struct Reading
    {
        PathState state = PathState::Missing;
        std::string target; // the path, or the end of its links
        String whatWasThere;
        Known now;
    };
    // What each state gets.
    enum class Keep
    {
        Nothing,
        Copy, // the bytes copied: should the write fail, the file is still in place
        Move, // renamed aside, for a file that cannot be read
    };
    struct Rule
    {
        PathState state;
        Keep keep;
        const char16_t* keptStem;
        bool told;
        bool written;
    };
    static const Rule& ruleFor(PathState state);

    Reading readPath() const;
    static std::string endOfLinks(const std::string& path);
    static Identity identityOf(const std::string& path);
    static std::string bytesOf(const std::string& path);
    static bool isUnreadable(const std::string& path);

    String keepAside(const Rule& rule, const Reading& reading);
    static std::optional<unsigned> modeInPlaceOf(const Rule& rule, const Reading& reading);
    String tryBackUp(const std::string& target);
    bool mayBecomeBackup(const std::string& target) const;
    bool backupExists() const;

    String m_path;
    Known m_known;
    // The backup of this run is made, or is not to be made.
    bool m_backupSettled = false;
    bool m_good = false;
    bool m_recordsWhole = true;
    bool m_holdsPortfolios = false;
    // The file on disk failed to load, and is not yet kept aside.
    bool m_damaged = false;
};

} // namespace Korvel
