// The fuzz driver of the settings file, which users may edit by hand: any
// bytes are parsed by the toolkit as the file is, and every setting the
// program reads is read, every watchlist and its codes listed, and each code
// read, tested and removed as the watchlists do. The toolkit ends the program
// on a setting it cannot take, so any such path shows as a crash.
#include "foundation/Settings.h"
#include "fuzz/FuzzInput.h"

#include <fx.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Korvel::Settings;
    static Korvel::Fuzz::InputFile file;
    FX::FXRegistry registry("KorvelFuzz", "Brindlemoor");
    registry.parseFile(FX::FXString(file.holding(data, size).c_str()), false);
    Settings settings(registry);
    settings.read(Settings::currentPriceUpdateMins);
    settings.read(Settings::splitRatioDetect);
    settings.read(Settings::trayFormat);
    settings.read(Settings::mainMaximised);
    settings.read(Settings::brokerage);
    settings.read(Settings::otherFinYearStart);
    for (const Korvel::String& watchlist : settings.watchlistNames()) {
        settings.read(Settings::watchlistExists(watchlist));
        for (const Korvel::String& code : settings.watchlistCodes(watchlist)) {
            const auto entry = Settings::watchlistCode(watchlist, code);
            settings.read(entry);
            settings.read(Settings::minValue(code));
            settings.read(Settings::warning(code + u"min warning"));
            if (settings.exists(entry)) settings.remove(entry);
        }
        settings.removeSection(Settings::watchlistSection(watchlist));
    }
    return 0;
}
