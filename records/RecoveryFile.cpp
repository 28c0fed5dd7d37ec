#include "records/RecoveryFile.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/RecoveryPlaces.h"
#include "foundation/UserInteraction.h"
#include "records/RecordsFile.h"
#include "records/elements/XMLPortfolios.h"

#include <algorithm>
#include <iostream>
#include <tuple>

namespace Korvel {

namespace {

const char16_t* const recoveryStem = u"Portfolios";
const char* const recoveryExtension = ".xml";
// Enough names to find the files by; the rest are counted.
constexpr size_t filesNamed = 10;

// When the file was made, to the nanosecond: names made within one second
// differ only by " (2)", " (10)", which sort out of their order.
struct MadeAt
{
    long long seconds = 0, nanoseconds = 0;
    String path;
    bool operator<(const MadeAt& other) const
    {
        return std::make_tuple(seconds, nanoseconds, path.size(), path) <
               std::make_tuple(other.seconds, other.nanoseconds, other.path.size(), other.path);
    }
};

String recoveryFileFolder(const String& path)
{
    return path.substr(0, path.rfind(u'/') + 1);
}

} // namespace

String RecoveryFile::write(XMLPortfolios& root, const String& productName)
{
    try {
        return RecoveryPlaces::write(productName, recoveryStem, String(recoveryExtension), modeFor(productName),
                                     [&root](std::ostream& out) { root.encode(recordsDtdName, out); });
    } catch (const Exception& e) {
        tellNothingTookThem(e.message, productName);
        throw;
    }
}

// As private as the records file, and always the user's own to read back.
unsigned RecoveryFile::modeFor(const String& productName)
{
    return RecordsFile::recordsPermissionBits(productName).value_or(0) | 0600;
}

// Said before the end, while the user may still act: in a box while the
// window is there (on the standard error when it is ending without anyone),
// on the standard error, the session's log, when no window is there to ask.
void RecoveryFile::tellNothingTookThem(const String& why, const String& productName)
{
    const String places = why.substr(why.find(u'\n') + 1);
    const String text = u"Your changes to the portfolio records are not saved, and Korvel could not write them "
                        u"to a recovery file either. It tried:\n\n" +
                        places + u"\n\nThey are lost when Korvel ends.";
    if (UserInteraction::isInstalled()) UserInteraction::current().error(text);
    else std::cerr << productName.toUTF8() << ": " << text.toUTF8() << std::endl;
}

std::vector<String> RecoveryFile::waiting(const String& productName)
{
    std::vector<MadeAt> made;
    for (const RecoveryPlaces::Waiting& file : RecoveryPlaces::waiting(productName, String(recoveryExtension)))
        made.push_back({file.modifiedSeconds, file.modifiedNanoseconds, file.path});
    std::sort(made.begin(), made.end());
    std::vector<String> files;
    for (const MadeAt& at : made) files.push_back(at.path);
    return files;
}

String RecoveryFile::notice(const std::vector<String>& files)
{
    String text(u"When Korvel ended before, it could not save your portfolio records in your data folder, "
                u"and nobody was there to ask.\nIt wrote them to:\n\n");
    for (size_t i = 0; i < files.size() && i < filesNamed; ++i) text += files[i] + u"\n";
    // The rest, counted in each folder, in the order their folders first come.
    std::vector<std::pair<String, long>> more;
    for (size_t i = filesNamed; i < files.size(); ++i) {
        const String folder = recoveryFileFolder(files[i]);
        auto counted = std::find_if(more.begin(), more.end(), [&](const auto& f) { return f.first == folder; });
        if (counted == more.end()) more.emplace_back(folder, 1);
        else ++counted->second;
    }
    for (const auto& [folder, count] : more) text += String(u"and ") + String::fromLong(count) + u" more in " + folder + u"\n";
    return text + u"\nTo bring them back, choose File > Import..., open the file and let it replace the "
                  u"portfolios of the same names.\nThen delete the file, or move it elsewhere: until then "
                  u"Korvel tells of it at each start.";
}

} // namespace Korvel
