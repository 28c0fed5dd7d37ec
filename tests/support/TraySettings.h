#pragma once

namespace FX {
class FXRegistry;
}

namespace Korvel::Test {

// Forgets what a tray test's window answered or stored: the warnings not to
// show again, the operation settings and the "minimise" warning, so the next
// test starts as a first run does.
void forgetTraySettings(FX::FXRegistry& registry);

} // namespace Korvel::Test
