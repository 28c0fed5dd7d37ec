#pragma once

#include "foundation/DatePicture.h"
#include "foundation/Platform.h"

#include <optional>
#include <string>

namespace Korvel {

// Platform on Linux: folders below $XDG_DATA_HOME (else ~/.local/share), the C
// library's locale (nl_langinfo, strfmon), xdg-open, the monotonic clock and /proc.
//
// The locale's short date is described by a picture of the letters d, dd, M, MM,
// yy and yyyy between separators ("dd/MM/yyyy"); the picture is made from the
// locale's strftime date format unless one is given to the constructor.
class LinuxPlatform : public Platform
{
public:
    LinuxPlatform() = default;
    explicit LinuxPlatform(const String& shortDatePicture);

    String userHomeDirectory(const String& productName) const override;
    String userStateDirectory() const override;
    String shortDateFormat(const Date& date) const override;
    void appendShortDate(const Date& date, std::string& utf8) const override;
    bool parseShortDate(const String& text, Date& out) const override;
    String currencyFormat(double value) const override;
    void appendCurrency(double value, std::string& utf8) const override;
    double readCurrency(const String& text) const override;
    bool shellOpen(const String& target) const override;
    std::uint32_t tickCount() const override;
    void getFileVersion(const String& path, unsigned& major, unsigned& minor, unsigned& build,
                        unsigned& revision) const override;
    int processCount(const String& moduleName) const override;

    // The picture in force: the one given, or the current locale's.
    const String& shortDatePicture() const;
    // The picture for a strftime date format ("%d/%m/%Y" gives "dd/MM/yyyy");
    // "dd/MM/yyyy" for a format that holds anything a picture cannot show.
    static String pictureFromStrftime(const std::string& format);

private:
    const DatePicture& datePicture() const;

    std::optional<DatePicture> m_givenPicture;
};

} // namespace Korvel
