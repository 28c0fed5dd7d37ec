#pragma once

// Documents of the "Portfolios" form built to swell far beyond their own size
// once read, for the tests and the benchmark of their refusal.
#include <string>

namespace Korvel::Test {

// Ten levels of entities, each referring ten times to the one below: the
// body's references to "&j;" stand for a billion "lol"s.
inline std::string nestedEntitiesDocument(const std::string& body)
{
    std::string document = "<?xml version=\"1.0\"?><!DOCTYPE Portfolios [<!ENTITY a \"lol\">";
    for (char level = 'b'; level <= 'j'; ++level) {
        document += std::string("<!ENTITY ") + level + " \"";
        for (int i = 0; i < 10; ++i) document += std::string("&") + char(level - 1) + ";";
        document += "\">";
    }
    return document + "]>" + body;
}

// One entity of the given size referenced 999 times in a name.
inline std::string largeEntityDocument(size_t entityBytes)
{
    std::string document = "<!DOCTYPE Portfolios [<!ENTITY big \"" + std::string(entityBytes, 'x') +
                           "\">]><Portfolios><String>";
    for (int i = 0; i < 999; ++i) document += "&big;";
    return document + "</String></Portfolios>";
}

// An attribute default of the given size that every one of the sales carries.
inline std::string largeAttributeDefaultDocument(size_t defaultBytes, int sales)
{
    std::string document = "<!DOCTYPE Portfolios [<!ATTLIST SellEvent pad CDATA \"" +
                           std::string(defaultBytes, 'x') + "\">]><Portfolios version=\"1\">";
    for (int i = 0; i < sales; ++i) document += "<SellEvent/>";
    return document + "</Portfolios>";
}

} // namespace Korvel::Test
