#include "foundation/LinuxPlatform.h"

#include "foundation/Constants.h"
#include "foundation/Date.h"
#include "foundation/DecimalText.h"
#include "foundation/Exception.h"
#include "foundation/MoneyForm.h"
#include "foundation/SpawnAttributes.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <dirent.h>
#include <langinfo.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace Korvel {

namespace {

namespace fs = std::filesystem;

// The years a locale date can show: four digits, and none before the
// Gregorian calendar was in general use.
constexpr int firstShowableYear = 1601;
constexpr int lastShowableYear = 9999;

const char16_t* const fallbackPicture = u"dd/MM/yyyy";

// How long shellOpen waits to hear whether xdg-open managed; a handler that
// keeps it running longer (a browser started in the foreground) counts as opened.
constexpr std::chrono::milliseconds shellOpenVerdictWait(2000);

bool isFolder(const std::string& path)
{
    std::error_code error;
    return fs::is_directory(path, error);
}

bool makeFolder(const std::string& path)
{
    std::error_code error;
    fs::create_directory(path, error);
    return isFolder(path);
}

// A base folder of the user's: the variable's value when it is an absolute
// path (a relative one is invalid and ignored), otherwise the folder below
// the home folder that the XDG base directory rules name in its place.
std::string userBaseFolder(const char* variable, const char* belowHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return value;
    std::string home;
    if (const char* homeVariable = std::getenv("HOME"); homeVariable && homeVariable[0] == '/') {
        home = homeVariable;
    } else {
        struct passwd entry;
        struct passwd* found = nullptr;
        std::vector<char> buffer(16384);
        if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
            home = found->pw_dir;
    }
    if (home.empty()) throw Exception(String(u"LinuxPlatform::userHomeDirectory - no home folder!"));
    return home + "/" + belowHome;
}

std::string userDataFolder()
{
    return userBaseFolder("XDG_DATA_HOME", ".local/share");
}

String asciiUpperCase(const String& text)
{
    String result(text);
    for (char16_t& unit : result) {
        if (unit >= u'a' && unit <= u'z') unit = char16_t(unit - u'a' + u'A');
    }
    return result;
}

// The program file of a process, as /proc shows it; empty when it cannot be read
// (another user's process, a kernel thread, a process that has just ended).
std::string executableOf(const std::string& processFolder)
{
    std::vector<char> buffer(4096);
    const ssize_t length = readlink((processFolder + "/exe").c_str(), buffer.data(), buffer.size() - 1);
    if (length <= 0) return std::string();
    std::string target(buffer.data(), size_t(length));
    const std::string deleted = " (deleted)";
    if (target.size() > deleted.size() && target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
        target.resize(target.size() - deleted.size());
    return target;
}

bool isNumber(const char* name)
{
    if (!*name) return false;
    for (; *name; ++name) {
        if (*name < '0' || *name > '9') return false;
    }
    return true;
}

// Whether the program's base name answers to the name asked for. The names the
// system asks for carry the Windows suffix ("Korvel.exe"), which Linux programs
// lack, so "Korvel.exe" also answers for a program called "Korvel".
bool programAnswersTo(const String& baseName, const String& upperName)
{
    const String upperBase = asciiUpperCase(baseName);
    return upperBase == upperName || upperBase + u".EXE" == upperName;
}

bool isProgramFile(const String& path)
{
    const fs::path file(path.toUTF8());
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return false;
    if (fs::equivalent(file, "/proc/self/exe", error)) return true;
    return programAnswersTo(String(file.filename().string()), asciiUpperCase(programFileName));
}

// Runs xdg-open with the target as its one argument, never through a shell.
// Returns the child's id, or -1 when it could not be started.
pid_t spawnOpener(const std::string& target)
{
    std::string program = "xdg-open";
    std::string argument = target;
    // A target beginning with "-" would be taken as an option of xdg-open.
    if (!argument.empty() && argument[0] == '-') argument.insert(0, "./");
    char* arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = -1;
    const SpawnAttributes attributes;
    if (posix_spawnp(&child, program.c_str(), nullptr, attributes.get(), arguments, environ) != 0) return -1;
    return child;
}

} // namespace

LinuxPlatform::LinuxPlatform(const String& shortDatePicture)
{
    if (!shortDatePicture.empty()) m_givenPicture.emplace(shortDatePicture);
}

String LinuxPlatform::userHomeDirectory(const String& productName) const
{
    const std::string makerFolder = userDataFolder() + "/" + makerName.toUTF8();
    const std::string productFolder = makerFolder + "/" + productName.toUTF8();
    if (!isFolder(makerFolder)) {
        std::error_code error;
        fs::create_directories(makerFolder, error);
        if (!isFolder(makerFolder))
            throw Exception(String(u"LinuxPlatform::userHomeDirectory - CreateDirectory(companyFolder) failed!"));
    }
    if (!isFolder(productFolder)) {
        bool made = makeFolder(productFolder);
        for (const char* sub : {"/Config", "/Cache", "/Data"}) made = made && makeFolder(productFolder + sub);
        if (!made)
            throw Exception(String(u"LinuxPlatform::userHomeDirectory - CreateDirectory(productFolder) failed!"));
    }
    return String(productFolder);
}

String LinuxPlatform::userStateDirectory() const
{
    return String(userBaseFolder("XDG_STATE_HOME", ".local/state"));
}

const String& LinuxPlatform::shortDatePicture() const
{
    return datePicture().text();
}

// Every date shown or read goes through the picture, so it is made and split
// once per locale format and thread rather than at each date: a table of
// thousands of dated rows reads and writes tens of thousands of them.
const DatePicture& LinuxPlatform::datePicture() const
{
    if (m_givenPicture) return *m_givenPicture;
    thread_local std::string format;
    thread_local std::optional<DatePicture> picture;
    const char* current = nl_langinfo(D_FMT);
    if (!picture || format != current) {
        format = current;
        picture.emplace(pictureFromStrftime(format));
    }
    return *picture;
}

String LinuxPlatform::pictureFromStrftime(const std::string& format)
{
    String picture;
    std::string literal; // kept whole until its end, as it may be multi-byte text
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%') {
            // A literal letter of the picture's own would be read as a field.
            if (c == 'd' || c == 'M' || c == 'y') return String(fallbackPicture);
            literal += c;
            continue;
        }
        picture += String(literal);
        literal.clear();
        if (++i >= format.size()) return String(fallbackPicture);
        bool unpadded = false;
        // Padding flags and the alternative-numeral modifiers change nothing a picture can show.
        while (i < format.size() && (format[i] == '-' || format[i] == '_' || format[i] == '0' || format[i] == 'E' ||
                                     format[i] == 'O')) {
            unpadded = unpadded || format[i] == '-';
            ++i;
        }
        if (i >= format.size()) return String(fallbackPicture);
        switch (format[i]) {
        case 'd': picture += unpadded ? u"d" : u"dd"; break;
        case 'e': picture += u"d"; break;
        case 'm': picture += unpadded ? u"M" : u"MM"; break;
        case 'Y': picture += u"yyyy"; break;
        case 'y': picture += u"yy"; break;
        case 'F': picture += u"yyyy-MM-dd"; break;
        case 'D': picture += u"MM/dd/yy"; break;
        case '%': picture += u"%"; break;
        default: return String(fallbackPicture);
        }
    }
    return picture + String(literal);
}

