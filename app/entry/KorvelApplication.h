#pragma once

#include "gui/ToolkitApplication.h"

#include <fx.h>

namespace Korvel {

// The program's toolkit application. While a modal loop runs, the toolkit
// drops the window manager's request to close any window outside that loop;
// the main window's close box is a request to end the program wherever it
// stands, so it reaches the main window all the same, which serves it.
class KorvelApplication : public ToolkitApplication
{
public:
    KorvelApplication(const FX::FXString& name, const FX::FXString& vendor);

protected:
    bool serveBeforeToolkit(FX::FXRawEvent& event) override;

private:
    bool isCloseRequestToMainWindow(const FX::FXRawEvent& event);

    unsigned long m_protocols = 0;
    unsigned long m_deleteWindow = 0;
};

} // namespace Korvel
