// The price cache: one entry per code in memory, one file per code in the
// Cache folder, and the delisted mark.
#include "internet/prices/KorvelInternet.h"

#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileName.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/XMLShareValue.h"
#include "internet/prices/XMLShareValues.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace Korvel {

namespace {

enum PriceKind { HighPrice = 1, LowPrice = 2 };

const String cacheFileExtension(u".xml");

bool cacheFileExists(const String& path)
{
    return ::access(path.toUTF8().c_str(), F_OK) == 0;
}

} // namespace

bool KorvelInternet::isFileCode(const String& code)
{
    return code.find_first_of(u"\\/:") == String::npos;
}

String KorvelInternet::cacheFilePath(const String& code) const
{
    return m_cacheBase + u"." + safeFileName(code) + cacheFileExtension;
}

String KorvelInternet::cacheFolder()
{
    return Platform::Instance()->cacheDirectory(UserInteraction::current().productName());
}

Exception KorvelInternet::noCachedPrice(const String& code, const Date& date)
{
    return Exception(String(u"KorvelInternet::getCachedPrice - dont have cached price for code ") + code + u" at " +
                     date.toString(6));
}

CacheEntry& KorvelInternet::loadCache(const String& code)
{
    requireMainMutex("KorvelInternet::loadCache");
    auto found = m_cache.find(code);
    if (found != m_cache.end()) return found->second;
    // The entry stays whatever the file gives: a code's file is read once.
    CacheEntry& entry = m_cache.emplace(code, CacheEntry()).first->second;
    if (!isFileCode(code)) return entry;
    const String path = cacheFilePath(code);
    if (!cacheFileExists(path)) return entry;
    try {
        readCacheFile(path, entry);
    } catch (const Exception&) {
        // A file that is not well-formed leaves the entry empty and unchanged;
        // the file is replaced once the entry changes.
    }
    return entry;
}

void KorvelInternet::readCacheFile(const String& path, CacheEntry& entry) const
{
    // The days read before one that cannot be read are kept; a file that is not
    // well-formed gives none.
    PriceRecords days;
    bool readable = true;
    XMLShareValues root;
    root.decodeDays(path, [&days, &readable](const XMLShareValue& value) {
        if (!readable) return;
        try {
            // A day listed twice keeps the later one.
            days.insert_or_assign(value.date()->dateValue(), value.priceRecord());
        } catch (const Exception&) {
            readable = false;
        }
    });
    days.shrink_to_fit();
    entry.records = std::move(days);
    entry.dirty = false;
    entry.isBad = root.isBad();
    // The windows asked in vain are the run's own: an older file's record of
    // pages without rows is not read, and those windows are asked again.
    // Older files marked a delisted code with one record whose close is 0; the
    // next save writes the mark instead.
    if (readable && entry.records.size() == 1 && entry.records.begin()->second.close == 0) {
        entry.records.clear();
        entry.isBad = true;
        entry.dirty = true;
    }
}

void KorvelInternet::writeCacheFile(const String& code, const CacheEntry& entry) const
{
    XMLShareValues root;
    root.code()->setValue(code);
    root.setBad(entry.isBad);
    for (const auto& [day, record] : entry.records) root.addValue()->setRecord(day, record);
    SafeFileWriter::write(cacheFilePath(code), [&root](std::ostream& out) { root.encode(shareCacheDtdName, out); });
}

bool KorvelInternet::isCached(const String& code, const Date& date)
{
    requireMainMutex("KorvelInternet::isCached");
    return loadCache(code).records.contains(date);
}

double KorvelInternet::getCachedPrice(const String& code, const Date& date, int kind)
{
    requireMainMutex("KorvelInternet::getCachedPrice");
    const CacheEntry& entry = loadCache(code);
    auto found = entry.records.find(date);
    if (found == entry.records.end()) throw noCachedPrice(code, date);
    const PriceRecord& record = found->second;
    switch (kind) {
    case HighPrice: return record.high;
    case LowPrice: return record.low;
    default: return record.close;
    }
}