namespace {

void showableFields(const Date& date, int& year, int& month, int& day)
{
    Date::jul2greg(date.julianDay(), year, month, day);
    if (year < firstShowableYear || year > lastShowableYear)
        throw Exception(u"LinuxPlatform::shortDateFormat - invalid date: " + date.toString(0));
}

} // namespace

String LinuxPlatform::shortDateFormat(const Date& date) const
{
    int year, month, day;
    showableFields(date, year, month, day);
    const DatePicture& picture = datePicture();
    String text;
    text.reserve(picture.text().size() + 2); // "d" and "M" may take two digits
    picture.write(year, month, day, text);
    return text;
}

void LinuxPlatform::appendShortDate(const Date& date, std::string& utf8) const
{
    int year, month, day;
    showableFields(date, year, month, day);
    datePicture().appendUtf8(year, month, day, utf8);
}

// The check that the date formats back to the very same text is what refuses
// anything not in the locale's own form.
bool LinuxPlatform::parseShortDate(const String& text, Date& out) const
{
    long year = 0, month = 0, day = 0;
    datePicture().read(text, year, month, day);
    out.setDate(int(year), int(month), int(day));
    return shortDateFormat(out) == text;
}

namespace {

// Rounded to cents the way every amount of the system is, half away from zero,
// before the locale applies its own number of digits.
// Adding 0.0 turns a negative zero (-0.004 rounded) into zero, which the
// locale would otherwise write with a sign ("£-0.00").
double roundedToCents(double value)
{
    return DecimalText(value, 2).value() + 0.0;
}

} // namespace

