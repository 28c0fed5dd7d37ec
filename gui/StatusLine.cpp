#include "gui/StatusLine.h"

#include "gui/Dialog.h"

#include <X11/Xlib.h>

#include <algorithm>

namespace Korvel {

namespace {

const char* const lastingSeparator = "   ";
// A status line holds a few texts side by side at most: the latest.
constexpr size_t lastingKept = 3;

// A status line is one line: a notice written for a balloon over several
// lines reads as one, cut to what X draws.
FX::FXString oneLine(const String& text)
{
    FX::FXString line = cutForDisplay(text);
    line.substitute('\n', ' ');
    return drawableText(line);
}

} // namespace

void StatusLine::showPassing(const String& text)
{
    m_line->setText(drawableText(text));
}

void StatusLine::setNormal(const String& text)
{
    m_normal = drawableText(text);
    showNormal();
}

void StatusLine::showLasting(const String& text)
{
    const FX::FXString line = oneLine(text);
    if (std::find(m_lasting.begin(), m_lasting.end(), line) == m_lasting.end()) m_lasting.push_back(line);
    if (m_lasting.size() > lastingKept) m_lasting.erase(m_lasting.begin());
    showNormal();
    m_line->setText(m_line->getNormalText());
}

void StatusLine::userActed()
{
    if (m_lasting.empty()) return;
    m_lasting.clear();
    showNormal();
}

void StatusLine::showNormal()
{
    if (m_lasting.empty()) {
        m_line->setNormalText(m_normal);
        return;
    }
    FX::FXString shown = m_lasting.front();
    for (size_t i = 1; i < m_lasting.size(); ++i) shown += lastingSeparator + m_lasting[i];
    m_line->setNormalText(drawableText(shown));
}

bool StatusLine::isUserAction(const FX::FXRawEvent& event)
{
    return event.type == KeyPress || event.type == ButtonPress;
}

} // namespace Korvel
