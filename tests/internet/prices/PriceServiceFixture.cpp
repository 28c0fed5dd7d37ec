/*
 * Gives the price tests an emptied cache folder, a site to ask and a service that ends with each
 * test, and builds the cache file text they compare byte for byte. SetUp counts the record
 * elements in use, and TearDown expects the same count once the service has ended. In between,
 * restart() drops what is in memory, so that later answers come from the files.
 */
#include "PriceServiceFixture.h"

#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/xml/ElementPool.h"
#include "internet/prices/XMLShareValue.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace Korvel::Test {

void PriceServiceFixture::SetUp()
{
    configFolder = Platform::Instance()->configDirectory(ui.productName()).toUTF8();
    cacheFolder = Platform::Instance()->cacheDirectory(ui.productName()).toUTF8();
    // remove_all, because a test may leave a folder here, as the clearing test does.
    for (const auto& entry : fs::directory_iterator(cacheFolder)) fs::remove_all(entry.path());
    site.writeLocatorFiles(configFolder);
    m_valuesInUse = ElementPool<XMLShareValue>::instance().inUseCount();
}

void PriceServiceFixture::TearDown()
{
    // Before reset(), whose last save should not meet a failure a test had set up.
    SafeFileWriter::failWritesAfter(-1);
    Date::resetViewDate();
    try {
        // A test may have ended the service itself.
        if (KorvelInternet::hasInstance()) KorvelInternet::reset();
    } catch (const Exception&) {
        // A test that broke the Cache folder on purpose
    }
    m_server.reset();
    EXPECT_EQ(ElementPool<XMLShareValue>::instance().inUseCount(), m_valuesInUse) << "every record element given back";
}

void PriceServiceFixture::restart()
{
    KorvelInternet::reset();
}

std::vector<std::string> PriceServiceFixture::cacheFolderNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cacheFolder)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

size_t PriceServiceFixture::requestsFor(const std::string& path) const
{
    const auto requests = server.requests();
    return size_t(std::count_if(requests.begin(), requests.end(),
                                [&path](const FixtureRequest& request) { return request.path == path; }));
}

std::vector<String> PriceServiceFixture::shownTexts() const
{
    std::vector<String> texts;
    for (const RecordingUserInteraction::Shown& shown : ui.shown()) texts.push_back(shown.text);
    return texts;
}

// Nothing is escaped or spaced here: the caller passes the code as it stands in the file and
// starts rootAttributes with a blank.
std::string cacheFileText(const std::string& code, const std::string& days, const std::string& rootAttributes)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE ShareValues SYSTEM \"Korvel Share Cache.dtd\">\n"
           "<ShareValues" +
           rootAttributes + "><String>" + code + "</String>" + days + "</ShareValues>";
}

// Only their order tells the four Constant elements apart: close, high, low, volume.
std::string shareValue(const std::string& date, const std::string& close, const std::string& high,
                       const std::string& low, const std::string& volume)
{
    return "<ShareValue><Date>" + date + "</Date><Constant>" + close + "</Constant><Constant>" + high +
           "</Constant><Constant>" + low + "</Constant><Constant>" + volume + "</Constant></ShareValue>";
}

} // namespace Korvel::Test
