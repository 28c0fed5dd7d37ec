#include "internet/prices/UnansweredWindows.h"

#include "foundation/Exception.h"

#include <vector>

namespace Korvel {

namespace {

constexpr int fileDateFormat = 0;

std::vector<String> blankSeparated(const String& text)
{
    std::vector<String> words;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u' ', start);
        if (end == String::npos) end = text.size();
        if (end > start) words.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

} // namespace

bool UnansweredWindows::contains(const Window& window, const Date& today) const
{
    return m_day == today && (m_listedNoRows.count(window) != 0 || m_failed.count(window) != 0);
}

void UnansweredWindows::addListedNoRows(const Window& window, const Date& today)
{
    startDay(today);
    m_listedNoRows.insert(window);
}

void UnansweredWindows::addFailed(const Window& window, const Date& today)
{
    startDay(today);
    m_failed.insert(window);
}

bool UnansweredWindows::failed(const Window& window, const Date& today) const
{
    return m_day == today && m_failed.count(window) != 0 && m_listedNoRows.count(window) == 0;
}

bool UnansweredWindows::forgetFailed()
{
    const bool any = !m_failed.empty();
    m_failed.clear();
    return any;
}

void UnansweredWindows::startDay(const Date& today)
{
    if (m_day == today) return;
    m_day = today;
    m_listedNoRows.clear();
    m_failed.clear();
}

String UnansweredWindows::text(const Date& today) const
{
    if (m_day != today || m_listedNoRows.empty()) return String();
    String text = m_day.toString(fileDateFormat);
    for (const Window& window : m_listedNoRows)
        text += u" " + window.first.toString(fileDateFormat) + u"-" + window.second.toString(fileDateFormat);
    return text;
}

void UnansweredWindows::readText(const String& text)
{
    m_day = Date(FX::FXuint(0));
    m_listedNoRows.clear();
    m_failed.clear();
    const std::vector<String> words = blankSeparated(text);
    if (words.empty()) return;
    try {
        const Date day(words[0], fileDateFormat);
        std::set<Window> windows;
        for (size_t i = 1; i < words.size(); ++i) {
            const size_t dash = words[i].find(u'-');
            if (dash == String::npos) return;
            windows.emplace(Date(words[i].substr(0, dash), fileDateFormat),
                            Date(words[i].substr(dash + 1), fileDateFormat));
        }
        m_day = day;
        m_listedNoRows = std::move(windows);
    } catch (const Exception&) {
        // Not read: the windows are asked for again.
    }
}

} // namespace Korvel
