#pragma once

// Documents built to swell far beyond their own size once read, or to cost the
// parser far more than their size, for the tests and the benchmarks of their
// refusal.
#include <string>
#include <vector>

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

// One tag nested in itself, depth times, inside the tags around it (outermost
// first), every tag closed: 200,000 levels of "SharePortfolio" are 6.6 MB.
inline std::string selfNestedDocument(const std::vector<std::string>& around, const std::string& tag, size_t depth)
{
    std::string document;
    document.reserve((tag.size() * 2 + 5) * depth + 64);
    for (const std::string& outer : around) document += "<" + outer + ">";
    for (size_t i = 0; i < depth; ++i) document += "<" + tag + ">";
    for (size_t i = 0; i < depth; ++i) document += "</" + tag + ">";
    for (auto outer = around.rbegin(); outer != around.rend(); ++outer) document += "</" + *outer + ">";
    return document;
}

} // namespace Korvel::Test
