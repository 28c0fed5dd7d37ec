#pragma once

#include "foundation/String.h"

#include <functional>
#include <ostream>
#include <vector>

namespace Korvel {

// Where the program keeps for the user what it could not save where it
// belongs (the records, at an end with nobody to ask), and where each start
// looks for it. The places, in the order they are tried:
// - the state folder: $XDG_STATE_HOME (when absolute, else ~/.local/state),
//   the maker's and the product's folders, then "Recovery"; outside the
//   product folder, so that a Data folder or file system that refuses writes
//   does not take it too; made when missing;
// - a folder of the temporary folder ($TMPDIR when absolute) that only the
//   user may enter: one of the user's own that is there, else one made at
//   need;
// - the same in /tmp, where $TMPDIR took nothing (a file, a missing or
//   read-only folder), as the C library's own temporary files go there.
//
// A file goes only into a folder of the user's own that no one else may
// write into, opened once, checked on that descriptor and written through
// it, so nothing put in the folder's path meanwhile leads the file elsewhere.
// The state home is the user's to name: it is reached through its links (it
// may be a link to a folder of the user's own elsewhere) and made where
// missing, but must open to a folder of the user's own without the group's
// or others' write bits. The three folders below it are the program's own:
// made with mode 0700 where missing, never reached through a link, and each
// held to the same rule. One that another user made first, that others may
// write into, or a link, refuses the state folder, and the next place serves.
// A group's bits count for nothing where the group is the user's alone (the
// user's primary group, of the user's name, no other member), as systems
// that give each user a group of their own, with the umask 002, make it.
//
// Every user may make names in the temporary folder, so no name there is
// counted on before it is made: a new folder is "<product> recovery <user
// id> " and six random letters, made at once with mode 0700 under a name
// nobody could take first (mkdtemp). A folder found there counts as the
// user's only when it is a folder, not a link, the user owns, that nobody
// else may enter, named so or with the fixed name "<product> recovery <user
// id>" that earlier versions made. Nothing else of that name is opened,
// followed or written into, so no other user can deny the place or read
// what it holds.
//
// A start looks for files waiting through the same checks: a folder that
// would not be given a file is not looked into, so nothing another user put
// in a folder of theirs is named to the user.
class RecoveryPlaces
{
public:
    using Writer = std::function<void(std::ostream&)>;

    // A file found in a place, and when it was last written.
    struct Waiting
    {
        String path;
        long long modifiedSeconds = 0, modifiedNanoseconds = 0;
    };

    // Writes a new file "<stem> <date time><extension>" with the permission
    // bits given into the first place that takes it, and answers its path.
    // Throws an Exception when none does, whose message names every place
    // tried with why it refused, one to a line after the first.
    static String write(const String& productName, const String& stem, const String& extension, unsigned mode,
                        const Writer& writer);
    // The files of the extension waiting in the places, in the order the
    // places are tried: regular files, not links, not hidden.
    static std::vector<Waiting> waiting(const String& productName, const String& extension);
    // The state folder, with a trailing separator, whether it is there or not.
    static String stateFolder(const String& productName);

    // For tests: the folder that serves in place of /tmp where $TMPDIR does
    // not; an empty one gives /tmp back.
    static void useSystemTemporaryFolder(const String& folder);
};

} // namespace Korvel
