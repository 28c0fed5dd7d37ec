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
// - a folder of the temporary folder ($TMPDIR when absolute, else /tmp) that
//   only the user may enter: one of the user's own that is there, else one
//   made at need.
// Every user may make names in the temporary folder, so no name there is
// counted on before it is made: a new folder is "<product> recovery <user
// id> " and six random letters, made at once with mode 0700 under a name
// nobody could take first (mkdtemp). A folder found there counts as the
// user's only when it is a folder, not a link, the user owns, that nobody
// else may enter, named so or with the fixed name "<product> recovery <user
// id>" that earlier versions made. Nothing else of that name is opened,
// followed or written into, so no other user can deny the place or read
// what it holds.
class RecoveryPlaces
{
public:
    using Writer = std::function<void(std::ostream&)>;

    // Writes a new file "<stem> <date time><extension>" with the permission
    // bits given into the first place that takes it, and answers its path.
    // Throws an Exception when none does, whose message names every place
    // tried with why it refused, one to a line after the first.
    static String write(const String& productName, const String& stem, const String& extension, unsigned mode,
                        const Writer& writer);
    // The places where files may wait, each with a trailing separator: the
    // state folder where it is one, then the user's own folders of the
    // temporary folder.
    static std::vector<String> folders(const String& productName);
    // The state folder, with a trailing separator, whether it is there or not.
    static String stateFolder(const String& productName);

private:
    static void makeFolder(const String& folder);
    static std::vector<String> temporaryFolders(const String& productName);
    static String makeTemporaryFolder(const String& productName);
    static String writeInto(const String& folder, const String& stem, const String& extension, unsigned mode,
                            const Writer& writer);
};

} // namespace Korvel