std::vector<PriceRecords::value_type> KorvelInternet::cachedRecordsBetween(const String& code, const Date& first,
                                                                         const Date& last)
{
    requireMainMutex("KorvelInternet::cachedRecordsBetween");
    const PriceRecords& records = loadCache(code).records;
    std::vector<PriceRecords::value_type> between;
    for (auto at = records.lower_bound(first); at != records.end() && at->first <= last; ++at) between.push_back(*at);
    return between;
}

void KorvelInternet::setCachedPrice(const String& code, const Date& date, double price)
{
    requireMainMutex("KorvelInternet::setCachedPrice");
    CacheEntry& entry = loadCache(code);
    PriceRecord& record = entry.records[date];
    record.close = price;
    record.volume = 0;
    entry.dirty = true;
    if (date == Date() && !Date::isViewDateSet()) updater.setCurrentPrice(code, price);
}

bool KorvelInternet::isBad(const String& code)
{
    requireMainMutex("KorvelInternet::isBad");
    return loadCache(code).isBad;
}

void KorvelInternet::markBad(const String& code)
{
    requireMainMutex("KorvelInternet::markBad");
    CacheEntry& entry = loadCache(code);
    entry.isBad = true;
    entry.dirty = true;
}

void KorvelInternet::markGood(const String& code)
{
    requireMainMutex("KorvelInternet::markGood");
    CacheEntry& entry = loadCache(code);
    entry.isBad = false;
    entry.dirty = true;
}

std::unique_ptr<std::vector<StockSearchResult>> KorvelInternet::badCodes() const
{
    requireMainMutex("KorvelInternet::badCodes");
    auto codes = std::make_unique<std::vector<StockSearchResult>>();
    for (const auto& [code, entry] : m_cache) {
        if (entry.isBad) codes->push_back(StockSearchResult{code, String(), String()});
    }
    std::sort(codes->begin(), codes->end(),
              [](const StockSearchResult& a, const StockSearchResult& b) { return a.code < b.code; });
    return codes;
}

std::vector<KorvelInternet::Cache::value_type*> KorvelInternet::changedFileEntries()
{
    std::vector<Cache::value_type*> changed;
    for (auto& codeAndEntry : m_cache) {
        if (codeAndEntry.second.dirty && isFileCode(codeAndEntry.first)) changed.push_back(&codeAndEntry);
    }
    std::sort(changed.begin(), changed.end(),
              [](const Cache::value_type* a, const Cache::value_type* b) { return a->first < b->first; });
    return changed;
}

void KorvelInternet::saveCache()
{
    requireMainMutex("KorvelInternet::saveCache");
    const std::vector<Cache::value_type*> changed = changedFileEntries();
    if (changed.empty()) return;
    cacheFolder(); // a Cache folder that has gone is made again

    // One file that cannot be written does not keep the others from being written.
    String failedCodes;
    String firstFailure;
    for (Cache::value_type* codeAndEntry : changed) {
        try {
            writeCacheFile(codeAndEntry->first, codeAndEntry->second);
            codeAndEntry->second.dirty = false;
        } catch (const Exception& e) {
            if (failedCodes.empty())
                firstFailure = e.message;
            else
                failedCodes += u", ";
            failedCodes += codeAndEntry->first;
        }
    }
    if (!failedCodes.empty())
        throw Exception(String(u"KorvelInternet::saveCache - cannot write the prices of ") + failedCodes + u" : " +
                        firstFailure);
}

void KorvelInternet::clearCache()
{
    requireMainMutex("KorvelInternet::clearCache");
    namespace fs = std::filesystem;
    m_cache.clear();
    const std::string extension = cacheFileExtension.toUTF8();
    std::error_code error;
    for (fs::directory_iterator file(cacheFolder().toUTF8(), error), end; !error && file != end;
         file.increment(error)) {
        const std::string name = file->path().filename().string();
        const bool isXML = name.size() >= extension.size() &&
                           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
        std::error_code ignored;
        if (isXML && file->is_regular_file(ignored)) fs::remove(file->path(), ignored);
    }
}

} // namespace Korvel
