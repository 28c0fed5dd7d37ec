/*
 * Wipes two whole sections and one single key through a Settings object laid over the caller's
 * registry.
 */
#include "support/TraySettings.h"

#include "foundation/Settings.h"

namespace Korvel::Test {

void forgetTraySettings(FX::FXRegistry& registry)
{
    Settings settings(registry);
    settings.removeSection(Settings::warningsSection);
    settings.removeSection(Settings::operationSection);
    settings.remove(Settings::minimizeWarn);
}

} // namespace Korvel::Test
