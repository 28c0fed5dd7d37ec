#pragma once

#include <clocale>
#include <string>

namespace Korvel::Test {

// Sets one locale category for the life of the object and puts the previous
// setting back afterwards. active() says whether the locale is installed.
class ScopedLocale
{
public:
    ScopedLocale(int category, const char* name)
        : m_category(category), m_previous(std::setlocale(category, nullptr))
    {
        m_active = std::setlocale(category, name) != nullptr;
    }
    ~ScopedLocale() { std::setlocale(m_category, m_previous.c_str()); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    bool active() const { return m_active; }

private:
    int m_category;
    std::string m_previous;
    bool m_active = false;
};

} // namespace Korvel::Test
