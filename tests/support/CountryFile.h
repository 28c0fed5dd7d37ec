#pragma once

namespace Korvel::Test {

// The country of residence for a test: a country file of Australia (financial
// year from 1 July), the United Kingdom (from 6 April) and the United States
// (from 1 January) in the Config folder, the name stored as the chosen
// country, and the country options loaded from both.
void useCountry(const char* name);
// Takes the country file and the loaded options away again.
void forgetCountry();

} // namespace Korvel::Test