String LinuxPlatform::currencyFormat(double value) const
{
    if (!std::isfinite(value)) return String();
    return MoneyForm::current().write(roundedToCents(value));
}

void LinuxPlatform::appendCurrency(double value, std::string& utf8) const
{
    if (!std::isfinite(value)) return;
    MoneyForm::current().appendUtf8(roundedToCents(value), utf8);
}

namespace {

// The locale's decimal mark for amounts of money: its monetary one, else its
// numeric one, else ".".
String moneyDecimalMark()
{
    const std::lconv* conventions = std::localeconv();
    for (const char* mark : {conventions->mon_decimal_point, conventions->decimal_point})
        if (mark && *mark) return String(mark);
    return String(u".");
}

bool isAsciiDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

size_t digitsFrom(const String& text, size_t position)
{
    size_t count = 0;
    while (position + count < text.size() && isAsciiDigit(text[position + count])) ++count;
    return count;
}

} // namespace

// A mark counts only before a digit, so a currency sign with a point in it
// ("B/. 1.50") is no decimal mark.
double LinuxPlatform::readCurrency(const String& text) const
{
    const String mark = moneyDecimalMark();
    const auto isLocaleMarkAt = [&](size_t position) {
        return text.compare(position, mark.size(), mark) == 0 && digitsFrom(text, position + mark.size()) > 0;
    };
    bool hasLocaleMark = false;
    for (size_t i = 0; i < text.size() && !hasLocaleMark; ++i) hasLocaleMark = isLocaleMarkAt(i);
    std::string number;
    bool hasDecimalMark = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isAsciiDigit(unit)) {
            number.push_back(char(unit));
            continue;
        }
        if (unit == u'-' && number.empty()) {
            number.push_back('-');
            continue;
        }
        bool isMark = false;
        if (isLocaleMarkAt(i)) {
            isMark = true;
            i += mark.size() - 1;
        } else if ((unit == u'.' || unit == u',') && !hasLocaleMark) {
            // Three digits after it make it a thousands separator of another locale's form.
            const size_t digits = digitsFrom(text, i + 1);
            isMark = digits > 0 && digits != 3;
        }
        if (isMark && !hasDecimalMark) {
            hasDecimalMark = true;
            number.push_back('.');
        }
    }
    double value = 0.0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value + 0.0;
}

bool LinuxPlatform::shellOpen(const String& target) const
{
    if (target.empty()) return false;
    const pid_t child = spawnOpener(target.toUTF8());
    if (child < 0) return false;
    // The child is always reaped, also after this call has stopped waiting.
    auto exitStatus = std::make_shared<std::promise<int>>();
    std::future<int> verdict = exitStatus->get_future();
    std::thread([child, exitStatus] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        exitStatus->set_value(status);
    }).detach();
    if (verdict.wait_for(shellOpenVerdictWait) != std::future_status::ready) return true;
    const int status = verdict.get();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::uint32_t LinuxPlatform::tickCount() const
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long milliseconds =
        (unsigned long long)now.tv_sec * 1000ull + (unsigned long long)now.tv_nsec / 1000000ull;
    return std::uint32_t(milliseconds);
}

// Linux programs carry no version record; the program's own version is compiled
// in, and is the answer for the program's file.
void LinuxPlatform::getFileVersion(const String& path, unsigned& major, unsigned& minor, unsigned& build,
                                   unsigned& revision) const
{
    if (!isProgramFile(path))
        throw Exception(u"LinuxPlatform::getFileVersion - GetFileVersionInfo failed for " + path);
    major = programVersionMajor;
    minor = programVersionMinor;
    build = programVersionRelease;
    revision = programVersionBuild;
}

int LinuxPlatform::processCount(const String& moduleName) const
{
    DIR* processes = opendir("/proc");
    if (!processes) return 0;
    const String upperName = asciiUpperCase(moduleName);
    const uid_t user = getuid();
    int count = 0;
    while (const dirent* entry = readdir(processes)) {
        if (!isNumber(entry->d_name)) continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        struct stat owner;
        if (stat(folder.c_str(), &owner) != 0 || owner.st_uid != user) continue;
        const std::string program = executableOf(folder);
        if (program.empty()) continue;
        if (programAnswersTo(String(fs::path(program).filename().string()), upperName)) ++count;
    }
    closedir(processes);
    return count;
}

} // namespace Korvel
