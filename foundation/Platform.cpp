#include "foundation/Platform.h"

#include "foundation/Exception.h"
#include "foundation/LinuxPlatform.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace Korvel {

namespace {

// The program's entry point makes the instance before any other thread exists;
// the lock only keeps a test or a later caller from racing that first call.
// Once made, the instance is read without the lock: a table asks for it at
// each of the thousands of amounts and dates it writes.
std::mutex instanceLock;
std::atomic<Platform*> platformInstance{nullptr};

} // namespace

Platform* Platform::create()
{
    return new LinuxPlatform();
}

Platform* Platform::Instance()
{
    if (Platform* made = platformInstance.load(std::memory_order_acquire)) return made;
    std::lock_guard<std::mutex> guard(instanceLock);
    if (!platformInstance.load(std::memory_order_relaxed)) platformInstance.store(create(), std::memory_order_release);
    return platformInstance.load(std::memory_order_relaxed);
}

bool Platform::hasInstance()
{
    return platformInstance.load(std::memory_order_acquire) != nullptr;
}

void Platform::destroyInstance()
{
    std::lock_guard<std::mutex> guard(instanceLock);
    delete platformInstance.exchange(nullptr, std::memory_order_acq_rel);
}

// A subfolder of the product folder, created when missing: a folder deleted
// while the program was away must not make every later save into it fail.
String Platform::subfolder(const String& productName, const char16_t* name, const char* operation) const
{
    const String folder = userHomeDirectory(productName) + u"/" + name;
    const std::filesystem::path path(folder.toUTF8());
    std::error_code error;
    if (!std::filesystem::is_directory(path, error)) {
        std::filesystem::create_directory(path, error);
        if (!std::filesystem::is_directory(path, error))
            throw Exception(String("Platform::") + operation + " - cannot create folder: " + folder);
    }
    return folder + u"/";
}

void Platform::appendShortDate(const Date& date, std::string& utf8) const
{
    utf8 += shortDateFormat(date).toUTF8();
}

void Platform::appendCurrency(double value, std::string& utf8) const
{
    utf8 += currencyFormat(value).toUTF8();
}

String Platform::dataDirectory(const String& productName) const
{
    return subfolder(productName, u"Data", "dataDirectory");
}

String Platform::configDirectory(const String& productName) const
{
    return subfolder(productName, u"Config", "configDirectory");
}

String Platform::cacheDirectory(const String& productName) const
{
    return subfolder(productName, u"Cache", "cacheDirectory");
}

String Platform::reportDirectory(const String& productName) const
{
    return subfolder(productName, u"Report", "reportDirectory");
}

} // namespace Korvel
